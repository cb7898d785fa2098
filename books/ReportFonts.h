#pragma once

#include "platform/report/ReportTemplate.h"

#include <QString>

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
  // Reads both fonts from the key; a font never stored stays as it is.
  void load(const QString& key);
  void save(const QString& key) const;
};

// One font kept the same way, for forms with a single carrier label (e.g.
// "labFonteLancamentos"): a font never stored stays as it is.
void loadReportFont(const QString& key, const QString& carrier, report::FontSpec& font);
void saveReportFont(const QString& key, const QString& carrier, const report::FontSpec& font);

} // namespace ld::books
