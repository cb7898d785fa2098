/*
 * Imports sample OFX and OFC statement files through TACBrOFX, then checks the transactions and
 * header fields it holds, or the OfxError it throws. The two large sample lists are plain
 * functions that take a locale name; underLocales calls them once with C settings and once with
 * Brazilian ones, so a decimal comma in the environment must not change a result.
 * expectSamplesRead reuses one TACBrOFX for its whole list, so an import must also clear what the
 * one before it left. The remaining tests cover the OFC format, replacement of earlier data and a
 * missing file.
 */
#include "ofx/AcbrOfx.h"
#include "tests/ofx/unit/OfxTestData.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

using ld::Money;
using ld::ofx::OfxError;
using ld::ofx::TACBrOFX;
using ld::ofx::TOFXItem;
using ld::ofx::test::amount;
using ld::ofx::test::dataFile;

namespace {

// Values are signed, so debits lower the sum: the three items of the first sample would give
// 200.00 + 150.00 - 100.00 = 250.00. Comparing this total lets one check cover the amounts of a
// long statement.
Money total(const TACBrOFX& ofx) {
  Money sum;
  for (int i = 0; i < ofx.Count(); ++i)
    sum += ofx.Get(i).Value;
  return sum;
}

// Import takes its path from FileOFX, so the path is set first. An OfxError is not caught here and
// fails the calling test.
void importSample(TACBrOFX& ofx, const char* name) {
  ofx.FileOFX = dataFile(QString::fromLatin1(name));
  ofx.Import();
}

// Every check on the samples that read, run once per locale.
void expectSamplesRead(const std::string& locale) {
  // The same checks run twice, so a failure message needs the locale to show which pass it came
  // from.
  SCOPED_TRACE(locale);
  TACBrOFX ofx;

  importSample(ofx, "asgrim_ofxdata-xml.ofx");
  // ASSERT, not EXPECT, because the Get calls below need these items to exist. It leaves just this
  // function, so underLocales still runs its next pass and restores the locale.
  ASSERT_EQ(ofx.Count(), 3);
  EXPECT_EQ(ofx.Get(0).Value, amount("200.00"));
  EXPECT_EQ(ofx.Get(0).MovDate, QDate(2007, 3, 15));
  EXPECT_EQ(ofx.Get(0).MovType, QStringLiteral("C"));
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("automatic deposit"));
  EXPECT_EQ(ofx.Get(0).Name, QStringLiteral("DEPOSIT"));
  EXPECT_EQ(ofx.Get(1).Value, amount("150.00"));
  // A debit shows twice: the sign stays in Value and MovType is D.
  EXPECT_EQ(ofx.Get(2).Value, amount("-100.00"));
  EXPECT_EQ(ofx.Get(2).MovType, QStringLiteral("D"));
  EXPECT_EQ(ofx.Get(2).TrnType, QStringLiteral("CHECK"));
  EXPECT_EQ(ofx.Get(2).Document, QStringLiteral("1025"));
  EXPECT_EQ(ofx.Get(2).Description, QStringLiteral("Cheque")); // no MEMO: the NAME
  // FinalBalance is text, not Money, and its separators differ between samples: 5250.00 here,
  // 1.234,56 in the OFC test.
  EXPECT_EQ(ofx.FinalBalance, QStringLiteral("5250.00"));
  EXPECT_EQ(ofx.BankID, QStringLiteral("987654321"));
  EXPECT_EQ(ofx.AccountID, QStringLiteral("098-121"));
  EXPECT_EQ(ofx.AccountType, QStringLiteral("SAVINGS"));
  EXPECT_EQ(ofx.BankName, QStringLiteral("MYBANK"));
  // Statement dates are text with the day first, while MovDate of an item is a QDate.
  EXPECT_EQ(ofx.DateStart, QStringLiteral("01/01/2007"));
  EXPECT_EQ(ofx.DateEnd, QStringLiteral("15/10/2007"));

  // UTF-8 bytes under CHARSET:1252.
  importSample(ofx, "asgrim_ofxdata-bb.ofx");
  ASSERT_EQ(ofx.Count(), 1);
  EXPECT_EQ(ofx.Get(0).MovType, QStringLiteral("C"));
  EXPECT_EQ(ofx.Get(0).Value, amount("239.55"));
  EXPECT_EQ(ofx.Get(0).Document, QStringLiteral("252602"));
  // É takes two bytes in UTF-8. Decoding them by the declared charset would give two wrong
  // characters, so this comparison would fail.
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("DOC CRÉDITO EM CONTA"));
  EXPECT_EQ(ofx.BankName, QStringLiteral("Banco do Brasil S/A"));

  // Real Windows-1252 bytes; the first statement has no transactions and
  // belongs to another account, so it does not count.
  importSample(ofx, "asgrim_ofxdata-bb-two-stmtrs.ofx");
  ASSERT_EQ(ofx.Count(), 36);
  EXPECT_EQ(total(ofx), amount("-3648.66"));
  EXPECT_EQ(ofx.AccountID, QStringLiteral("655000-2"));
  // The account number is also held by the items, so it is checked there as well as in the header.
  for (int i = 0; i < ofx.Count(); ++i)
    EXPECT_EQ(ofx.Get(i).AccountID, QStringLiteral("655000-2"));
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("TED-CRÉDITO EM CONTA"));
  EXPECT_EQ(ofx.FinalBalance, QStringLiteral("4555.28"));
  EXPECT_EQ(ofx.DateStart, QStringLiteral("24/02/2017"));
  EXPECT_EQ(ofx.DateEnd, QStringLiteral("29/03/2017"));

  // One line for the whole statement.
  importSample(ofx, "asgrim_ofxdata-oneline.ofx");
  ASSERT_EQ(ofx.Count(), 8);
  EXPECT_EQ(total(ofx), amount("-1977.10"));
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("FRAIS TRIMESTRIELS"));
  EXPECT_EQ(ofx.Get(0).MovDate, QDate(2016, 7, 19));
  EXPECT_EQ(ofx.BranchID, QStringLiteral("XXXXX"));
  EXPECT_EQ(ofx.FinalBalance, QStringLiteral("100.00"));

  // A raw "&" in SGML text stays as written.
  importSample(ofx, "asgrim_ofxdata-memoWithAmpersand.ofx");
  ASSERT_EQ(ofx.Count(), 16);
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("Amazon.Com.Br Amazon & Cloud 3/3"));
  EXPECT_EQ(ofx.Get(4).Description, QStringLiteral("IOF de \"Leupay.Eu\" & Whoelse"));
  EXPECT_EQ(ofx.AccountID, QStringLiteral("99999999-9999-9999-9999-999999999999"));

  importSample(ofx, "ofxparse_suncorp.ofx");
  ASSERT_EQ(ofx.Count(), 1);
  // The three spaces in a row must survive: text is not collapsed inside a description.
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("EFTPOS WDL HANDYWAY ALDI STORE   GEELONG WEST VICAU"));
  EXPECT_EQ(ofx.Get(0).Name, QStringLiteral("EFTPOS WDL HANDYWAY ALDI STORE"));
  EXPECT_EQ(ofx.Get(0).Document, QStringLiteral("0"));

  // An empty BALAMT left unclosed before DTASOF.
  importSample(ofx, "asgrim_ofxdata-selfclose.ofx");
  EXPECT_EQ(ofx.Count(), 5);
  // QString() compares equal to a null or an empty string, so this accepts both.
  EXPECT_EQ(ofx.FinalBalance, QString());
  EXPECT_EQ(ofx.DateStart, QStringLiteral("18/09/2019"));

  importSample(ofx, "ofxparse_ofx-v102-empty-tags.ofx");
  ASSERT_EQ(ofx.Count(), 1);
  EXPECT_EQ(ofx.Get(0).Value, amount("12.34"));
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("CBA:Transfer"));
  // TrnType keeps the mixed case of the file, yet MovType still has to come out as C.
  EXPECT_EQ(ofx.Get(0).TrnType, QStringLiteral("Credit"));
  EXPECT_EQ(ofx.Get(0).MovType, QStringLiteral("C"));
  EXPECT_EQ(ofx.Get(0).Document, QString());

  // The balance is empty but never posted: the transaction reads.
  importSample(ofx, "ofxparse_fail_nice_empty_balance.ofx");
  ASSERT_EQ(ofx.Count(), 1);
  EXPECT_EQ(ofx.Get(0).Value, amount("120"));
  EXPECT_EQ(ofx.FinalBalance, QString());

  // Credit-card statements.
  importSample(ofx, "asgrim_ofxdata-credit-card.ofx");
  ASSERT_EQ(ofx.Count(), 1);
  EXPECT_EQ(ofx.Get(0).Value, amount("-100.00"));
  EXPECT_EQ(ofx.AccountID, QStringLiteral("1234567891234567"));
  importSample(ofx, "ofxparse_anzcc.ofx");
  EXPECT_EQ(ofx.Count(), 1);

  importSample(ofx, "ofxparse_checking.ofx");
  ASSERT_EQ(ofx.Count(), 3);
  EXPECT_EQ(total(ofx), amount("-59.50"));
  EXPECT_EQ(ofx.Get(2).Document, QStringLiteral("319"));

  importSample(ofx, "ofxparse_bank_medium.ofx");
  EXPECT_EQ(ofx.Count(), 3);
  EXPECT_EQ(total(ofx), amount("-345.27"));

  // Empty statement dates stay empty; the transactions still read.
  importSample(ofx, "asgrim_ofxdata-emptyDateTime.ofx");
  EXPECT_EQ(ofx.Count(), 2);
  EXPECT_EQ(ofx.DateStart, QString());

  // Several accounts, none with transactions: nothing to refuse.
  importSample(ofx, "ofxparse_multiple_accounts.ofx");
  EXPECT_EQ(ofx.Count(), 0);
}

// Each refused sample with its whole message.
void expectSamplesRefused(const std::string& locale) {
  SCOPED_TRACE(locale);
  struct Case {
    const char* file;
    const char* message; // after "Arquivo "<path>", "
  };
  // The "linha" values are positions inside the sample files, so adding or removing text above the
  // faulty spot changes the expected message. In the date case, 2011 20 00 read as year, month and
  // day is no calendar date. The last case differs from the two-statement sample that reads: here
  // both accounts have transactions.
  const Case cases[] = {
      {"ofxparse_fail_nice_date_missing.ofx", "linha 33: a transação não tem data (DTPOSTED)"},
      {"ofxparse_fail_nice_decimal_error.ofx",
       "linha 36: a data \"201120000000\" da transação não é válida (DTPOSTED)"},
      {"asgrim_ofxdata-banking-xml200.ofx", "linha 32: a transação não tem data (DTPOSTED)"},
      {"asgrim_ofx-multiple-accounts-xml.ofx",
       "linha 81: o arquivo traz transações de mais de uma conta (875400/546582659855 e "
       "492900/21252344525548); importe um extrato por conta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new object for each case, so nothing left by an earlier file can affect the checks after
    // the failure.
    TACBrOFX ofx;
    ofx.FileOFX = dataFile(QString::fromLatin1(c.file));
    try {
      ofx.Import();
      // Reached when Import returns normally; without it the message checks in the handler would
      // be skipped in silence.
      ADD_FAILURE() << "read without error";
    } catch (const OfxError& e) {
      // The two-argument arg() replaces both markers in one pass, so a percent sequence inside the
      // path is not expanded again.
      EXPECT_EQ(QString::fromStdString(e.what()),
                QStringLiteral("Arquivo \"%1\", %2").arg(ofx.FileOFX, QString::fromUtf8(c.message)));
      EXPECT_EQ(e.fileName(), ofx.FileOFX);
    }
    // A refusal covers the whole file: transactions placed before the faulty spot must not remain
    // either.
    EXPECT_EQ(ofx.Count(), 0);
    EXPECT_EQ(ofx.AccountID, QString());
  }
}

// The C library and Qt keep separate process-wide locales, so both are switched before a pass and
// both are put back at the end for the tests that follow.
void underLocales(const std::function<void(const std::string&)>& check) {
  // Passing nullptr queries without changing anything. The result is copied because a later
  // setlocale call may overwrite the buffer it points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const QLocale savedQt;

  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
  check("C");

  // On failure setlocale returns null and leaves the "C" locale in place. The second pass then
  // varies the Qt default alone, and the label says so.
  const bool haveBrazilian = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  check(haveBrazilian ? "pt_BR.UTF-8" : "pt_BR (Qt only; the C library lacks the locale)");

  std::setlocale(LC_ALL, saved.c_str());
  QLocale::setDefault(savedQt);
}

} // namespace

TEST(OfxSamples, ReadTheSameUnderCAndBrazilianLocale) {
  underLocales(expectSamplesRead);
}

TEST(OfxSamples, MalformedAndMixedAccountFilesAreRefusedWhole) {
  underLocales(expectSamplesRefused);
}

// Our OFC file: CPAGE 1252 with real single-byte accents, numeric types,
// signed amounts with a decimal comma and a thousands point.
TEST(OfxSamples, OfcStatementReads) {
  TACBrOFX ofx;
  importSample(ofx, "ledgerdesk_extrato.ofc");
  ASSERT_EQ(ofx.Count(), 3);
  const TOFXItem& deposit = ofx.Get(0);
  // The numeric type stays as text; in this file 0 goes with a credit and 1 with a debit.
  EXPECT_EQ(deposit.TrnType, QStringLiteral("0"));
  EXPECT_EQ(deposit.MovType, QStringLiteral("C"));
  EXPECT_EQ(deposit.Value, amount("1500.00"));
  EXPECT_EQ(deposit.MovDate, QDate(2024, 3, 4));
  // Document is text, so the leading zeros survive.
  EXPECT_EQ(deposit.Document, QStringLiteral("001234"));
  EXPECT_EQ(deposit.Description, QStringLiteral("DEPÓSITO EM DINHEIRO"));
  EXPECT_EQ(ofx.Get(1).TrnType, QStringLiteral("1"));
  EXPECT_EQ(ofx.Get(1).MovType, QStringLiteral("D"));
  EXPECT_EQ(ofx.Get(1).Value, amount("-265.44"));
  EXPECT_EQ(ofx.Get(1).Description, QStringLiteral("PAGTO CONTA ENERGIA ELÉTRICA"));
  EXPECT_EQ(ofx.Get(2).Value, amount("-0.50"));
  EXPECT_EQ(ofx.Get(2).Document, QStringLiteral("240320003")); // no CHKNUM: the FITID
  EXPECT_EQ(ofx.Get(2).Description, QStringLiteral("TARIFA SERVIÇO AVULSO"));
  EXPECT_EQ(ofx.BankID, QStringLiteral("0237"));
  EXPECT_EQ(ofx.BranchID, QStringLiteral("1234"));
  EXPECT_EQ(ofx.AccountID, QStringLiteral("0056789-0"));
  EXPECT_EQ(ofx.FinalBalance, QStringLiteral("1.234,56"));
  EXPECT_EQ(ofx.DateStart, QStringLiteral("01/03/2024"));
  EXPECT_EQ(ofx.DateEnd, QStringLiteral("31/03/2024"));
}

// A second import replaces everything the first one set; a failed one
// leaves nothing behind.
TEST(OfxSamples, ImportReplacesTheEarlierFile) {
  TACBrOFX ofx;
  importSample(ofx, "asgrim_ofxdata-xml.ofx");
  importSample(ofx, "asgrim_ofxdata-memoWithAmpersand.ofx");
  // 16 and not 19: the three items of the first file are gone.
  EXPECT_EQ(ofx.Count(), 16);
  EXPECT_EQ(ofx.BankID, QString()); // a card statement has no bank
  EXPECT_EQ(ofx.BankName, QString());
  EXPECT_EQ(ofx.AccountType, QString());

  // The object still holds the 16 items and the account of the card statement, so the empty
  // results below show that a failed import clears earlier data too.
  ofx.FileOFX = dataFile(QStringLiteral("ofxparse_fail_nice_date_missing.ofx"));
  EXPECT_THROW(ofx.Import(), OfxError);
  EXPECT_EQ(ofx.Count(), 0);
  EXPECT_EQ(ofx.AccountID, QString());
  EXPECT_EQ(ofx.DateStart, QString());
}

TEST(OfxSamples, MissingFile) {
  TACBrOFX ofx;
  // Gives the object one item, so the final count of 0 proves that even a file that cannot be
  // found empties the list.
  ofx.Add();
  ofx.FileOFX = dataFile(QStringLiteral("nao-existe.ofx"));
  try {
    ofx.Import();
    ADD_FAILURE() << "no error";
  } catch (const OfxError& e) {
    EXPECT_STREQ(e.what(), "Arquivo não encontrado!");
  }
  EXPECT_EQ(ofx.Count(), 0);
}
