// The demonstration database as the set-up creates it, tried screen by
// screen through the screens' logic and with no set-up of its own: the
// depreciation, the closing and both undos, the income statement, the
// user's statement, a new batch and an entry at a branch and cost centre.
// The journal invariant holds after every change.

#include "framework/session/CompanyHeader.h"
#include "framework/session/LoginProperties.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/CommandTableRovevozo.h"
#include "journal/ClosingRun.h"
#include "journal/DemoEntries.h"
#include "journal/DepreciationRun.h"
#include "journal/EntryValidator.h"
#include "journal/JournalWriter.h"
#include "journal/WorkbenchState.h"
#include "masterdata/DemoData.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/PageDrawing.h"
#include "platform/report/TextPrinter.h"
#include "statements/DemoStatements.h"
#include "statements/IncomeStatementReport.h"
#include "statements/StatementPrintReport.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>
#include <variant>

using namespace ld;

namespace {

namespace chart = masterdata::demo_chart;

// The demo of 20 March 2024: entries from January to March. The session is
// the supervisor's in March 2024.
class DemoDatabaseTest : public ::testing::Test {
protected:
  // Printed statements measure their fonts, which needs a GUI application.
  static void ensureGuiApplication() {
    // Qt allows one application object in a process, so later tests reuse the one already there.
    if (QCoreApplication::instance()) return;
    // Qt takes argc by reference and needs argc and argv for as long as the application lives, so
    // they are static rather than locals of this call.
    static int argc = 1;
    static char name[] = "statements_db_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }

  // The order counts. The master data comes first because the entries and statements need the
  // supervisor's id it returns, and the connection is moved into modules only after the three
  // creation steps have used it.
  void SetUp() override {
    ensureGuiApplication();
    auto connection = database.connect();
    // The same day serves the demo data and, further down, the fixed clock, so the results do not
    // depend on when the tests run.
    const QDate today(2024, 3, 20);
    data = masterdata::createDemoData(*connection, QStringLiteral("Xy7pQ2"), today);
    journal::createDemoEntries(*connection, data.supervisorId, today);
    ld::statements::createDemoStatements(*connection, data.supervisorId, today);
    session.setWriteBackOnDestroy(false);
    // The session keeps the id in 16 bits, so the cast holds for ids up to 65535.
    session.UserId = static_cast<uint16_t>(data.supervisorId);
    session.Ano = 2024;
    session.Mes = 3;
    // The macro is a string literal joined to the path at compile time, so the report directory is
    // fixed when the tests are built.
    session.Reports = QStringLiteral(LD_TEST_SOURCE_DIR "/statements/reports/");
    modules.setMainConnection(std::move(connection));
    modules.setClock([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
  }

  // What the company selection does: the session's company with its
  // switches, and the company header.
  void selectCompany(int company) {
    // Must come first: LoadSessionProperties is not given a company and can learn it only from the
    // session behind modules. The period start passed to the header is also taken from the
    // session, with the year and month set in SetUp.
    session.Empresa = company;
    fw::LoadSessionProperties(modules);
    db::TransactionGuard tx(modules.VantorServer());
    fw::LoadCompanyHeader(header, modules.VantorServer(), *tx, company, session.GetPeriodStart());
    tx.commit();
  }

  // Returns the problems found, so an empty list means that the invariant holds; comparing lists
  // makes a failure print them.
  QStringList invariant(int company) {
    return test::journalInvariantProblems(modules.VantorServer(), company);
  }

  // Runs a query for the session's company and gives one string for each row, its cells joined by
  // a bar, such as "1|1|6|4998.00". The company is bound to :E, which the queries passed here all
  // contain.
  QStringList rows(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement q(modules.VantorServer(), *tx, sql);
    q.setParam(QStringLiteral("E"), session.Empresa);
    q.open(*tx);
    QStringList out;
    while (q.fetch()) {
      QStringList cells;
      for (int i = 0; i < q.columnCount(); ++i)
        cells << q.value(i).toString();
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }

  // Looks the code up among the accounts of the session's company, so selectCompany has to run
  // before it.
  int account(const char* code) {
    db::TransactionGuard tx(modules.VantorServer());
    return masterdata::demoAccountIds(modules.VantorServer(), *tx, session.Empresa)
        .value(QString::fromLatin1(code));
  }

  // The supervisor's rights on the journal-entry workbench.
  fw::TSecurityOptions journalRights() {
    // The command found by its name supplies the right, and that right with the supervisor's id
    // gives the options. The tests pass them to the workbench, where they decide whether a new
    // batch is offered.
    const fw::RovevozoCommand* command = fw::findRovevozoCommand(QStringLiteral("PluginLancamentoRovevozo"));
    return fw::GetUserAccess(modules, data.supervisorId, command->right);
  }

  // Members are destroyed in reverse order: scopedHeader goes before the header it refers to,
  // modules before its session, and the database last, after the connection that modules holds.
  test::TestDatabase database;
  masterdata::DemoData data;
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  fw::CompanyHeader header;
  fw::ScopedCompanyHeader scopedHeader{header};
  test::RecordingPresenter presenter;
};

TEST_F(DemoDatabaseTest, DepreciationClosingAndTheirUndosRunInBothCompanies) {
  const QString closeQuestion =
      QStringLiteral("O sistema concluiu o Encerramento!!!\nDeja gravar definitivamente?");
  // Both companies run on the same database, one after the other, so the second pass also shows
  // that the first left nothing in its way.
  for (int company : {data.companyId, data.branchesCompanyId}) {
    SCOPED_TRACE(company);
    selectCompany(company);
    presenter.clear();

    // One request serves the run and its undo, so both cover the same three months.
    journal::DepreciationRequest quarter;
    quarter.year = 2024;
    quarter.firstMonth = 1;
    quarter.lastMonth = 3;
    journal::DepreciationRun depreciation(modules, session, presenter);
    ASSERT_TRUE(depreciation.open());
    EXPECT_TRUE(depreciation.run(quarter));
    // The depreciation asks nothing; its closing message is the sole text, so no answer is
    // prepared for it.
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Operação concluída !!!")});
    // Both vehicles each month, at 20% a year kept to 1,666% a month: 999,60
    // of the truck and 666,40 of the car, where each one stands.
    EXPECT_EQ(
        rows(QStringLiteral("select ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, count(*), sum(IT_VALOR) "
                            "from ITEM_LANCAMENTO where ID_EMPRESA = :E and IT_TIPO = 'D' group by 1, 2")),
        (company == data.companyId ? QStringList{"1|1|6|4998.00"}
                                   : QStringList{"1|1|3|2998.80", "2|2|3|1999.20"}));
    EXPECT_EQ(invariant(company), QStringList());

    // The quarter's profit after the provisions and the depreciation goes
    // to the accumulated profit.
    presenter.clear();
    // The answer has to be ready before close asks its question.
    presenter.answerYes();
    journal::ClosingRun closing(modules, session, presenter);
    ASSERT_TRUE(closing.load());
    EXPECT_TRUE(closing.close(journal::ClosingRun::period(2024, 1, 3)).has_value());
    EXPECT_EQ(presenter.texts(), QStringList{closeQuestion});
    // The chart is joined twice, for the debit and the credit account, each time with the company
    // as part of the key. Leaving out the transfers to the result keeps the final entry alone. Its
    // 3096.00 is the 8094.00 profit after provisions less the 4998.00 of depreciation.
    EXPECT_EQ(rows(QStringLiteral("select d.PL_COD_ORDEM, c.PL_COD_ORDEM, i.IT_VALOR, i.IT_HISTORICO "
                                  "from ITEM_LANCAMENTO i join PLANO_CONTA d on d.ID_EMPRESA = i.ID_EMPRESA "
                                  "and d.ID_PLANO = i.ID_PLANO_DEBITO join PLANO_CONTA c "
                                  "on c.ID_EMPRESA = i.ID_EMPRESA and c.ID_PLANO = i.ID_PLANO_CREDITO "
                                  "where i.ID_EMPRESA = :E and i.IT_TIPO = 'E' "
                                  "and i.IT_HISTORICO <> 'TRANSFERENCIA PARA RESULTADO'")),
              QStringList{QStringLiteral("%1|%2|3096.00|LUCRO ACUMULADO")
                              .arg(QLatin1String(chart::kResultadoExercicio),
                                   QLatin1String(chart::kLucrosAcumulados))});
    EXPECT_EQ(invariant(company), QStringList());

    presenter.clear();
    // The undos go in reverse order, because the closing's figures include the depreciation. Yes
    // is prepared separately for each one.
    presenter.answerYes();
    EXPECT_TRUE(closing.undo(journal::ClosingRun::period(2024, 1, 3)).has_value());
    presenter.answerYes();
    EXPECT_TRUE(depreciation.undo(quarter));
    // Depreciation entries carry type D and closing entries type E, so a count of zero for types
    // other than N means that both were removed entirely.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :E "
                                  "and IT_TIPO <> 'N'")),
              QStringList{"0"});
    EXPECT_EQ(invariant(company), QStringList());
  }
}

TEST_F(DemoDatabaseTest, TheIncomeStatementAndTheUsersStatementShowTheQuarter) {
  selectCompany(data.companyId);
  // The calls build on one another: FormCreate, then the period, then OpenReportData to fetch the
  // figures, and PrintTextMode to lay out the pages that are read below.
  ld::statements::IncomeStatementReport dre(session, modules);
  dre.FormCreate();
  dre.def_datInicial = QDate(2024, 1, 1);
  dre.def_datFinal = QDate(2024, 3, 31);
  ASSERT_TRUE(dre.OpenReportData()) << presenter.texts().join(u'|').toStdString();
  dre.PrintTextMode();
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
  // Revenues 63.000,00 less costs 20.400,00 and expenses 31.950,00, less the
  // provisions of 958,50 and 1.597,50.
  EXPECT_EQ(dre.periodResult(), *Money::parse(QStringLiteral("8094.00"), u'.'));
  // Only the first page is turned into text, so the captions must all stand on it.
  const QString text = report::toPlainText(dre.def_TextPrint.pages().at(0), dre.def_TextPrint.options());
  for (const char* caption :
       {"RECEITA OPERACIONAL", "RECEITA LIQUIDA  = >", "LUCRO BRUTO  = >", "LUCRO OPERACIONAL = >",
        "PROVISAO PARA CONTRIBUICAO", "LUCRO LIQUIDO DO PERIODO = >"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption << "\n" << text.toStdString();

  // The statement and both dates are chosen after FormCreate and before ValidateParameters;
  // BuildData then prepares the lines that the template prints.
  ld::statements::StatementPrintReport statement(session, modules);
  statement.FormCreate();
  ASSERT_TRUE(statement.selectStatement(ld::statements::kDemoStatement));
  statement.def_datInicial = QDate(2024, 1, 1);
  statement.def_datFinal = QDate(2024, 3, 31);
  ASSERT_TRUE(statement.ValidateParameters()) << presenter.texts().join(u'|').toStdString();
  ASSERT_TRUE(statement.BuildData()) << presenter.texts().join(u'|').toStdString();
  // Printed through its template: each group with its lines and its total,
  // and the result.
  statement.LoadTemplate();
  statement.report().setFormatSettings(report::FormatSettings{}); // Brazilian separators
  const auto producer = statement.report().start();
  report::PageDrawing page;
  QStringList printed;
  // Only texts from these template components are collected, so anything else drawn on the pages
  // does not enter the comparison.
  const QStringList shown = {"defTitulo",   "ppLabelNomeDlpa", "ppLabelTotal",
                             "ppLabelNome", "ppLabelSaldo",    "ppLabelTotalGrupo"};
  // Pages are read until none is left, and the texts are kept in drawing order, so the comparison
  // checks their sequence as well as their content.
  while (producer->nextPage(page))
    for (const report::DrawOp& op : page.ops)
      if (const auto* t = std::get_if<report::DrawText>(&op); t && shown.contains(t->component))
        printed << t->text.trimmed();
  // A group's amount appears beside its name and again as its total. Sales of 57.600,00 and
  // services of 5.400,00 make 63.000,00, costs and expenses make 52.350,00, and the difference is
  // 10.650,00. The last group has no lines, so its amount simply comes twice.
  EXPECT_EQ(printed.join(QLatin1Char('|')),
            QString::fromUtf8("RESUMO DO RESULTADO|RECEITAS|63.000,00|VENDAS DE MERCADORIAS|57.600,00|"
                              "PRESTAÇÃO DE SERVIÇOS|5.400,00|63.000,00|CUSTOS E DESPESAS|52.350,00|"
                              "CUSTO DAS MERCADORIAS VENDIDAS|20.400,00|DESPESAS OPERACIONAIS|31.950,00|"
                              "52.350,00|RESULTADO OPERACIONAL|10.650,00|10.650,00"));
}

TEST_F(DemoDatabaseTest, ANewBatchAndAnEntryAtABranchAndCostCentre) {
  // Company 1 works by batch: "Novo Lote" opens the fourth, after the
  // demo's three, and the entry goes into it as its first.
  selectCompany(data.companyId);
  {
    // The block ends this workbench and its writer before the session moves on to the other
    // company.
    journal::WorkbenchState state(modules, presenter);
    // Stands in for the input dialog and gives the same answer whatever it is asked, so the batch
    // opens without a user.
    state.setPrompt([](const QString&, const QString&, const QString&) { return QStringLiteral("0"); });
    ASSERT_TRUE(state.open());
    state.SetAccessRights(journalRights());
    // Checked after the rights are set, so that a missing right fails here and not as a wrong
    // batch number later.
    ASSERT_TRUE(state.actions().newBatch);
    state.NewBatch();
    EXPECT_EQ(state.draft().batch, 4);
    journal::EntryDraft& d = state.draft();
    // After the account come the branch and the cost centre, here 1 and 1; the sale further down
    // has 2 and 2 in the same places.
    d.debit = {account(chart::kAlugueis), 1, 1, 0, false, true, QStringLiteral("ALUGUÉIS")};
    d.credit = {account(chart::kCaixa), 1, 1, 0, false, true, QStringLiteral("CAIXA GERAL")};
    d.date = QDate(2024, 3, 20);
    d.amount = *Money::parse(QStringLiteral("80"), u'.');
    d.history = QStringLiteral("TAXA DE LIXO");
    journal::JournalWriter writer(modules, presenter);
    ASSERT_TRUE(writer.SaveEntry(d, state.context()).written) << presenter.texts().join(u'|').toStdString();
    // The first column is the batch and the second the position in it, so "4|1" is the first entry
    // of the fourth batch. The history text picks out this entry.
    EXPECT_EQ(rows(QStringLiteral("select ID_LANCAMENTO, ID_ITEM, IT_VALOR from ITEM_LANCAMENTO "
                                  "where ID_EMPRESA = :E and IT_HISTORICO = 'TAXA DE LIXO'")),
              QStringList{"4|1|80.00"});
    EXPECT_EQ(invariant(data.companyId), QStringList());
  }

  // Company 2 controls branches and cost centres: a sale at branch 2 and
  // cost centre 2 passes the page's checks and is posted there.
  selectCompany(data.branchesCompanyId);
  // Created after selectCompany, so that its context carries this company's switches; the next
  // check depends on that.
  journal::WorkbenchState state(modules, presenter);
  ASSERT_TRUE(state.open());
  state.SetAccessRights(journalRights());
  EXPECT_TRUE(state.context().UseBranches && state.context().UseCostCentres);
  journal::EntryDraft& d = state.draft();
  d.debit = {account(chart::kCaixa), 2, 2, 0, false, true, QStringLiteral("CAIXA GERAL")};
  d.credit = {account(chart::kVendas), 2, 2, 0, false, true, QStringLiteral("VENDAS DE MERCADORIAS")};
  d.date = QDate(2024, 3, 20);
  d.amount = *Money::parse(QStringLiteral("150"), u'.');
  d.history = QStringLiteral("VENDA A VISTA NF 1050");
  journal::EntryValidator validator(modules, presenter);
  // The same draft and context go to the validator and then to the writer, so what is posted is
  // exactly what was checked.
  ASSERT_TRUE(validator.validate(d, state.context()).passed()) << presenter.texts().join(u'|').toStdString();
  journal::JournalWriter writer(modules, presenter);
  ASSERT_TRUE(writer.SaveEntry(d, state.context()).written) << presenter.texts().join(u'|').toStdString();
  // Branch and cost centre are stored for the debit and the credit side separately, so four
  // columns must show 2.
  EXPECT_EQ(
      rows(QStringLiteral("select ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, "
                          "IT_VALOR from ITEM_LANCAMENTO where ID_EMPRESA = :E "
                          "and IT_HISTORICO = 'VENDA A VISTA NF 1050'")),
      QStringList{"2|2|2|2|150.00"});
  EXPECT_EQ(invariant(data.branchesCompanyId), QStringList());
  // The presenter is not cleared in this test, so this covers the batch entry of the first company
  // too.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
