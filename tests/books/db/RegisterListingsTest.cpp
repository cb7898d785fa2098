// The history and counter-entry listings: what each reads for the working
// company, the order of the rules, and a failed read that prints nothing.

#include "books/CounterEntryListing.h"
#include "books/HistoryListing.h"
#include "tests/masterdata/db/HistoricoFixture.h"

#include <gtest/gtest.h>

using namespace ld;

namespace {

// Each test fills the test tables through the fixture's helpers, opens a listing against them and
// compares the rows the listing holds in memory with expected text. The rows pass through one
// helper that joins chosen columns with bars, so a test states both content and order in a single
// list. Records of company 2 are added next to those of company 1 to show that they stay out. The
// last test swaps in a separate set of data modules so that the read itself fails.
class RegisterListings : public test::HistoricoFixture {
protected:
  void addAccount(int id, const QString& code, const QString& name, int empresa = 1) {
    exec(
        QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, "
                       "PL_SINAL, ID_USUARIO, DT_UPDATE) values (:E, :P, :C, :D, '1', 'D', 1, '2024-01-01')"),
        {{"E", empresa}, {"P", id}, {"C", code}, {"D", name}});
  }

  // The listed rows as "column|column|...".
  static QStringList listed(books::StandardListing& listing, const QStringList& columns) {
    QStringList out;
    report::MemoryDataSource* rows = listing.rows();
    // No row source and an empty one both give an empty list, so the tests assert that the open
    // succeeded before they trust an empty result.
    if (!rows) return out;
    for (bool ok = rows->first(); ok; ok = rows->next()) {
      QStringList cells;
      // A column without a value becomes an empty cell, and trimming drops any padding blanks, so
      // a rule without its credit account reads "4|ALUGUEL|".
      for (const QString& c : columns)
        cells << rows->row().value(c).toString().trimmed();
      out << cells.join(u'|');
    }
    return out;
  }
};

TEST_F(RegisterListings, HistoriesOfTheWorkingCompanyOnly) {
  books::HistoryListing listing(control, modules);
  ASSERT_TRUE(listing.OpenHistory());
  EXPECT_TRUE(listed(listing, {"ID_HISTORICO"}).isEmpty()); // no histories, an empty listing

  addHistory(1, QStringLiteral("PAGAMENTO DE FORNECEDOR"));
  addHistory(2, QStringLiteral("RECEBIMENTO DE CLIENTE"));
  // History number 1 exists in both companies, so a read that ignored the company would return a
  // third row.
  addHistory(1, QStringLiteral("DA OUTRA EMPRESA"), 2);
  ASSERT_TRUE(listing.OpenHistory());
  QStringList rows = listed(listing, {"ID_EMPRESA", "ID_HISTORICO", "HI_DESCRICAO"});
  // Sorting here keeps the check to which rows are read; their order is not asserted.
  rows.sort();
  EXPECT_EQ(rows, (QStringList{"1|1|PAGAMENTO DE FORNECEDOR", "1|2|RECEBIMENTO DE CLIENTE"}));
  EXPECT_EQ(listing.report().templateFileName().section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1),
            QStringLiteral("rbHistorico.rtm"));
}

// The expected order 4, 2, 3, 1 differs from the order by history number and from that by account
// code, where ALUGUEL, code 4, would come last. The two FORNECEDORES rules are decided by the
// credit name, BANCO before CAIXA.
TEST_F(RegisterListings, RulesPrintByDebitThenCreditAccountNameAndAMissingAccountPrintsEmpty) {
  addAccount(10, QStringLiteral("1"), QStringLiteral("CAIXA"));
  addAccount(20, QStringLiteral("2"), QStringLiteral("BANCO"));
  addAccount(30, QStringLiteral("3"), QStringLiteral("FORNECEDORES"));
  addAccount(40, QStringLiteral("4"), QStringLiteral("ALUGUEL"));
  addHistory(1, QStringLiteral("PAGAMENTO"));
  addHistory(2, QStringLiteral("DEPÓSITO"));
  addHistory(3, QStringLiteral("ALUGUEL PAGO"));
  addHistory(4, QStringLiteral("SEM CONTA"));
  addHistory(1, QStringLiteral("OUTRA"), 2);
  addRule(30, 10, 1);    // FORNECEDORES / CAIXA
  addRule(20, 10, 2);    // BANCO / CAIXA
  addRule(30, 20, 3);    // FORNECEDORES / BANCO
  addRule(40, 99, 4);    // ALUGUEL / (no account 99)
  addRule(10, 20, 1, 2); // another company's rule

  books::CounterEntryListing listing(control, modules);
  ASSERT_TRUE(listing.OpenCounterEntries());
  EXPECT_EQ(listed(listing, {"ID_HISTORICO", "PL_DESCRICAO_DEBITO", "PL_DESCRICAO_CREDITO"}),
            (QStringList{QStringLiteral("4|ALUGUEL|"), QStringLiteral("2|BANCO|CAIXA"),
                         QStringLiteral("3|FORNECEDORES|BANCO"), QStringLiteral("1|FORNECEDORES|CAIXA")}));
  // Eight characters cover the five-digit company number and the separator; the name after them is
  // not checked.
  EXPECT_EQ(listing.companyLine().left(8), QStringLiteral("00001 - "));
}

TEST_F(RegisterListings, AFailedReadShowsTheErrorAndPrintsNothing) {
  fw::TsysDataModules closed{control};
  for (int which = 0; which < 2; ++which) {
    // Cleared on each pass, so the count of one message below belongs to the current listing
    // alone.
    presenter.clear();
    std::unique_ptr<books::StandardListing> listing;
    if (which == 0)
      listing = std::make_unique<books::HistoryListing>(control, closed);
    else
      listing = std::make_unique<books::CounterEntryListing>(control, closed);
    listing->def_btnPrinterClick(); // with no output set, a run that went on would throw
    ASSERT_EQ(presenter.texts().size(), 1) << which;
    EXPECT_TRUE(presenter.texts().front().startsWith(QStringLiteral("Erro ao exibir o Histórico !!! \n")))
        << presenter.texts().front().toStdString();
    EXPECT_EQ(listing->rows(), nullptr);
  }
}

} // namespace
