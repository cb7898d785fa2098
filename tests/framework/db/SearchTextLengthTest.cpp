// A search text may be as long as the column it is compared with, in every
// text mode of the screens' search view and of the record-search dialog:
// the wildcards and escapes added around it never make it "too long".

#include "framework/record/RecordEditorLocate.h"
#include "framework/record/RecordSearch.h"
#include "tests/framework/db/RegisterFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

class SearchTextLength : public test::RegisterFixture {
protected:
  void SetUp() override {
    RegisterFixture::SetUp();
    // Descriptions that fill the 60-character column.
    addCostCentre(12, 1, kFull);
    addCostCentre(12, 2, QString(59, QLatin1Char('B')) + QLatin1Char('%'));
    addCostCentre(12, 3, QStringLiteral("CURTA"));
    defineCostCentre(table);
    table.open();
  }

  QStringList descriptions() const {
    QStringList out;
    const int column = result.fields().indexOf("CU_DESCRICAO");
    for (int i = 0; i < result.recordCount(); ++i)
      out << result.recordValue(i, column).toString();
    return out;
  }

  const QString kFull = QString(60, QLatin1Char('A'));
  TSysTable table{modules};
  SqlQuery result{modules};
};

TEST_F(SearchTextLength, TheScreensSearchTakesATextAsLongAsTheColumn) {
  RecordLocate search(table, result);
  search.LocateFields = {{"cu_descricao", "Descrição"}, {"id_custo", "Código"}};
  search.LocateSelectFields = {"cu_descricao", "id_custo"};
  search.setChosenField(0);
  struct Case {
    LocateTextMode mode;
    QString text;
    QStringList expected;
  };
  const QString tail59 = kFull.right(59);
  const QString percents = QString(59, QLatin1Char('B')) + QLatin1Char('%'); // each % escaped
  const QList<Case> cases = {
      {LocateTextMode::Contendo, tail59, {kFull}},
      {LocateTextMode::Contendo, kFull, {kFull}},
      {LocateTextMode::Contendo, percents, {percents}},
      {LocateTextMode::Contendo, percents.right(58), {percents}},
      {LocateTextMode::Iniciado, kFull, {kFull}},
      {LocateTextMode::Iniciado, tail59, {kFull}},
      {LocateTextMode::Somente, kFull, {kFull}},
      {LocateTextMode::Somente, tail59, {}},
      // Longer than the column: nothing can match, and nothing fails.
      {LocateTextMode::Contendo, kFull + QLatin1Char('A'), {}},
      {LocateTextMode::Somente, kFull + QLatin1Char('A'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    search.mode = c.mode;
    search.text = c.text;
    ASSERT_NO_THROW(search.ExecuteLocate());
    EXPECT_EQ(descriptions(), c.expected) << static_cast<int>(c.mode);
  }
}

TEST_F(SearchTextLength, TheSearchDialogTakesATextAsLongAsTheColumn) {
  LocateSearch search;
  search.TableName = QStringLiteral("TST_CENTRO_CUSTO");
  search.MultiEmpresa = true;
  search.OrderField = QStringLiteral("cu_descricao");
  search.ReturnFields = {"ID_CUSTO"};
  TDataSet source;
  source.fields().add("CU_DESCRICAO", TFieldType::String).setDisplayLabel("Descrição");
  const int chosen = FillLocateFields(search, source);
  struct Case {
    QString text;
    bool partial;
    QStringList expected;
  };
  const QList<Case> cases = {
      {kFull, false, {kFull}},
      {kFull, true, {kFull}},
      {kFull.left(59), true, {kFull}},
      {kFull.left(59), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    ASSERT_NO_THROW(RunLocateSearch(search, result, chosen, c.text, c.partial)) << c.partial;
    EXPECT_EQ(descriptions(), c.expected) << c.partial;
  }
}

} // namespace
