#pragma once

#include <QDate>
#include <QString>

namespace ld::fw {
class TsysControl;
}

// What the MANAD dialog keeps outside the database: the software supplier
// of register 0100 (settings of the configuration file, in the system's
// section, empty by default) and the contract start date (in the current
// user's registry under "\Software\Vantor\Manad").
namespace ld::exchange {

struct ManadSupplier {
  QString name;
  QString cnpj;
};

// "ManadSupplierName" and "ManadSupplierCnpj" of the configuration file the
// session read; empty when it read none or they are missing.
ManadSupplier readManadSupplier(const fw::TsysControl& session);

// The stored contract start date; `fallback` when none is stored.
// `registryFile` empty means the user's registry.
QDate readManadContractStart(const QDate& fallback, const QString& registryFile = QString());
// Stores the contract start date. Throws std::runtime_error when the
// registry cannot be written.
void writeManadContractStart(const QDate& date, const QString& registryFile = QString());

} // namespace ld::exchange
