#pragma once

#include "framework/session/SysControl.h"
#include "integration/FiscalDataModule.h"
#include "integration/FiscalExport.h"
#include "platform/Win1252.h"
#include "platform/db/Connection.h"
#include "tests/support/SiblingDatabase.h"

#include <QBuffer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace ld::test {

// A fiscal stand-in with company 1, branch 1 (regime 1), the taxes the export
// tests use, and the participant 7 "FORNECEDOR A" of Bahia. The session works
// in company 1, branch 1, March 2024. Each test adds its own documents and
// apuration rows, then runs the export into a memory buffer.
class FiscalExportFixture : public ::testing::Test {
protected:
  void SetUp() override {
    fdb = std::make_unique<SiblingDatabase>(Sibling::Fiscal);
    fdb->runScript(QStringLiteral(
        "INSERT INTO EMPRESA (ID_EMPRESA, EM_NOMERAZAO) VALUES (1, 'EMPRESA UM');\n"
        "INSERT INTO FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ, ID_REGIME) VALUES (1, 1, 'MATRIZ', "
        "'S', 1);\n"
        "INSERT INTO IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) VALUES (1, 'ICMS', '02');\n"
        "INSERT INTO IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) VALUES (2, 'COFINS', '04');\n"
        "INSERT INTO IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) VALUES (3, 'ISS', '06');\n"
        "INSERT INTO IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) VALUES (4, 'IRPJ', '08');\n"
        "INSERT INTO IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) VALUES (7, 'ISS TOMADO', '15');\n"
        "INSERT INTO MUNICIPIO (ID_MUNICIPIO, MU_NOME, ID_UF) VALUES (1, 'SALVADOR', 'BA');\n"
        "INSERT INTO REPRESENTANTE (ID_EMPRESA, ID_REPRESENTANTE, RE_RAZAO_SOCIAL, RE_CGC, RE_CPF, "
        "ID_MUNICIPIO)\n"
        "  VALUES (1, 7, 'FORNECEDOR A', '12345678000195', NULL, 1);\n"));
    session.Empresa = 1;
    session.Estabelecimento = 1;
    session.Ano = 2024;
    session.Mes = 3;
  }

  void TearDown() override {
    exporter.reset();
    fiscal.reset();
    if (connection) connection->close();
    connection.reset();
    fdb.reset();
  }

  // The export over the rows in place, writing into `buffer`.
  integration::FiscalExport& start(const QDate& first, const QDate& last) {
    connection = fdb->connect();
    fiscal = std::make_unique<integration::TsysDataModules_Fiscal>(*connection, session, 1);
    exporter = std::make_unique<integration::FiscalExport>(session, *fiscal);
    buffer.close();
    buffer.setData(QByteArray());
    buffer.open(QIODevice::WriteOnly);
    exporter->ExportFile = &buffer;
    exporter->Running = true;
    exporter->dt_Inicial = first;
    exporter->dt_Final = last;
    exporter->FillParameterRow();
    for (integration::FiscalQuery* q :
         {&exporter->qryCompraSemAgrupamento, &exporter->qryVendaSemAgrupamento,
          &exporter->qryServicoSemAgrupamento, &exporter->qryServicoTomadoSemAgrupamento,
          &exporter->qryCompraPorDia, &exporter->qryVendaPorDia, &exporter->qryServicoPorDia,
          &exporter->qryServicoTomadoPorDia, &exporter->qryApuracao})
      exporter->ApplyParameterRow(*q);
    return *exporter;
  }

  // The lines written so far (without their CR LF).
  QStringList lines() const {
    QString all = win1252::decode(buffer.data());
    if (all.endsWith(QStringLiteral("\r\n"))) all.chop(2);
    if (all.isEmpty()) return {};
    return all.split(QStringLiteral("\r\n"));
  }

  // The purchase document 1 of company 1, branch 1 with one ICMS item; the
  // rows of the check case, which the tests vary with `extra` statements.
  void addPurchase(const QString& extra = {}) {
    fdb->runScript(
        QStringLiteral(
            "INSERT INTO LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, "
            "LA_ESPECIE, LA_SERIE, LA_EMISSAO, LA_ENTRADA, LA_TIPO, LA_NOTA_FISCAL) "
            "VALUES (1, 1, 1, 7, 'NF', '1', '2024-03-05', '2024-03-06', '0', 123);\n"
            "INSERT INTO ITEM_LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, "
            "ID_IMPOSTO, ID_CODIGO_FISCAL, IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, "
            "IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) VALUES (1, 1, 1, 1, 1, '1.102', 1000, 18, 180, 0, 0);\n") +
        extra);
  }

  std::unique_ptr<SiblingDatabase> fdb;
  fw::TsysControl session;
  std::unique_ptr<db::Connection> connection;
  std::unique_ptr<integration::TsysDataModules_Fiscal> fiscal;
  std::unique_ptr<integration::FiscalExport> exporter;
  QBuffer buffer;
};

} // namespace ld::test
