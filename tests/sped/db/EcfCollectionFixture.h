#pragma once

// A company whose books become an ECF file: company 1, exercise 2024,
// four grades, a branch (1) listed before its head office (2, Salvador),
// an accountant firm, and a small chart with its entries of 2024:
//
//   1  "1"            ATIVO                 nature 01
//   2  "1.1"          CIRCULANTE            nature 01
//   3  "1.1.01"       DISPONÍVEL            nature 01
//   4  "1.1.01.0001"  CAIXA                 nature 01  ref 1.01.01.01.01
//   5  "1.1.01.0002"  BANCO                 nature 01  no referential code
//   6  "2"            PASSIVO               nature 02
//   7  "2.1"          CIRCULANTE            nature 02
//   8  "2.1.01"       FORNECEDORES          nature 02
//   9  "2.1.01.0001"  FORNECEDOR A          nature 02  ref 2.01.01.03.01
//  10  "2.3"          PATRIMÔNIO LÍQUIDO    nature 03
//  11  "2.3.01"       LUCROS                nature 03
//  12  "2.3.01.0001"  LUCROS ACUMULADOS     nature 03  ref 2.03.04.01.01
//  13  "3"            RESULTADO             nature 04
//  14  "3.1"          OPERACIONAL           nature 04
//  15  "3.1.01"       RECEITAS E DESPESAS   nature 04
//  16  "3.1.01.0001"  RECEITA DE VENDAS     nature 04  ref 3.01.01.01.01.01
//  17  "3.1.01.0002"  DESPESAS GERAIS       nature 04  ref 3.11.05.01.01.01
//  18  "3.1.01.0003"  OUTROS RESULTADOS     nature 09  ref 3.99.01
//  19  "9"            COMPENSAÇÃO           nature 05
//  20  "9.1"          CONTRATOS             nature 05
//  21  "9.1.01"       GARANTIAS            nature 05
//  22  "9.1.01.0001"  GARANTIAS DADAS       nature 05  ref 9.01 (compensation: never mapped)
//  23  "9.1.01.0002"  GARANTIAS RECEBIDAS   nature 05
//
// Entries: 10/02 cash 1000,00 bought on credit (FORNECEDOR A); 15/05 sales
// of 700,00 into the cash; 20/08 expenses of 200,00 paid from the cash;
// 05/09 guarantees of 300,00; 10/10 other results of 50,00 into the cash;
// 31/12 the sales closed into LUCROS ACUMULADOS by a closing entry ("E").

// Before any test code: texts print as text in failure messages.
#include "tests/support/QStringPrinter.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "sped/ecf/EcfWriter.h"
#include "sped/ledgerex/EcfCollection.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/SpedFileChecker.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ld::test {

class EcfCollectionFixture : public ::testing::Test {
protected:
  using Params = QList<std::pair<QString, db::Value>>;

  // The file written from the collected registers, with every message the
  // collection and the writer reported.
  struct Generated {
    QStringList lines;
    QStringList reports;
    QString path;
  };

  void SetUp() override {
    conn = database.connect();
    exec(
        QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) values (1, 'AGRO SERTÃO "
                       "LTDA', '2024-01-01')"));
    exec(
        QStringLiteral("insert into CONTADOR (ID_CONTADOR, CO_NOME, CO_CRC, CO_CPF, CO_CNPJ, CO_TIPO_PESSOA, "
                       "CO_EMAIL, CO_TELEFONE, ID_USUARIO, DT_UPDATE) values (7, 'CONTÁBIL BAHIA LTDA', "
                       "'BA-012345/O', '52998224725', '11222333000181', '1', 'contato@contabil.com.br', "
                       "'(71) 3333-4444', 1, '2024-01-02')"));
    exec(QStringLiteral(
        "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_USAR_LOTE, PR_GRAU, PR_IND_SIT_ESPECIAL, "
        "ID_CONTADOR) values (1, 'N', '4', '0', 7)"));
    exec(QStringLiteral("insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ, FL_CGC, FL_ENDERECO) "
                        "values (1, 1, 'LOJA FEIRA', 'N', '98765432000198', 'AV. GETÚLIO VARGAS 900')"));
    exec(QStringLiteral(
        "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ, FL_CGC, FL_IND_SIT_INI_PER, "
        "FL_ENDERECO, FL_COMPLEMENTO, FL_BAIRRO, FL_CEP, FL_TEL1, ID_MUNICIPIO) values (1, 2, 'MATRIZ', 'S', "
        "'12345678000195', '0', 'R. 7 DE SETEMBRO 123', 'SALA 2', 'CENTRO', '40060001', '(71) 3222-1100', "
        "2927408)"));
    exec(QStringLiteral(
        "insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO) values (1, 1, 'CENTRO 1')"));
    const struct {
      int id;
      const char* code;
      const char* parent;
      const char* name;
      const char* nature;
      const char* referential;
    } chart[] = {
        {1, "1", nullptr, "ATIVO", "01", nullptr},
        {2, "1.1", "1", "CIRCULANTE", "01", nullptr},
        {3, "1.1.01", "1.1", "DISPONÍVEL", "01", nullptr},
        {4, "1.1.01.0001", "1.1.01", "CAIXA", "01", "1.01.01.01.01"},
        {5, "1.1.01.0002", "1.1.01", "BANCO", "01", nullptr},
        {6, "2", nullptr, "PASSIVO", "02", nullptr},
        {7, "2.1", "2", "CIRCULANTE", "02", nullptr},
        {8, "2.1.01", "2.1", "FORNECEDORES", "02", nullptr},
        {9, "2.1.01.0001", "2.1.01", "FORNECEDOR A", "02", "2.01.01.03.01"},
        {10, "2.3", "2", "PATRIMÔNIO LÍQUIDO", "03", nullptr},
        {11, "2.3.01", "2.3", "LUCROS", "03", nullptr},
        {12, "2.3.01.0001", "2.3.01", "LUCROS ACUMULADOS", "03", "2.03.04.01.01"},
        {13, "3", nullptr, "RESULTADO", "04", nullptr},
        {14, "3.1", "3", "OPERACIONAL", "04", nullptr},
        {15, "3.1.01", "3.1", "RECEITAS E DESPESAS", "04", nullptr},
        {16, "3.1.01.0001", "3.1.01", "RECEITA DE VENDAS", "04", "3.01.01.01.01.01"},
        {17, "3.1.01.0002", "3.1.01", "DESPESAS GERAIS", "04", "3.11.05.01.01.01"},
        {18, "3.1.01.0003", "3.1.01", "OUTROS RESULTADOS", "09", "3.99.01"},
        {19, "9", nullptr, "COMPENSAÇÃO", "05", nullptr},
        {20, "9.1", "9", "CONTRATOS", "05", nullptr},
        {21, "9.1.01", "9.1", "GARANTIAS", "05", nullptr},
        {22, "9.1.01.0001", "9.1.01", "GARANTIAS DADAS", "05", "9.01"},
        {23, "9.1.01.0002", "9.1.01", "GARANTIAS RECEBIDAS", "05", nullptr},
    };
    for (const auto& a : chart) {
      const QString code = QString::fromUtf8(a.code);
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_COD_NATUREZA, PL_COD_REFERENCIAL, PL_TIPO, "
                          "DT_UPDATE) values (1, :P, :D, :C, :PAI, :G, :N, :R, :T, '2024-01-02 10:00:00')"),
           {{"P", a.id},
            {"D", QString::fromUtf8(a.name)},
            {"C", code},
            {"PAI", a.parent ? db::Value(QString::fromUtf8(a.parent)) : db::Value()},
            {"G", QString::number(code.count(QLatin1Char('.')) + 1)},
            {"N", QString::fromLatin1(a.nature)},
            {"R", a.referential ? db::Value(QString::fromLatin1(a.referential)) : db::Value()},
            {"T", code.count(QLatin1Char('.')) == 3 ? QStringLiteral("A") : QStringLiteral("S")}});
      if (code.count(QLatin1Char('.')) == 3)
        exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                            "PC_EXIBIR) values (1, 2, :P, 1, 'S')"),
             {{"P", a.id}});
    }
    post(4, 9, "1000", QDate(2024, 2, 10));
    post(4, 16, "700", QDate(2024, 5, 15));
    post(17, 4, "200", QDate(2024, 8, 20));
    post(22, 23, "300", QDate(2024, 9, 5));
    post(4, 18, "50", QDate(2024, 10, 10));
    post(16, 12, "700", QDate(2024, 12, 31), QStringLiteral("E"));
  }

  void exec(const QString& sql, const Params& params = {}) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }

  void post(int debit, int credit, const char* amount, const QDate& date,
            const QString& type = QStringLiteral("N")) {
    journal::Entry e;
    e.debit = {.account = debit, .branch = 2, .costCentre = 1};
    e.credit = {.account = credit, .branch = 2, .costCentre = 1};
    e.amount = *Money::parse(std::string_view(amount), '.');
    e.date = date;
    e.type = type;
    db::TransactionGuard tx(*conn);
    journal::insertItem(*tx, e);
    tx.commit();
  }

  // The window's answers for 2024 with its defaults, "CNAE FISCAL" and
  // "e-mail" typed.
  static sped::ledgerex::EcfWindowAnswers answers2024() {
    sped::ledgerex::EcfWindowAnswers a;
    a.start = QDate(2024, 1, 1);
    a.end = QDate(2024, 12, 31);
    a.cnae = QStringLiteral("0111-3/01");
    a.email = QStringLiteral("fiscal@agrosertao.com.br");
    return a;
  }

  // Collects the registers in a read-only transaction and writes the file.
  Generated generate(const sped::ledgerex::EcfWindowAnswers& answers) {
    Generated out;
    sped::ecf::TACBrSPEDECF ecf;
    ecf.setOnError([&out](const QString& message) { out.reports << message; });
    {
      db::TransactionOptions options;
      options.readOnly = true;
      db::TransactionGuard tx(*conn, options);
      sped::ledgerex::collectEcfRegisters(*tx, 1, answers, ecf, out.reports);
    }
    ecf.setPath(folder.path());
    ecf.setArquivo(QStringLiteral("SPED_ECF.txt"));
    ecf.setDT_INI(answers.start);
    ecf.setDT_FIN(answers.end);
    ecf.SaveFileTXT();
    out.path = folder.filePath(QStringLiteral("SPED_ECF.txt"));
    QFile file(out.path);
    if (file.open(QIODevice::ReadOnly)) {
      out.lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
      if (!out.lines.isEmpty() && out.lines.last().isEmpty()) out.lines.removeLast();
    }
    return out;
  }

  // The lines of one register.
  static QStringList linesOf(const Generated& g, const char* code) {
    return g.lines.filter(QRegularExpression(QStringLiteral("^\\|%1\\|").arg(QLatin1String(code))));
  }

  TestDatabase database;
  std::unique_ptr<db::Connection> conn;
  QTemporaryDir folder;
};

} // namespace ld::test
