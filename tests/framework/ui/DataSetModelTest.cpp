/*
 * Puts a table model over an in-memory data set and checks that the two agree on columns, cell
 * texts, the edit buffer and the current record. The fixture fills two records through append and
 * post; the tests then change the set and read the model, or the other way round.
 */
#include "framework/ui/data/DataSetModel.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;

namespace {

QString cell(const DataSetModel& m, int row, int column) {
  return m.data(m.index(row, column)).toString();
}

class Grid : public ::testing::Test {
protected:
  void SetUp() override {
    set.fields().add("ID_CUSTO", TFieldType::Integer).setDisplayLabel("Código");
    // Hidden, so it takes no column: CU_VALOR becomes column 1.
    set.fields().add("ID_EMPRESA", TFieldType::Integer).setVisible(false);
    set.fields().add("CU_VALOR", TFieldType::BCD).setDisplayLabel("Valor");
    set.open();
    // Record i holds i and i * 10, so row 1 shows "2" and "20,00".
    for (int i = 1; i <= 2; ++i) {
      set.append();
      set.fieldByName("ID_CUSTO").setValue(i);
      set.fieldByName("CU_VALOR").setValue(Money::fromInt(i * 10));
      set.post();
    }
  }
  TDataSet set;
  // Declared after the set it points to, so it is destroyed first.
  DataSetModel model{&set};
};

TEST_F(Grid, ShowsVisibleFieldsUnderTheirLabels) {
  ASSERT_EQ(model.columnCount(), 2);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor"));
  EXPECT_EQ(cell(model, 1, 0), QStringLiteral("2"));
  EXPECT_EQ(cell(model, 1, 1), QStringLiteral("20,00"));
  EXPECT_TRUE(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

TEST_F(Grid, FollowsEditsInsertsAndTheCurrentRecord) {
  set.moveTo(0);
  set.edit();
  set.fieldByName("ID_CUSTO").setValue(7);
  EXPECT_EQ(cell(model, 0, 0), QStringLiteral("7")); // the edit buffer
  set.cancel();
  EXPECT_EQ(cell(model, 0, 0), QStringLiteral("1"));

  set.insert(); // before the current record
  EXPECT_EQ(model.rowCount(), 3);
  // The new record takes row 0 and pushes the one holding 1 down to row 1, until cancel removes
  // it.
  EXPECT_EQ(model.currentRow(), 0);
  EXPECT_EQ(cell(model, 0, 0), QString());
  EXPECT_EQ(cell(model, 1, 0), QStringLiteral("1"));
  set.cancel();
  EXPECT_EQ(model.rowCount(), 2);

  model.setCurrentRow(1);
  EXPECT_EQ(set.currentIndex(), 1);
  set.close();
  EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
