// Part A of the LALUR book over the database: the marked entry items in
// runs with their auxiliary values and totals, the totals row, the net
// result, the summaries of the additions and exclusions and the taxable
// profit (SP_LIST_LALUR_PARTE_A with SP_LIST_LUCRO_PREJUIZO), then the
// report reading them for a period and its previous one and printing the
// captions through rbLALUR.rtm.

#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/ReportEngine.h"
#include "statements/LalurReport.h"
#include "tests/statements/db/DreFixture.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QGuiApplication>

namespace ld::test::statements {
namespace {

using ld::statements::LalurPeriod;
using ld::statements::LalurReport;

// DreDb's result chart with "3" as the revenues (PL_TIPO "1") and a
// grade-1 expense group "4" of debit nature holding MULTAS (64) and
// BRINDES (65).
class LalurDb : public DreDb {
protected:
  // These are local numbers; acc() turns them into the stored account ids, as 21 becomes 1021 in
  // company 1.
  static constexpr int kVenda = 24;
  static constexpr int kMultas = 64;
  static constexpr int kBrindes = 65;

  void SetUp() override {
    DreDb::SetUp();
    exec(QStringLiteral("update PLANO_CONTA set PL_TIPO = '1' where ID_EMPRESA = 1 and PL_COD_ORDEM = '3'"));
    // Listed from the root down to the two leaves, so that a parent is stored before its children.
    const struct {
      int local;
      const char* code;
      const char* name;
    } chart[] = {{60, "4", "DESPESAS"},
                 {61, "4.1", "DESPESAS INDEDUTIVEIS"},
                 {62, "4.1.01", "PENALIDADES"},
                 {63, "4.1.01.001", "MULTAS E BRINDES"},
                 {64, "4.1.01.001.0001", "MULTAS"},
                 {65, "4.1.01.001.0002", "BRINDES"}};
    for (const auto& r : chart) {
      const QString code = QString::fromLatin1(r.code);
      // The parent's code is what precedes the last dot: "4.1.01" gives "4.1". The root "4" has no
      // dot, so the cut is -1 and its parent is stored as null.
      const int cut = static_cast<int>(code.lastIndexOf(QLatin1Char('.')));
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, PL_TIPO) "
                          "values (1, :P, :D, :C, :PAI, :G, 'D', '2')"),
           {{QStringLiteral("P"), acc(r.local)},
            {QStringLiteral("D"), QString::fromLatin1(r.name)},
            {QStringLiteral("C"), code},
            {QStringLiteral("PAI"), cut < 0 ? db::Value() : db::Value(code.left(cut))},
            {QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1)}});
      // Four dots mean grade 5, so only MULTAS and BRINDES get a cost centre row; they are the
      // accounts of this group that the tests post to.
      if (code.count(QLatin1Char('.')) == 4)
        exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                            "PC_EXIBIR) values (1, 1, :P, 1, 'S')"),
             {{QStringLiteral("P"), acc(r.local)}});
    }
  }
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  // Posts an entry and marks it for the LALUR ("" leaves it unmarked).
  void marked(QDate date, int debit, int credit, const char* amount, const char* mark, const char* history,
              const char* complement = nullptr) {
    journal::Entry e;
    e.debit = journal::Side{acc(debit), 1, 1, 0};
    e.credit = journal::Side{acc(credit), 1, 1, 0};
    e.amount = journal::money(amount);
    e.date = date;
    e.history = QString::fromUtf8(history);
    // The batch and item returned here are the key by which the update below finds the entry it
    // has to mark.
    const journal::Posted p = post(e);
    // An unmarked entry still counts in the net result; it only stays out of the additions and
    // exclusions.
    if (*mark == '\0') return;
    // The mark is written after posting, straight into the item. A missing complement is stored as
    // null; one that is given follows the history after a comma, as in "VENDA 2, NF 12".
    exec(QStringLiteral("update ITEM_LANCAMENTO set IT_TIPO_LALUR = :T, IT_HISTORICO_COMPLEMENTO = :H "
                        "where ID_EMPRESA = 1 and ID_LANCAMENTO = :L and ID_ITEM = :I"),
         {{QStringLiteral("T"), QString::fromLatin1(mark)},
          {QStringLiteral("H"), complement ? db::Value(QString::fromUtf8(complement)) : db::Value()},
          {QStringLiteral("L"), p.batch},
          {QStringLiteral("I"), p.item}});
  }

  // "type|date|history|auxiliary|additions|exclusions" per row, "-" for null.
  QStringList partA(QDate from, QDate to, const char* compensation = "0") {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select RTIPO_LALUR, RDATA, RHISTORICO, RAUXILIAR, RADICOES, REXCLUSOES "
                                   "from SP_LIST_LALUR_PARTE_A(1, 2, :I, :F, '/', '5', :C)"));
    s.setParam(QStringLiteral("I"), from);
    s.setParam(QStringLiteral("F"), to);
    s.setParam(QStringLiteral("C"), journal::money(compensation));
    s.open(*tx);
    QStringList out;
    while (s.fetch()) {
      QStringList cells;
      for (int i = 0; i < 6; ++i) {
        // Null is tested before any conversion, so that an empty cell ("-") stays distinct from a
        // real zero ("0.00"). The totals row depends on this difference.
        const db::Value v = s.value(i);
        if (v.isNull())
          cells << QStringLiteral("-");
        else if (i == 1)
          cells << v.toDate().toString(QStringLiteral("dd/MM"));
        else if (i >= 3)
          cells << v.toMoney().toString(2, QLatin1Char('.'));
        else
          cells << v.toString().trimmed();
      }
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }

  // The rows after the item sections that every period ends with, for the
  // net result, the summaries and the taxable profit.
  static QStringList computation(const char* result, const QStringList& additions,
                                 const QStringList& exclusions, const char* taxable) {
    // The order of these rows is part of the expectation. The N rows without text are spacers
    // between the headings and amounts.
    QStringList rows{
        QStringLiteral("N|-|-|-|-|-"), QStringLiteral("D|-|-|-|-|-"),
        QStringLiteral("-|-|-|-|-|-"), QStringLiteral("L|-|-|-|-|") + QString::fromLatin1(result),
        QStringLiteral("N|-|-|-|-|-"), QStringLiteral("A|-|-|-|-|-")};
    // The summaries go between their heading and the next spacer, and an empty list leaves the
    // heading in place. The taxable amount appears twice, before compensations (R) and after them
    // (U), with the same value.
    rows << additions << QStringLiteral("N|-|-|-|-|-") << QStringLiteral("E|-|-|-|-|-") << exclusions
         << QStringLiteral("N|-|-|-|-|-") << QStringLiteral("R|-|-|-|-|") + QString::fromLatin1(taxable)
         << QStringLiteral("N|-|-|-|-|-") << QStringLiteral("U|-|-|-|-|") + QString::fromLatin1(taxable);
    return rows;
  }
};

TEST_F(LalurDb, ItemsInRunsTotalsSummariesAndTaxableProfit) {
  // Without a mark this sale adds 1000 to the revenues and gives no item row.
  marked({2024, 1, 5}, kCaixa, kVenda, "1000", "", "VENDA");
  // Three additions on MULTAS in a row, one on BRINDES, MULTAS again.
  marked({2024, 1, 10}, kMultas, kCaixa, "100", "0", "MULTA 1");
  // Second of three successive additions on one account. Each shows its own amount as auxiliary,
  // and the third row also carries the run's sum, 100 + 200 + 300 = 600.
  marked({2024, 1, 11}, kMultas, kCaixa, "200", "0", "MULTA 2");
  marked({2024, 1, 12}, kMultas, kCaixa, "300", "0", "MULTA 3");
  marked({2024, 1, 13}, kBrindes, kCaixa, "50", "0", "BRINDE");
  // The BRINDES item in between ended the first run, so this one starts another: the summary lists
  // MULTAS twice, as 2.1 with 600 and 2.3 with 40.
  marked({2024, 1, 14}, kMultas, kCaixa, "40", "0", "MULTA 4");
  // An addition on the credit account, with a complement; an exclusion on
  // the debit account.
  marked({2024, 1, 15}, kCaixa, kVenda, "70", "2", "VENDA 2", "NF 12");
  // The exclusion is also an expense, so it enters the 720 of expenses besides being subtracted
  // from the profit.
  marked({2024, 1, 16}, kBrindes, kCaixa, "30", "1", "BRINDE 2");
  // Outside the period: not read.
  marked({2024, 2, 1}, kMultas, kCaixa, "999", "0", "MULTA DE FEVEREIRO");

  // Runs of a single item have no auxiliary value; their amount goes directly into the additions
  // or exclusions column. The totals row adds 600 + 50 + 40 + 70 = 760 against 30. In the
  // summaries, the last line of a section also carries that section's total, negative for the
  // exclusions.
  QStringList expected{
      QStringLiteral("0|10/01|MULTA 1|100.00|-|-"),      QStringLiteral("0|11/01|MULTA 2|200.00|-|-"),
      QStringLiteral("0|12/01|MULTA 3|300.00|600.00|-"), QStringLiteral("0|13/01|BRINDE|-|50.00|-"),
      QStringLiteral("0|14/01|MULTA 4|-|40.00|-"),       QStringLiteral("2|15/01|VENDA 2, NF 12|-|70.00|-"),
      QStringLiteral("1|16/01|BRINDE 2|-|-|30.00"),      QStringLiteral("T|-|-|-|760.00|30.00"),
  };
  // Revenues 1070 less expenses 720; 350 + 760 - 30.
  expected << computation("350.00",
                          {QStringLiteral("N|-|2.1 - MULTAS|-|600.00|-"),
                           QStringLiteral("N|-|2.2 - BRINDES|-|50.00|-"),
                           QStringLiteral("N|-|2.3 - MULTAS|-|40.00|-"),
                           QStringLiteral("N|-|2.4 - VENDA DE MERCADORIAS|-|70.00|760.00")},
                          {QStringLiteral("N|-|3.1 - BRINDES|-|30.00|-30.00")}, "1080.00");
  EXPECT_EQ(partA({2024, 1, 1}, {2024, 1, 31}), expected);
  // The currency inputs (factor 2, "/") and a compensation change nothing.
  EXPECT_EQ(partA({2024, 1, 1}, {2024, 1, 31}, "500"), expected);
}

TEST_F(LalurDb, ATrailingRunWithoutAPositiveTotalIsLeftOut) {
  // The one item with a value: it makes the result -100, and adding it back brings the taxable
  // profit to exactly 0.
  marked({2024, 3, 1}, kMultas, kCaixa, "100", "0", "MULTA");
  // Being last among the additions with a sum of zero, this run gets neither an item row nor a
  // summary line.
  marked({2024, 3, 2}, kBrindes, kCaixa, "0", "0", "BRINDE SEM VALOR");
  // The same holds for mark "3". The exclusions then have no rows, yet their total is 0.00 and not
  // null.
  marked({2024, 3, 3}, kCaixa, kVenda, "0", "3", "ESTORNO SEM VALOR");
  QStringList expected{QStringLiteral("0|01/03|MULTA|-|100.00|-"), QStringLiteral("T|-|-|-|100.00|0.00")};
  expected << computation("-100.00", {QStringLiteral("N|-|2.1 - MULTAS|-|100.00|100.00")}, {}, "0.00");
  EXPECT_EQ(partA({2024, 3, 1}, {2024, 3, 31}), expected);
}

TEST_F(LalurDb, WithoutMarkedItemsTheTotalsAreZeroAndTheTaxableProfitIsTheResult) {
  marked({2024, 4, 2}, kCaixa, kVenda, "800", "", "VENDA");
  marked({2024, 4, 3}, kMultas, kCaixa, "300", "", "MULTA");
  // The totals row comes even with no items above it, with zeros instead of nulls.
  QStringList expected{QStringLiteral("T|-|-|-|0.00|0.00")};
  // 800 less 300 gives 500, which passes unchanged to the taxable profit; the section headings
  // remain, with nothing under them.
  expected << computation("500.00", {}, {}, "500.00");
  EXPECT_EQ(partA({2024, 4, 1}, {2024, 6, 30}), expected);
}

// --- The report -----------------------------------------------------------------------------------

// Laying out the template measures texts: a GUI application must exist.

struct Printed {
  // Name of the template component that drew the text; the tests filter on it to rebuild one
  // printed column.
  QString component;
  QString text;
  bool bold;
};

class LalurReportDb : public LalurDb {
protected:
  void SetUp() override {
    // The base fixture must come first: it prepares the database that the connection below is
    // opened on.
    LalurDb::SetUp();
    header.LastGrau = 5;
    header.CompanyLegalName = QStringLiteral("EMPRESA TESTE");
    session.Empresa = 1;
    session.Ano = 2024;
    // May makes the form open on the second quarter, which the quarter test relies on.
    session.Mes = 5;
    modules.setMainConnection(database.connect());
  }

  // Lays out the report with the real template and returns its texts in drawing order, over all
  // pages. The caller must have opened the report's data successfully first.
  std::vector<Printed> print(LalurReport& r) {
    ld::test::ensureGuiApplication();
    report::Report& rep = r.report();
    rep.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/statements/reports/rbLALUR.rtm"));
    rep.loadTemplate();
    EXPECT_TRUE(rep.reportTemplate().validate().isEmpty());
    // Set before start(), so that amounts are laid out with the same separators the test builds
    // its expectations from.
    rep.setFormatSettings(r.formatSettings());
    std::vector<Printed> printed;
    const auto producer = rep.start();
    report::PageDrawing page;
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          printed.push_back({text->component, text->text, text->font.bold});
    return printed;
  }

  // The declaration order matters: scopedHeader is built from header and modules from session, and
  // members are constructed in the order they are declared.
  fw::CompanyHeader header;
  fw::ScopedCompanyHeader scopedHeader{header};
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
};

TEST_F(LalurReportDb, QuarterReadsThePreviousQuarterAndPrintsTheComputation) {
  // First quarter: a profit of 200 with an addition of 50 (250 before
  // compensations); second quarter: three additions on MULTAS.
  marked({2024, 2, 10}, kCaixa, kVenda, "250", "", "VENDA");
  // An expense that is added back: the first quarter's result is 250 - 50 = 200, and the addition
  // of 50 brings it to 250 again, the figure expected as previousProfit.
  marked({2024, 3, 10}, kMultas, kCaixa, "50", "0", "MULTA DE MARÇO");
  marked({2024, 4, 10}, kCaixa, kVenda, "1000", "", "VENDA");
  marked({2024, 5, 10}, kMultas, kCaixa, "100", "0", "MULTA 1");
  marked({2024, 5, 11}, kMultas, kCaixa, "200", "0", "MULTA 2");
  marked({2024, 5, 12}, kMultas, kCaixa, "300", "0", "MULTA 3");

  LalurReport r(session, modules);
  r.FormCreate();
  EXPECT_EQ(r.cboAno, 2024);
  EXPECT_EQ(r.rdgTrimestre, 1); // May: "Junho"
  EXPECT_FALSE(r.chkTrimestral);
  EXPECT_FALSE(r.quarterEnabled());
  // With the quarter chosen, index 1 covers April to June, and the previous period is the whole
  // quarter before it.
  r.chkTrimestral = true;
  ASSERT_TRUE(r.OpenReportData()) << presenter.texts().join(u'|').toStdString();
  EXPECT_EQ(r.currentPeriod, (LalurPeriod{{2024, 4, 1}, {2024, 6, 30}}));
  EXPECT_EQ(r.previousPeriod, (LalurPeriod{{2024, 1, 1}, {2024, 3, 31}}));
  EXPECT_EQ(r.previousProfit, journal::money("250"));
  // 1000 - 600 + 600.
  EXPECT_EQ(r.currentProfit, journal::money("1000"));
  EXPECT_TRUE(r.currentCompensation.isZero());

  const std::vector<Printed> printed = print(r);
  QStringList history;
  QStringList auxiliary;
  QStringList additions;
  for (const Printed& p : printed) {
    // Spacer rows print an empty history, so blanks are dropped here; the other two columns are
    // compared exactly as drawn.
    if (p.component == QLatin1String("ppHistorico_A") && !p.text.isEmpty()) history << p.text;
    if (p.component == QLatin1String("ppAuxiliar")) auxiliary << p.text;
    if (p.component == QLatin1String("ppAdicoes")) additions << p.text;
  }
  const report::FormatSettings f = r.formatSettings();
  // The decimal separator is taken from the report's own settings, so the expectation does not
  // assume a comma or a point.
  const auto amount = [&f](const char* whole) {
    return QString::fromLatin1(whole) + f.decimalSeparator + QStringLiteral("00");
  };
  EXPECT_EQ(auxiliary, (QStringList{amount("100"), amount("200"), amount("300")}));
  // The run's sum once, on its third row, then the totals row and the
  // summary.
  EXPECT_EQ(additions, (QStringList{amount("600"), amount("600"), amount("600")}));
  // The title takes the last day of the period. The exclusions heading is printed though nothing
  // was excluded, and no line follows it.
  EXPECT_EQ(
      history,
      (QStringList{"MULTA 1", "MULTA 2", "MULTA 3", "TOTAIS", "DEMONSTRAÇÃO DO LUCRO REAL EM 30/06/2024",
                   "1 - LUCRO LÍQUIDO ANTES DO IRPJ", "2 - ADIÇÕES", "2.1 - MULTAS", "3 - EXCLUSÕES",
                   "4 - LUCRO ANTES DAS COMPENSAÇÕES", "5 - LUCRO REAL TRIBUTÁVEL"}));
  for (const Printed& p : printed) {
    if (p.component == QLatin1String("ppHistorico_A")) {
      // Bold is checked both ways: the totals and the title must have it, and every other history
      // text must not.
      EXPECT_EQ(p.bold, p.text == QLatin1String("TOTAIS") || p.text.startsWith(QStringLiteral("DEMONSTRA")))
          << p.text.toStdString();
    }
  }
  // One matching label is enough, however many pages repeat it.
  bool period = false;
  for (const Printed& p : printed)
    period = period || (p.component == QLatin1String("rblabPeriodo_A") &&
                        p.text == QStringLiteral("Período de : 01/04/2024 à 30/06/2024"));
  EXPECT_TRUE(period);
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(LalurReportDb, WithoutAYearNothingOpens) {
  LalurReport r(session, modules);
  r.FormCreate();
  // Replaces the year FormCreate took from the session, so opening must fail with a message
  // instead of reading some default period.
  r.cboAno = 0;
  EXPECT_FALSE(r.OpenReportData());
  // A fatal check, because front() on an empty list would be undefined. Only the start of the
  // message is compared, leaving the detail after the line break open.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().front().startsWith(QStringLiteral("Erro ao exibir o Livro LALUR !!! \n")))
      << presenter.texts().front().toStdString();
}

} // namespace
} // namespace ld::test::statements
