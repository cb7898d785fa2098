#pragma once

// The journal's test company 1 (RangeReportFixture) with natures, a result
// group and an equity account of grade 5, four aggregation codes and the
// movements the balance check listings are tested on:
//
//   1005 "1.1.01.001.0001" CAIXA         nature 01, code 1.01 (order "01")
//   1006 "1.1.01.001.0002" VEÍCULOS      nature 01, code 1.01
//   1011 "2.1.01.001.0001" FORNECEDOR A  nature 02, code 2.01 (order "02")
//   1027 "2.2.01.001.0001" LUCROS        nature 03, code 2.02 (order "03")
//   1024 "3.1.01.001.0001" RECEITA       nature 04, code 3.01 (order "05")
//   1025 "3.1.01.001.0002" DESPESA       nature 04, code 3.02 (order "04")
//
// Entries: April 10 cash 300.00 bought on credit (FORNECEDOR A); May 5
// sales of 100.00 into the cash; May 6 the supplier paid 500.00 from the
// cash (both end negative); May 7 and 8 an expense of 50.00 booked and
// reversed; May 31 the sales closed into LUCROS by a closing entry ("E").

#include "tests/books/db/RangeReportFixture.h"

namespace ld::test {

class PeriodicBalanceFixture : public RangeReportFixture {
protected:
  void SetUp() override {
    RangeReportFixture::SetUp();
    const struct {
      int local;
      const char* code;
      const char* parent;
      const char* name;
    } rows[] = {{20, "3", nullptr, "RESULTADO"},
                {21, "3.1", "3", "RECEITAS E DESPESAS"},
                {22, "3.1.01", "3.1", "OPERACIONAIS"},
                {23, "3.1.01.001", "3.1.01", "GERAIS"},
                {24, "3.1.01.001.0001", "3.1.01.001", "RECEITA"},
                {25, "3.1.01.001.0002", "3.1.01.001", "DESPESA"},
                {26, "2.2.01.001", "2.2.01", "RESERVAS"},
                {27, "2.2.01.001.0001", "2.2.01.001", "LUCROS"}};
    for (const auto& r : rows) {
      const QString code = QString::fromLatin1(r.code);
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU) values (1, :P, :D, :C, :PAI, :G)"),
           {{"P", journal::account(1, r.local)},
            {"D", QString::fromLatin1(r.name)},
            {"C", code},
            {"PAI", r.parent ? db::Value(QString::fromLatin1(r.parent)) : db::Value()},
            {"G", QString::number(code.count(QLatin1Char('.')) + 1)}});
    }
    for (const int local : {24, 25, 27})
      exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                          "PC_EXIBIR) values (1, 1, :P, 1, 'S')"),
           {{"P", journal::account(1, local)}});
    const struct {
      int id;
      const char* code;
      const char* name;
      const char* order;
    } codes[] = {{1, "1.01", "ATIVO CIRCULANTE", "01"},
                 {2, "2.01", "PASSIVO CIRCULANTE", "02"},
                 {3, "3.01", "RECEITAS", "05"},
                 {4, "3.02", "DESPESAS", "04"},
                 {5, "2.02", "PATRIMONIO LIQUIDO", "03"}};
    for (const auto& c : codes)
      exec(QStringLiteral(
               "insert into AGLUTINACAO_CONTA (ID_EMPRESA, ID_AGLUTINACAO_CONTA, AC_COD_AGLUTINACAO, "
               "AC_DESCRICAO_AGLUTINACAO, AC_NIVEL_AGLUTINACAO, AC_ORDEM) values (1, :I, :C, :D, "
               "'2', :O)"),
           {{"I", c.id},
            {"C", QString::fromLatin1(c.code)},
            {"D", QString::fromLatin1(c.name)},
            {"O", QString::fromLatin1(c.order)}});
    const struct {
      int local;
      const char* nature;
      int code;
    } links[] = {{5, "01", 1}, {6, "01", 1}, {11, "02", 2}, {27, "03", 5}, {24, "04", 3}, {25, "04", 4}};
    for (const auto& l : links)
      exec(QStringLiteral("update PLANO_CONTA set PL_COD_NATUREZA = :N, ID_AGLUTINACAO_CONTA = :A, "
                          "PL_TIPO = 'A' where ID_EMPRESA = 1 and ID_PLANO = :P"),
           {{"N", QString::fromLatin1(l.nature)}, {"A", l.code}, {"P", journal::account(1, l.local)}});
  }

  void TearDown() override {
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  void postEntry(int debit, int credit, const char* amount, const QDate& date,
                 const QString& type = QStringLiteral("N")) {
    journal::Entry e;
    e.debit.account = journal::account(1, debit);
    e.credit.account = journal::account(1, credit);
    e.amount = journal::money(amount);
    e.date = date;
    e.type = type;
    post(e);
  }

  void postMovements() {
    postEntry(5, 11, "300", QDate(2024, 4, 10));
    postEntry(5, 24, "100", QDate(2024, 5, 5));
    postEntry(11, 5, "500", QDate(2024, 5, 6));
    postEntry(25, 5, "50", QDate(2024, 5, 7));
    postEntry(5, 25, "50", QDate(2024, 5, 8));
    postEntry(24, 27, "100", QDate(2024, 5, 31), QStringLiteral("E"));
  }
};

} // namespace ld::test
