#pragma once

// The journal's test company 1 (exercise 2024, five grades) with a result
// chart under "3" whose accounts carry their nature, ways to configure the
// income-statement groups and the result accounts, and SP_LIST_DRE's rows
// as short texts ("id|type|amount|description|grade", "-" for null).
// The analytic accounts are linked to branch 1 / cost centre 1.
//
//  20 "3"                RESULTADO              C  grade 1
//  21 "3.1"              RECEITAS               C  grade 2
//  22 "3.1.01"           RECEITA BRUTA          C  grade 3
//  23 "3.1.01.001"       VENDAS                 C  grade 4
//  24 "3.1.01.001.0001"  VENDA DE MERCADORIAS   C  grade 5
//  53 "3.1.01.001.0002"  VENDA DE SUCATA        C  grade 5
//  25 "3.2"              CUSTOS                 D  grade 2
//  26 "3.2.01"           CUSTO DAS VENDAS       D  grade 3 ... 28 grade 5
//  50 "3.2.02"           DEVOLUCOES DE COMPRAS  C  grade 3 ... 52 grade 5
//  29 "3.3"              DESPESAS               D  grade 2
//  30 "3.3.01"           DESPESAS GERAIS        D  grade 3 ... 32 "ALUGUEL" grade 5
//  33 "3.4"              NAO OPERACIONAIS       C  grade 2
//  34 "3.4.01"           GANHOS DE CAPITAL      C  grade 3 ... 36 grade 5
//  38 "3.4.02"           OUTROS RESULTADOS      C  grade 3 ... 40 grade 5
//  41 "3.5"              PROVISOES              D  grade 2 ... 43 grade 4
//  44 "3.5.01.001.0001"  CSLL                   D  grade 5
//  45 "3.5.01.001.0002"  IRPJ                   D  grade 5
//  46 "3.10"             OUTRAS RECEITAS        C  grade 2 ... 49 grade 5

#include "tests/journal/db/JournalFixture.h"

#include <QStringList>

// Lists of row texts print one row a line in failure messages.
inline void PrintTo(const QStringList& rows, std::ostream* out) {
  *out << "\n";
  for (const QString& row : rows)
    *out << "  " << row.toStdString() << "\n";
}

namespace ld::test::statements {

using journal::account;

class DreDb : public journal::JournalDb {
protected:
  static constexpr int kCaixa = 5;
  static constexpr int kFornecedor = 11;

  void SetUp() override {
    JournalDb::SetUp();
    struct Row {
      int local;
      const char* code;
      const char* name;
      const char* nature;
    };
    const Row chart[] = {
        {20, "3", "RESULTADO", "C"},
        {21, "3.1", "RECEITAS", "C"},
        {22, "3.1.01", "RECEITA BRUTA", "C"},
        {23, "3.1.01.001", "VENDAS", "C"},
        {24, "3.1.01.001.0001", "VENDA DE MERCADORIAS", "C"},
        {53, "3.1.01.001.0002", "VENDA DE SUCATA", "C"},
        {25, "3.2", "CUSTOS", "D"},
        {26, "3.2.01", "CUSTO DAS VENDAS", "D"},
        {27, "3.2.01.001", "CMV", "D"},
        {28, "3.2.01.001.0001", "CUSTO DAS MERCADORIAS", "D"},
        {50, "3.2.02", "DEVOLUCOES DE COMPRAS", "C"},
        {51, "3.2.02.001", "DEVOLUCOES", "C"},
        {52, "3.2.02.001.0001", "DEVOLUCAO A FORNECEDOR", "C"},
        {29, "3.3", "DESPESAS", "D"},
        {30, "3.3.01", "DESPESAS GERAIS", "D"},
        {31, "3.3.01.001", "OCUPACAO", "D"},
        {32, "3.3.01.001.0001", "ALUGUEL", "D"},
        {33, "3.4", "NAO OPERACIONAIS", "C"},
        {34, "3.4.01", "GANHOS DE CAPITAL", "C"},
        {35, "3.4.01.001", "ALIENACOES", "C"},
        {36, "3.4.01.001.0001", "GANHO NA VENDA DE BENS", "C"},
        {38, "3.4.02", "OUTROS RESULTADOS", "C"},
        {39, "3.4.02.001", "DIVERSOS", "C"},
        {40, "3.4.02.001.0001", "RESULTADOS DIVERSOS", "C"},
        {41, "3.5", "PROVISOES", "D"},
        {42, "3.5.01", "TRIBUTOS SOBRE O LUCRO", "D"},
        {43, "3.5.01.001", "PROVISOES FISCAIS", "D"},
        {44, "3.5.01.001.0001", "CSLL", "D"},
        {45, "3.5.01.001.0002", "IRPJ", "D"},
        {46, "3.10", "OUTRAS RECEITAS", "C"},
        {47, "3.10.01", "RECEITAS FINANCEIRAS", "C"},
        {48, "3.10.01.001", "JUROS", "C"},
        {49, "3.10.01.001.0001", "JUROS RECEBIDOS", "C"},
    };
    for (const Row& r : chart) {
      const QString code = QString::fromLatin1(r.code);
      const int cut = static_cast<int>(code.lastIndexOf(QLatin1Char('.')));
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL) values (1, :P, :D, :C, :PAI, :G, :S)"),
           {{QStringLiteral("P"), acc(r.local)},
            {QStringLiteral("D"), QString::fromLatin1(r.name)},
            {QStringLiteral("C"), code},
            {QStringLiteral("PAI"), cut < 0 ? db::Value() : db::Value(code.left(cut))},
            {QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1)},
            {QStringLiteral("S"), QString::fromLatin1(r.nature)}});
      if (code.count(QLatin1Char('.')) == 4)
        exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                            "PC_EXIBIR) values (1, 1, :P, 1, 'S')"),
             {{QStringLiteral("P"), acc(r.local)}});
    }
  }

  static int acc(int local) { return account(1, local); }

  // Posts a company-1 entry from debit to credit (local numbers).
  void entry(QDate date, int debit, int credit, const char* amount, const char* type = "N") {
    journal::Entry e;
    e.debit = journal::Side{acc(debit), 1, 1, 0};
    e.credit = journal::Side{acc(credit), 1, 1, 0};
    e.amount = journal::money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    post(e);
  }

  // Puts an account into a group through SP_INSERT_CONFIGURACAO_DRE.
  void configure(int local, const char* group, int order = 0) {
    const db::Value grade = scalar(QStringLiteral("select PL_GRAU from PLANO_CONTA where ID_EMPRESA = 1 "
                                                  "and ID_PLANO = :P"),
                                   {{QStringLiteral("P"), acc(local)}});
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_INSERT_CONFIGURACAO_DRE"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_PLANO"), acc(local));
    sp.setParam(QStringLiteral("PCD_GRAU"), grade);
    sp.setParam(QStringLiteral("PCD_ORDEM"), order);
    sp.setParam(QStringLiteral("PID_PLANO_PAI"), acc(local)); // not read by the statement
    sp.setParam(QStringLiteral("PCD_TIPO"), QString::fromLatin1(group));
    sp.execute(*tx);
    tx.commit();
  }

  // The company's PARAMETRO_CONTA row with its provision accounts (local
  // numbers, 0 for none) and captions (nullptr leaves the column's default).
  void resultAccounts(int cs, int ir, const char* profit = nullptr, const char* loss = nullptr) {
    exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_PROVISAO_CS, PL_PROVISAO_IR) "
                        "values (1, :CS, :IR)"),
         {{QStringLiteral("CS"), cs ? db::Value(acc(cs)) : db::Value()},
          {QStringLiteral("IR"), ir ? db::Value(acc(ir)) : db::Value()}});
    if (profit)
      exec(QStringLiteral("update PARAMETRO_CONTA set PL_DESCRICAO_LUCRO_DRE = :T where ID_EMPRESA = 1"),
           {{QStringLiteral("T"), QString::fromUtf8(profit)}});
    if (loss)
      exec(QStringLiteral("update PARAMETRO_CONTA set PL_DESCRICAO_PREJUIZO_DRE = :T where ID_EMPRESA = 1"),
           {{QStringLiteral("T"), QString::fromUtf8(loss)}});
  }

  struct Run {
    QDate from{2024, 1, 1};
    QDate to{2024, 1, 31};
    db::Value factor;
    QString op = QStringLiteral("*");
    QString keepZero = QStringLiteral("N");
    QString detail = QStringLiteral("N");
  };

  static QString cell(const db::Value& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); }

  // SP_LIST_DRE's rows, each "ID_PLANO|PL_TIPO|PL_SALDO_ATUAL|PL_DESCRICAO|PL_GRAU"
  // with the amount as 0.00 and the reduced code as its local number.
  QStringList dre() { return dre(Run()); }
  QStringList dre(const Run& r) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select ID_PLANO, PL_TIPO, PL_SALDO_ATUAL, PL_DESCRICAO, PL_GRAU "
                                   "from SP_LIST_DRE(1, :F, '2024-01-01', :I, :E, 'N', 'D', 'N', :Z, '5', "
                                   ":A, :O)"));
    s.setParam(QStringLiteral("F"), r.factor);
    s.setParam(QStringLiteral("I"), r.from);
    s.setParam(QStringLiteral("E"), r.to);
    s.setParam(QStringLiteral("Z"), r.keepZero);
    s.setParam(QStringLiteral("A"), r.detail);
    s.setParam(QStringLiteral("O"), r.op);
    s.open(*tx);
    QStringList rows;
    while (s.fetch()) {
      const db::Value id = s.value(0);
      QString plano = cell(id);
      if (!id.isNull() && id.toInt() > 1000 && id.toInt() < 2000) plano = QString::number(id.toInt() - 1000);
      const db::Value amount = s.value(2);
      rows << QStringList{plano, cell(s.value(1)),
                          amount.isNull() ? QStringLiteral("-")
                                          : amount.toMoney().toString(2, QLatin1Char('.')),
                          cell(s.value(3)), cell(s.value(4))}
                  .join(QLatin1Char('|'));
    }
    return rows;
  }
};

} // namespace ld::test::statements
