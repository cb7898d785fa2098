/*
 * Keeps the dialog's settings that live outside the database: supplier texts are read from the
 * session's configuration file, and the contract start date travels to and from the registry as
 * yyyy-MM-dd text. What cannot be found reads as empty texts or as the caller's own date.
 */
#include "exchange/ManadSettings.h"

#include "framework/session/SysControl.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace ld::exchange {

namespace {
const char* const kManadKey = "\\Software\\Vantor\\Manad";
const char* const kContractStart = "Iniciocontrato";
} // namespace

ManadSupplier readManadSupplier(const fw::TsysControl& session) {
  ManadSupplier supplier;
  const QString file = session.configFileName();
  if (file.isEmpty()) return supplier;
  IniFile ini;
  if (!ini.load(file)) return supplier;
  const QString section = session.SystemName;
  supplier.name = ini.value(section, QStringLiteral("ManadSupplierName"));
  supplier.cnpj = ini.value(section, QStringLiteral("ManadSupplierCnpj"));
  return supplier;
}

QDate readManadContractStart(const QDate& fallback, const QString& registryFile) {
  Registry registry(registryFile);
  if (!registry.openKey(QLatin1String(kManadKey), false)) return fallback;
  const QDate stored =
      QDate::fromString(registry.readString(QLatin1String(kContractStart)), QStringLiteral("yyyy-MM-dd"));
  // Text that is not a real date, such as 31/12/2020 or 2021-02-30, parses to an invalid QDate and
  // gives the fallback too.
  return stored.isValid() ? stored : fallback;
}

void writeManadContractStart(const QDate& date, const QString& registryFile) {
  // An invalid date would be stored as empty text, so the value already there is kept.
  if (!date.isValid()) return;
  Registry registry(registryFile);
  registry.openKey(QLatin1String(kManadKey), true);
  registry.writeString(QLatin1String(kContractStart), date.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace ld::exchange
