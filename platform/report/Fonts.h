#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace ld::report {

// The family actually used for a template's family: Windows families missing
// here map to their metric-compatible Liberation fonts ("Arial" -> "Liberation
// Sans", "Times New Roman" -> "Liberation Serif", "Courier New" -> "Liberation
// Mono"), so that texts keep their widths and the layout does not move.
QString resolveFontFamily(const QString& family);

// A QFont for a template font (point size; the device's resolution scales it).
QFont makeFont(const FontSpec& def);

// Text measurement in millimetres, device-independent: fonts are measured at a
// fixed high resolution so that the preview, the printer and PDF break lines
// and pages in the same places.
class TextMeasurer {
public:
  TextMeasurer();
  ~TextMeasurer();
  double widthMm(const FontSpec& font, const QString& text);
  double lineHeightMm(const FontSpec& font);
  // Breaks text into lines no wider than widthMm: at blanks where possible,
  // inside a word only when the word alone is too wide. Line breaks in the text
  // are kept.
  QStringList wrap(const FontSpec& font, const QString& text, double widthMm);

private:
  const QFontMetricsF& metrics(const FontSpec& font);
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace ld::report
