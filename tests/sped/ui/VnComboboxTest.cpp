/*
 * Checks a combo box that pairs each displayed item with a code by position, and returns the code
 * of the current item as its value.
 */
#include "sped/ui/VnCombobox.h"

#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

using ld::sped::TVnCombobox;

namespace {

void fillRetificadora(TVnCombobox& box) {
  // Codes go by position: "ECF ORIGINAL" is item 1 and so has the code "N".
  box.setItemsAndValues({QStringLiteral("ECF RETIFICADORA"), QStringLiteral("ECF ORIGINAL"),
                         QStringLiteral("ECF ORIGINAL COM MUDANÇA DE FORMA DE TRIBUTAÇÃO")},
                        {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("F")});
}

} // namespace

TEST(VnCombobox, ValueIsTheChosenItemsCode) {
  ld::test::QtTestApplication::ensure();
  TVnCombobox box;
  fillRetificadora(box);
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.Value(), QString()); // nothing chosen
  box.setCurrentIndex(box.findText(QStringLiteral("ECF ORIGINAL")));
  EXPECT_EQ(box.Value(), QStringLiteral("N"));
  EXPECT_EQ(box.Values(), QStringList({QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("F")}));
  box.setCurrentIndex(2);
  EXPECT_EQ(box.Value(), QStringLiteral("F"));
  // Taking the choice back must also clear the value; the "F" of the last item may not linger.
  box.setCurrentIndex(-1);
  EXPECT_EQ(box.Value(), QString());
}

// An item whose code is empty yields "", one without a code yields its text.
TEST(VnCombobox, EmptyCodeAndMissingCode) {
  ld::test::QtTestApplication::ensure();
  TVnCombobox box;
  // Three items but only two codes: the last has none, which is different from the empty code of
  // the first.
  box.setItemsAndValues({QStringLiteral("NENHUM"), QStringLiteral("C – Obrigada a entregar a ECD"),
                         QStringLiteral("SEM CÓDIGO")},
                        {QString(), QStringLiteral("C")});
  box.setCurrentIndex(0);
  EXPECT_EQ(box.Value(), QString());
  box.setCurrentIndex(1);
  EXPECT_EQ(box.Value(), QStringLiteral("C"));
  box.setCurrentIndex(2);
  EXPECT_EQ(box.Value(), QStringLiteral("SEM CÓDIGO"));

  // setDados holds a list of its own, read back unchanged in the same order.
  box.setDados({QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(box.Dados(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}
