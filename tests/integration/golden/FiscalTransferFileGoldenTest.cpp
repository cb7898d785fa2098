// The fiscal transfer file, byte for byte, against the expected files kept
// beside their input rows in tests/integration/golden/fiscal/. Run with
// LD_UPDATE_GOLDEN=1 to rewrite an expected file after a deliberate change.
#include "tests/integration/db/FiscalExportFixture.h"

#include "tests/support/Golden.h"

namespace {

class FiscalTransferFileGolden : public ld::test::FiscalExportFixture {
protected:
  void SetUp() override {
    fdb = std::make_unique<ld::test::SiblingDatabase>(ld::test::Sibling::Fiscal);
    fdb->runScript(read(QStringLiteral("input.sql")));
    session.Empresa = 1;
    session.Estabelecimento = 1;
    session.Ano = 2024;
    session.Mes = 3;
  }

  static QString folder() { return QStringLiteral("tests/integration/golden/fiscal/"); }

  static QString read(const QString& name) {
    return ld::test::readUtf8(ld::test::sourceRoot() + QLatin1Char('/') + folder() + name);
  }

  // Compares the bytes written with the expected file (single-byte text, CR LF
  // kept), naming the lines that differ.
  void compare(const QString& name) {
    const QString diff = ld::test::compareWithGolden(folder() + name, ld::win1252::decode(buffer.data()));
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
  }

  // The hidden run's order: header, purchases, sales, services rendered and
  // taken, apuration.
  void run(int grouping) {
    auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
    ex.runDate = QDate(2024, 4, 15);
    ex.WriteFileHeader();
    const bool perDay = grouping == 1;
    ex.ExportDocuments(perDay ? ex.qryCompraPorDia : ex.qryCompraSemAgrupamento, 1, 1, grouping,
                       QStringLiteral("01"));
    ex.ExportDocuments(perDay ? ex.qryVendaPorDia : ex.qryVendaSemAgrupamento, 1, 1, grouping,
                       QStringLiteral("02"));
    ex.ExportDocuments(perDay ? ex.qryServicoPorDia : ex.qryServicoSemAgrupamento, 1, 1, grouping,
                       QStringLiteral("03"));
    ex.ExportDocuments(perDay ? ex.qryServicoTomadoPorDia : ex.qryServicoTomadoSemAgrupamento, 1, 1, grouping,
                       QStringLiteral("15"));
    ex.ExportApuracao(1, 1);
  }
};

TEST_F(FiscalTransferFileGolden, PerItem) {
  run(0);
  compare(QStringLiteral("per-item.exp"));
}

TEST_F(FiscalTransferFileGolden, PerDay) {
  run(1);
  compare(QStringLiteral("per-day.exp"));
}

} // namespace
