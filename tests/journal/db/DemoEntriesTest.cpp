// The demo database's month of entries: written through the journal's
// procedures (balances equal to the entries), every group balanced, and
// the workbench opening on them.

#include "journal/DemoEntries.h"

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchState.h"
#include "masterdata/DemoData.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/platform/unit/QStringPrinter.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;

TEST(DemoEntries, AMonthOfBalancedEntriesThatTheWorkbenchOpensOn) {
  test::TestDatabase database;
  auto connection = database.connect();
  const masterdata::DemoData data =
      masterdata::createDemoData(*connection, QStringLiteral("Xy7pQ2"), QDate(2024, 2, 10));
  const int written = journal::createDemoEntries(*connection, data.supervisorId, QDate(2024, 2, 10));
  EXPECT_EQ(test::journalInvariantProblems(*connection, data.companyId), QStringList());

  {
    db::TransactionGuard tx(*connection);
    db::Statement q(
        *connection, *tx,
        QStringLiteral("select count(*), min(IT_DATA), max(IT_DATA), count(distinct ID_ITEM_GRUPO), "
                       "min(ID_USUARIO), max(ID_USUARIO) from ITEM_LANCAMENTO where ID_EMPRESA = 1"));
    q.execute(*tx);
    EXPECT_EQ(q.value(0).toInt(), written);
    EXPECT_GE(written, 15);
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 2, 1));
    // A day past the month's end falls on its last day.
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 2, 28));
    EXPECT_LT(q.value(3).toInt(), written); // one group of several lines
    EXPECT_EQ(q.value(4).toInt(), data.supervisorId);
    EXPECT_EQ(q.value(5).toInt(), data.supervisorId);

    db::Statement unbalanced(
        *connection, *tx,
        QStringLiteral("select count(*) from (select ID_ITEM_GRUPO, "
                       "sum(iif(coalesce(ID_PLANO_DEBITO, 0) > 0, IT_VALOR, 0)) - "
                       "sum(iif(coalesce(ID_PLANO_CREDITO, 0) > 0, IT_VALOR, 0)) as d "
                       "from ITEM_LANCAMENTO where ID_EMPRESA = 1 group by ID_ITEM_GRUPO) where d <> 0"));
    unbalanced.execute(*tx);
    EXPECT_EQ(unbalanced.value(0).toInt(), 0);
  }

  fw::TsysControl session;
  session.setWriteBackOnDestroy(false);
  fw::TsysDataModules modules(session);
  modules.setMainConnection(std::move(connection));
  session.Empresa = data.companyId;
  session.UserId = static_cast<uint16_t>(data.supervisorId);
  session.Ano = 2024;
  session.Mes = 2;
  fw::LoadSessionProperties(modules);
  test::RecordingPresenter presenter;
  journal::WorkbenchState state(modules, presenter);
  EXPECT_TRUE(state.open());
  EXPECT_EQ(state.display().numberText, journal::WorkbenchState::formatNumber(written + 1, 10));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
}
