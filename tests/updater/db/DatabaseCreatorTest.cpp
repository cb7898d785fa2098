// The new client database that the updater creates from the project's SQL:
// the tables and indexes every later script relies on.
#include "updater/DatabaseCreator.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::db;

namespace {

TEST(DatabaseCreator, NewDatabaseHasVersionAuditAndHelpTables) {
  test::TestDatabase database;
  auto conn = database.connect();
  TransactionGuard tx(*conn);
  // The subquery puts the number of rows next to the values, so one row read is enough to show
  // that the table holds exactly one.
  Statement v(
      *conn, *tx,
      QStringLiteral("select VERSAO, DATA_UPDATE, (select count(*) from VTNVersionDB) from VTNVersionDB"));
  v.execute(*tx);
  // Pins the version a new database carries; when the schema's version moves on, this value must
  // move with it.
  EXPECT_EQ(v.value(0).toString(), QStringLiteral("2.0.4.4"));
  EXPECT_TRUE(v.value(1).toDate().isValid());
  EXPECT_EQ(v.value(2).toInt(), 1);

  // System tables pad names with blanks, hence the trim. Sorting by position makes the comparison
  // below cover the order of the columns as well as their names.
  Statement cols(*conn, *tx,
                 QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf "
                                "where rf.rdb$relation_name = :T order by rf.rdb$field_position"));
  cols.setParam(QStringLiteral("T"), QStringLiteral("LOG_RECORD"));
  cols.open(*tx);
  QStringList names;
  while (cols.fetch())
    names << cols.value(0).toString();
  EXPECT_EQ(names, (QStringList{"ID_EMPRESA", "ID_FILIAL", "ID_USUARIO", "LG_DATA_MAQ", "LG_TABELA",
                                "LG_HISTORICO", "LG_DATA_SRV"}));
  // The name is added to the message because the loop shares one assertion, which would not show
  // which index is missing.
  for (const char* idx : {"IDX_LOG", "IDX_LOG_2", "IDX_LOG_3", "IDX_LOG_4", "XPKHELP"})
    EXPECT_TRUE(conn->indexExists(*tx, QString::fromLatin1(idx))) << idx;
  EXPECT_TRUE(conn->tableExists(*tx, QStringLiteral("help")));
}

TEST(DatabaseCreator, SchemaFilesComeInSubsystemOrder) {
  const auto files = updater::schemaFiles();
  // A fatal assertion, since front() on an empty list is undefined.
  ASSERT_FALSE(files.empty());
  // Neighbours may be equal because several files can share a folder. The comparison is textual,
  // so it follows the folders' number prefixes only while these have the same width: "10_" sorts
  // before "9_".
  for (size_t i = 1; i < files.size(); ++i)
    EXPECT_LE(files[i - 1].folder, files[i].folder);
  EXPECT_EQ(files.front().folder, QStringLiteral("01_framework"));
}

} // namespace
