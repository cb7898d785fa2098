// The entry listing for checking without its form: the search checks, the
// search kinds and patterns the procedures get, what each search lists
// (with and without the period, with batches), the totals and what the
// templates print.

#include "tests/books/db/RangeReportFixture.h"

#include "books/EntryCheckListing.h"
#include "platform/report/PageDrawing.h"
#include "tests/support/CountingReportOutput.h"
#include "tests/support/GuiApplication.h"

#include <QGuiApplication>

#include <stdexcept>

using namespace ld;
using books::EntryCheckField;
using books::EntryCheckListing;
using books::HistoryMatchKind;
using test::journal::account;
using test::journal::Entry;
using test::journal::money;
using test::journal::Posted;

namespace {

// Laying out the template measures texts: a GUI application must exist.

// One text the template printed.
struct PrintedText {
  // Name of the template component that printed the text; the tests look texts up by it.
  QString component;
  QString text;
  // Top edge of the text's rectangle on its page. Differences between two tops on the same page
  // give row heights.
  double top = 0;
};

// Each test posts entries through the base fixture, builds one listing over the shared session and
// reads back rows, parameters or printed texts. The session must be complete before create() runs,
// because the listing is built and FormCreate called there.
class EntryCheckListingTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    RangeReportFixture::SetUp();
    session.Reports = QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/");
  }
  // The invariant is checked after every test, while the base fixture is still up; an empty string
  // means it holds.
  void TearDown() override {
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  // The listing over company 1, searching "Data" in May 2024.
  EntryCheckListing& ready() {
    session.Empresa = 1;
    // Drops a pr_usar_lote that an earlier readyWithBatches() in the same test may have set, so
    // that this listing numbers its entries without batches.
    session.CompanyProperties.clear();
    return create();
  }
  // Replaces the listing held by the fixture. A reference returned by an earlier ready() or
  // readyWithBatches() dangles after this call.
  EntryCheckListing& create() {
    listing = std::make_unique<EntryCheckListing>(session, modules);
    listing->FormCreate();
    return *listing;
  }

  // The listing of company 2, which numbers its entries within batches.
  EntryCheckListing& readyWithBatches() {
    session.Empresa = 2;
    session.CompanyProperties.clear();
    // The property has to be in the session before create(); the value "S" turns the batches on.
    setProperty(QStringLiteral("pr_usar_lote"), QStringLiteral("S"));
    return create();
  }

  // Posts one entry. A debit or credit of 0 leaves that side without an account, which makes a
  // one-sided entry: postEntry(0, 13, ...) is credit only. Batch 0 means the entry is not numbered
  // by batch.
  Posted postEntry(int debit, int credit, const char* amount, const QDate& date, const QString& history,
                   int company = 1, int batch = 0) {
    Entry e;
    e.company = company;
    e.debit.account = debit ? account(company, debit) : 0;
    e.credit.account = credit ? account(company, credit) : 0;
    e.amount = money(amount);
    e.date = date;
    e.history = history;
    e.byBatch = batch > 0;
    e.batch = batch;
    return post(e);
  }

  // The listed entries as "batch/entry value history", in the listing's order.
  QStringList listed(EntryCheckListing& l) {
    QStringList rows;
    // A refused or failed opening is recorded as a test failure with the messages shown, so a test
    // that expects an empty list cannot pass because the search did not open.
    if (!l.OpenListing()) {
      ADD_FAILURE() << presenter.texts().join('|').toStdString();
      return rows;
    }
    report::DataSource& source = *l.report().dataSource(QString::fromLatin1(EntryCheckListing::kRows));
    for (bool more = source.first(); more; more = source.next()) {
      const db::Row row = source.row();
      // Without batches both numbers are the same, so the third entry reads "3/3"; with batches
      // the first is the batch, so "7/3" is entry 3 of batch 7.
      rows << QStringLiteral("%1/%2 %3 %4")
                  .arg(row.value(QStringLiteral("ID_LANCAMENTO")).toString(),
                       row.value(QStringLiteral("ID_ITEM")).toString(),
                       row.value(QStringLiteral("IT_VALOR")).toMoney().toString(2, QLatin1Char('.')),
                       row.value(QStringLiteral("IT_HISTORICO")).toString());
    }
    return rows;
  }

  // Every text of every page the report prints with the listing's rows.
  std::vector<PrintedText> printed(EntryCheckListing& l) {
    ld::test::ensureGuiApplication();
    std::vector<PrintedText> texts;
    if (!l.OpenListing()) {
      ADD_FAILURE() << presenter.texts().join('|').toStdString();
      return texts;
    }
    // The rows are opened first, then the template is loaded and the separators set, all before
    // start() hands out the producer that lays out the pages.
    l.LoadTemplate();
    // The Brazilian separators, whatever the machine's.
    l.report().setFormatSettings(report::FormatSettings());
    const auto producer = l.report().start();
    report::PageDrawing page;
    // Texts are kept in drawing order over all pages, and other drawing operations are skipped. A
    // heading repeated on each page would appear once per page, so a one-element expectation for
    // it also says that the report has one page.
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          texts.push_back({text->component, text->text, text->rect.top});
    return texts;
  }
  // Keeps the printing order. A component that printed nothing gives an empty list, which is how
  // the tests see that a heading was suppressed.
  static QStringList textsOf(const std::vector<PrintedText>& texts, const char* component) {
    QStringList found;
    for (const PrintedText& p : texts)
      if (p.component == QLatin1String(component)) found << p.text;
    return found;
  }

  // The value a parameter of the search has now.
  static db::Value param(const EntryCheckListing& l, const char* name) {
    // The parameters are built anew from the current fields on each call, so a test can change a
    // field and ask again without opening the listing.
    for (const auto& [key, value] : l.FillSearchParameters())
      if (key == QLatin1String(name)) return value;
    // A missing name returns a null value but also fails the test, so a check for null cannot pass
    // on a misspelt parameter.
    ADD_FAILURE() << "no parameter " << name;
    return {};
  }

  std::unique_ptr<EntryCheckListing> listing;
};

// Runs each case through the print button: the check must show exactly one text and stop before
// the output is run.
TEST_F(EntryCheckListingTest, FailingChecksShowTheirTextAndPrintNothing) {
  struct Case {
    EntryCheckField field;
    bool batches;
    std::function<void(EntryCheckListing&)> set;
    const char* expected;
  };
  // Cases with an empty setter fail on what FormCreate leaves: no account chosen and no values.
  // The texts are compared whole, including the trailing spaces some of them carry.
  const Case cases[] = {
      {EntryCheckField::Conta, false, [](EntryCheckListing&) {}, "Informe o nome da uma conta !!!"},
      {EntryCheckField::Valor, false, [](EntryCheckListing&) {}, "Informe um valor válido !!!"},
      {EntryCheckField::Valor, false,
       [](EntryCheckListing& l) {
         // A range with only its first value filled gets the same text as an empty range, not the
         // one about the order of the values.
         l.edtValorInicial = money("100");
         l.edtValorFinal = Money();
       },
       "Informe um valor válido !!!"},
      {EntryCheckField::Valor, false,
       [](EntryCheckListing& l) {
         l.edtValorInicial = money("200");
         l.edtValorFinal = money("100");
       },
       "Valor inicial maior que valor final !!!"},
      {EntryCheckField::Data, false,
       [](EntryCheckListing& l) {
         l.DataInicial = QDate(2024, 5, 31);
         l.DataFinal = QDate(2024, 5, 1);
       },
       "Data Final menor que data Inicial !!!"},
      {EntryCheckField::Data, false, [](EntryCheckListing& l) { l.DataInicial = QDate(2023, 12, 31); },
       "Data Inicial Inferior ao ano Exercício !!! "},
      {EntryCheckField::LoteLancamento, true, [](EntryCheckListing& l) { l.edtLancamentoFinalCL = 5; },
       "informe um número de lote válido !!! "},
      {EntryCheckField::Lancamento, false, [](EntryCheckListing& l) { l.edtLancamentoFinal = 5; },
       "Números de lançamento válidos !!! "},
      {EntryCheckField::Lancamento, false,
       [](EntryCheckListing& l) {
         l.edtLancamentoInicial = 5;
         l.edtLancamentoFinal = 3;
       },
       "Número inicial maior que final !!! "},
  };
  for (const Case& c : cases) {
    // The presenter outlives the cases; without clearing it, the texts of earlier cases would be
    // compared too.
    presenter.clear();
    EntryCheckListing& l = c.batches ? readyWithBatches() : ready();
    // The position of a field depends on the batches, since the list of fields differs with them,
    // so both arguments must match the listing just created.
    l.cboFieldLocateChange(EntryCheckListing::fieldPosition(c.field, c.batches));
    c.set(l);
    ld::test::CountingReportOutput output;
    l.setOutput(&output);
    l.def_btnPrinterClick();
    EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.expected)}) << c.expected;
    EXPECT_EQ(output.runs, 0) << c.expected;
  }
}

// PTIPO tells the procedure which criterion applies, and null means none. Only the parameters are
// read here, so the checks of the buttons do not run: "Conta" without an account still gives "C",
// although printing refuses it.
TEST_F(EntryCheckListingTest, SearchesWithoutCriteriaAskForEveryEntryAndPatternsFollowTheChoice) {
  EntryCheckListing& search = readyWithBatches();
  struct Case {
    EntryCheckField field;
    std::function<void(EntryCheckListing&)> set;
    db::Value kind;
  };
  // A lone star or blanks, even with spaces around them, count as no history criterion, while "*A"
  // is a real search text. For "Lote/Lançamento" the batch decides: entry 3 without a batch gives
  // null, batch 7 alone gives "T".
  const Case cases[] = {
      {EntryCheckField::Valor, [](EntryCheckListing&) {}, db::Value()},
      {EntryCheckField::Valor, [](EntryCheckListing& l) { l.edtValorFinal = money("1"); }, "V"},
      {EntryCheckField::Historico, [](EntryCheckListing& l) { l.EditLocate = QStringLiteral(" * "); },
       db::Value()},
      {EntryCheckField::Historico, [](EntryCheckListing& l) { l.EditLocate = QStringLiteral("  "); },
       db::Value()},
      {EntryCheckField::Historico, [](EntryCheckListing& l) { l.EditLocate = QStringLiteral("*A"); }, "H"},
      {EntryCheckField::Data, [](EntryCheckListing&) {}, "D"},
      {EntryCheckField::Data,
       [](EntryCheckListing& l) {
         // FormCreate leaves a period filled in, so both dates must be emptied to get a date
         // search without a criterion.
         l.DataInicial = QDate();
         l.DataFinal = QDate();
       },
       db::Value()},
      {EntryCheckField::LoteLancamento, [](EntryCheckListing& l) { l.edtLancamentoInicialCL = 3; },
       db::Value()},
      {EntryCheckField::LoteLancamento, [](EntryCheckListing& l) { l.edtNumLoteInicial = 7; }, "T"},
      {EntryCheckField::Lote, [](EntryCheckListing&) {}, db::Value()},
      {EntryCheckField::Lote, [](EntryCheckListing& l) { l.edtNumLoteFinal = 2; }, "L"},
      {EntryCheckField::Conta, [](EntryCheckListing&) {}, "C"},
  };
  for (const Case& c : cases) {
    // A new listing for each case keeps the fields of one case out of the next. All of them take
    // the batches from the session that readyWithBatches() prepared.
    EntryCheckListing fresh(session, modules);
    fresh.FormCreate();
    fresh.cboFieldLocateChange(EntryCheckListing::fieldPosition(c.field, true));
    c.set(fresh);
    EXPECT_EQ(param(fresh, "PTIPO").toString(), c.kind.toString())
        << EntryCheckListing::fieldCaption(c.field).toStdString();
    // Compared as text, a null may look like an empty string, so nullness is checked on its own.
    EXPECT_EQ(param(fresh, "PTIPO").isNull(), c.kind.isNull());
  }
  // Without batches the entry numbers come from "Lançamento".
  session.CompanyProperties.clear();
  EntryCheckListing plain(session, modules);
  plain.FormCreate();
  plain.cboFieldLocateChange(EntryCheckListing::fieldPosition(EntryCheckField::Lancamento, false));
  EXPECT_TRUE(param(plain, "PTIPO").isNull());
  plain.edtLancamentoInicial = 2;
  plain.edtLancamentoFinal = 4;
  // A decoy: this field belongs to "Lote/Lançamento", so PITEM1 must stay 2 and not become 9.
  plain.edtLancamentoInicialCL = 9;
  EXPECT_EQ(param(plain, "PTIPO").toString(), QStringLiteral("N"));
  EXPECT_EQ(param(plain, "PITEM1").toInt(), 2);
  EXPECT_EQ(param(plain, "PITEM2").toInt(), 4);

  // The pattern: a prefix for "Iniciado por" and for accounts, contained for
  // "Contendo", exact for "Somente"; "Lote/Lançamento" reads one batch.
  search.cboFieldLocateChange(EntryCheckListing::fieldPosition(EntryCheckField::Historico, true));
  search.historyMatch = HistoryMatchKind::Containing;
  EXPECT_EQ(param(search, "PTIPOPESQ").toString(), QStringLiteral("C"));
  search.historyMatch = HistoryMatchKind::Exactly;
  EXPECT_TRUE(param(search, "PTIPOPESQ").isNull());
  // The match is still "Somente" from the lines above, which gave null for the history; accounts
  // ignore it and get the prefix "P".
  search.cboFieldLocateChange(EntryCheckListing::fieldPosition(EntryCheckField::Conta, true));
  EXPECT_EQ(param(search, "PTIPOPESQ").toString(), QStringLiteral("P"));
  search.cboFieldLocateChange(EntryCheckListing::fieldPosition(EntryCheckField::LoteLancamento, true));
  // The single batch comes from edtNumLoteInicial alone. The 1 and the 9 belong to other fields
  // and must not leak in, so both ends of the range are 7.
  search.edtNumLote = 1;
  search.edtNumLoteFinal = 9;
  search.edtNumLoteInicial = 7;
  EXPECT_EQ(param(search, "PLOTE_INI").toInt(), 7);
  EXPECT_EQ(param(search, "PLOTE_FIM").toInt(), 7);
  EXPECT_TRUE(param(search, "PID_USUARIO").isNull());
}

// Both bounds are 100 and inclusive: 99.99 and 100.01 stay out by a cent. The entry of 30 April
// appears only without the period, and the credit-only entry matches although it has no debit
// account.
TEST_F(EntryCheckListingTest, ValueSearchListsExactlyTheEntriesOfThatValueWithOrWithoutThePeriod) {
  postEntry(5, 11, "100", QDate(2024, 4, 30), QStringLiteral("ABRIL"));
  postEntry(5, 11, "99.99", QDate(2024, 5, 2), QStringLiteral("QUASE"));
  postEntry(5, 11, "100", QDate(2024, 5, 3), QStringLiteral("MAIO"));
  postEntry(11, 5, "100.01", QDate(2024, 5, 4), QStringLiteral("POUCO MAIS"));
  postEntry(0, 13, "100", QDate(2024, 5, 5), QStringLiteral("SO CREDITO"));
  EntryCheckListing& l = ready();
  l.cboFieldLocateChange(EntryCheckListing::fieldPosition(EntryCheckField::Valor, false));
  l.edtValorInicial = l.edtValorFinal = money("100");
  EXPECT_EQ(l.listingProcedure(), QStringLiteral("SP_LIST_LANCAMENTO3"));
  EXPECT_EQ(listed(l),
            (QStringList{QStringLiteral("3/3 100.00 MAIO"), QStringLiteral("5/5 100.00 SO CREDITO")}));
  // Turning the period off also changes the procedure, so the two listings exercise different SQL.
  l.chkPeriodo = false;
  EXPECT_EQ(l.listingProcedure(), QStringLiteral("SP_LIST_LANCAMENTO"));
  EXPECT_EQ(listed(l), (QStringList{QStringLiteral("1/1 100.00 ABRIL"), QStringLiteral("3/3 100.00 MAIO"),
                                    QStringLiteral("5/5 100.00 SO CREDITO")}));
}

// Four of the five entries fall in May; the April one starts with the searched word, so it would
// show up in two of the matches if the period were ignored.
TEST_F(EntryCheckListingTest, HistorySearchStarListsEveryEntryAndTheMatchesFollowTheChoice) {
  postEntry(5, 11, "10", QDate(2024, 4, 30), QStringLiteral("PAGAMENTO ABRIL"));
  postEntry(5, 11, "20", QDate(2024, 5, 2), QStringLiteral("PAGAMENTO FORNECEDOR"));
  postEntry(5, 11, "30", QDate(2024, 5, 3), QStringLiteral("RECEBIMENTO E PAGAMENTO"));
  postEntry(5, 11, "40", QDate(2024, 5, 4), QStringLiteral("PAGAMENTO"));
  postEntry(5, 11, "50", QDate(2024, 5, 5), QStringLiteral("100% PAGO"));
  EntryCheckListing& l = ready();
  l.cboFieldLocateChange(EntryCheckListing::fieldPosition(EntryCheckField::Historico, false));
  EXPECT_EQ(listed(l).size(), 4) << "every entry of the period";
  // An emptied search text lists the same entries as the one FormCreate leaves.
  l.EditLocate.clear();
  EXPECT_EQ(listed(l).size(), 4);
  l.chkPeriodo = false;
  l.EditLocate = QStringLiteral("*");
  EXPECT_EQ(listed(l).size(), 5) << "every entry";

  l.chkPeriodo = true;
  l.EditLocate = QStringLiteral("PAGAMENTO");
  struct Case {
    HistoryMatchKind match;
    // Entry 4 comes before entry 2 because "PAGAMENTO" sorts before "PAGAMENTO FORNECEDOR";
    // posting order would reverse them.
    QStringList expected; // by history text within the period
  };
  const Case cases[] = {
      {HistoryMatchKind::StartingWith,
       {QStringLiteral("4/4 40.00 PAGAMENTO"), QStringLiteral("2/2 20.00 PAGAMENTO FORNECEDOR")}},
      {HistoryMatchKind::Containing,
       {QStringLiteral("4/4 40.00 PAGAMENTO"), QStringLiteral("2/2 20.00 PAGAMENTO FORNECEDOR"),
        QStringLiteral("3/3 30.00 RECEBIMENTO E PAGAMENTO")}},
      {HistoryMatchKind::Exactly, {QStringLiteral("4/4 40.00 PAGAMENTO")}},
  };
  for (const Case& c : cases) {
    l.historyMatch = c.match;
    EXPECT_EQ(listed(l), c.expected) << static_cast<int>(c.match);
  }
  // The search text is a value, never SQL.
  l.historyMatch = HistoryMatchKind::Exactly;
  // Joined into the statement, the quote would end the literal and '1'='1' would hold for every
  // row. Passed as a value it is just a history no entry has, so the list is empty.
  l.EditLocate = QStringLiteral("100% PAGO' or '1'='1");
  EXPECT_EQ(listed(l), QStringList());
}

TEST_F(EntryCheckListingTest, WithBatchesBatchSevenEntriesThreeToFiveListsThoseOnly) {
  for (const int batch : {6, 7}) {
    {
      // The guard has its own block so that the batch is committed and the transaction ended
      // before the entries that refer to it are posted.
      db::TransactionGuard tx(*conn);
      test::journal::insertBatch(*tx, 2, batch);
      tx.commit();
    }
    // Numbering starts again in each batch, so batch 6 also has entries 3 to 5; they would be
    // listed if only the entry numbers were applied.
    for (int i = 1; i <= 6; ++i)
      postEntry(5, 11, "10", QDate(2024, 5, i), QStringLiteral("LOTE %1 ITEM %2").arg(batch).arg(i), 2,
                batch);
  }
  EntryCheckListing& l = readyWithBatches();
  EXPECT_EQ(l.fieldCaptions(), (QStringList{QStringLiteral("Conta"), QStringLiteral("Valor"),
                                            QString::fromUtf8("Histórico"), QStringLiteral("Data"),
                                            QString::fromUtf8("Lote/Lançamento"), QStringLiteral("Lote")}));
  // Position 4 is the fifth caption above, "Lote/Lançamento"; the assertion after it guards the
  // rest of the test against a changed order.
  l.cboFieldLocateChange(4);
  ASSERT_EQ(l.cboFieldLocate, EntryCheckField::LoteLancamento);
  l.edtNumLoteInicial = 7;
  l.edtLancamentoInicialCL = 3;
  l.edtLancamentoFinalCL = 5;
  const QStringList expected = {QStringLiteral("7/3 10.00 LOTE 7 ITEM 3"),
                                QStringLiteral("7/4 10.00 LOTE 7 ITEM 4"),
                                QStringLiteral("7/5 10.00 LOTE 7 ITEM 5")};
  EXPECT_EQ(listed(l), expected);
  // All entries lie between 1 and 6 May, so dropping the period must change nothing.
  l.chkPeriodo = false;
  EXPECT_EQ(listed(l), expected);
  EXPECT_EQ(l.templateName(), QStringLiteral("rbLancamento.rtm"));

  // The batch search prints through its own template, batch and entry numbered.
  l.cboFieldLocateChange(5);
  // Here the range runs from edtNumLote to edtNumLoteFinal, unlike the search above, which reads
  // edtNumLoteInicial.
  l.edtNumLote = l.edtNumLoteFinal = 7;
  EXPECT_EQ(l.templateName(), QStringLiteral("rbLancamentoLote.rtm"));
  const std::vector<PrintedText> texts = printed(l);
  EXPECT_EQ(textsOf(texts, "rbLancamento"), (QStringList{"00007 - 00001", "00007 - 00002", "00007 - 00003",
                                                         "00007 - 00004", "00007 - 00005", "00007 - 00006"}));
  // The batch number prints once for its six entries, not once per row.
  EXPECT_EQ(textsOf(texts, "ppLote"), QStringList{QStringLiteral("00007")});
}

// Debits are 100 and credits 100 + 30.50 = 130.50, so the difference, debit minus credit, is
// -30.50. The April entry would raise the debit to 100.25 if the totals went beyond the period.
TEST_F(EntryCheckListingTest, ACreditOnlyEntryMakesTheDifferenceNegative) {
  postEntry(5, 11, "100", QDate(2024, 5, 2), QStringLiteral("COMPRA"));
  postEntry(0, 13, "30.5", QDate(2024, 5, 3), QStringLiteral("SO CREDITO"));
  postEntry(5, 0, "0.25", QDate(2024, 4, 3), QStringLiteral("FORA DO PERIODO"));
  EntryCheckListing& l = ready();
  const std::vector<PrintedText> texts = printed(l);
  EXPECT_EQ(l.totals().debit, money("100"));
  EXPECT_EQ(l.totals().credit, money("130.5"));
  EXPECT_EQ(textsOf(texts, "ppTotDebito"), QStringList{QStringLiteral("100,00")});
  EXPECT_EQ(textsOf(texts, "ppTotCredito"), QStringList{QStringLiteral("130,50")});
  EXPECT_EQ(textsOf(texts, "ppTotDiferenca"), QStringList{QStringLiteral("-30,50")});
  EXPECT_EQ(textsOf(texts, "rbLancamento"), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
}

TEST_F(EntryCheckListingTest, ThePeriodHeadingPrintsOnlyWhenTheListingIsLimitedToThePeriod) {
  postEntry(5, 11, "100", QDate(2024, 5, 2), QStringLiteral("COMPRA"));
  EntryCheckListing& l = ready();
  l.CurrencyName = QStringLiteral("Real");
  // The number given to the first page: 12 prints as "00012".
  l.def_edtZodadInicial = 12;
  std::vector<PrintedText> texts = printed(l);
  EXPECT_EQ(textsOf(texts, "rblabPeriodo"),
            QStringList{QString::fromUtf8("Período de : 01/05/2024 à 31/05/2024")});
  EXPECT_EQ(textsOf(texts, "def_Pagina"), QStringList{QStringLiteral("00012")});
  EXPECT_EQ(textsOf(texts, "def_NomeEmpresa"), QStringList{QStringLiteral("00001 - EMPRESA 1 LTDA")});
  EXPECT_EQ(textsOf(texts, "rblabMoeda"), QStringList{QStringLiteral("Moeda: Real")});

  // The same listing is printed a second time, so the heading must also disappear after a run that
  // showed it.
  l.cboFieldLocateChange(EntryCheckListing::fieldPosition(EntryCheckField::Historico, false));
  l.chkPeriodo = false;
  texts = printed(l);
  EXPECT_TRUE(textsOf(texts, "rblabPeriodo").isEmpty());
  EXPECT_EQ(textsOf(texts, "ppHistorico"), QStringList{QStringLiteral("COMPRA")});
}

// The height steps at 45 and 90 characters: 45 gives 4, 46 and 90 give 8, and 91 gives 12. The
// lengths sit on both sides of each limit.
TEST_F(EntryCheckListingTest, TheHistoryRowIsFourEightOrTwelveHigh) {
  const int lengths[] = {45, 46, 90, 91, 10};
  // Rising days keep the rows in posting order, so that tops[i] belongs to lengths[i].
  int day = 0;
  for (const int length : lengths)
    postEntry(5, 11, "1", QDate(2024, 5, ++day), QString(length, QLatin1Char('a')));
  EntryCheckListing& l = ready();
  QList<double> tops;
  for (const PrintedText& p : printed(l))
    if (p.component == QLatin1String("rbLancamento")) tops << p.top;
  ASSERT_EQ(tops.size(), 5);
  // The distance between two tops is the height of the upper row, so five rows give four heights.
  // The last entry, of 10 characters, only marks where the row of 91 ends. All rows must be on one
  // page, since tops start again on the next.
  const double heights[] = {4, 8, 8, 12};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(tops[i + 1] - tops[i], heights[i], 0.01) << lengths[i];
}

TEST_F(EntryCheckListingTest, ADatabaseErrorShowsItsMessageAndPrintsNothing) {
  // Replaces only the reading of the rows, so the preview button runs its own path up to the point
  // where the database would answer.
  struct Failing : EntryCheckListing {
    using EntryCheckListing::EntryCheckListing;
    std::unique_ptr<report::MemoryDataSource> readRows() override {
      throw std::runtime_error("conexão perdida");
    }
  };
  Failing l(session, modules);
  l.FormCreate();
  ld::test::CountingReportOutput output;
  l.setOutput(&output);
  // The exception must not leave the click: its text reaches the presenter unchanged, read as
  // UTF-8, and the output is not run.
  l.def_btnVisualizarClick();
  EXPECT_EQ(output.runs, 0);
  EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8("conexão perdida")});
}

} // namespace
