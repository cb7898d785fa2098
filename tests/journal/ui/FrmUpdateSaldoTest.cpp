// The balance synchronisation window, offscreen: its start values, the
// pairing of its check boxes, the company combos, runs from the button and
// from RunMonthlyUpdate. With LD_SCREENSHOT_DIR set it also saves a
// picture of the window there.

#include "journal/ui/FrmUpdateSaldo.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "journal/ui/JournalScreens.h"
#include "tests/journal/JournalUser.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Runs the balance rebuild window against two test companies and compares messages, widget states
// and stored balances. SetUp puts user 1 on company 2 in March 2024; a test that wants another
// user or company changes the session before makeForm, because the window takes its start values
// from it. The run tests post entries, spoil the stored balances by SQL and start the rebuild by
// the button, its handler or RunMonthlyUpdate. They then check through invariant(), plano() or a
// sum whether the balances were repaired or, after an error, left as they were.
const QDate kMarch(2024, 3, 31);

class FrmUpdateSaldoTest : public JournalDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 2;
    session.UserId = 1;
    session.Ano = 2024;
    session.Mes = 3;
    // Has to happen before makeForm, since modules is the form's only way to the database.
    modules.setMainConnection(database.connect());
    // A supervisor who may open both companies.
    giveJournalUser(*conn, 1, {}, {1, 2}, true);
  }

  // The window is shown because isVisible() is false for every child of a hidden window; without
  // show() the checks for hidden widgets would pass whatever the form did.
  std::unique_ptr<TfrmUpdateSaldo> makeForm() {
    auto form = std::make_unique<TfrmUpdateSaldo>(modules, presenter);
    form->show();
    return form;
  }

  // Only builds the entry; the caller posts it. The credit is always local account 11, and the
  // debit is 5 unless a test passes another, as the error test's setup does with 13.
  Entry cash(int company, const char* amount, QDate date, int debitLocal = 5) {
    Entry e;
    e.company = company;
    e.debit = {account(company, debitLocal)};
    e.credit = {account(company, 11)};
    e.amount = money(amount);
    e.date = date;
    return e;
  }

  // The month's account rows of company 1 drift.
  void corruptMarch() {
    // Adds 5 to the stored debits without touching an entry, so a rebuild from the entries can
    // restore them. The rows must already exist, so the entries are posted first.
    exec(QStringLiteral(
        "update SALDO_PLANO set SD_DEBITO = SD_DEBITO + 5 where ID_EMPRESA = 1 and SD_EXERCICIO = "
        "'2024-03-31'"));
  }

  fw::TsysControl session;
  // Declared after session, which it is built on, so it is also destroyed before it.
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
};

TEST_F(FrmUpdateSaldoTest, StartsOnTheWorkingCompanyAndPeriodWithTheRunHidden) {
  const auto form = makeForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Atualizar Saldos dos Acumuladores"));
  EXPECT_EQ(form->chkLancamentos->text(), QStringLiteral("Atualizar Saldos Mensais"));
  EXPECT_EQ(form->chkArredondamento->text(), QStringLiteral("Realizar Arredondamento de Lancamentos"));
  EXPECT_EQ(form->chkSaldosAnteriores->text(), QStringLiteral("Atualizar Saldos Anteriores"));
  EXPECT_EQ(form->chkArredondamentoSaldoAnt->text(),
            QStringLiteral("Realizar Arredondamento Saldo Anterior"));
  EXPECT_EQ(form->chkProcessarTodasEmpresas->text(), QStringLiteral("Processar Todas as Empresas"));
  EXPECT_EQ(form->btnIniciar->text(), QStringLiteral("Iniciar"));
  EXPECT_EQ(form->btnFechar->text(), QStringLiteral("Fechar"));
  EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("labAviso"))
                  ->text()
                  .startsWith(QStringLiteral("Está operação poderá durar alguns minutos ou horas")));
  EXPECT_FALSE(form->chkArredondamento->isEnabled());
  EXPECT_FALSE(form->chkArredondamentoSaldoAnt->isEnabled());

  for (QComboBox* year : {form->cboAnoInicial, form->cboAnoFinal}) {
    EXPECT_EQ(year->itemText(0), QStringLiteral("1995"));
    // The last year is 2030 or next year, whichever is later: 2030 while the calendar shows 2029
    // or less, and 2031 in 2030.
    EXPECT_EQ(year->itemText(year->count() - 1).toInt(), std::max(2030, QDate::currentDate().year() + 1));
    EXPECT_EQ(year->currentText(), QStringLiteral("2024"));
  }
  for (QComboBox* month : {form->cboMesInicial, form->cboMesFinal}) {
    EXPECT_EQ(month->count(), 12);
    EXPECT_EQ(month->itemText(0), QStringLiteral("janeiro"));
    EXPECT_EQ(month->itemText(11), QStringLiteral("dezembro"));
    // Month 3 of the session is the third item, since the list starts with janeiro at index 0.
    EXPECT_EQ(month->currentText(), QStringLiteral("março"));
  }
  // Company 2 and not 1, which shows that the choice follows session.Empresa rather than a
  // default.
  EXPECT_EQ(form->selectedCompany(), 2);
  EXPECT_EQ(form->cboNomeEmp->currentText(), QStringLiteral("EMPRESA 2 LTDA"));
  EXPECT_EQ(form->cboCodigoEmp->currentText(), QStringLiteral("2"));
  EXPECT_FALSE(form->lab_descricao->isVisible());
  EXPECT_FALSE(form->labEmpresaSel->isVisible());
  EXPECT_FALSE(form->prgProgresso->isVisible());

  // The year list reaches the working year when it lies further ahead.
  EXPECT_EQ(TfrmUpdateSaldo::yearList(2024, 2041).last(), QStringLiteral("2041"));
  EXPECT_EQ(TfrmUpdateSaldo::yearList(2035, 2024).last(), QStringLiteral("2036"));

  // The class name is known to the form factory only through this registration, so it comes before
  // the check.
  registerJournalScreens();
  EXPECT_TRUE(fw::IsScreenClassRegistered(QStringLiteral("TfrmUpdateSaldo")));
}

TEST_F(FrmUpdateSaldoTest, RoundingGoesWithItsRebuildAndAllCompaniesLocksTheCompanyChoice) {
  const auto form = makeForm();
  // A rebuild box and the rounding box that depends on it; the loop puts both pairs through the
  // same clicks.
  struct Pair {
    QCheckBox* option;
    QCheckBox* rounding;
  };
  for (const Pair& p : {Pair{form->chkLancamentos, form->chkArredondamento},
                        Pair{form->chkSaldosAnteriores, form->chkArredondamentoSaldoAnt}}) {
    SCOPED_TRACE(p.option->objectName().toStdString());
    p.option->click();
    EXPECT_TRUE(p.rounding->isEnabled());
    p.rounding->click();
    EXPECT_TRUE(p.rounding->isChecked());
    // Unticking the rebuild has to clear the rounding as well as disable it; otherwise a greyed
    // box would still read as chosen.
    p.option->click();
    EXPECT_FALSE(p.rounding->isEnabled());
    EXPECT_FALSE(p.rounding->isChecked());
  }

  // Choosing in one company combo moves the other.
  const int row = form->cboNomeEmp->findText(QStringLiteral("EMPRESA 1 LTDA"));
  ASSERT_GE(row, 0);
  // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
  // signal is emitted by hand to set off the form's reaction.
  form->cboNomeEmp->setCurrentIndex(row);
  emit form->cboNomeEmp->activated(row);
  EXPECT_EQ(form->cboCodigoEmp->currentText(), QStringLiteral("1"));
  EXPECT_EQ(form->selectedCompany(), 1);

  form->chkProcessarTodasEmpresas->click();
  form->chkProcessarTodasEmpresas->click(); // unchecked again: the combos stay off
  EXPECT_FALSE(form->chkProcessarTodasEmpresas->isChecked());
  EXPECT_FALSE(form->labEmpresa->isEnabled());
  EXPECT_FALSE(form->cboNomeEmp->isEnabled());
  EXPECT_FALSE(form->cboCodigoEmp->isEnabled());
  // The locked combos keep their choice, company 1 from the step above.
  EXPECT_EQ(form->selectedCompany(), 1);
}

TEST_F(FrmUpdateSaldoTest, TheCombosOfferOnlyTheUsersCompaniesAndAllOfThemToASupervisor) {
  giveJournalUser(*conn, 3, {}, {2});
  // Set before makeForm, as the combos offer the companies of the user who is signed in when the
  // form is built.
  session.UserId = 3;
  auto form = makeForm();
  ASSERT_EQ(form->cboNomeEmp->count(), 1);
  EXPECT_EQ(form->cboNomeEmp->itemText(0), QStringLiteral("EMPRESA 2 LTDA"));
  EXPECT_EQ(form->cboCodigoEmp->itemText(0), QStringLiteral("2"));
  EXPECT_FALSE(form->chkProcessarTodasEmpresas->isEnabled());

  giveJournalUser(*conn, 3, {}, {2}, true);
  // Needs a new form: the first one was built before the user became a supervisor.
  form = makeForm();
  // The supervisor flag does not lengthen the list, which stays at the one company granted; it
  // only enables the box for all companies.
  EXPECT_EQ(form->cboNomeEmp->count(), 1);
  EXPECT_TRUE(form->chkProcessarTodasEmpresas->isEnabled());
}

TEST_F(FrmUpdateSaldoTest, IniciarRebuildsTheChosenMonthsAndShowsTheOutcome) {
  post(cash(1, "10", QDate(2024, 3, 5)));
  post(cash(1, "20", QDate(2024, 3, 6), 13));
  corruptMarch();
  // SetUp chose company 2, but the entries and the drift are in company 1.
  session.Empresa = 1;
  const auto form = makeForm();
  form->chkLancamentos->click();
  // The rebuild runs inside the click, so its outcome can be checked on the next line.
  form->btnIniciar->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Operação concluída com sucesso!")});
  // The 5 added by corruptMarch is gone again, as an empty result means the balances match.
  EXPECT_EQ(invariant(), QString());
  EXPECT_TRUE(form->btnIniciar->isEnabled());
  EXPECT_TRUE(form->btnFechar->isEnabled());
  EXPECT_FALSE(form->prgProgresso->isVisible());

  // An error is shown (and the buttons come back); no success follows it.
  presenter.clear();
  corruptMarch();
  const QString drifted = QStringLiteral("select sum(SD_DEBITO) from SALDO_PLANO where ID_EMPRESA = 1");
  // Read after corruptMarch, so it includes the drift; a failed run must leave exactly this sum.
  const Money before = scalar(drifted).toMoney();
  exec(QStringLiteral("create exception E_TEST_FALHA 'falha de teste'"));
  // Makes the database refuse the cost centre balance of account 13, which the 20 entry debits, so
  // the rebuild breaks off with an error of the server.
  exec(QStringLiteral("create trigger T_TEST_FALHA for SALDO_CENTRO_CUSTO before insert as begin "
                      "if (new.ID_PLANO = %1) then exception E_TEST_FALHA; end")
           .arg(account(1, 13)));
  // Calls the handler directly to get its result, which click() would drop.
  EXPECT_FALSE(form->btnIniciarClick());
  // Exactly one call means the error was not followed by the success message; it also guards the
  // index used below.
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.calls()[0].kind, MessageKind::Error);
  EXPECT_TRUE(
      presenter.calls()[0].text.startsWith(QStringLiteral("Ocorreu o seguinte erro no lançamento [00002]")))
      << presenter.calls()[0].text.toStdString();
  EXPECT_TRUE(form->btnIniciar->isEnabled());
  EXPECT_TRUE(form->btnFechar->isEnabled());
  EXPECT_FALSE(form->lab_descricao->isVisible());
  EXPECT_EQ(scalar(drifted).toMoney(), before); // nothing of the run stayed
}

TEST_F(FrmUpdateSaldoTest, RunMonthlyUpdateTakesAnyYearAndClosesTheWindow) {
  // A period the year lists do not show.
  post(cash(2, "12.5", QDate(1990, 7, 14)));
  // Clears the stored debits, so the 12.5 checked at the end can only come from the rebuild.
  exec(QStringLiteral("update SALDO_PLANO set SD_DEBITO = 0 where ID_EMPRESA = 2"));
  const auto form = makeForm();
  // Ticked beforehand to show that RunMonthlyUpdate sets the boxes itself: it unticks this one and
  // ticks the monthly rebuild.
  form->chkSaldosAnteriores->click();
  ASSERT_TRUE(form->RunMonthlyUpdate(QDate(1990, 7, 1), QDate(1990, 7, 31)));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Operação concluída com sucesso!")});
  // No item matches 1990, so the combo is left without a choice and the run has to work from the
  // dates it was given.
  EXPECT_EQ(form->cboAnoInicial->currentIndex(), -1);
  EXPECT_EQ(form->cboMesInicial->currentText(), QStringLiteral("julho"));
  EXPECT_TRUE(form->chkLancamentos->isChecked());
  EXPECT_FALSE(form->chkSaldosAnteriores->isChecked());
  EXPECT_FALSE(form->isVisible());
  // Account 5 is the debit side, so 12.5 stands under debit and 0 under credit, in the row dated
  // on the last day of the month.
  EXPECT_EQ(plano(2, account(2, 5), QDate(1990, 7, 31)), totals("12.5", "0"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(FrmUpdateSaldoTest, ScreenshotDuringARun) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  const auto form = makeForm();
  form->chkLancamentos->click();
  form->chkArredondamento->click();
  form->adjustSize();
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("frm-update-saldo.png"))));
  // Sets the look of a running rebuild by hand; no run is started, so the window holds still for
  // the picture.
  form->lab_descricao->setText(QStringLiteral("Aguarde, atualizando acumuladores de Saldos Mensais..."));
  form->labEmpresaSel->setText(QStringLiteral("Empresa: 2 EMPRESA 2 LTDA"));
  form->prgProgresso->setMaximum(200);
  form->prgProgresso->setValue(77);
  form->lab_descricao->setVisible(true);
  form->labEmpresaSel->setVisible(true);
  form->prgProgresso->setVisible(true);
  form->btnIniciar->setEnabled(false);
  form->btnFechar->setEnabled(false);
  // The widgets made visible above need more room, so the size is worked out again.
  form->adjustSize();
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("frm-update-saldo-running.png"))));
}

} // namespace
