// The demonstration rows of the sibling modules' databases load onto their
// schemas and give what the fiscal export of the demo needs: the first
// quarter of 2024 apurated for company 1, branch 1, with the regime's taxes
// and the totals of its documents.

#include "framework/session/SysControl.h"
#include "integration/FiscalDataModule.h"
#include "platform/db/Statement.h"
#include "tests/support/Golden.h"
#include "tests/support/SiblingDatabase.h"
#include "updater/DatabaseCreator.h"

#include <gtest/gtest.h>

using namespace ld;

namespace {

void loadDemoRows(const test::SiblingDatabase& db, const QString& folder) {
  auto c = db.connect();
  updater::runSchemaFiles(
      *c, updater::schemaFilesIn(test::sourceRoot() + QStringLiteral("/tests/support/sibling/") + folder));
  c->close();
}

TEST(SiblingDemoRowsTest, TheFiscalQuarterIsApuratedWithTheRegimesTaxes) {
  test::SiblingDatabase fdb(test::Sibling::Fiscal);
  loadDemoRows(fdb, QStringLiteral("fiscal-demo"));
  auto conn = fdb.connect();
  fw::TsysControl control;
  integration::TsysDataModules_Fiscal dm(*conn, control, 1);

  const int regime = static_cast<int>(
      dm.GetFilialValue(1, 1, QDate(2024, 3, 1), QStringLiteral("ID_REGIME"), 0, false).toInt());
  EXPECT_EQ(regime, 1);
  for (int month = 1; month <= 3; ++month)
    EXPECT_EQ(dm.GetSituacaoApuracao(1, 1, QDate(2024, month, 1)), QStringLiteral("2")) << month;
  EXPECT_EQ(dm.GetSituacaoApuracao(1, 1, QDate(2024, 4, 1)), QStringLiteral("0"));
  for (const char* type : {"02", "04", "06", "08", "09", "12", "15"})
    EXPECT_NE(dm.GetImpostoPorTipo(QString::fromLatin1(type)), 0) << type;
  EXPECT_FALSE(dm.tbImposto_Entrada().empty());
  EXPECT_FALSE(dm.tbImposto_Saida().empty());
  EXPECT_FALSE(dm.tbImposto_Servico().empty());
  EXPECT_FALSE(dm.tbImposto_Servico_Tomado().empty());
  const auto sales =
      dm.Get_SaldoFilial(1, 0, 1, QDate(2024, 3, 1), QStringLiteral("1"), integration::skSales, true);
  EXPECT_EQ(sales.Tax, Money::fromInt(756 + 1476 + 2196)); // the demo sales of the quarter
}

} // namespace
