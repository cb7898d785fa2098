// The managerial cost-centre result without its form: the result accounts
// as the range, the checks of incomplete branch and cost-centre ranges, the
// rows SP_LIST_CUSTO_GERENCIAL gives (sections, subtotals, totals, hidden
// zero sections, the result's sign, the ranges, the currency factor) and a
// failed open.

#include "tests/books/db/RangeReportFixture.h"

#include "books/CostCentreResultReport.h"
#include "tests/support/CountingReportOutput.h"

using namespace ld;
using books::CostCentreResultReport;
using test::journal::account;
using test::journal::Entry;
using test::journal::money;

namespace {

// Company 1 with a result group: revenues (sales), costs (goods sold) and
// expenses in two parent accounts (administrative: rent and power;
// financial: interest).
constexpr int kVendas = 44;
constexpr int kCmv = 48;
constexpr int kAluguel = 52;
constexpr int kEnergia = 53;
constexpr int kJuros = 55;
constexpr int kResultCaixa = 5;

class CostCentreResultReportTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    RangeReportFixture::SetUp();
    const struct {
      int local;
      const char* code;
      const char* name;
      const char* sign;
      const char* type;
    } rows[] = {{40, "3", "RESULTADO", "C", nullptr},
                {41, "3.1", "RECEITAS", "C", nullptr},
                {42, "3.1.01", "RECEITAS OPERACIONAIS", "C", nullptr},
                {43, "3.1.01.001", "RECEITA BRUTA", "C", nullptr},
                {kVendas, "3.1.01.001.0001", "VENDAS", "C", "1"},
                {45, "3.2", "CUSTOS", "D", nullptr},
                {46, "3.2.01", "CUSTOS OPERACIONAIS", "D", nullptr},
                {47, "3.2.01.001", "CUSTO DAS VENDAS", "D", nullptr},
                {kCmv, "3.2.01.001.0001", "CMV", "D", "0"},
                {49, "3.3", "DESPESAS", "D", nullptr},
                {50, "3.3.01", "DESPESAS OPERACIONAIS", "D", nullptr},
                {51, "3.3.01.001", "ADMINISTRATIVAS", "D", nullptr},
                {kAluguel, "3.3.01.001.0001", "ALUGUEL", "D", "2"},
                {kEnergia, "3.3.01.001.0002", "ENERGIA", "D", "2"},
                {54, "3.3.01.002", "FINANCEIRAS", "D", nullptr},
                {kJuros, "3.3.01.002.0001", "JUROS", "D", "2"}};
    for (const auto& r : rows) {
      const QString code = QString::fromLatin1(r.code);
      const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
      exec(
          QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                         "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, PL_TIPO) values (1, :P, :D, :C, :PAI, :G, "
                         ":S, :T)"),
          {{"P", account(1, r.local)},
           {"D", QString::fromLatin1(r.name)},
           {"C", code},
           {"PAI", dot > 0 ? db::Value(code.left(dot)) : db::Value()},
           {"G", QString::number(code.count(QLatin1Char('.')) + 1)},
           {"S", QString::fromLatin1(r.sign)},
           {"T", r.type ? db::Value(QString::fromLatin1(r.type)) : db::Value()}});
      if (r.type)
        for (const auto& [branch, cost] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}})
          exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                              "PC_EXIBIR) values (1, :F, :P, :C, 'S')"),
               {{"F", branch}, {"P", account(1, r.local)}, {"C", cost}});
    }
  }
  void TearDown() override {
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  // An entry of March 2024 between the cash and a result account, on branch
  // 1 and the given cost centre of the result side.
  void post(int debit, int credit, const char* amount, int costCentre = 1, int branch = 1) {
    Entry e;
    e.debit = {account(1, debit), branch, debit == kResultCaixa ? 1 : costCentre, 0};
    e.credit = {account(1, credit), branch, credit == kResultCaixa ? 1 : costCentre, 0};
    e.amount = money(amount);
    e.date = QDate(2024, 3, 15);
    post(e);
  }
  using RangeReportFixture::post;

  // The company's branch and cost-centre switches as the session keeps them.
  void switches(bool branches, bool costCentres) {
    session.CompanyProperties.clear();
    setProperty(QStringLiteral("pr_filial"), branches ? QStringLiteral("S") : QStringLiteral("N"));
    setProperty(QStringLiteral("pr_centro_custo"), costCentres ? QStringLiteral("S") : QStringLiteral("N"));
  }

  CostCentreResultReport& gerencial() {
    report = std::make_unique<CostCentreResultReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->InitAccountRange();
    report->def_datInicial = QDate(2024, 3, 1);
    report->def_datFinal = QDate(2024, 3, 31);
    return *report;
  }

  // The rows of a run: "description|balance" for accounts, "<type>|amount"
  // for subtotals and totals ("-" for the untyped last subtotal), "" for a
  // blank row.
  QStringList rows(CostCentreResultReport& r) {
    EXPECT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    QStringList out;
    report::DataSource& source = r.rows();
    for (bool any = source.first(); any; any = source.next()) {
      const db::Row row = source.row();
      const db::Value amount = row.value(QStringLiteral("IT_SALDO_ATUAL"));
      if (amount.isNull()) {
        out << QString();
        continue;
      }
      const QString value = amount.toMoney().toString(2, QLatin1Char('.'), QChar());
      if (!row.value(QStringLiteral("ID_PLANO")).isNull())
        out << row.value(QStringLiteral("PL_DESCRICAO")).toString() + QLatin1Char('|') + value;
      else
        out << QStringLiteral("<") + row.value(QStringLiteral("PL_TIPO")).toString().trimmed() +
                   QStringLiteral(">|") + value;
    }
    return out;
  }

  std::unique_ptr<CostCentreResultReport> report;
};

TEST_F(CostCentreResultReportTest, TheRangeRunsFromTheResultGroupToTheLastAccount) {
  CostCentreResultReport& r = gerencial();
  EXPECT_EQ(r.InitialCode, QStringLiteral("3"));
  EXPECT_EQ(r.InitialAccountId, account(1, 40));
  EXPECT_EQ(r.FinalCode, QStringLiteral("3.3.01.002.0001"));

  // Without an account "3" the range stays empty and the base's check
  // refuses it.
  exec(QStringLiteral("update PLANO_CONTA set PL_COD_ORDEM = '4' where ID_EMPRESA = 1 and ID_PLANO = :P"),
       {{"P", account(1, 40)}});
  CostCentreResultReport& empty = gerencial();
  EXPECT_TRUE(empty.InitialCode.isEmpty());
  EXPECT_TRUE(empty.FinalCode.isEmpty());
  presenter.clear();
  EXPECT_FALSE(empty.ValidateParameters());
  EXPECT_EQ(presenter.texts(),
            QStringList{QString::fromUtf8("Você precisa informa Conta Inicial e Conta Final !!!")});
}

TEST_F(CostCentreResultReportTest, SectionsSubtotalsAndTotals) {
  post(kResultCaixa, kVendas, "1000");
  post(kCmv, kResultCaixa, "300");
  post(kAluguel, kResultCaixa, "150");
  post(kJuros, kResultCaixa, "50");
  CostCentreResultReport& r = gerencial();
  EXPECT_EQ(rows(r), (QStringList{
                         "VENDAS|1000.00",
                         "<>|1000.00",
                         "",
                         "<RL>|1000.00",
                         "",
                         "CMV|300.00",
                         "<>|300.00",
                         "",
                         "<TC>|300.00",
                         "",
                         "<LB>|700.00",
                         "",
                         // ENERGIA has no balance: hidden, its group still
                         // totals the rent.
                         "ALUGUEL|150.00",
                         "<G>|150.00",
                         "JUROS|50.00",
                         "<>|50.00",
                         "",
                         "<TD>|200.00",
                         "",
                         "<LP>|500.00",
                     }));

  // With zero balances shown the power account prints inside its group.
  r.def_cheSaldosZerados = true;
  const QStringList all = rows(r);
  const qsizetype rent = all.indexOf(QStringLiteral("ALUGUEL|150.00"));
  ASSERT_GE(rent, 0);
  EXPECT_EQ(all.mid(rent, 3), (QStringList{"ALUGUEL|150.00", "ENERGIA|0.00", "<G>|150.00"}));
}

// In these the interest account has no balance: the last group of the
// expenses shows nothing, so no subtotal follows it (a subtotal belongs to a
// group that showed an account, the last one of a section included).
TEST_F(CostCentreResultReportTest, WithoutRevenueNoRevenueRowsAndTheGrossProfitStartsFromZero) {
  post(kCmv, kResultCaixa, "300");
  post(kAluguel, kResultCaixa, "200");
  EXPECT_EQ(rows(gerencial()),
            (QStringList{"CMV|300.00", "<>|300.00", "", "<TC>|300.00", "", "<LB>|-300.00", "",
                         "ALUGUEL|200.00", "<G>|200.00", "", "<TD>|200.00", "", "<PP>|-500.00"}));
}

TEST_F(CostCentreResultReportTest, WithoutCostsTheResultStartsFromTheNetRevenue) {
  post(kResultCaixa, kVendas, "1000");
  post(kAluguel, kResultCaixa, "200");
  EXPECT_EQ(rows(gerencial()),
            (QStringList{"VENDAS|1000.00", "<>|1000.00", "", "<RL>|1000.00", "", "ALUGUEL|200.00",
                         "<G>|200.00", "", "<TD>|200.00", "", "<LP>|800.00"}));
}

TEST_F(CostCentreResultReportTest, AResultOfExactlyZeroIsALoss) {
  post(kResultCaixa, kVendas, "500");
  post(kCmv, kResultCaixa, "300");
  post(kAluguel, kResultCaixa, "200");
  const QStringList all = rows(gerencial());
  EXPECT_EQ(all.mid(all.size() - 3), (QStringList{"<TD>|200.00", "", "<PP>|0.00"}));
}

// Posted on 15 March: a period from the 20th brings the amounts forward
// without movement; the currency factor converts them, a factor of 0 counts
// as 1. The expenses showed nothing: no result rows.
TEST_F(CostCentreResultReportTest, BroughtForwardBalancesAndTheCurrencyFactor) {
  post(kResultCaixa, kVendas, "1000");
  post(kCmv, kResultCaixa, "300");
  const struct {
    const char* sign;
    const char* rate;
    QStringList expected;
  } cases[] = {
      {"/",
       "4",
       {"VENDAS|250.00", "<>|250.00", "", "<RL>|250.00", "", "CMV|75.00", "<>|75.00", "", "<TC>|75.00", "",
        "<LB>|175.00", ""}},
      {"/",
       "0",
       {"VENDAS|1000.00", "<>|1000.00", "", "<RL>|1000.00", "", "CMV|300.00", "<>|300.00", "", "<TC>|300.00",
        "", "<LB>|700.00", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sign) + c.rate);
    CostCentreResultReport& r = gerencial();
    r.def_datInicial = QDate(2024, 3, 20);
    r.CurrencySign = QString::fromLatin1(c.sign);
    r.CurrencyRate = money(c.rate);
    EXPECT_EQ(rows(r), c.expected);
  }
}

TEST_F(CostCentreResultReportTest, BranchAndCostCentreRanges) {
  post(kResultCaixa, kVendas, "1000", 1);
  post(kResultCaixa, kVendas, "70", 2);
  post(kResultCaixa, kVendas, "5", 1, 2);
  struct Case {
    bool branches;
    bool costCentres;
    const char* range[4]; // branch from, to, cost centre from, to
    const char* sales;
  };
  const Case cases[] = {
      // Without branches and cost centres: the head office and cost centre 1.
      {false, false, {"", "", "", ""}, "VENDAS|1000.00"},
      {false, true, {"", "", "1", "2"}, "VENDAS|1070.00"},
      {false, true, {"", "", "2", "2"}, "VENDAS|70.00"},
      {true, false, {"1", "2", "", ""}, "VENDAS|1005.00"},
      {true, true, {"1", "2", "1", "2"}, "VENDAS|1075.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range[0]) + "-" + c.range[1] + "/" + c.range[2] + "-" + c.range[3]);
    switches(c.branches, c.costCentres);
    CostCentreResultReport& r = gerencial();
    r.setRangeText(books::RangeEdit::InitialBranch, QString::fromLatin1(c.range[0]));
    r.setRangeText(books::RangeEdit::FinalBranch, QString::fromLatin1(c.range[1]));
    r.setRangeText(books::RangeEdit::InitialCostCentre, QString::fromLatin1(c.range[2]));
    r.setRangeText(books::RangeEdit::FinalCostCentre, QString::fromLatin1(c.range[3]));
    EXPECT_EQ(rows(r).value(0), QString::fromLatin1(c.sales));
  }
}

TEST_F(CostCentreResultReportTest, IncompleteRangesAreRefusedBeforeAnyQuery) {
  struct Case {
    bool branches;
    bool costCentres;
    const char* range[4];
    const char* message; // nullptr: accepted
  };
  const Case cases[] = {
      {true, false, {"", "2", "", ""}, "Preencha a seleção de Filiais corretamente !!!"},
      {true, true, {"1", "2", "0", "1"}, "Preencha a seleção de centro de custo corretamente !!!"},
      {false, true, {"", "", "0", "2"}, "Preencha a seleção de centro de custo corretamente !!!"},
      // Without the switches the edits do not count.
      {false, false, {"", "", "", ""}, nullptr},
      {true, true, {"1", "1", "1", "3"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range[0]) + "-" + c.range[1] + "/" + c.range[2] + "-" + c.range[3]);
    switches(c.branches, c.costCentres);
    CostCentreResultReport& r = gerencial();
    r.setRangeText(books::RangeEdit::InitialBranch, QString::fromLatin1(c.range[0]));
    r.setRangeText(books::RangeEdit::FinalBranch, QString::fromLatin1(c.range[1]));
    r.setRangeText(books::RangeEdit::InitialCostCentre, QString::fromLatin1(c.range[2]));
    r.setRangeText(books::RangeEdit::FinalCostCentre, QString::fromLatin1(c.range[3]));
    presenter.clear();
    EXPECT_EQ(r.ValidateParameters(), c.message == nullptr);
    EXPECT_EQ(presenter.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
  }
}

TEST_F(CostCentreResultReportTest, AFailedOpenShowsItsTextAndNothingRuns) {
  post(kResultCaixa, kVendas, "100000");
  CostCentreResultReport& r = gerencial();
  // The rate makes the amounts overflow as they are read.
  r.CurrencySign = QStringLiteral("*");
  r.CurrencyRate = Money::fromInt(1000000000);
  ld::test::CountingReportOutput output;
  r.setOutput(&output);
  presenter.clear();
  r.def_btnVisualizarClick();
  EXPECT_EQ(output.runs, 0);
  ASSERT_EQ(presenter.calls().size(), 1u);
  const QString text = presenter.last().text;
  EXPECT_TRUE(text.startsWith(QString::fromUtf8("Erro ao exibir Centro de Custo Gerencial !!! \n")))
      << text.toStdString();
  EXPECT_GT(text.size(), 50);
}

TEST_F(CostCentreResultReportTest, TotalCaptions) {
  const std::pair<const char*, const char*> cases[] = {
      {"RL", "Receita Líquida = >"},
      {"TC", "Total dos Custos = >"},
      {"LB", "Total das receitas (Lucro Bruto) = >"},
      {"TD", "Total das Despesas = >"},
      {"LP", "Lucro do Período = >"},
      {"PP", "Prejuízo do Período = >"},
      {"G", ""},
  };
  for (const auto& [type, text] : cases)
    EXPECT_EQ(CostCentreResultReport::totalText(QString::fromLatin1(type)), QString::fromUtf8(text)) << type;
}

} // namespace
