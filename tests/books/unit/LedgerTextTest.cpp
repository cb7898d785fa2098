// The general ledger's text mode over rows of the test's own: where a long
// history puts its amounts, which line carries the day balance, and the page
// a totals row near the bottom moves to; plus the template's row geometry.

#include "books/LedgerReport.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/support/RecordingPresenter.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace ld;
using books::LedgerReport;

namespace {

Money ledgerAmount(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

// The ledger over the test's rows instead of the database.
class ScriptedLedger : public LedgerReport {
public:
  using LedgerReport::LedgerReport;

  report::MemoryDataSource data{rowFields()};

  // Values by field name; the rest NULL.
  void add(const std::vector<std::pair<const char*, db::Value>>& values) {
    std::vector<db::Value> row(static_cast<std::size_t>(rowFields().size()));
    for (const auto& value : values)
      row[static_cast<std::size_t>(rowFields().indexOf(QLatin1String(value.first)))] = value.second;
    data.addRow(std::move(row));
  }
  // An entry of CAIXA GERAL (account 10 under ATIVO CIRCULANTE).
  void entry(int item, QDate date, const QString& history, const char* debit, const char* credit,
             const char* before, const char* after, bool lastOfDay) {
    add({{"ID_LANCAMENTO", db::Value(std::int64_t(7))},
         {"ID_ITEM", db::Value(std::int64_t(item))},
         {"ID_PLANO", db::Value(std::int64_t(10))},
         {"PL_DESCRICAO", db::Value(QStringLiteral("CAIXA GERAL"))},
         {"PL_DESCRICAO_PAR", db::Value(QStringLiteral("ATIVO CIRCULANTE"))},
         {"IT_DATA", db::Value(date)},
         {"IT_HISTORICO", db::Value(history)},
         {"IT_DEBITO", db::Value(ledgerAmount(debit))},
         {"IT_CREDITO", db::Value(ledgerAmount(credit))},
         {"IT_SALDO_ANTERIOR", db::Value(ledgerAmount("100"))},
         {"IT_SALDO_OLD", db::Value(ledgerAmount(before))},
         {"IT_SALDO_ATUAL", db::Value(ledgerAmount(after))},
         {"IT_SALDO_ANT_DATA", lastOfDay ? db::Value(ledgerAmount(after)) : db::Value()}});
  }
  // The totals row keeps the last entry's balances; the spacer row follows.
  void totals(const char* debit, const char* credit, const char* before, const char* last) {
    add({{"ID_PLANO", db::Value(std::int64_t(10))},
         {"IT_HISTORICO", db::Value(QStringLiteral("TOTAIS ==== >"))},
         {"IT_DEBITO", db::Value(ledgerAmount(debit))},
         {"IT_CREDITO", db::Value(ledgerAmount(credit))},
         {"IT_SALDO_ANTERIOR", db::Value(ledgerAmount("100"))},
         {"IT_SALDO_OLD", db::Value(ledgerAmount(before))},
         {"IT_SALDO_ATUAL", db::Value(ledgerAmount(last))},
         {"IT_SALDO_ANT_DATA", db::Value(ledgerAmount(last))}});
    add({{"ID_PLANO", db::Value(std::int64_t(10))}});
  }

protected:
  bool OpenReportData() override { return true; }
  report::DataSource& rows() override { return data; }
};

class LedgerText : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    header.LastGrau = 5;
    header.CompanyLegalName = QStringLiteral("COMERCIO LTDA");
    session.Empresa = 12;
    ledger.setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)); });
    ledger.def_datInicial = QDate(2024, 3, 1);
    ledger.def_datFinal = QDate(2024, 3, 31);
    ledger.CurrencyName = QStringLiteral("REAL");
  }
  void TearDown() override { qunsetenv("LD_REGISTRY_FILE"); }

  // Prints in text mode.
  void print() {
    ledger.PrintTextMode();
    pages = ledger.def_TextPrint.pages();
  }
  // The text printed at a 1-based line and column (the later of two texts
  // printed at the same place); empty when none.
  QString at(std::size_t page, int line, int column) const {
    QString found;
    for (const report::TextItem& item : pages.at(page - 1).items)
      if (item.line == line && item.column == column) found = item.text;
    return found;
  }
  // The columns a line holds texts at.
  QList<int> columns(std::size_t page, int line) const {
    QList<int> found;
    for (const report::TextItem& item : pages.at(page - 1).items)
      if (item.line == line && !found.contains(item.column)) found << item.column;
    std::sort(found.begin(), found.end());
    return found;
  }
  // An amount written with "." thousands and "," decimals, in the
  // separators the reports use on this machine, right-aligned in `width`.
  QString local(const char* text, int width) const {
    const report::FormatSettings settings = ledger.formatSettings();
    QString out;
    for (const QChar c : QString::fromLatin1(text))
      out += c == u'.' ? settings.thousandSeparator : c == u',' ? settings.decimalSeparator : c;
    return out.rightJustified(width);
  }

  QTemporaryDir dir;
  fw::CompanyHeader header;
  fw::ScopedCompanyHeader scopedHeader{header};
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  ScriptedLedger ledger{session, modules};
  std::vector<report::TextPage> pages;
};

TEST_F(LedgerText, ALongHistoryCarriesTheAmountsToItsContinuationAndOnlyTheDaysLastEntryHasItsBalance) {
  const QString longHistory =
      QStringLiteral("PAGAMENTO AO FORNECEDOR REFERENTE A NOTA FISCAL 1234 DE MARCO DE 2024");
  ledger.entry(31, QDate(2024, 3, 10), longHistory, "0", "20", "100", "80", false);
  ledger.entry(32, QDate(2024, 3, 10), QStringLiteral("VENDA A VISTA"), "50", "0", "80", "130", true);
  ledger.totals("50", "20", "80", "130");
  for (const bool suppressZero : {false, true}) {
    SCOPED_TRACE(suppressZero);
    ledger.def_cheValorZero = suppressZero;
    print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(at(1, 2, 4), QStringLiteral("LIVRO RAZAO ROVEVOZO"));
    // The account header from the first body line.
    EXPECT_EQ(at(1, 8, 8), QStringLiteral("ATIVO CIRCULANTE"));
    EXPECT_EQ(at(1, 9, 60), QStringLiteral("SALDO ANTERIOR: ") + local("100,00", 26));
    EXPECT_EQ(columns(1, 9), (QList<int>{4, 60}));
    // The long history: number, date and the text up to its last blank
    // within 50 characters; no amount on that line.
    EXPECT_EQ(at(1, 11, 17), QStringLiteral("PAGAMENTO AO FORNECEDOR REFERENTE A NOTA FISCAL"));
    EXPECT_EQ(at(1, 11, 4), QStringLiteral("0031"));
    EXPECT_EQ(at(1, 11, 11), QStringLiteral("10/03/2024"));
    EXPECT_EQ(columns(1, 11), (QList<int>{4, 11, 17}));
    // Its continuation holds its amounts, without a day balance.
    EXPECT_EQ(at(1, 12, 17), QStringLiteral("1234 DE MARCO DE 2024"));
    EXPECT_EQ(at(1, 12, 48), suppressZero ? QString() : local("0,00", 16));
    EXPECT_EQ(at(1, 12, 58), local("20,00", 16));
    EXPECT_EQ(columns(1, 12), suppressZero ? (QList<int>{17, 58}) : (QList<int>{17, 48, 58}));
    // The day's last entry carries the day balance.
    EXPECT_EQ(at(1, 13, 17), QStringLiteral("VENDA A VISTA"));
    EXPECT_EQ(at(1, 13, 48), local("50,00", 16));
    EXPECT_EQ(at(1, 13, 58), suppressZero ? QString() : local("0,00", 16));
    EXPECT_EQ(at(1, 13, 68), local("130,00", 14));
    // The totals under a rule on the line above.
    EXPECT_EQ(at(1, 13, 46), QString(30, u'_'));
    EXPECT_EQ(at(1, 14, 17), QStringLiteral("TOTAIS ==== >"));
    EXPECT_EQ(at(1, 14, 48), local("50,00", 16));
    EXPECT_EQ(at(1, 14, 58), local("20,00", 16));
    EXPECT_TRUE(columns(1, 15).isEmpty());
  }
}

// "Data Abertura" prints the company's opening date; a company without one
// prints the initial date, never a blank start.
TEST_F(LedgerText, DataAberturaTakesTheOpeningDateOnlyWhenTheCompanyHasOne) {
  ledger.entry(31, QDate(2024, 3, 10), QStringLiteral("VENDA"), "50", "0", "100", "150", true);
  const struct {
    bool checked;
    QDate opening;
    const char* period;
  } cases[] = {
      {true, QDate(2019, 2, 1), "Periodo de : 01/02/2019 a 31/03/2024"},
      {true, QDate(), "Periodo de : 01/03/2024 a 31/03/2024"},
      {false, QDate(2019, 2, 1), "Periodo de : 01/03/2024 a 31/03/2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    header.CompanyOpeningDate = c.opening;
    ledger.CkDataAbertura = c.checked;
    print();
    EXPECT_EQ(at(1, 6, 30), QString::fromLatin1(c.period));
  }
}

TEST_F(LedgerText, TotalsReachedOnTheLastLinesMoveToANewPageThatBringsTheFinalBalance) {
  // n entries of 1,00 on days of their own; the first lands on line 11.
  const struct {
    int entries;
    std::size_t pages;
    std::size_t totalsPage;
    int totalsLine;
    const char* broughtForward; // "SALDO ANTERIOR" of page 2
  } cases[] = {
      {45, 1, 1, 56, nullptr},  // totals and spacer above the bottom block
      {46, 1, 1, 57, nullptr},  // the spacer on line 58 is dropped, no page of its own
      {47, 2, 2, 11, "147,00"}, // totals on line 58
      {50, 2, 2, 11, "150,00"}, // totals on line 61
      {51, 2, 2, 12, "150,00"}, // the entry on line 61 moves: the balance before it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    ledger.data.clear();
    int balance = 100;
    for (int i = 1; i <= c.entries; ++i, ++balance)
      ledger.entry(i, QDate(2024, 1, 1).addDays(i), QStringLiteral("ENTRADA"), "1", "0",
                   QByteArray::number(balance).constData(), QByteArray::number(balance + 1).constData(),
                   true);
    const QByteArray last = QByteArray::number(balance);
    ledger.totals(QByteArray::number(c.entries).constData(), "0", QByteArray::number(balance - 1).constData(),
                  last.constData());
    print();
    ASSERT_EQ(pages.size(), c.pages);
    EXPECT_EQ(at(c.totalsPage, c.totalsLine, 17), QStringLiteral("TOTAIS ==== >"));
    if (c.broughtForward) {
      EXPECT_EQ(at(2, 2, 70), QStringLiteral("Fol.: 00002"));
      EXPECT_EQ(at(2, 9, 4), QString(125, u'_'));
      EXPECT_EQ(at(2, 9, 60), QStringLiteral("SALDO ANTERIOR: ") + local(c.broughtForward, 26));
    }
  }
}

TEST(LedgerRowGeometry, TheHistoryFontSizeDecidesHowManyCharactersALineHolds) {
  const struct {
    double size;
    int length;
    books::LedgerRowGeometry expected;
  } cases[] = {
      {7, 65, {0, 4}},  {7, 66, {4, 7}},   {7, 130, {4, 7}},  {7, 131, {7, 11}}, {8, 55, {0, 4}},
      {8, 56, {4, 7}},  {8, 110, {4, 7}},  {8, 111, {7, 11}}, {10, 43, {0, 4}},  {10, 44, {4, 7}},
      {10, 86, {4, 7}}, {10, 87, {7, 11}}, {7.4, 65, {0, 4}}, // sizes round to whole points
  };
  for (const auto& c : cases)
    EXPECT_EQ(books::ledgerRowGeometry(c.size, c.length), c.expected) << c.size << " pt, " << c.length;
}

} // namespace
