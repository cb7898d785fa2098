#include "framework/session/LibrarySession.h"

#include "framework/session/DadosFB.h"
#include "framework/session/SysControl.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;

namespace {

TEST(LibrarySession, ServerAndPathOfTheRecord) {
  const struct {
    const char* server;
    const char* database;
    const char* expected;
  } cases[] = {
      {"", "/dados/DEMO.FDB", "/dados/DEMO.FDB"}, // no server: the embedded engine
      {"srv", "/dados/DEMO.FDB", "srv:/dados/DEMO.FDB"},
      {"10.0.0.5/3051", "C:\\dados\\x.fdb", "10.0.0.5/3051:C:\\dados\\x.fdb"},
  };
  for (const auto& c : cases) {
    // The host pads both fields with blanks.
    const TDadosFB record =
        makeDadosFB(QString::fromUtf8(c.server), QString::fromUtf8(c.database), QString(), QDate(2024, 1, 1));
    EXPECT_EQ(LibraryServerName(record), QString::fromUtf8(c.expected));
  }
}

// The library's session is its own: the call's company, branch and user, the
// year and month of the record, the host's folders, and no password; with
// read-only access its transaction cannot write.
TEST(LibrarySession, OwnSessionOnItsOwnConnection) {
  test::TestDatabase database;
  TsysControl host;
  host.setWriteBackOnDestroy(false);
  host.setInstallRoot(QStringLiteral("/opt/kelda"));
  host.setExecutableDir(QStringLiteral("/opt/kelda/bin"));
  host.DatabasePassword = database.options().password;
  host.Empresa = 99;

  TDadosFB record = makeOfxDadosFB(QString(), database.path(), QString(), QDate(2024, 3, 1), 12);
  const std::unique_ptr<LibrarySession> session =
      OpenLibrarySession(record, host, 4, 2, LibraryAccess::ReadOnly);
  const TsysControl& own = session->control();
  EXPECT_NE(&own, &host);
  EXPECT_EQ(own.Empresa, 4);
  EXPECT_EQ(own.Estabelecimento, 2);
  EXPECT_EQ(own.UserId, 12);
  EXPECT_EQ(own.Ano, 2024);
  EXPECT_EQ(own.Mes, 3);
  EXPECT_EQ(own.HostPath, database.path());
  EXPECT_EQ(own.installRoot(), host.installRoot());
  EXPECT_EQ(own.executableDir(), host.executableDir());
  EXPECT_TRUE(own.DatabasePassword.isEmpty());
  EXPECT_EQ(&session->modules().control(), &own);
  EXPECT_EQ(host.Empresa, 99);

  ScopedTransaction read(session->modules());
  db::Statement count(session->connection(), read.transaction(),
                      QStringLiteral("SELECT COUNT(*) FROM EMPRESA"));
  count.open(read.transaction());
  EXPECT_TRUE(count.fetch());
  EXPECT_THROW(session->connection().executeImmediate(
                   read.transaction(),
                   QStringLiteral("INSERT INTO EMPRESA (ID_EMPRESA, EM_NOMERAZAO) VALUES (1, 'X')")),
               db::DbError);

  // A database that is not there: the error of the engine, nothing opened.
  record = makeDadosFB(QString(), database.path() + QStringLiteral(".none"), QString(), QDate(2024, 3, 1));
  EXPECT_THROW(OpenLibrarySession(record, host, 4, 2, LibraryAccess::ReadWrite), db::DbError);
}

} // namespace
