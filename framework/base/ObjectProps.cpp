/*
 * Reads and writes declared Qt properties by name through the meta-object system. Every public
 * function looks the property up with findProperty and checks its type before touching the object,
 * so a mismatch gives a null or empty result or no change, not an error.
 */
#include "framework/base/ObjectProps.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>

namespace ld {

namespace {

// Inherited properties are found too, and the name is case-sensitive. A null control or empty name
// gives an invalid property, which callers test with isValid.
QMetaProperty findProperty(const QObject* control, const QString& name) {
  if (!control || name.isEmpty()) return QMetaProperty();
  const QMetaObject* meta = control->metaObject();
  const int index = meta->indexOfProperty(name.toLatin1().constData());
  return index >= 0 ? meta->property(index) : QMetaProperty();
}

bool isOrdinal(const QMetaProperty& property) {
  // Enumerations are tested first because their own type ids are not in the list below.
  if (property.isEnumType() || property.isFlagType()) return true;
  switch (property.metaType().id()) {
  case QMetaType::Bool:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    return true;
  default:
    return false;
  }
}

} // namespace

bool HasProperty(const QObject* control, const QString& name) {
  return findProperty(control, name).isValid();
}

QObject* GetObjectPropByName(const QObject* control, const QString& name) {
  const QMetaProperty property = findProperty(control, name);
  if (!property.isValid() || !(property.metaType().flags() & QMetaType::PointerToQObject)) return nullptr;
  // A property that holds a null pointer also yields nullptr.
  return property.read(control).value<QObject*>();
}

void SetOrdPropByName(QObject* control, const QString& name, qint64 value) {
  const QMetaProperty property = findProperty(control, name);
  if (!property.isValid() || !property.isWritable() || !isOrdinal(property)) return;
  // A boolean becomes true for any nonzero value, so 2 sets it as 1 does.
  if (property.metaType().id() == QMetaType::Bool)
    property.write(control, QVariant(value != 0));
  else if (property.isEnumType() || property.isFlagType())
    property.write(control, QVariant(static_cast<int>(value)));
  else
    property.write(control, QVariant(value));
}

QString GetStrPropByName(const QObject* control, const QString& name) {
  const QMetaProperty property = findProperty(control, name);
  // Other types are not converted: an integer property holding 5 gives an empty string, not "5".
  if (!property.isValid() || property.metaType().id() != QMetaType::QString) return QString();
  return property.read(control).toString();
}

} // namespace ld
