#pragma once

#include <QObject>
#include <QString>

// Access to a control's declared properties by name, for code that handles
// controls of different classes alike (read-only flags, captions, data
// sources). Only properties that the class declares count; dynamic properties
// do not.
namespace ld {

// True when the object's class declares a property of that name.
bool HasProperty(const QObject* control, const QString& name);
// The object held by that property, or nullptr when the property does not
// exist or holds no object.
QObject* GetObjectPropByName(const QObject* control, const QString& name);
// Sets that ordinal property (integer, enumeration, flag, boolean) when it
// exists and is writable; otherwise nothing.
void SetOrdPropByName(QObject* control, const QString& name, qint64 value);
// That text property's value; empty when it does not exist or is not text.
QString GetStrPropByName(const QObject* control, const QString& name);

} // namespace ld
