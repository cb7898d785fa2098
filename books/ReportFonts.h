#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

// The two fonts a balance report prints its lines in (synthetic and
// analytic accounts), as the user chose them with the "[Alterar Fonte ...]"
// labels. They live in the current user's registry under the form's key,
// one group of values per carrier label ("labFonteAnalitica.Font.Name",
// ".Size", ".Style", ".Color"), read when the form opens and written when it
// closes.
namespace ld::books {

struct ReportFonts {
  report::FontSpec analytic = defaultFont();
  report::FontSpec synthetic = defaultFont();

  // MS Sans Serif, 8 pt, black.
  static report::FontSpec defaultFont();
  // The books' entries font (ledger, journal and cash book): Arial 8, black.
  static report::FontSpec entriesFont();
  // Reads both fonts from the key; a font never stored stays as it is.
  void load(const QString& key);
  void save(const QString& key) const;
};

// One font kept the same way, for forms with a single carrier label (e.g.
// "labFonteLancamentos"): a font never stored stays as it is.
void loadReportFont(const QString& key, const QString& carrier, report::FontSpec& font);
void saveReportFont(const QString& key, const QString& carrier, const report::FontSpec& font);

// A carrier label's click: ask (the font dialog; nothing happens while it
// is unset) offers the font, and the one chosen replaces its family, size
// (8 when it has none) and styles; the colour stays. A cancelled dialog
// changes nothing.
void chooseReportFont(const std::function<std::optional<QFont>(const QFont&)>& ask, report::FontSpec& font);

} // namespace ld::books
