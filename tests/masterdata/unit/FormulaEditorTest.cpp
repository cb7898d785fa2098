// The formula editor's text operations without widgets: the key filter for
// typed and pasted text, the operator buttons, the picker's references and
// "&Apagar", and the picker's check that its text is a row of its list.

#include "masterdata/FormulaEditor.h"

#include <gtest/gtest.h>

using namespace ld::masterdata;

namespace {

TEST(FormulaEditorTest, KeyFilterTakesOnlyTheFormulaCharacters) {
  for (const QChar key : QStringLiteral("\b ()*+,-/0123456789CI"))
    EXPECT_TRUE(isFormulaKey(key)) << "key " << static_cast<int>(key.unicode());
  // Lower case, the point, other letters and signs, line breaks, tabs and
  // letters outside ASCII are dropped.
  for (const QChar key : QStringLiteral("ci.xA=%;\r\n\tÇ\x1b"))
    EXPECT_FALSE(isFormulaKey(key)) << "key " << static_cast<int>(key.unicode());
}

TEST(FormulaEditorTest, PastedTextGoesInWholeOrNotAtAll) {
  struct Case {
    QString text;
    bool accepted;
  };
  const Case cases[] = {
      {QStringLiteral("C(12)+I(3)*2,5"), true}, {QStringLiteral(" ( C(1) - C(2) ) / 100"), true},
      {QStringLiteral("1.5"), false},       // a point would vanish and turn it into 15
      {QStringLiteral("c(12)"), false},     // lower case
      {QStringLiteral("C(12)\n"), false},   // a copied line with its break
      {QStringLiteral("C(12)\bI"), false},  // a Backspace is no text
      {QStringLiteral("C(1)+X(2)"), false}, // one bad character spoils the lot
  };
  for (const Case& c : cases)
    EXPECT_EQ(isFormulaText(c.text), c.accepted) << c.text.toStdString();
}

TEST(FormulaEditorTest, OperatorReplacesTheSelectionOrGoesAtTheEnd) {
  struct Case {
    FormulaText before;
    QChar sign;
    FormulaText after;
  };
  const Case cases[] = {
      // Nothing selected: at the end, wherever the cursor stands.
      {{QStringLiteral("C(1)I(2)"), 4, 0}, QLatin1Char('+'), {QStringLiteral("C(1)I(2)+"), 9, 0}},
      {{QStringLiteral("C(1)I(2)"), 0, 0}, QLatin1Char('('), {QStringLiteral("C(1)I(2)("), 9, 0}},
      {{QString(), 0, 0}, QLatin1Char('-'), {QStringLiteral("-"), 1, 0}},
      // A selection is replaced by the sign; the cursor stands after it.
      {{QStringLiteral("C(1)-I(2)"), 4, 1}, QLatin1Char('*'), {QStringLiteral("C(1)*I(2)"), 5, 0}},
      {{QStringLiteral("C(1)+I(2)"), 0, 9}, QLatin1Char('/'), {QStringLiteral("/"), 1, 0}},
      // A selection past the end of the text is cut to it.
      {{QStringLiteral("12"), 1, 5}, QLatin1Char('+'), {QStringLiteral("1+"), 2, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(applyOperator(c.before, c.sign), c.after)
        << c.before.text.toStdString() << " " << c.before.selStart;
}

TEST(FormulaEditorTest, ReferencesGoInAtTheCursorAndApagarDeletesTheSelection) {
  EXPECT_EQ(accountReference(1234), QStringLiteral("C(1234)"));
  EXPECT_EQ(itemReference(7), QStringLiteral("I(7)"));

  // At the cursor, not at the end; a selection's text stays behind it.
  EXPECT_EQ(insertReference({QStringLiteral("+I(2)"), 0, 0}, QStringLiteral("C(9)")),
            (FormulaText{QStringLiteral("C(9)+I(2)"), 4, 0}));
  EXPECT_EQ(insertReference({QStringLiteral("2*"), 2, 0}, QStringLiteral("I(3)")),
            (FormulaText{QStringLiteral("2*I(3)"), 6, 0}));
  EXPECT_EQ(insertReference({QStringLiteral("1+2"), 2, 1}, QStringLiteral("C(5)")),
            (FormulaText{QStringLiteral("1+C(5)2"), 6, 0}));

  EXPECT_EQ(deleteSelection({QStringLiteral("C(1)+C(2)"), 4, 5}),
            (FormulaText{QStringLiteral("C(1)"), 4, 0}));
  const FormulaText nothingSelected{QStringLiteral("C(1)+C(2)"), 3, 0};
  EXPECT_EQ(deleteSelection(nothingSelected), nothingSelected);
}

TEST(FormulaEditorTest, PickerAcceptsOnlyATextThatIsARowOfItsList) {
  PickList list;
  list.columns = accountPickColumns();
  list.rows = {
      {QStringLiteral("BANCO"), QStringLiteral("DISPONÍVEL"), QStringLiteral("4"), QStringLiteral("11")},
      {QStringLiteral("BANCO"), QStringLiteral("APLICAÇÕES"), QStringLiteral("4"), QStringLiteral("12")},
      {QStringLiteral("CAIXA"), QStringLiteral("DISPONÍVEL"), QStringLiteral("4"), QStringLiteral("13")}};
  list.keys = {11, 12, 13};

  struct Case {
    QString text;
    int currentRow;
    int row;
  };
  const Case cases[] = {
      {QStringLiteral("CAIXA"), -1, 2},
      {QStringLiteral("  caixa "), 0, 2}, // case and blanks aside; a stale current row does not win
      {QStringLiteral("BANCO"), 1, 1},    // of two rows with the name, the one chosen
      {QStringLiteral("BANCO"), -1, 0},   // else the first
      {QStringLiteral("BANC"), 0, -1},    // a beginning is not a name
      {QStringLiteral("CAIXA GERAL"), 2, -1},
      {QString(), 2, -1},
      {QStringLiteral("   "), -1, -1},
      {QStringLiteral("CAIXA"), 7, 2}, // a current row outside the list is ignored
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.rowOfText(c.text, c.currentRow), c.row) << c.text.toStdString() << " " << c.currentRow;

  PickList empty;
  EXPECT_EQ(empty.rowOfText(QStringLiteral("CAIXA"), -1), -1);
}

} // namespace
