// The demo database's three months of entries: written through the
// journal's procedures (balances equal to the entries) in both companies,
// every group balanced, company 1 in a batch a month, company 2 at its two
// branches and cost centres, and the workbench opening on them.

#include "journal/DemoEntries.h"

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchState.h"
#include "masterdata/DemoData.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;

namespace {

QStringList rowsOf(db::Connection& connection, const char* sql) {
  db::TransactionGuard tx(connection);
  db::Statement q(connection, *tx, QString::fromUtf8(sql));
  q.open(*tx);
  QStringList rows;
  while (q.fetch()) {
    QStringList cells;
    for (int i = 0; i < q.columnCount(); ++i)
      cells << q.value(i).toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

TEST(DemoEntries, ThreeMonthsEndingWithTodaysWithinTheExercise) {
  const struct {
    QDate today;
    QDate first;
  } cases[] = {
      {{2024, 7, 15}, {2024, 5, 1}}, {{2024, 3, 1}, {2024, 1, 1}},
      {{2024, 2, 10}, {2024, 1, 1}}, // January to March
      {{2025, 1, 31}, {2025, 1, 1}}, {{2024, 12, 31}, {2024, 10, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(journal::demoFirstMonth(c.today), c.first) << c.today.toString(Qt::ISODate).toStdString();
}

TEST(DemoEntries, BalancedGroupsInBothCompaniesThatTheWorkbenchOpensOn) {
  test::TestDatabase database;
  auto connection = database.connect();
  const QDate today(2024, 2, 10);
  const masterdata::DemoData data = masterdata::createDemoData(*connection, QStringLiteral("Xy7pQ2"), today);
  const int written = journal::createDemoEntries(*connection, data.supervisorId, today);
  for (int company : {data.companyId, data.branchesCompanyId})
    EXPECT_EQ(test::journalInvariantProblems(*connection, company), QStringList()) << company;

  // January to March in both companies, by the supervisor; company 1 in a
  // batch a month, company 2 in a batch an entry.
  EXPECT_EQ(rowsOf(*connection,
                   "select ID_EMPRESA, count(*), min(IT_DATA), max(IT_DATA), count(distinct ID_LANCAMENTO), "
                   "min(ID_USUARIO), max(ID_USUARIO), sum(IT_VALOR) from ITEM_LANCAMENTO group by 1"),
            (QStringList{"1|63|01/01/2024|30/03/2024|3|2|2|215956.00",
                         "2|66|01/01/2024|30/03/2024|66|2|2|239656.00"}));
  EXPECT_EQ(written, 63 + 66);
  // A day past the month's end falls on its last day.
  EXPECT_EQ(rowsOf(*connection, "select distinct IT_DATA from ITEM_LANCAMENTO "
                                "where extract(month from IT_DATA) = 2 and extract(day from IT_DATA) > 27"),
            (QStringList{"28/02/2024", "29/02/2024"}));
  // Each month's batch of company 1 numbers its entries from 1.
  EXPECT_EQ(rowsOf(*connection,
                   "select ID_LANCAMENTO, min(ID_ITEM), max(ID_ITEM), count(*) from ITEM_LANCAMENTO "
                   "where ID_EMPRESA = 1 group by 1"),
            (QStringList{"1|1|21|21", "2|1|20|20", "3|1|22|22"}));
  // Company 2 posts its office at the head office and its sales at branch
  // 2, cost centre 2.
  EXPECT_EQ(rowsOf(*connection,
                   "select ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, "
                   "count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2 and ID_PLANO_DEBITO > 0 "
                   "and ID_PLANO_CREDITO > 0 group by 1, 2, 3, 4"),
            (QStringList{"1|1|1|1|30", "1|1|2|2|3", "2|2|2|2|24"}));

  // Every group balances; one group holds a sale of three lines each month.
  EXPECT_EQ(rowsOf(*connection, "select ID_EMPRESA, ID_ITEM_GRUPO from ITEM_LANCAMENTO group by 1, 2 having "
                                "sum(iif(coalesce(ID_PLANO_DEBITO, 0) > 0, IT_VALOR, 0)) <> "
                                "sum(iif(coalesce(ID_PLANO_CREDITO, 0) > 0, IT_VALOR, 0))"),
            QStringList());
  EXPECT_EQ(rowsOf(*connection, "select ID_EMPRESA, count(*) from (select ID_EMPRESA, ID_ITEM_GRUPO "
                                "from ITEM_LANCAMENTO group by 1, 2 having count(*) = 3) group by 1"),
            (QStringList{"1|3", "2|3"}));

  fw::TsysControl session;
  session.setWriteBackOnDestroy(false);
  fw::TsysDataModules modules(session);
  modules.setMainConnection(std::move(connection));
  session.Empresa = data.branchesCompanyId;
  session.UserId = static_cast<uint16_t>(data.supervisorId);
  session.Ano = 2024;
  session.Mes = 3;
  fw::LoadSessionProperties(modules);
  test::RecordingPresenter presenter;
  journal::WorkbenchState state(modules, presenter);
  EXPECT_TRUE(state.open());
  EXPECT_EQ(state.display().numberText, journal::WorkbenchState::formatNumber(67, 10));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
