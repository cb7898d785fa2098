/*
 * Keeps report fonts in the registry and lets the user replace them. readFont and writeFont hold
 * the one layout of the stored values, and the ReportFonts methods and the two single-font
 * functions differ only in the prefix they pass. Loading changes a font in place, so the caller's
 * current font serves as the default. chooseReportFont changes the font in memory only; a save
 * call has to follow to keep it.
 */
#include "books/ReportFonts.h"

#include "platform/Registry.h"
#include "platform/report/Fonts.h"

#include <QStringList>

#include <cmath>

namespace ld::books {

namespace {

const QString kAnalytic = QStringLiteral("labFonteAnalitica.Font");
const QString kSynthetic = QStringLiteral("labFonteSintetica.Font");

// Bold and underline give "[fsBold,fsUnderline]", no style gives "[]". readFont searches for these
// same words, so a spelling changed here must change there too.
QString styleText(const report::FontSpec& font) {
  QStringList styles;
  if (font.bold) styles << QStringLiteral("fsBold");
  if (font.italic) styles << QStringLiteral("fsItalic");
  if (font.underline) styles << QStringLiteral("fsUnderline");
  if (font.strikeOut) styles << QStringLiteral("fsStrikeOut");
  return QLatin1Char('[') + styles.join(QLatin1Char(',')) + QLatin1Char(']');
}

void readFont(const Registry& registry, const QString& prefix, report::FontSpec& font) {
  const QString name = prefix + QStringLiteral(".Name");
  // The name decides whether a font was stored; without it the size, style and colour are not
  // looked at.
  if (!registry.valueExists(name)) return;
  font.family = registry.readString(name, font.family);
  const int size = registry.readInteger(prefix + QStringLiteral(".Size"), 0);
  // A missing, zero or negative size keeps the size the font came with.
  if (size > 0) font.pointSize = size;
  const QString style = registry.readString(prefix + QStringLiteral(".Style"));
  font.bold = style.contains(QLatin1String("fsBold"));
  font.italic = style.contains(QLatin1String("fsItalic"));
  font.underline = style.contains(QLatin1String("fsUnderline"));
  font.strikeOut = style.contains(QLatin1String("fsStrikeOut"));
  const QString color = registry.readString(prefix + QStringLiteral(".Color"));
  // Text that is no colour name leaves the present colour.
  if (QColor::isValidColorName(color)) font.color = QColor::fromString(color);
}

void writeFont(Registry& registry, const QString& prefix, const report::FontSpec& font) {
  registry.writeString(prefix + QStringLiteral(".Name"), font.family);
  // Sizes are stored as whole points: 8.5 is written as 9 and comes back as 9.
  registry.writeInteger(prefix + QStringLiteral(".Size"), static_cast<int>(std::lround(font.pointSize)));
  registry.writeString(prefix + QStringLiteral(".Style"), styleText(font));
  registry.writeString(prefix + QStringLiteral(".Color"), font.color.name());
}

} // namespace

report::FontSpec ReportFonts::entriesFont() {
  report::FontSpec font;
  font.family = QStringLiteral("Arial");
  font.pointSize = 8;
  font.color = QColor(Qt::black);
  return font;
}

report::FontSpec ReportFonts::defaultFont() {
  report::FontSpec font;
  font.family = QStringLiteral("MS Sans Serif");
  font.pointSize = 8;
  font.color = QColor(Qt::black);
  return font;
}

void ReportFonts::load(const QString& key) {
  Registry registry;
  // When the key cannot be opened, both fonts keep the values they had.
  if (!registry.openKey(key, false)) return;
  readFont(registry, kAnalytic, analytic);
  readFont(registry, kSynthetic, synthetic);
}

void ReportFonts::save(const QString& key) const {
  Registry registry;
  registry.openKey(key, true);
  writeFont(registry, kAnalytic, analytic);
  writeFont(registry, kSynthetic, synthetic);
}

void loadReportFont(const QString& key, const QString& carrier, report::FontSpec& font) {
  Registry registry;
  if (!registry.openKey(key, false)) return;
  readFont(registry, carrier + QStringLiteral(".Font"), font);
}

void saveReportFont(const QString& key, const QString& carrier, const report::FontSpec& font) {
  Registry registry;
  registry.openKey(key, true);
  writeFont(registry, carrier + QStringLiteral(".Font"), font);
}

void chooseReportFont(const std::function<std::optional<QFont>(const QFont&)>& ask, report::FontSpec& font) {
  if (!ask) return;
  const std::optional<QFont> chosen = ask(report::makeFont(font));
  if (!chosen) return;
  font.family = chosen->family();
  // Qt reports -1 for a font sized in pixels, which would be useless as a point size.
  font.pointSize = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : 8;
  font.bold = chosen->bold();
  font.italic = chosen->italic();
  font.underline = chosen->underline();
  font.strikeOut = chosen->strikeOut();
}

} // namespace ld::books
