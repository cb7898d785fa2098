/*
 * Extends the journal's database with rows for one company and turns them into the bytes of a
 * MANAD file held in memory. SetUp adjusts the branches, accountant, chart and cost centres and
 * ends by posting the entries. A test then calls `manad` with a date range, which fills the
 * options and runs the writer on the fixture's connection, and passes the bytes to `linesOf` to
 * compare them line by line. The result accounts must exist before their cost-centre rows and
 * before the entries that use them.
 */
#pragma once

// The MANAD file's test company: the journal's company 1 (five grades,
// branches 1 and 2, cost centres 1 to 3, exercise 2024) with branch 2 as
// its head office (CNPJ, registrations, Salvador), an accountant in São
// Paulo, natures on the chart, two result accounts, cost centres changed
// before and after the start, and entries over 2024 and January 2025:
//
//   10/01/2024  CAIXA 1,000.00 from CAPITAL SOCIAL                 normal
//   15/03/2024  a group: CAIXA 300.00 on its own, then three
//               credits of 100.00 to FORNECEDOR A on their own      normal
//   20/06/2024  RECEITA 250.50 into CAIXA, history "A|B", a line
//               break and "C"                                      normal
//   05/08/2024  DESPESA 80.25 paid from CAIXA, cost centre 2        depreciation
//   14/11/2024  CAIXA 42.10 from FORNECEDOR A                       imported
//   31/12/2024  RECEITA 250.50 closed into CAPITAL SOCIAL           closing
//   20/01/2025  FORNECEDOR A 10.00 paid from CAIXA                  normal

#include "tests/journal/db/JournalFixture.h"

#include "exchange/ManadFile.h"
#include "platform/Win1252.h"

#include <QBuffer>

namespace ld::test::exchange {

class ManadDb : public journal::JournalDb {
protected:
  // Local account numbers; journal::account(1, n) turns them into the ID_PLANO that is stored. The
  // chart rows and the entries share these constants so that they meet on the same accounts.
  static constexpr int kRevenue = 24;
  static constexpr int kExpense = 25;

  void SetUp() override {
    JournalDb::SetUp();
    // The head office moves away from branch 1, and branch 1 gets a different CNPJ below. Code
    // that took the first branch instead of the one flagged 'S' would therefore write the wrong
    // number.
    exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1 and ID_FILIAL = 1"));
    exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'S', FL_CGC = '12345678000199', "
                        "FL_INSCRICAOESTADUAL = '012.345.678', FL_INSCRICAOMUNICIPAL = 'IM-77', "
                        "ID_MUNICIPIO = 2927408 where ID_EMPRESA = 1 and ID_FILIAL = 2"));
    exec(
        QStringLiteral("update FILIAL set FL_CGC = '99999999000191' where ID_EMPRESA = 1 and ID_FILIAL = 1"));
    exec(QStringLiteral(
        "insert into CONTADOR (ID_CONTADOR, ID_MUNICIPIO, CO_NOME, CO_CRC, CO_CPF, CO_CNPJ, CO_ENDERECO, "
        "CO_BAIRRO, CO_COMPLEMENTO, CO_NUMERO, CO_TELEFONE, CO_CEP, ID_USUARIO, DT_UPDATE) values (5, "
        "3550308, "
        "'JOSÉ DA SILVA', 'SP-012345/O-8', '12345678909', '11222333000181', 'RUA DAS FLORES', 'CENTRO', "
        "'SALA 2', '120-A', '(11) 3333-4444', '01001000', 1, '2024-05-02')"));
    // Links the company to the accountant, so it follows the insert of row 5.
    exec(QStringLiteral("update PROPRIEDADE_EMPRESA set ID_CONTADOR = 5 where ID_EMPRESA = 1"));

    // Result accounts: a revenue and an expense.
    const struct {
      int local;
      const char* code;
      const char* parent;
      const char* name;
      const char* type;
    } rows[] = {{20, "3", nullptr, "RESULTADO", "1"},
                {21, "3.1", "3", "RECEITAS E DESPESAS", "1"},
                {22, "3.1.01", "3.1", "OPERACIONAIS", "1"},
                {23, "3.1.01.001", "3.1.01", "GERAIS", "1"},
                {kRevenue, "3.1.01.001.0001", "3.1.01.001", "RECEITA", "1"},
                {kExpense, "3.1.01.001.0002", "3.1.01.001", "DESPESA", "2"}};
    // Parents come before their children, and the top account gets a NULL parent. The grade is the
    // number of dots plus one: "3" has none and is grade 1, "3.1.01.001.0001" has four and is
    // grade 5.
    for (const auto& r : rows) {
      const QString code = QString::fromLatin1(r.code);
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_TIPO, PL_COD_NATUREZA) values (1, :P, :D, :C, "
                          ":PAI, :G, :T, '04')"),
           {{"P", journal::account(1, r.local)},
            {"D", QString::fromLatin1(r.name)},
            {"C", code},
            {"PAI", r.parent ? db::Value(QString::fromLatin1(r.parent)) : db::Value()},
            {"G", QString::number(code.count(QLatin1Char('.')) + 1)},
            {"T", QString::fromLatin1(r.type)}});
    }
    // Four rows: both result accounts with cost centres 1 and 2, on branch 1 only. The entries
    // below use no other pair for these accounts.
    for (const int local : {kRevenue, kExpense})
      for (const int cost : {1, 2})
        exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                            "PC_EXIBIR) values (1, 1, :P, :C, 'S')"),
             {{"P", journal::account(1, local)}, {"C", cost}});
    // The three updates choose accounts by code prefix. Codes under "3" match none of them and
    // keep the '04' from their insert.
    exec(QStringLiteral("update PLANO_CONTA set PL_COD_NATUREZA = '01' where ID_EMPRESA = 1 and "
                        "PL_COD_ORDEM starting with '1'"));
    exec(QStringLiteral("update PLANO_CONTA set PL_COD_NATUREZA = '02' where ID_EMPRESA = 1 and "
                        "PL_COD_ORDEM starting with '2.1'"));
    exec(QStringLiteral("update PLANO_CONTA set PL_COD_NATUREZA = '03' where ID_EMPRESA = 1 and "
                        "PL_COD_ORDEM starting with '2.2'"));
    // For a range that starts on 1 January 2024, cost centre 1 was changed before it and cost
    // centre 2 within the year; cost centre 3 keeps what the base fixture gave it.
    exec(QStringLiteral("update CENTRO_CUSTO set DT_UPDATE = '2023-07-01 10:00:00' where ID_EMPRESA = 1 and "
                        "ID_CUSTO = 1"));
    exec(QStringLiteral("update CENTRO_CUSTO set DT_UPDATE = '2024-09-15 10:00:00' where ID_EMPRESA = 1 and "
                        "ID_CUSTO = 2"));
    postEntries();
  }

  // Posts one entry on branch 1 with the same cost centre on both sides. An account of 0 leaves
  // that side without an account. The result carries the batch, item and group, which callers need
  // to extend a group or to change the row afterwards.
  journal::Posted entry(QDate date, const char* amount, int debit, int credit,
                        const QString& history = QStringLiteral("HISTÓRICO"),
                        const QString& type = QStringLiteral("N"), int group = 0, int cost = 1) {
    journal::Entry e;
    e.date = date;
    e.amount = journal::money(amount);
    e.debit = {debit ? journal::account(1, debit) : 0, 1, cost, 0};
    e.credit = {credit ? journal::account(1, credit) : 0, 1, cost, 0};
    e.history = history;
    e.type = type;
    e.group = group;
    return post(e);
  }

  void postEntries() {
    entry(QDate(2024, 1, 10), "1000", 5, 13, QStringLiteral("INTEGRALIZAÇÃO DE CAPITAL"));
    // Only the debit side is posted here. Its group is kept and given to the three credits, so
    // that 3 x 100.00 balances the 300.00 within one group.
    const journal::Posted first = entry(QDate(2024, 3, 15), "300", 5, 0, QStringLiteral("COMPRA À VISTA"));
    for (int i = 0; i < 3; ++i)
      entry(QDate(2024, 3, 15), "100", 0, 11, QStringLiteral("PARCELA %1").arg(i + 1), QStringLiteral("N"),
            first.group);
    // The history holds the bar that separates fields and the CR LF that ends lines in the file,
    // so text written through unchanged would break the record apart.
    entry(QDate(2024, 6, 20), "250.5", 5, kRevenue, QStringLiteral("A|B\r\nC"));
    entry(QDate(2024, 8, 5), "80.25", kExpense, 5, QStringLiteral("DEPRECIAÇÃO"), QStringLiteral("D"), 0, 2);
    const journal::Posted imported = entry(QDate(2024, 11, 14), "42.1", 5, 11, QStringLiteral("NOTA 123"));
    // The entry is posted as a normal one and then altered, since `entry` has no argument for the
    // exporting system. Batch and item together pick out this single row.
    exec(QStringLiteral("update ITEM_LANCAMENTO set IT_TIPO = 'I', IT_SISTEMA_EXPORTADOR = '0' "
                        "where ID_EMPRESA = 1 and ID_LANCAMENTO = :L and ID_ITEM = :I"),
         {{QStringLiteral("L"), imported.batch}, {QStringLiteral("I"), imported.item}});
    // Debits the 250.50 that June credited to the revenue account, which brings it back to zero;
    // the expense of 80.25 is not closed.
    entry(QDate(2024, 12, 31), "250.5", kRevenue, 13, QStringLiteral("ENCERRAMENTO"), QStringLiteral("E"));
    entry(QDate(2025, 1, 20), "10", 11, 5, QStringLiteral("PAGAMENTO"));
  }

  // Only the range varies between tests. The exercise start stays at 1 January 2024 even when
  // `start` is later, and the five grades match the depth of the chart above.
  ld::exchange::ManadOptions options(QDate start, QDate end) const {
    ld::exchange::ManadOptions o;
    o.company = 1;
    o.start = start;
    o.end = end;
    o.purpose = QStringLiteral("61");
    o.contractStart = QDate(2020, 3, 1);
    o.supplierName = QStringLiteral("VANTOR SISTEMAS LTDA");
    o.supplierCnpj = QStringLiteral("11.222.333/0001-81");
    o.gradeCount = 5;
    o.exerciseStart = QDate(2024, 1, 1);
    return o;
  }

  // The file's bytes for a range.
  QByteArray manad(QDate start, QDate end) {
    // The buffer has to be open for writing before the writer gets it.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ld::exchange::ManadFile(*conn).write(options(start, end), out);
    return out.data();
  }

  // The file's lines (Windows-1252, CR LF removed).
  static QStringList linesOf(const QByteArray& bytes) {
    QString text = win1252::decode(bytes);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A file that ends in CR LF splits into one empty piece too many: "a", "b" and "" for two
    // lines. Only that one is dropped, so a blank line at the end of the file still shows up, and
    // empty input gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
};

} // namespace ld::test::exchange
