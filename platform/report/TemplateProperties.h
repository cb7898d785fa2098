#pragma once

#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ld::report {

// The properties of template elements by name, as text: one table serves the
// template file reader and writer and the template editor's property grid.
enum class PropertyType { Text, Number, Bool, Choice, Rect, Margins, Font, Color, Bytes };

struct PropertyInfo {
  QString name;
  PropertyType type = PropertyType::Text;
  QStringList choices; // for Choice
};

QList<PropertyInfo> reportProperties();
QList<PropertyInfo> bandProperties();
QList<PropertyInfo> groupProperties();
QList<PropertyInfo> componentProperties(ComponentKind kind);

// The value of a property as text ("" for an unknown name). Texts are raw
// (not quoted); numbers use '.'; fonts read like "Arial 10 bold italic #ff0000";
// rectangles "left top width height" and margins "left top right bottom" in mm.
QString propertyText(const ReportTemplate& element, const QString& name);
QString propertyText(const Band& element, const QString& name);
QString propertyText(const Group& element, const QString& name);
QString propertyText(const Component& element, const QString& name);

// Sets a property from text. False (with *error set) for an unknown name or a
// text that does not read as the property's type; the element is then unchanged.
bool setPropertyText(ReportTemplate& element, const QString& name, const QString& text,
                     QString* error = nullptr);
bool setPropertyText(Band& element, const QString& name, const QString& text, QString* error = nullptr);
bool setPropertyText(Group& element, const QString& name, const QString& text, QString* error = nullptr);
bool setPropertyText(Component& element, const QString& name, const QString& text, QString* error = nullptr);

QString fontToText(const FontSpec& font);
std::optional<FontSpec> fontFromText(const QString& text);
QString numberToText(double value);

} // namespace ld::report
