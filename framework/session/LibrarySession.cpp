/*
 * Gives a loaded library a database session of its own, built from the parameter record of one
 * call and a few values of the host's session. OpenLibrarySession fills a new TsysControl, opens a
 * connection under the name that LibraryServerName composes, and hands it to a TsysDataModules
 * made on that control. The resulting LibrarySession owns both objects, and the control has to
 * outlive the modules that refer to it.
 */
#include "framework/session/LibrarySession.h"

#include "framework/session/ConnectDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <utility>

namespace ld::fw {

LibrarySession::LibrarySession(std::unique_ptr<TsysControl> control, std::unique_ptr<TsysDataModules> modules)
    : m_control(std::move(control)), m_modules(std::move(modules)) {}

LibrarySession::~LibrarySession() {
  // The data module refers to the session: it goes first.
  m_modules.reset();
}

QString LibraryServerName(const TDadosFB& record) {
  const QString server = record.Server.toString().trimmed();
  const QString database = record.Database.toString().trimmed();
  return server.isEmpty() ? database : server + QLatin1Char(':') + database;
}

std::unique_ptr<LibrarySession> OpenLibrarySession(const TDadosFB& record, const TsysControl& host,
                                                   std::int32_t empresa, std::int32_t filial,
                                                   LibraryAccess access) {
  auto control = std::make_unique<TsysControl>();
  control->setWriteBackOnDestroy(false);
  control->SystemName = host.SystemName;
  control->setInstallRoot(host.installRoot());
  control->setExecutableDir(host.executableDir());
  control->Empresa = empresa;
  control->Estabelecimento = static_cast<uint16_t>(filial);
  control->UserId = static_cast<uint16_t>(record.ID_Usuario);
  const QDate exercicio = fromDadosDate(record.Exercicio);
  // Day 0 converts to 30 December 1899, a valid date, so the validity test alone would let a
  // cleared record set Ano to 1899 and Mes to 12.
  if (exercicio.isValid() && record.Exercicio != 0.0) {
    control->Ano = static_cast<uint16_t>(exercicio.year());
    control->Mes = static_cast<uint16_t>(exercicio.month());
  }
  control->HostName = record.Server.toString().trimmed();
  control->HostPath = record.Database.toString().trimmed();

  db::ConnectOptions options;
  options.serverName = LibraryServerName(record);
  options.user = QString::fromLatin1(kAdministratorUser);
  options.password = host.DatabasePassword;
  auto connection = db::Connection::open(options);

  // The modules are built on the control object, not on its pointer, so moving the pointer below
  // leaves the reference good.
  auto modules = std::make_unique<TsysDataModules>(*control);
  db::TransactionOptions transaction;
  transaction.readOnly = access == LibraryAccess::ReadOnly;
  modules->setMainConnection(std::move(connection), transaction);
  return std::make_unique<LibrarySession>(std::move(control), std::move(modules));
}

} // namespace ld::fw
