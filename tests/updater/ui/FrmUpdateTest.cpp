/*
 * Drives the update window end to end against a temporary database: construction, the wait, the
 * run and the window closing itself. The checks before show() cover the idle state, and the event
 * loop inside finished.wait() then lets the timer start the run. The checks after the signal read
 * the outcome and the widgets' final state.
 */
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"
#include "tests/updater/UpdaterFixture.h"

#include "updater/DatabaseCreator.h"
#include "updater/ui/FrmUpdate.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace ld;
using namespace ld::updater;

TEST(FrmUpdate, RunsTwoSecondsAfterItIsShownAndClosesItself) {
  test::QtTestApplication::ensure();
  test::TestDatabase database;
  test::Installation install;
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  test::RecordingPresenter presenter;

  TSysUpdateVersion items;
  // This statement would fail if it ran. The expected UpToDate outcome therefore also shows that
  // an item at the version already stored in the database is left out.
  items.Querys.emplace_back(programVersion(),
                            QStringList{QStringLiteral("INSERT INTO NO_TABLE VALUES (1)@")});
  TfrmUpdate window(items, install.options());

  EXPECT_EQ(window.windowTitle(), QStringLiteral("Atualizando Sistema Davazedu"));
  EXPECT_EQ(window.size(), QSize(400, 139));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.labAtualizar->text(), QStringLiteral("Aguarde... "));
  EXPECT_TRUE(window.labItem->isHidden());
  EXPECT_TRUE(window.prgProgresso->isHidden());
  EXPECT_EQ(window.tmpVersion->interval(), 2000);
  EXPECT_TRUE(window.tmpVersion->isActive());

  QSignalSpy finished(&window, &TsysDlgFormUpdate::updateFinished);
  window.show();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(finished.wait(10000));
  // The timer is already active before show(), so the measured time can fall short of its 2000 ms.
  EXPECT_GE(clock.elapsed(), 1500);
  EXPECT_EQ(window.outcome(), UpdateOutcome::UpToDate);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.tmpVersion->isActive());
  EXPECT_TRUE(window.prgProgresso->isHidden());
  EXPECT_EQ(window.labAtualizar->text(), QStringLiteral("Sistema Davazedu atualizado com êxito"));
  EXPECT_TRUE(presenter.calls().empty());
}
