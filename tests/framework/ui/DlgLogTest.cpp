/*
 * Opens the audit log viewer over a test database and checks its default period, filters, sorting
 * and access right. The fixture adds two users and six log entries, each in its own committed
 * transaction, so that the window's searches find them. The first test drives the window directly
 * with a fixed access answer; the second goes through NewDlgLog, which refuses or opens by the
 * user's right. Dates are passed in, so results do not depend on the day of the run.
 */
#include "framework/ui/services/DlgLog.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/services/DlgLogModel.h"
#include "platform/db/Statement.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace ld::fw {
namespace {

void logScreenshot(QWidget& widget, const QString& name) {
  const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  EXPECT_TRUE(widget.grab().save(QDir(dir).filePath(name)));
}

// Fixed answers: the viewer may be opened (or not) and lists companies 1 and 2.
class FixedAccess : public AuditLogAccess {
public:
  explicit FixedAccess(bool allowed) : m_allowed(allowed) {}
  // Ignores the user, so a test decides the answer without any rows of rights.
  bool mayOpen(int) override { return m_allowed; }
  QList<int> companies(int) override { return {1, 2}; }

private:
  bool m_allowed;
};

class DlgLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    control.setWriteBackOnDestroy(false);
    // Must come before the first exec or log call, because both work through this connection.
    modules.setMainConnection(database.connect());
    exec("insert into usuario (id_usuario, us_login, us_nome, us_grupo) values (1, 'ana', 'Ana Souza', 0)");
    exec(
        "insert into usuario (id_usuario, us_login, us_nome, us_grupo) values (2, 'bia', 'Beatriz Lima', 0)");
    log(1, QDateTime(QDate(2024, 3, 1), QTime(0, 0, 30)), "PLANO_CONTA",
        "Inclusão{1;1.1.01}: [Código:=1.1.01; Descrição:=CAIXA GERAL]", 1);
    log(2, QDateTime(QDate(2024, 3, 4), QTime(9, 12, 5)), "HISTORICO",
        "Alteração{1;10}: [Código:=10; Descrição:=PAGTO FORNECEDOR]", 1);
    log(1, QDateTime(QDate(2024, 3, 8), QTime(14, 40, 0)), "PLANO_CONTA", "Exclusão{1;3.2.05}: []", 2);
    log(2, QDateTime(QDate(2024, 3, 12), QTime(17, 3, 41)), "CENTRO_CUSTO",
        "Inclusão{1;4}: [Código:=4; Descrição:=ADMINISTRATIVO]", 1);
    log(1, QDateTime(QDate(2024, 3, 14), QTime(8, 0, 0)), "PLANO_CONTA",
        "Alteração{1;1.1.01}: [Código:=1.1.01; Descrição:=CAIXA]", 1);
    // Lies before the default start of 1 March, so an unfiltered search finds five of the six
    // entries.
    log(1, QDateTime(QDate(2024, 2, 28), QTime(8, 0, 0)), "PLANO_CONTA", "fevereiro", 1);
  }

  void exec(const char* sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement statement(modules.VantorServer(), *tx, QString::fromUtf8(sql));
    statement.execute(*tx);
    // Commits at once, so the rows are there for whatever transaction the viewer reads in.
    tx.commit();
  }

  // The branch is always 1 and the server date is today's, so the fixed dates the tests filter on
  // can only be those in lg_data_maq.
  void log(int user, const QDateTime& when, const char* table, const char* text, int company) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement statement(modules.VantorServer(), *tx,
                            QStringLiteral("insert into log_record (id_empresa, id_filial, id_usuario, "
                                           "lg_data_maq, lg_tabela, lg_historico, lg_data_srv) "
                                           "values (:e, 1, :u, :d, :t, :h, current_date)"));
    statement.setParam(QStringLiteral("E"), company);
    statement.setParam(QStringLiteral("U"), user);
    statement.setParam(QStringLiteral("D"), when);
    statement.setParam(QStringLiteral("T"), QString::fromLatin1(table));
    // The history texts hold accented letters and are read as UTF-8; the table names are plain
    // ASCII.
    statement.setParam(QStringLiteral("H"), QString::fromUtf8(text));
    statement.execute(*tx);
    tx.commit();
  }

  static QString cell(const TsysDlgLOG& window, int row, int column) {
    const QAbstractItemModel* model = window.grid()->model();
    return model->data(model->index(row, column)).toString();
  }

  // Declared first, so it is destroyed last, after the modules that hold a connection to it.
  test::TestDatabase database;
  TsysControl control;
  TsysDataModules modules{control};
};

TEST_F(DlgLogTest, DefaultsFiltersAndTheGrid) {
  TsysDlgLOG window(modules, control, std::make_unique<FixedAccess>(true), QDate(2024, 3, 15));
  EXPECT_EQ(window.windowTitle(), "LOG");
  // The period runs from the first of the given day's month to the last second of that day: 15
  // March gives 1 March 00:00:00 to 15 March 23:59:59.
  EXPECT_EQ(window.startEdit()->dateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0)));
  EXPECT_EQ(window.endEdit()->dateTime(), QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)));
  EXPECT_EQ(window.startEdit()->text(), "01/03/2024 00:00:00");
  EXPECT_TRUE(window.orderButton(AuditLogOrder::Inclusao)->isChecked());
  // The empty entry first (every user), then the users by login.
  ASSERT_EQ(window.userLookup()->count(), 3);
  EXPECT_EQ(window.userLookup()->itemText(1), "ana");

  const QStringList headers = {"Usuário", "Data Maq.", "Tabela", "Histórico", "Empresa", "Filial"};
  for (int i = 0; i < headers.size(); ++i)
    EXPECT_EQ(window.grid()->model()->headerData(i, Qt::Horizontal).toString(), headers[i]);

  // Ordering by date and time makes the row numbers below predictable.
  QTest::mouseClick(window.orderButton(AuditLogOrder::DataHora), Qt::LeftButton);
  QTest::mouseClick(window.searchButton(), Qt::LeftButton);
  ASSERT_EQ(window.grid()->model()->rowCount(), 5);
  // Numbers are padded to five digits, so user 1 reads "00001".
  EXPECT_EQ(cell(window, 0, AuditLogModel::ColUsuario), "00001");
  EXPECT_EQ(cell(window, 0, AuditLogModel::ColDataMaq), "01/03/2024 00:00:30");
  EXPECT_EQ(cell(window, 0, AuditLogModel::ColTabela), "PLANO_CONTA");
  EXPECT_EQ(cell(window, 0, AuditLogModel::ColHistorico),
            "Inclusão{1;1.1.01}: [Código:=1.1.01; Descrição:=CAIXA GERAL]");
  // Row 2 is the entry of 8 March, the only one of company 2.
  EXPECT_EQ(cell(window, 2, AuditLogModel::ColEmpresa), "00002");
  EXPECT_EQ(cell(window, 2, AuditLogModel::ColFilial), "00001");

  window.resize(1100, 420);
  window.show();
  logScreenshot(window, QStringLiteral("log-viewer.png"));

  // A header click sorts by that column; a new search shows the query's order.
  window.grid()->sortByColumn(AuditLogModel::ColTabela, Qt::AscendingOrder);
  EXPECT_EQ(cell(window, 0, AuditLogModel::ColTabela), "CENTRO_CUSTO");

  // User 1 has PLANO_CONTA entries on 1, 8 and 14 March within the period, hence three rows. They
  // come back in date order although the grid was just sorted by table.
  ASSERT_TRUE(window.selectUser(1));
  QTest::keyClicks(window.tableEdit(), QStringLiteral("PLANO_CONTA"));
  QTest::mouseClick(window.searchButton(), Qt::LeftButton);
  ASSERT_EQ(window.grid()->model()->rowCount(), 3);
  EXPECT_EQ(cell(window, 0, AuditLogModel::ColDataMaq), "01/03/2024 00:00:30");
  EXPECT_EQ(cell(window, 2, AuditLogModel::ColDataMaq), "14/03/2024 08:00:00");

  // The table filter is case-sensitive, so the lower-case name finds nothing.
  window.tableEdit()->setText(QStringLiteral("plano_conta"));
  QTest::mouseClick(window.searchButton(), Qt::LeftButton);
  EXPECT_EQ(window.grid()->model()->rowCount(), 0);

  // Several rows can be selected at once.
  window.tableEdit()->clear();
  // No user selected means every user, so all five rows return.
  window.selectUser(std::nullopt);
  QTest::mouseClick(window.searchButton(), Qt::LeftButton);
  window.grid()->selectAll();
  EXPECT_EQ(window.grid()->selectionModel()->selectedRows().size(), 5);
  window.close();
}

TEST_F(DlgLogTest, TheMenuEntryChecksTheRight) {
  // NewDlgLog is given neither the control nor the modules, so both are installed for the length
  // of the test.
  ScopedSysControl installControl(control);
  ScopedSysDataModules installModules(modules);
  test::RecordingPresenter presenter;
  // The right is looked up for this user, bia, who has no row in acesso yet.
  control.UserId = 2;

  EXPECT_EQ(NewDlgLog(nullptr, std::make_unique<FixedAccess>(false), QDate(2024, 3, 15)), nullptr);
  EXPECT_EQ(presenter.texts(), QStringList{"Acesso negado !"});
  // The database's answer: bia has no right on the entry.
  EXPECT_EQ(NewDlgLog(nullptr, nullptr, QDate(2024, 3, 15)), nullptr);
  EXPECT_EQ(presenter.texts().size(), 2);

  // Browse alone is enough to open the log; every other right in the row is 'N'.
  exec("insert into acesso (id_usuario, id_acesso, ac_partial, ac_browse, ac_insert, ac_edit, ac_delete) "
       "values (2, 1060, 'N', 'S', 'N', 'N', 'N')");
  // The pointer turns null when the window is deleted, which the last check relies on.
  QPointer<TsysDlgLOG> window = NewDlgLog(nullptr, nullptr, QDate(2024, 3, 15));
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(presenter.texts().size(), 2);
  QSignalSpy closed(window.data(), &TsysDlgLOG::closed);
  window->show();
  QTest::mouseClick(window->closeButton(), Qt::LeftButton);
  EXPECT_EQ(closed.count(), 1);
  // Closing only schedules the deletion. No event loop is running here to carry it out, so the
  // pending delete is sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

} // namespace
} // namespace ld::fw
