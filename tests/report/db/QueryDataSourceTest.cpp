/*
 * Runs a report on live queries against a scratch database. The first half steps through a
 * QueryDataSource by hand; the second gives the same source to a report whose sub-report has a
 * parameterised query of its own. A hook passes the current company's ID to that query before each
 * sub-report run. The drawn texts, in order, then show that rows, parameters and number formats
 * met correctly.
 */
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/TemplateIo.h"
#include "tests/support/TestDatabase.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::report;

namespace {

class GuiApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // An application that already exists is kept. Otherwise one is made that lives until the
    // process ends; argc and argv are static because Qt keeps referring to them. The offscreen
    // platform lets it run without a display, unless the caller chose another.
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_db_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }
};
// Registered during static initialisation, before the tests run; googletest owns and deletes the
// object.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// A scratch database of its own: companies and their branches.
struct ScratchDatabase {
  std::unique_ptr<db::Connection> conn;
  ScratchDatabase() {
    db::ConnectOptions o;
    o.serverName = test::TestDatabase::scratchPath(QStringLiteral(".fdb"));
    conn = db::Connection::create(o);
    db::TransactionGuard tx(*conn);
    conn->executeImmediate(*tx, "create table EMP (ID integer, NOME varchar(40), SALDO numeric(15,3))");
    conn->executeImmediate(*tx, "create table FIL (ID_EMP integer, NOME varchar(40))");
    // Committed before fill() opens its own transaction, since new tables become usable for
    // inserts only after the commit.
    tx.commit();
    fill();
  }
  void fill() {
    db::TransactionGuard tx(*conn);
    conn->executeImmediate(*tx,
                           QString::fromUtf8("insert into EMP values (1, 'Comércio São João', 1234.565)"));
    conn->executeImmediate(*tx, "insert into EMP values (2, 'Beta', -10)");
    conn->executeImmediate(*tx, QString::fromUtf8("insert into FIL values (1, 'Matriz Itabuna')"));
    conn->executeImmediate(*tx, QString::fromUtf8("insert into FIL values (1, 'Filial Ilhéus')"));
    tx.commit();
  }
  ~ScratchDatabase() {
    if (conn) conn->dropDatabase();
  }
};

TEST(QueryDataSource, ReadsForwardRerunsWithNewParametersAndFeedsSubReports) {
  ScratchDatabase database;
  // Declared after database, so the transaction and both sources are gone before its destructor
  // drops the database.
  db::Transaction tx(*database.conn);
  tx.start();
  QueryDataSource companies(*database.conn, tx, "select ID, NOME, SALDO from EMP order by ID");
  QueryDataSource branches(*database.conn, tx,
                           "select NOME from FIL where ID_EMP = :IDEMPRESA order by NOME desc");

  ASSERT_TRUE(companies.first());
  EXPECT_EQ(companies.row().value("nome").toString(), QString::fromUtf8("Comércio São João"));
  EXPECT_EQ(companies.row().value("SALDO").toMoney(), *Money::parse(std::string_view("1234.565"), '.'));
  ASSERT_TRUE(companies.next());
  EXPECT_FALSE(companies.next());
  ASSERT_TRUE(companies.first()); // runs the query again
  EXPECT_EQ(companies.row().value("ID").toInt(), 1);

  Report report;
  report.setTemplate(parseTemplate(QString::fromUtf8(R"TPL(
report rbEmpresa
  dataSource = "BDEEmpresa"
  band detail ppDetailBand1
    height = 12
    field ppNome
      rect = 0 0 80 5
      field = "NOME"
    end
    field ppSaldo
      rect = 100 0 40 5
      field = "SALDO"
      format = "#,0.00;(#,0.00)"
      alignment = right
    end
    subreport ppSubReport1
      rect = 10 5 100 5
      dataSource = "BDEFilial"
      band detail ppDetailBand2
        field ppFilial
          rect = 0 0 80 5
          field = "NOME"
        end
      end
    end
  end
end
)TPL")));
  report.setDataSource("BDEEmpresa", &companies);
  report.setDataSource("BDEFilial", &branches);
  // For company 1 this selects two branches, for company 2 none, so "Beta" is followed directly by
  // its balance with no branch text between companies.
  report.hooks().onSubReportStart("ppSubReport1",
                                  [&](ReportContext& c) { branches.setParam("IDEMPRESA", c.value("ID")); });
  auto run = report.start();
  PageDrawing page;
  ASSERT_TRUE(run->nextPage(page));
  QStringList texts;
  for (const DrawOp& op : page.ops)
    if (auto t = std::get_if<DrawText>(&op)) texts << t->text;
  // 1234.565 is rounded to two decimals as 1.234,57, and -10 takes the format's second part, in
  // brackets. Descending order puts "Matriz" before "Filial".
  EXPECT_EQ(texts, (QStringList{QString::fromUtf8("Comércio São João"), "1.234,57", "Matriz Itabuna",
                                QString::fromUtf8("Filial Ilhéus"), "Beta", "(10,00)"}));
  EXPECT_FALSE(run->nextPage(page));
}

} // namespace
