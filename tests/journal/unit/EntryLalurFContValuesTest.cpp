// The LALUR mark's dialog item and text, and what the FCont dialog proposes
// and returns.

#include "tests/support/QStringPrinter.h"

#include "journal/EntryLalurFCont.h"

#include <gtest/gtest.h>

using namespace ld::journal;

// Checks the values behind two dialogs without opening either. A LALUR mark is turned into an item
// index and a text, and a choice is written back to the fiscal columns. The FCont tests go the
// same way round: FContShown gives what is proposed for an entry, and ApplyFCont stores the answer
// and marks the entry as purged.
TEST(EntryLalurValues, TheMarkSelectsItsItemAndText) {
  struct Case {
    const char* mark;
    int index;
    const char* text;
  };
  const Case cases[] = {
      {"0", 0, "A conta de DÉBITO entra como uma adição no L.A.L.U.R."},
      {"1", 1, "A conta de DÉBITO entra como uma exclusão no L.A.L.U.R."},
      {"2", 2, "A conta de CRÉDITO entra como uma adição no L.A.L.U.R."},
      {"3", 3, "A conta de CRÉDITO entra como uma exclusão no L.A.L.U.R."},
      {"", -1, ""},
      {"4", -1, ""},
      {"X", -1, ""},
      {"12", -1, ""},
  };
  // The mark must match as a whole: "12" gives -1 and no text, although it begins with the valid
  // mark "1".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    EXPECT_EQ(LalurIndex(QString::fromUtf8(c.mark)), c.index);
    EXPECT_EQ(LalurText(QString::fromUtf8(c.mark)), QString::fromUtf8(c.text));
  }
}

TEST(EntryLalurValues, AChoiceWithoutAnItemKeepsTheMarkButTakesTheComplement) {
  EntryFiscalColumns f;
  f.lalurType = QStringLiteral("1");
  f.historyComplement = QStringLiteral("antes");
  // Index -1 leaves the mark "1" in place, while the text still replaces "antes".
  ApplyLalurChoice({-1, QStringLiteral("depois")}, f);
  EXPECT_EQ(f.lalurType, QStringLiteral("1"));
  EXPECT_EQ(f.historyComplement, QStringLiteral("depois"));
  ApplyLalurChoice({2, QStringLiteral("X")}, f);
  EXPECT_EQ(f.lalurType, QStringLiteral("2"));
  EXPECT_EQ(f.historyComplement, QStringLiteral("X"));

  EntryFiscalColumns empty;
  ApplyLalurChoice({-1, QStringLiteral("só o texto")}, empty);
  EXPECT_EQ(empty.lalurType, QString());
  EXPECT_EQ(empty.historyComplement, QStringLiteral("só o texto"));
}

TEST(EntryFContValues, ANeverPurgedEntryProposesItsOwnValuesWithTheAccountsReversed) {
  FContSource source;
  source.date = QDate(2024, 3, 4);
  source.debit = 5005;
  source.credit = 5011;
  source.history = QStringLiteral("PAGAMENTO");
  // Values left in the columns count only once the entry was purged.
  source.fiscal.debitF = 77;
  // For debit 5005 and credit 5011 both halves propose 5011 as debit and 5005 as credit.
  const FContValues blank = FContShown(source);
  EXPECT_EQ(blank, (FContValues{QDate(2024, 3, 4), 5011, 5005, QStringLiteral("PAGAMENTO"), QDate(2024, 3, 4),
                                5011, 5005, QStringLiteral("PAGAMENTO")}));

  const FContValues stored{QDate(2024, 12, 31), 1, 2, QStringLiteral("F"),
                           QDate(2025, 1, 1),   3, 4, QStringLiteral("EF")};
  for (const char* flag : {"S", "N"}) {
    SCOPED_TRACE(flag);
    // A fresh copy for each flag keeps the changes of one pass out of the next.
    FContSource purged = source;
    // ApplyFCont sets purged to "S" itself, so the flag under test has to be written after it, or
    // the "N" pass would test "S" again.
    ApplyFCont(stored, purged.fiscal);
    purged.fiscal.purged = QString::fromLatin1(flag);
    EXPECT_EQ(FContShown(purged), stored);
  }
}

TEST(EntryFContValues, OkPurgesTheEntryWithTheDialogsValues) {
  EntryFiscalColumns f;
  f.purged = QStringLiteral("N");
  f.lalurType = QStringLiteral("3");
  // Zero accounts and an invalid date are stored as given, with no fallback to the other half's
  // values.
  ApplyFCont({QDate(2024, 3, 4), 10, 0, QStringLiteral("H F"), QDate(), 0, 20, QStringLiteral("H EF")}, f);
  EXPECT_EQ(f.purged, QStringLiteral("S"));
  EXPECT_EQ(f.dateF, QDate(2024, 3, 4));
  EXPECT_EQ(f.debitF, 10);
  EXPECT_EQ(f.creditF, 0);
  EXPECT_EQ(f.historyF, QStringLiteral("H F"));
  EXPECT_FALSE(f.dateEF.isValid());
  EXPECT_EQ(f.debitEF, 0);
  EXPECT_EQ(f.creditEF, 20);
  EXPECT_EQ(f.historyEF, QStringLiteral("H EF"));
  EXPECT_EQ(f.lalurType, QStringLiteral("3")); // the LALUR mark is not FCont's
}
