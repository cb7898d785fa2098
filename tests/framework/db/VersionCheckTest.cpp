/*
 * Checks how the version stored in the database, in VTNVersionDB, is compared with the program's.
 * The result is a match, a mismatch or a missing version, and it carries texts for the user. Tests
 * change or remove the stored version through committed statements, then call the check, which
 * must not leave a transaction open.
 */
#include "framework/session/VersionCheck.h"
#include "tests/framework/db/SessionFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

class VersionCheckTest : public test::SessionFixture {
protected:
  // Has no where clause and inserts nothing, so it works only while the table still has its row.
  void setVersion(const QString& version) {
    exec(QStringLiteral("update VTNVersionDB set VERSAO = :V"), {{QStringLiteral("V"), version}});
  }
};

TEST_F(VersionCheckTest, ANewDatabaseIsAtTheProgramsVersion) {
  const VersionCheckResult r = CheckDatabaseVersion(modules, QStringLiteral("2.0.4.4"));
  EXPECT_EQ(r.status, VersionCheckStatus::Match);
  EXPECT_EQ(r.databaseVersion, QStringLiteral("2.0.4.4"));
  EXPECT_EQ(GetDatabaseVersion(modules), QStringLiteral("2.0.4.4"));
  EXPECT_FALSE(modules.inTransaction());
}

TEST_F(VersionCheckTest, AnotherVersionReportsBoth) {
  // Older or newer alike: a newer database is not taken for up to date.
  for (const char* stored : {"2.0.4.3", "2.0.4.4 ", "2.0.4.40", "2.0.4.5", "2.0.10.0", "3.0.0.0"}) {
    setVersion(QString::fromLatin1(stored));
    const VersionCheckResult r = CheckDatabaseVersion(modules, QStringLiteral("2.0.4.4"));
    EXPECT_EQ(r.status, VersionCheckStatus::Mismatch) << stored;
    EXPECT_EQ(r.databaseVersion, QString::fromLatin1(stored));
    EXPECT_EQ(r.programVersion, QStringLiteral("2.0.4.4"));
  }
  EXPECT_EQ(version_texts::Banner,
            QStringLiteral("ATENÇÃO !!! Versão do Programa está diferente da versão do Banco de Dados."));
}

TEST_F(VersionCheckTest, ADatabaseThatDoesNotSayItsVersionIsRefused) {
  // An empty table and an absent one share the status Missing but have different messages.
  exec(QStringLiteral("delete from VTNVersionDB"));
  VersionCheckResult r = CheckDatabaseVersion(modules, QStringLiteral("2.0.4.4"));
  EXPECT_EQ(r.status, VersionCheckStatus::Missing);
  EXPECT_EQ(r.message,
            QStringLiteral("O banco de dados não informa a sua versão (tabela VTNVersionDB vazia). Atualize "
                           "o banco de dados com o programa de atualização antes de usar o sistema."));

  {
    // The drop takes effect with its commit, and the block ends the transaction before the check
    // runs.
    db::TransactionGuard tx(modules.VantorServer());
    modules.VantorServer().executeImmediate(*tx, QStringLiteral("drop table VTNVersionDB"));
    tx.commit();
  }
  r = CheckDatabaseVersion(modules, QStringLiteral("2.0.4.4"));
  EXPECT_EQ(r.status, VersionCheckStatus::Missing);
  EXPECT_EQ(r.message,
            QStringLiteral("O banco de dados não possui a tabela de versão (VTNVersionDB). Atualize o banco "
                           "de dados com o programa de atualização antes de usar o sistema."));
  // Holds even though the table the check reads is gone.
  EXPECT_FALSE(modules.inTransaction());
}

} // namespace
