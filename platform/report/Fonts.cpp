/*
 * Turns template fonts into Qt fonts and measures text with them in millimetres. A family name
 * goes through resolveFontFamily, makeFont builds the font from the result, and TextMeasurer keeps
 * the metrics of fonts already seen, on which widths, line heights and wrapping rest. Family
 * lookups are cached for the whole process behind a mutex, while metrics belong to one measurer
 * and have no lock, so a measurer must not be used by two threads at once.
 */
#include "platform/report/Fonts.h"

#include <QFontDatabase>
#include <QImage>
#include <QMutex>

#include <map>

namespace ld::report {

namespace {

constexpr double kMeasureDpi = 1200.0;

QString mappedFamily(const QString& family) {
  static const QHash<QString, QString> map = {
      {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"}, {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},        {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},       {"arial narrow", "Liberation Sans Narrow"},
  };
  return map.value(family.trimmed().toLower());
}

} // namespace

// Answers are kept under the name as spelled and not looked up again, so fonts registered after
// the first request for a family do not change its result.
QString resolveFontFamily(const QString& family) {
  static QMutex mutex;
  static QHash<QString, QString> cache;
  QMutexLocker lock(&mutex);
  auto it = cache.constFind(family);
  if (it != cache.constEnd()) return *it;
  QString result = family;
  const QString mapped = mappedFamily(family);
  if (!mapped.isEmpty()) {
    const QStringList families = QFontDatabase::families();
    const bool haveOriginal = families.contains(family, Qt::CaseInsensitive);
    const bool haveMapped = families.contains(mapped, Qt::CaseInsensitive);
    // The name is kept when the replacement is missing as well, which leaves the choice of a
    // fallback to Qt.
    if (!haveOriginal && haveMapped) result = mapped;
  }
  cache.insert(family, result);
  return result;
}

QFont makeFont(const FontSpec& def) {
  QFont font(resolveFontFamily(def.family));
  // QFont does not accept a size of 0 or less, so such fonts get 10 points.
  font.setPointSizeF(def.pointSize > 0 ? def.pointSize : 10);
  font.setBold(def.bold);
  font.setItalic(def.italic);
  font.setUnderline(def.underline);
  font.setStrikeOut(def.strikeOut);
  font.setKerning(false); // widths add up the same on every device
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Nothing is painted on the image; one pixel is enough to carry the resolution.
struct TextMeasurer::Impl {
  QImage device{1, 1, QImage::Format_ARGB32};
  std::map<QString, std::unique_ptr<QFontMetricsF>> metrics;
};

TextMeasurer::TextMeasurer() : d(std::make_unique<Impl>()) {
  // An inch is 0.0254 m, so 1200 dpi becomes 47244 dots per metre.
  const int dpm = qRound(kMeasureDpi / 0.0254);
  d->device.setDotsPerMeterX(dpm);
  d->device.setDotsPerMeterY(dpm);
}

TextMeasurer::~TextMeasurer() = default;

const QFontMetricsF& TextMeasurer::metrics(const FontSpec& font) {
  // Colour is left out of the key because it does not affect the measurements.
  const QString key = QStringLiteral("%1|%2|%3%4%5%6")
                          .arg(font.family)
                          .arg(font.pointSize)
                          .arg(font.bold)
                          .arg(font.italic)
                          .arg(font.underline)
                          .arg(font.strikeOut);
  auto it = d->metrics.find(key);
  if (it == d->metrics.end())
    it = d->metrics.emplace(key, std::make_unique<QFontMetricsF>(makeFont(font), &d->device)).first;
  return *it->second;
}

double TextMeasurer::widthMm(const FontSpec& font, const QString& text) {
  // An advance of 600 units at 1200 dpi is half an inch, 12.7 mm.
  return metrics(font).horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

double TextMeasurer::lineHeightMm(const FontSpec& font) {
  return metrics(font).lineSpacing() * 25.4 / kMeasureDpi;
}

QStringList TextMeasurer::wrap(const FontSpec& font, const QString& text, double widthMm) {
  QStringList lines;
  const QStringList paragraphs =
      QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  for (const QString& paragraph : paragraphs) {
    // Without a usable width, only the text's own line breaks count.
    if (widthMm <= 0) {
      lines << paragraph;
      continue;
    }
    QString line;
    const QStringList words = paragraph.split(u' ');
    for (int i = 0; i < words.size(); ++i) {
      QString word = words.at(i);
      const QString candidate = line.isEmpty() ? word : line + u' ' + word;
      if (i == 0 && word.isEmpty()) {
        line = candidate;
        continue;
      }
      if (this->widthMm(font, candidate) <= widthMm) {
        line = candidate;
        continue;
      }
      if (!line.isEmpty()) {
        lines << line;
        line.clear();
      }
      // A word wider than the line is broken where it reaches the edge.
      while (this->widthMm(font, word) > widthMm && word.size() > 1) {
        // At least one character is taken per pass, so the loop ends even if a single one is too
        // wide. With characters of 2 mm and a width of 9 mm, a word of ten gives 4 and 4, and the
        // last 2 open the next line.
        int fit = 1;
        while (fit < word.size() && this->widthMm(font, word.left(fit + 1)) <= widthMm)
          ++fit;
        lines << word.left(fit);
        word = word.mid(fit);
      }
      line = word;
    }
    // Also adds an empty line for an empty paragraph, so blank lines keep their height.
    lines << line;
  }
  return lines;
}

} // namespace ld::report
