/*
 * Runs the update engine on real scratch databases and checks that the schema it leaves equals
 * that of a reference database. One test starts from an empty file and expects a full build at the
 * program version; the other starts from a file with an empty version table and applies the update
 * items that have scripts. Both read the system tables through one helper that turns a schema into
 * a map of texts, so two databases can be compared object by object. The alias must point at the
 * scratch file before the engine starts, because that is how the engine finds it.
 */
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"
#include "tests/updater/UpdaterFixture.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/session/VersionCheck.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "updater/DatabaseCreator.h"
#include "updater/UpdateEngine.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>

using namespace ld;
using namespace ld::updater;

namespace {

// Tables with their columns, procedures with their parameters and source,
// and indexes with their columns, one text per object.
std::map<std::string, std::string> schemaObjects(db::Connection& c) {
  std::map<std::string, std::string> out;
  db::TransactionGuard tx(c);
  // Column 0 names the object and the other columns make one line of its text, joined by '|'. Rows
  // with the same name append to one entry, so a table of three columns gives three lines under a
  // single key. The lines keep the order of the rows, so a query giving several rows per object
  // has to sort them.
  auto collect = [&](const QString& prefix, const QString& sql) {
    db::Statement q(c, *tx, sql);
    q.open(*tx);
    while (q.fetch()) {
      std::string& entry = out[(prefix + q.value(0).toString().trimmed()).toStdString()];
      QStringList parts;
      for (int i = 1; i < q.columnCount(); ++i)
        parts << q.value(i).toString().trimmed();
      entry += (parts.join(QLatin1Char('|')) + QLatin1Char('\n')).toStdString();
    }
  };
  // The type is read through rdb$field_source, which names the domain behind the column. For a
  // column declared without a domain the server generates that name, and it can differ between
  // databases, so it serves the join and is left out of the text.
  collect(QStringLiteral("table "),
          QStringLiteral(
              "select rf.rdb$relation_name, rf.rdb$field_position, rf.rdb$field_name, f.rdb$field_type, "
              "f.rdb$field_length, f.rdb$field_scale, f.rdb$field_sub_type, coalesce(rf.rdb$null_flag, 0) "
              "from rdb$relation_fields rf "
              "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
              "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
              "where coalesce(r.rdb$system_flag, 0) = 0 "
              "order by rf.rdb$relation_name, rf.rdb$field_position"));
  // The left joins keep a procedure without parameters in the result, as one row of nulls; an
  // inner join would hide it from this part of the comparison.
  collect(
      QStringLiteral("procedure "),
      QStringLiteral("select p.rdb$procedure_name, pp.rdb$parameter_type, pp.rdb$parameter_number, "
                     "pp.rdb$parameter_name, f.rdb$field_type, f.rdb$field_length, f.rdb$field_scale "
                     "from rdb$procedures p "
                     "left join rdb$procedure_parameters pp on pp.rdb$procedure_name = p.rdb$procedure_name "
                     "left join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
                     "where coalesce(p.rdb$system_flag, 0) = 0 "
                     "order by p.rdb$procedure_name, pp.rdb$parameter_type, pp.rdb$parameter_number"));
  collect(QStringLiteral("source "),
          QStringLiteral("select rdb$procedure_name, rdb$procedure_source from rdb$procedures "
                         "where coalesce(rdb$system_flag, 0) = 0"));
  collect(
      QStringLiteral("index "),
      QStringLiteral("select i.rdb$index_name, i.rdb$relation_name, coalesce(i.rdb$unique_flag, 0), "
                     "coalesce(i.rdb$index_type, 0), s.rdb$field_position, s.rdb$field_name "
                     "from rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                     "where coalesce(i.rdb$system_flag, 0) = 0 "
                     "order by i.rdb$index_name, s.rdb$field_position"));
  tx.commit();
  return out;
}

class RenovoSchemaTest : public ::testing::Test {
protected:
  void TearDown() override { QFile::remove(m_path); }
  // The version table is created without a row: the file no longer counts as brand new, yet no
  // version is stored, so the whole list of items is due.
  QString newDatabase(bool withVersionTable) {
    db::ConnectOptions o;
    o.serverName = m_path;
    auto c = db::Connection::create(o);
    if (withVersionTable)
      test::exec(*c, QStringLiteral("CREATE TABLE VTNVersionDB (VERSAO VARCHAR(15) NOT NULL, "
                                    "DATA_UPDATE DATE NOT NULL)"));
    c->close();
    install.setAlias(QStringLiteral("Davazedu"), m_path);
    return m_path;
  }
  std::unique_ptr<db::Connection> connect() {
    db::ConnectOptions o;
    o.serverName = m_path;
    return db::Connection::open(o);
  }

  test::Installation install;
  test::FakeView view;
  // Not handed to the engine, though the tests read its messages here, so it has to exist before a
  // run starts.
  test::RecordingPresenter presenter;
  QString m_path = test::TestDatabase::scratchPath(QStringLiteral(".fdb"));
};

} // namespace

TEST_F(RenovoSchemaTest, EmptyDatabaseIsBuiltAtTheProgramVersion) {
  newDatabase(false);
  UpdateEngine engine(view, TSysUpdateVersion::builtIn(), install.options());
  EXPECT_EQ(engine.RunUpdate(), UpdateOutcome::Created);
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_TRUE(view.questions.isEmpty());
  EXPECT_EQ(view.statuses.last(), QStringLiteral("Sistema Davazedu atualizado com êxito"));

  auto c = connect();
  // What Ledgerdesk's start-up compares: one row, the program's version.
  EXPECT_EQ(test::versionRows(*c), 1);
  EXPECT_EQ(test::storedVersion(*c), QStringLiteral("2.0.4.4"));
  EXPECT_EQ(test::storedVersion(*c), programVersion());
  EXPECT_EQ(test::storedDate(*c), QDate::currentDate());
  {
    // Ledgerdesk's start-up check passes on it.
    fw::TsysControl control;
    fw::TsysDataModules modules(control);
    modules.setMainConnection(connect());
    EXPECT_EQ(fw::CheckDatabaseVersion(modules, programVersion()).status, fw::VersionCheckStatus::Match);
  }

  test::TestDatabase reference;
  auto r = reference.connect();
  EXPECT_EQ(schemaObjects(*c), schemaObjects(*r));
}

// The written update scripts build their objects exactly as the subsystems'
// SQL builds them in a new database. (Objects whose scripts are not written
// yet are left out of the run and not compared.)
TEST_F(RenovoSchemaTest, UpgradedObjectsMatchANewDatabase) {
  newDatabase(true);
  TSysUpdateVersion written = TSysUpdateVersion::builtIn();
  const QStringList pending = written.pendingVersions();
  // An item goes when its version is in the pending list, because the engine refuses a run in
  // which a version without its script is due.
  std::erase_if(written.Querys, [&](const TQueryItem& item) { return pending.contains(item.Version); });
  UpdateEngine engine(view, written, install.options());
  EXPECT_EQ(engine.RunUpdate(), UpdateOutcome::Updated);
  EXPECT_TRUE(view.questions.isEmpty());
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_EQ(view.progressMaximum, static_cast<int>(written.Querys.size()));

  auto c = connect();
  EXPECT_EQ(test::versionRows(*c), 1);
  EXPECT_EQ(test::storedVersion(*c), written.Querys.back().Version);

  test::TestDatabase reference;
  auto r = reference.connect();
  const auto upgraded = schemaObjects(*c);
  const auto created = schemaObjects(*r);
  int compared = 0;
  // The comparison goes one way: objects found only in the new database are not reported, since
  // their update scripts may be among those left out.
  for (const auto& [name, definition] : upgraded) {
    if (name.find("VTNVERSIONITEM") != std::string::npos) continue; // the updater's own progress table
    const auto it = created.find(name);
    ASSERT_NE(it, created.end()) << name << " exists only in the upgraded database";
    EXPECT_EQ(definition, it->second) << name;
    ++compared;
  }
  // The loop above would pass on an empty map, so some known objects and a minimum count are
  // required too.
  for (const char* expected : {"table HELP", "table LOG_RECORD", "table VTNVERSIONDB", "procedure SP_HELP",
                               "procedure SP_INSERT_LOG_RECORD", "index XPKHELP", "index IDX_LOG_4"})
    EXPECT_TRUE(upgraded.count(expected)) << expected;
  EXPECT_GE(compared, 10);
}
