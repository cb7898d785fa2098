// The management charts from their menu entry: the selection dialog's
// controls and checks, the table built from a "Graficos Gerenciais"
// statement, who may type over it, the bitmap it saves, a failing formula,
// and a screenshot.

#include "statements/ui/DlgFluxoCaixa.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "platform/report/ui/ChartView.h"
#include "statements/ui/RepSelGrafico.h"
#include "statements/ui/StatementsScreens.h"
#include "tests/books/ui/ShellFixture.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

using namespace ld;
using ld::statements::TsysDlgFluxoCaixa;
using ld::statements::TsysRepSelGrafico;
using test::journal::account;

namespace {

// Opens the chart screen through its menu command in a real shell window and compares the table,
// the charts and the messages with figures worked out from the data seeded here. One journal entry
// and one chart statement give three drawn values: 1.500, 500 and their ratio of 75. Callbacks on
// the form take the place of the modal selection and of the file question, so they have to be set
// before the button that uses them is clicked. The usual path is to open the screen, fill and
// confirm the selection, then read the result.
class DlgFluxoCaixaTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The main connection has to be in place first, because the statements that follow run through
    // it.
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    // User 7 starts without supervisor rights; tests that need them change US_SUPER before opening
    // the screen.
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_SUPER) values (7, 'ANA', "
                        "'ana', 'N')"));
    // A March entry: cash 1.500,00 from the supplier.
    test::journal::Entry e;
    e.company = company;
    e.debit = {account(company, 5), 1, 1, 0};
    e.credit = {account(company, 11), 1, 1, 0};
    e.amount = Money::fromInt(1500);
    // Lies within March 2024, the period the selection dialog offers by default, so the tests find
    // this amount without touching the dates.
    e.date = QDate(2024, 3, 5);
    {
      db::TransactionGuard tx(modules.VantorServer());
      test::journal::insertItem(*tx, e);
      tx.commit();
    }
    // Statement 3: "Graficos Gerenciais" with a group, its lines and a
    // ratio over the group; 4 is a printed statement, 5 a chart appended
    // to 3: neither is listed.
    addStatement(3, "Fluxo de Caixa", "20");
    addStatement(4, "Balanço", "02");
    addStatement(5, "Anexo", "20", 3);
    // A line without a formula is a group, whose value is the sum of its children: 1.500 + 500 =
    // 2.000.
    addLine(3, 1, 0, "1", "DISPONÍVEL");
    addLine(3, 2, 1, "1.1", "Caixa", "( C(" + QString::number(account(company, 5)) + ") )");
    addLine(3, 3, 1, "1.2", "Aplicações", "( 500 )");
    // I(n) refers to the value of line n, so this is 1.500 * 100 / 2.000 = 75.
    addLine(3, 4, 0, "2", "Caixa / Disponível %", "( I(2) * 100 / I(1) )");
    // This line and the next are both zero, one for want of entries on its account and one by
    // calculation, so both ways of reaching zero are covered.
    addLine(3, 5, 0, "3", "Sem movimento", "( C(" + QString::number(account(company, 6)) + ") )");
    addLine(3, 6, 0, "4", "Ajuste", "( 100 - 100 )");
    // The menu command can only open screens that are registered, so this has to happen before the
    // first open().
    ld::statements::registerStatementsScreens();
  }
  void TearDown() override {
    // Whatever a test did on the screen, the journal must still satisfy its invariants at the end.
    EXPECT_EQ(test::journalInvariantProblems(modules.VantorServer(), company), QStringList());
    ShellFixture::TearDown();
    // Each SetUp registers the screens anew, so they are taken out again here, once the shell has
    // been torn down.
    for (const char* name : {"TDlgCadDemonstrativo", "TsysDlgConfigDRE", "TsysDlgParametroConta",
                             "TsysDlgRepDRE", "TsysDlgRepDREGerencial", "TsysDlgRepDREGerencial_A",
                             "TsysDlgAnaliseFinanceira", "TsysRepDlgAnaliseFinanceira", "TsysDlgFluxoCaixa"})
      fw::UnregisterScreenClass(QLatin1String(name));
  }

  // Parameter names are given without the colon. The change is committed at once, so the screen
  // sees it from its own transactions.
  void exec(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {}) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }
  // A parent of 0 is stored as null and makes a statement that stands alone; another value appends
  // it to that statement.
  void addStatement(int code, const char* name, const char* type, int parent = 0) {
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, ID_PARENT, DE_NOME, DE_TIPO, "
             "DE_RELATORIO, ID_USUARIO, DT_UPDATE) values (:E, :D, :P, :N, :T, 'rbPersonalizado.rtm', 1, "
             "current_timestamp)"),
         {{QStringLiteral("E"), company},
          {QStringLiteral("D"), code},
          {QStringLiteral("P"), parent ? db::Value(parent) : db::Value()},
          {QStringLiteral("N"), QString::fromUtf8(name)},
          {QStringLiteral("T"), QString::fromLatin1(type)}});
  }
  // The formula decides the kind of line: without one it is marked '0' and has no expression row,
  // with one it is marked '1' and gets a single expression numbered 1. As with statements, parent
  // 0 means none.
  void addLine(int statement, int item, int parent, const char* order, const char* name,
               const QString& formula = QString()) {
    exec(QStringLiteral("insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_PARENT, "
                        "DI_ORDEM, DI_NOME, DI_ANALITICO, ID_USUARIO, DT_UPDATE) values (:E, :D, :I, :P, :O, "
                        ":N, :A, 1, current_timestamp)"),
         {{QStringLiteral("E"), company},
          {QStringLiteral("D"), statement},
          {QStringLiteral("I"), item},
          {QStringLiteral("P"), parent ? db::Value(parent) : db::Value()},
          {QStringLiteral("O"), QString::fromLatin1(order)},
          {QStringLiteral("N"), QString::fromUtf8(name)},
          {QStringLiteral("A"), formula.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")}});
    // A group ends here, since it owns no expression.
    if (formula.isEmpty()) return;
    // The expression is dated 1 January 2024, ahead of the March period that the tests consult.
    exec(QStringLiteral("insert into DEMONSTRATIVO_EXP (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO, "
                        "DE_EXPRESSAO, DE_EXERCICIO, ID_USUARIO, DT_UPDATE) values (:E, :D, :I, 1, :T, "
                        "'2024-01-01', 1, current_timestamp)"),
         {{QStringLiteral("E"), company},
          {QStringLiteral("D"), statement},
          {QStringLiteral("I"), item},
          {QStringLiteral("T"), formula}});
  }

  TsysDlgFluxoCaixa* open() {
    // The window is made on the first call only, so a test may open the screen several times in
    // the same shell.
    if (!window) mainWindow();
    runCommand(QStringLiteral("PluginGrafico"));
    // The cast yields null when the current page is not this screen, for instance after a refusal.
    // Callers therefore assert on it, some of them printing the recorded messages.
    return qobject_cast<TsysDlgFluxoCaixa*>(window->pageControl()->currentWidget());
  }

  // "&Ativar Consulta" with the selection dialog filled by `fill` and
  // confirmed with "&Ok".
  void consult(TsysDlgFluxoCaixa* form, const std::function<void(TsysRepSelGrafico&)>& fill) {
    // The callback stays on the form after this method has returned, so it keeps its own copy of
    // fill; a reference would dangle. Its result tells the form whether the selection was
    // confirmed.
    form->runSelection = [fill](TsysRepSelGrafico& dialog) {
      fill(dialog);
      return dialog.btnOkClick();
    };
    form->btnConsulta->click();
  }
  static void chooseStatement(TsysRepSelGrafico& dialog, int code) {
    // An unlisted code gives index -1, which clears the combo, so the dialog then has no statement
    // to confirm.
    dialog.cboCodigo->setCurrentIndex(dialog.cboCodigo->findText(QString::number(code)));
  }

  // "name|value" per table row.
  static QStringList table(const TsysDlgFluxoCaixa* form) {
    QStringList out;
    // Reads the text as displayed, so the number format is checked along with the value, as in
    // "Caixa|1.500,00".
    const QAbstractItemModel* m = form->wwdbgTabela->model();
    for (int r = 0; r < m->rowCount(); ++r)
      out << m->index(r, 0).data().toString() + QLatin1Char('|') + m->index(r, 1).data().toString();
    return out;
  }

  // The order of these members matters. They are destroyed in reverse, so the installed modules
  // are withdrawn first, then the modules go, and the database they are connected to goes last.
  test::TestDatabase database;
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules installModules{modules};
};

TEST_F(DlgFluxoCaixaTest, SelectionShowsOnlyItsControlsAndListsTheChartStatements) {
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Gráfico Gerenciais"));
  EXPECT_FALSE(form->btnImprimir->isEnabled());
  EXPECT_FALSE(form->chkValores->isChecked());
  EXPECT_TRUE(form->wwdbgTabela->isHidden());
  EXPECT_EQ(form->pgcGraficos->currentIndex(), 0);

  // Expectations inside a callback that never runs would pass unnoticed; this flag proves that it
  // ran.
  bool checked = false;
  form->runSelection = [&](TsysRepSelGrafico& d) {
    checked = true;
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Seleção de gráfico"));
    EXPECT_TRUE(d.def_Toolbar3->isHidden());
    // The casts give widgets of different classes one common type, which the braced list needs.
    for (QWidget* hidden : {static_cast<QWidget*>(d.grpRptName), static_cast<QWidget*>(d.def_edtZodadInicial),
                            static_cast<QWidget*>(d.findChild<QGroupBox*>(QStringLiteral("grpFaixaInicial"))),
                            static_cast<QWidget*>(d.def_cheSaldosZerados),
                            static_cast<QWidget*>(d.def_cheValorZero), static_cast<QWidget*>(d.chkAnalitico)})
      EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_TRUE(d.def_cheImpSaldosCorrigidosDep->isChecked());
    EXPECT_TRUE(d.def_cheSaldosEncerrados->isChecked());
    EXPECT_FALSE(d.def_cheContasSemMovimento->isChecked());
    // Hidden boxes have a state too, so their defaults are checked like those of the visible ones.
    EXPECT_FALSE(d.def_cheSaldosZerados->isChecked());
    EXPECT_TRUE(d.def_cheValorZero->isChecked());
    EXPECT_EQ(d.def_datInicial->date(), QDate(2024, 3, 1));
    EXPECT_EQ(d.def_datFinal->date(), QDate(2024, 3, 31));
    // Only statement 3: no parent and type "20".
    EXPECT_EQ(d.cboCodigo->count(), 1);
    EXPECT_EQ(d.cboNome->itemText(0), QStringLiteral("Fluxo de Caixa"));
    // Each combo follows the other.
    d.cboNome->setCurrentIndex(0);
    EXPECT_EQ(d.cboCodigo->currentText(), QStringLiteral("3"));
    d.btnFecharClick();
    // False tells the form that the dialog was left without confirming.
    return false;
  };
  form->btnConsulta->click();
  EXPECT_TRUE(checked);
  // Left without "&Ok": nothing chosen, nothing built.
  EXPECT_EQ(form->lastSelection().statement, 0);
  EXPECT_TRUE(form->rows().empty());
  EXPECT_EQ(presenter.texts(), QStringList());
}

TEST_F(DlgFluxoCaixaTest, WithoutHeadOfficeTheSelectionSaysSoAndNothingIsBuilt) {
  // Clears the head office flag on every branch of the company, so none is left to be found.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = :E"),
       {{QStringLiteral("E"), company}});
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr);
  int asked = 0;
  // Would count and confirm if it were called. The count stays at zero, so the missing head office
  // is noticed before the selection is ever run.
  form->runSelection = [&](TsysRepSelGrafico&) { return ++asked > 0; };
  for (int run = 0; run < 2; ++run)
    form->btnConsulta->click();
  EXPECT_EQ(asked, 0);
  // Asked again on the second press, as a new dialog.
  EXPECT_EQ(presenter.texts(), QStringList(2, QString::fromUtf8("Você precisa informar uma matriz !!! ")));
  EXPECT_EQ(form->lastSelection().statement, 0);
  EXPECT_TRUE(form->rows().empty());
}

TEST_F(DlgFluxoCaixaTest, SelectionChecksInOrder) {
  struct Case {
    const char* name;
    QDate start;
    QDate end;
    bool statement;
    const char* message; // nullptr: accepted
  };
  // The first two cases also lack a statement, yet only the date message appears, which fixes the
  // order: reversed dates, then the exercise year, then the statement. The last case passes all
  // three checks.
  const Case cases[] = {
      {"reversed", QDate(2024, 3, 31), QDate(2024, 3, 1), false, "Data Final menor que data Inicial !!!"},
      {"start before exercise", QDate(2023, 12, 1), QDate(2024, 3, 31), false,
       "Data Inicial Inferior ao ano Exercício !!!"},
      {"no statement", QDate(2024, 3, 1), QDate(2024, 3, 31), false, "Informe um demonstrativo !!!"},
      {"accepted", QDate(2024, 3, 1), QDate(2024, 3, 31), true, nullptr},
  };
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr);
  for (const Case& c : cases) {
    presenter.clear();
    bool accepted = false;
    form->runSelection = [&](TsysRepSelGrafico& d) {
      d.def_datInicial->setDate(c.start);
      d.def_datFinal->setDate(c.end);
      // Index 0 is statement 3, the only one listed; -1 leaves the combo without a choice.
      d.cboCodigo->setCurrentIndex(c.statement ? 0 : -1);
      accepted = d.btnOkClick();
      return accepted;
    };
    form->btnConsulta->click();
    EXPECT_EQ(accepted, c.message == nullptr) << c.name;
    EXPECT_EQ(presenter.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
        << c.name;
  }
  // The selection as handed over.
  const ld::statements::ChartSelection& s = form->lastSelection();
  EXPECT_EQ(s.statement, 3);
  EXPECT_EQ(s.name, QStringLiteral("Fluxo de Caixa"));
  EXPECT_EQ(s.start, QDate(2024, 3, 1));
  EXPECT_TRUE(s.corrections && s.closing && s.suppressZero);
  EXPECT_FALSE(s.zeroBalances || s.withoutMovement);
}

TEST_F(DlgFluxoCaixaTest, TableHoldsTheNonZeroFormulaLinesAndOnlySupervisorsEditIt) {
  for (const bool supervisor : {false, true}) {
    // Changed before the screen is opened, and each round opens a new one, so the right in force
    // is the one just written.
    exec(QStringLiteral("update USUARIO set US_SUPER = :S where ID_USUARIO = 7"),
         {{QStringLiteral("S"), supervisor ? QStringLiteral("S") : QStringLiteral("N")}});
    TsysDlgFluxoCaixa* form = open();
    ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
    consult(form, [](TsysRepSelGrafico& d) { chooseStatement(d, 3); });
    EXPECT_EQ(presenter.texts(), QStringList());
    // The group is not drawn; the ratio over it uses its sum (1.500 + 500);
    // the zero lines are gone.
    EXPECT_EQ(table(form), (QStringList{"Caixa|1.500,00", QString::fromUtf8("Aplicações|500,00"),
                                        QString::fromUtf8("Caixa / Disponível %|75,00")}));
    // The four pages draw the same three points under the same title and differ in the kind of
    // chart.
    for (int page = 0; page < 4; ++page) {
      EXPECT_EQ(form->chart(page).title, QStringLiteral("Fluxo de Caixa")) << page;
      EXPECT_EQ(form->chart(page).points.size(), 3u) << page;
    }
    EXPECT_EQ(form->chart(0).kind, report::ChartKind::Pie);
    EXPECT_EQ(form->chart(3).kind, report::ChartKind::Line);

    // Row 1, column 1 is the amount of Aplicações, 500,00 before the edit.
    const QModelIndex value = form->wwdbgTabela->model()->index(1, 1);
    EXPECT_EQ(form->tableEditable(), supervisor);
    EXPECT_EQ(bool(value.flags() & Qt::ItemIsEditable), supervisor);
    // For an ordinary user the model itself refuses the write, not just the cell editor.
    EXPECT_EQ(form->wwdbgTabela->model()->setData(value, QStringLiteral("2.000,50")), supervisor);
    // The charts follow the table.
    EXPECT_EQ(form->chart(1).points[1].value.toString(2, QLatin1Char(',')),
              supervisor ? QStringLiteral("2000,50") : QStringLiteral("500,00"));
    // The page has to go before the next round, or open() could meet the form of the other user.
    form->close();
    test::waitUntil([] { return true; }, 0); // lets the closed page go
  }
}

TEST_F(DlgFluxoCaixaTest, TypedBalanceReadsLikeTheOtherAmountEditsOrIsRefusedAndKept) {
  exec(QStringLiteral("update USUARIO set US_SUPER = 'S' where ID_USUARIO = 7"));
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  consult(form, [](TsysRepSelGrafico& d) { chooseStatement(d, 3); });
  ASSERT_EQ(presenter.texts(), QStringList());
  struct Case {
    const char* typed;
    const char* shown; // the cell afterwards
    bool refused;
  };
  // Each case starts from the value the case before it left.
  const Case cases[] = {
      {"1.234,50", "1.234,50", false}, {"1234,5", "1.234,50", false}, {"1234.5", "1.234,50", false},
      {"-20", "-20,00", false},        {"1.234", "-20,00", true},     {"1,2,3", "-20,00", true},
      {"12a", "-20,00", true},         {"1,255", "-20,00", true},     {"  ", "-20,00", false},
  };
  QAbstractItemModel* model = form->wwdbgTabela->model();
  const QModelIndex value = model->index(1, 1);
  // Starts from 7, so the first case has to change the value to pass.
  ASSERT_TRUE(model->setData(value, QStringLiteral("7")));
  for (const Case& c : cases) {
    presenter.clear();
    const QString typed = QString::fromUtf8(c.typed);
    const bool stored = model->setData(value, typed);
    EXPECT_EQ(model->index(1, 1).data().toString(), QString::fromUtf8(c.shown)) << c.typed;
    // The chart is compared as well, since a refused text must leave both the cell and the drawn
    // point alone.
    EXPECT_EQ(form->chart(1).points[1].value.toString(2, QLatin1Char(','), QLatin1Char('.')),
              QString::fromUtf8(c.shown))
        << c.typed;
    if (c.refused) {
      EXPECT_FALSE(stored) << c.typed;
      // The message quotes the typed text without surrounding blanks, followed by the rule it
      // broke.
      EXPECT_EQ(presenter.texts(),
                QStringList{QString::fromUtf8("O valor digitado no campo [Saldo Atual] não é válido: [") +
                            typed.trimmed() +
                            QString::fromUtf8("]\nO campo [Saldo Atual] aceita somente números com até [2] "
                                              "casas decimais")})
          << c.typed;
    } else {
      EXPECT_EQ(presenter.texts(), QStringList()) << c.typed;
    }
  }
}

TEST_F(DlgFluxoCaixaTest, SavesTheVisibleChartAsABitmapOrNamesTheFileItCouldNotWrite) {
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr);
  consult(form, [](TsysRepSelGrafico& d) { chooseStatement(d, 3); });
  // The combo turns the page, and saving takes the page in view, here chart 1.
  form->cboGraficos->setCurrentIndex(1);
  EXPECT_EQ(form->pgcGraficos->currentIndex(), 1);

  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("grafico.bmp"));
  // Stands in for the file question by returning a fixed path.
  form->askSaveFile = [&](const QString&) { return file; };
  form->btnSalvar->click();
  const QImage saved(file, "BMP");
  ASSERT_FALSE(saved.isNull());
  // The picture is as large as the chart on screen but at least 320 by 240, each side on its own:
  // a chart of 200 by 400 would be saved as 320 by 400.
  EXPECT_EQ(saved.size(), form->charts[1]->size().expandedTo(QSize(320, 240)));
  EXPECT_EQ(presenter.texts(), QStringList());

  // The folder "falta" does not exist, so the write must fail and the message has to name the
  // whole path.
  const QString nowhere = out.filePath(QStringLiteral("falta/grafico.bmp"));
  form->askSaveFile = [&](const QString&) { return nowhere; };
  form->btnSalvar->click();
  EXPECT_EQ(presenter.texts(),
            QStringList{QString::fromUtf8("Não foi possível gravar o arquivo: ") + nowhere});
  EXPECT_FALSE(QFile::exists(nowhere));
}

// In multi-client mode the dialog opens in the client's folder and a name
// that leaves it is refused: nothing is written outside.
TEST_F(DlgFluxoCaixaTest, InMultiClientModeTheChartStaysInTheClientsFolder) {
  QTemporaryDir out;
  // These settings are made before the screen opens. The client's folder is the base folder plus
  // the client code, here 0042.
  control.MultiAliasWeb = true;
  control.ClientCode = QStringLiteral("0042");
  control.DiretorioMagneticos = out.path();
  const QString folder = out.filePath(QStringLiteral("0042"));
  // The folder has to be there already for the accepted names further down to be written.
  ASSERT_TRUE(QDir().mkpath(folder));
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr);
  consult(form, [](TsysRepSelGrafico& d) { chooseStatement(d, 3); });
  QString opened;
  QString chosen;
  // Both strings are captured by reference, so one callback serves every round: it notes where the
  // question opened and returns the name of the moment.
  form->askSaveFile = [&](const QString& at) {
    opened = at;
    return chosen;
  };
  // Three ways out of the folder: a full path beside it, a path that begins with the folder and
  // climbs back out, and a relative climb. The second would get past a plain comparison of the
  // beginning. Seen from the client's folder all three lead to the same file, so one check after
  // the loop covers them.
  for (const QString& outside :
       {out.filePath(QStringLiteral("grafico.bmp")), folder + QStringLiteral("/../grafico.bmp"),
        QStringLiteral("../grafico.bmp")}) {
    SCOPED_TRACE(outside.toStdString());
    presenter.clear();
    chosen = outside;
    form->btnSalvar->click();
    // The question starts in the client's folder each time, whatever was refused before.
    EXPECT_EQ(QDir::fromNativeSeparators(opened), folder + QLatin1Char('/'));
    EXPECT_EQ(presenter.texts(),
              QStringList{QString::fromUtf8("Informe somente o nome do arquivo: [%1] não fica "
                                            "na pasta [%2].")
                              .arg(outside, QDir::toNativeSeparators(folder + u'/'))});
  }
  EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("grafico.bmp"))));
  // A name in the folder, typed alone or with the folder, is written there.
  presenter.clear();
  // A bare name must land in the client's folder and not in the program's working directory, which
  // is what the two images read back below confirm.
  for (const QString& inside : {QStringLiteral("grafico.bmp"), folder + QStringLiteral("/outro.bmp")}) {
    chosen = inside;
    form->btnSalvar->click();
  }
  EXPECT_EQ(presenter.texts(), QStringList());
  EXPECT_FALSE(QImage(folder + QStringLiteral("/grafico.bmp"), "BMP").isNull());
  EXPECT_FALSE(QImage(folder + QStringLiteral("/outro.bmp"), "BMP").isNull());
}

TEST_F(DlgFluxoCaixaTest, AFailingFormulaShowsTheChartsMessageAndKeepsTheRowsBeforeIt) {
  exec(QStringLiteral("update DEMONSTRATIVO_EXP set DE_EXPRESSAO = '( 1 / 0 )' where ID_EMPRESA = :E and "
                      "ID_DEMONSTRATIVO = 3 and ID_ITEM = 5"),
       {{QStringLiteral("E"), company}});
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr);
  consult(form, [](TsysRepSelGrafico& d) { chooseStatement(d, 3); });
  // One message for the whole run, not one for each line or chart.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(
      QString::fromUtf8("Ocorreu um erro na geração do gráfico.Erro na Fórmula da Expressão : 5")))
      << presenter.texts()[0].toStdString();
  EXPECT_EQ(table(form), (QStringList{"Caixa|1.500,00", QString::fromUtf8("Aplicações|500,00"),
                                      QString::fromUtf8("Caixa / Disponível %|75,00")}));
  // The charts are still filled from the rows that were finished, title included, instead of
  // staying empty after the error.
  EXPECT_EQ(form->chart(1).points.size(), 3u);
  EXPECT_EQ(form->chart(1).title, QStringLiteral("Fluxo de Caixa"));
}

TEST_F(DlgFluxoCaixaTest, ScreenshotCharts) {
  if (qEnvironmentVariable("LD_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  TsysDlgFluxoCaixa* form = open();
  ASSERT_NE(form, nullptr);
  form->runSelection = [&](TsysRepSelGrafico& d) {
    chooseStatement(d, 3);
    // The callback replaces the step that would show the dialog, so the window around it is shown
    // for the picture and hidden again before confirming.
    d.parentWidget()->show();
    QCoreApplication::processEvents();
    d.parentWidget()->grab().save(QDir(shots).filePath(QStringLiteral("SelGrafico.png")));
    d.parentWidget()->hide();
    return d.btnOkClick();
  };
  form->btnConsulta->click();
  form->chkValores->setChecked(true);
  form->cboGraficos->setCurrentIndex(1);
  // The new page has to be laid out and painted before the window is grabbed; the same goes for
  // the second picture.
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("GraficoGerencial.png")));
  // Page 0 is the pie chart, saved under a name of its own.
  form->cboGraficos->setCurrentIndex(0);
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("GraficoGerencial-pizza.png")));
}

} // namespace
