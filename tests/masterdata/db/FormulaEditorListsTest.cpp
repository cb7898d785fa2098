// The formula editor's two lists on a fresh database: the working company's
// accounts by name with their parent and grade, and a statement's lines by
// number without the lines left out.

#include "masterdata/FormulaEditorLists.h"
#include "tests/masterdata/db/ChartFixture.h"

#include <tuple>

using namespace ld;
using ld::masterdata::FormulaEditorLists;
using ld::masterdata::PickList;

namespace {

// The shared data holds two companies that both use account number 1, so a read that ignored the
// company would mix ATIVO with ATIVO DA OUTRA.
class FormulaEditorListsTest : public test::ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    addCompany(2, QStringLiteral("OUTRA EMPRESA"));
    // The grade expected later equals the number of parts in the code: "1" gives 1, "1.1" gives 2
    // and "1.1.01" gives 3. CAIXA is written before BANCO D'OESTE, so the order by name differs
    // from the order of writing and of the codes.
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.1"), QStringLiteral("CIRCULANTE"));
    addAccount(1, 31, QStringLiteral("1.1.01"), QStringLiteral("CAIXA"));
    addAccount(1, 32, QStringLiteral("1.1.02"), QStringLiteral("BANCO D'OESTE"));
    addAccount(1, 5, QStringLiteral("2"), QStringLiteral("PASSIVO"));
    addAccount(2, 1, QStringLiteral("1"), QStringLiteral("ATIVO DA OUTRA"));
  }

  void makeLineTable() {
    const QList<std::pair<int, int>> statements = {{1, 7}, {1, 8}, {2, 7}};
    for (const auto& [company, statement] : statements)
      exec(QStringLiteral("insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, "
                          "DE_RELATORIO, ID_USUARIO, DT_UPDATE) values (:E, :D, 'DEMO', '00', "
                          "'rbPersonalizado.rtm', 1, current_timestamp)"),
           {{"E", company}, {"D", statement}});
    // The numbers are written out of order, and 10 tells numeric order from text order, where "10"
    // would come before "2". The last two lines differ from statement 1/7 in one half of the key
    // each, so a read that missed either half would show one of them.
    const QList<std::tuple<int, int, int, QString>> lines = {
        {1, 7, 3, QStringLiteral("RESULTADO")},  {1, 7, 1, QStringLiteral("RECEITA BRUTA")},
        {1, 7, 2, QStringLiteral("DEDUÇÕES")},   {1, 7, 10, QStringLiteral("LUCRO D'ANTES")},
        {1, 8, 4, QStringLiteral("OUTRO DEMO")}, {2, 7, 5, QStringLiteral("OUTRA EMPRESA")}};
    for (const auto& [company, statement, item, name] : lines)
      exec(QStringLiteral(
               "insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, DI_ORDEM, "
               "DI_NOME, DI_ANALITICO, ID_USUARIO, DT_UPDATE) values (:E, :D, :I, '01', :N, '0', 1, "
               "current_timestamp)"),
           {{"E", company}, {"D", statement}, {"I", item}, {"N", name}});
  }

  // Flattens each row to its key, a colon and the columns joined by bars, as in "32:BANCO
  // D'OESTE|CIRCULANTE|3|32". An account without a parent shows an empty column, as in
  // "1:ATIVO||1|1".
  static QStringList rowsOf(const PickList& list) {
    QStringList out;
    for (int r = 0; r < list.count(); ++r)
      out << QString::number(list.keys.at(static_cast<size_t>(r))) + QLatin1Char(':') +
                 list.rows.at(static_cast<size_t>(r)).join(QLatin1Char('|'));
    return out;
  }
};

TEST_F(FormulaEditorListsTest, AccountsOfTheWorkingCompanyByName) {
  FormulaEditorLists lists(modules);
  lists.OpenAccountList();
  // Name, parent's name, grade, reduced code; the key is the reduced code.
  EXPECT_EQ(rowsOf(lists.accounts()),
            (QStringList{"1:ATIVO||1|1", "32:BANCO D'OESTE|CIRCULANTE|3|32", "31:CAIXA|CIRCULANTE|3|31",
                         "2:CIRCULANTE|ATIVO|2|2", "5:PASSIVO||1|5"}));

  // Read again for another company, the rows are replaced, not added.
  EXPECT_TRUE(lists.OpenAccountList(2));
  EXPECT_EQ(rowsOf(lists.accounts()), (QStringList{"1:ATIVO DA OUTRA||1|1"}));
  // Company 3 has no accounts: the call returns false and also empties the list, so company 2's
  // row does not linger.
  EXPECT_FALSE(lists.OpenAccountList(3));
  EXPECT_TRUE(lists.accounts().isEmpty());
}

TEST_F(FormulaEditorListsTest, LinesOfOneStatementByNumberWithoutTheLinesLeftOut) {
  makeLineTable();
  FormulaEditorLists lists(modules);
  lists.OpenItemList(1, 7);
  EXPECT_EQ(rowsOf(lists.items()),
            (QStringList{"1:RECEITA BRUTA|1", "2:DEDUÇÕES|2", "3:RESULTADO|3", "10:LUCRO D'ANTES|10"}));

  // The line being edited and the ones after it; an unknown number is harmless.
  lists.OpenItemList(1, 7, {3, 10, 99});
  EXPECT_EQ(rowsOf(lists.items()), (QStringList{"1:RECEITA BRUTA|1", "2:DEDUÇÕES|2"}));

  lists.OpenItemList(2, 7);
  EXPECT_EQ(rowsOf(lists.items()), (QStringList{"5:OUTRA EMPRESA|5"}));
  // Statement 9 was never written, and its empty result must replace the line read just before.
  lists.OpenItemList(1, 9);
  EXPECT_TRUE(lists.items().isEmpty());
}

} // namespace
