// Ledgerdesk: opens the client database of the configured alias and shows
// its schema version.

#include "platform/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Ledgerdesk"));

  // The installation root is the parent of the current directory.
  const QString root = QDir::current().absoluteFilePath(QStringLiteral(".."));
  ld::IniFile aliases;
  aliases.load(root + QStringLiteral("/KeldaRovevozo/Aliases.ini"));
  ld::db::ConnectOptions o;
  o.serverName = aliases.value(QStringLiteral("Davazedu"), QStringLiteral("SERVER NAME"), QString());
  o.user = aliases.value(QStringLiteral("Davazedu"), QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
  o.password = qEnvironmentVariable("LD_DBA_PASSWORD");

  QString version;
  try {
    auto c = ld::db::Connection::open(o);
    ld::db::TransactionGuard tx(*c);
    ld::db::Statement q(*c, *tx, QStringLiteral("select VERSAO from VTNVersionDB"));
    q.execute(*tx);
    version = q.hasRow() ? q.value(0).toString() : QString();
  } catch (const ld::db::DbError& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Erro"), e.message());
    return 1;
  }

  QWidget window;
  window.setWindowTitle(QStringLiteral("KeldaContábil"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Banco de dados: %1").arg(o.serverName)));
  layout->addWidget(new QLabel(QStringLiteral("Versão do banco de dados: %1").arg(version)));
  window.resize(520, 120);
  window.show();
  return app.exec();
}
