/*
 * Builds the data for journal tests and wraps the stored procedures that post to it. createCompany
 * comes first and commits a whole company in its own transaction; insertBatch and insertItem then
 * work inside a transaction that the caller owns and must commit or roll back. An Entry describes
 * what to post, with a Side for debit and one for credit, and a Posted brings back the numbers the
 * database ended up with. The helpers share no state beyond the connection and the tables.
 */
#pragma once

// A small company for the journal's tests: two branches, three cost
// centres and a chart of five grades, written straight into the tables.
// The same classified codes serve every company; the reduced codes differ
// (company * 1000 + the local number below), so an account of the wrong
// company shows. Entries are posted through the journal's procedures.
//
//   1  "1"                ATIVO            grade 1
//   2  "1.1"              CIRCULANTE       grade 2
//   3  "1.1.01"           DISPONÍVEL       grade 3
//   4  "1.1.01.001"       CAIXA E BANCOS   grade 4
//   5  "1.1.01.001.0001"  CAIXA            grade 5  analytic
//   6  "1.1.01.001.0002"  VEÍCULOS         grade 5  analytic, asset 1 under branch 1 / cost centre 1
//   7  "2"                PASSIVO          grade 1
//   8  "2.1"              CIRCULANTE       grade 2
//   9  "2.1.01"           OBRIGAÇÕES       grade 3
//  10  "2.1.01.001"       FORNECEDORES     grade 4
//  11  "2.1.01.001.0001"  FORNECEDOR A     grade 5  analytic
//  12  "2.2"              PATRIMÔNIO       grade 2
//  13  "2.2.01"           CAPITAL SOCIAL   grade 3  analytic
//
// Each analytic account is linked to branch 1 with cost centres 1 and 2,
// and to branch 2 with cost centre 1 (branch 2 / cost centre 2 is not
// linked, nor is cost centre 3).

#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>

#include <optional>

namespace ld::test::journal {

// Turns a local number into the id stored in ID_PLANO: local 5 is 1005 in company 1 and 2005 in
// company 2. Local numbers must stay below 1000, or the ranges of two companies would overlap.
inline int account(int company, int local) {
  return company * 1000 + local;
}

// A test usually sets just the account, as branch 1 with cost centre 1 is linked to every analytic
// account. With account 0 the branch and cost centre are still sent to the procedure.
struct Side {
  int account = 0; // 0: no side
  int branch = 1;
  int costCentre = 1;
  int asset = 0;
};

// Defaults describe an ordinary entry of company 1, but leave out both accounts, the amount and
// the date, so a test that forgets one of these posts it as missing.
struct Entry {
  int company = 1;
  Side debit;
  Side credit;
  std::optional<Money> amount; // none: a null amount
  // Invalid by default; insertItem then leaves the PEXERCICIO parameter unset.
  QDate date;
  // A null QString is sent as a null type, whereas an empty one is sent as text.
  QString type = QStringLiteral("N");
  bool byBatch = false;
  // The batch asked for; the one the entry really went to comes back in Posted::batch.
  int batch = 0;
  int group = 0;
  QString history = QStringLiteral("HISTÓRICO");
  int user = 1;
};

// Numbers read back after posting, which may differ from those requested in the Entry.
struct Posted {
  int item = 0;
  int group = 0;
  int batch = 0;
};

// For statements with their values already in the text. It does not commit, so the work belongs to
// the caller's transaction.
inline void execute(db::Connection& c, db::Transaction& tx, const QString& sql) {
  db::Statement s(c, tx, sql);
  s.execute(tx);
}

// Nothing is committed until the last line, so other transactions do not see a company half built.
// byBatch only fills PR_USAR_LOTE; the flag sent with each posting is Entry::byBatch, set
// separately.
inline void createCompany(db::Connection& c, int company, bool byBatch) {
  db::TransactionGuard tx(c);
  const QString e = QString::number(company);
  // arg() replaces every %1, so one number serves both the id and the company name.
  execute(c, *tx,
          QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) "
                         "values (%1, 'EMPRESA %1 LTDA', '2024-01-01')")
              .arg(e));
  execute(c, *tx,
          QStringLiteral(
              "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_USAR_LOTE, PR_GRAU) values (%1, '%2', '5')")
              .arg(e, byBatch ? QStringLiteral("S") : QStringLiteral("N")));
  // Branch 1 is the head office ('S') and branch 2 is not. The chained arg() calls fill the lowest
  // marker left each time, so their order must follow the numbering.
  for (int branch = 1; branch <= 2; ++branch)
    execute(c, *tx,
            QStringLiteral("insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (%1, %2, "
                           "'FILIAL %2', '%3')")
                .arg(e)
                .arg(branch)
                .arg(branch == 1 ? QStringLiteral("S") : QStringLiteral("N")));
  for (int cost = 1; cost <= 3; ++cost)
    execute(c, *tx,
            QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO) values (%1, %2, "
                           "'CENTRO %2')")
                .arg(e)
                .arg(cost));
  struct Row {
    int local;
    const char* code;
    const char* parent;
    const char* name;
  };
  // Parents are listed before their children, so the row a code refers to is already inserted when
  // its turn comes.
  const Row chart[] = {
      {1, "1", nullptr, "ATIVO"},
      {2, "1.1", "1", "CIRCULANTE"},
      {3, "1.1.01", "1.1", "DISPONÍVEL"},
      {4, "1.1.01.001", "1.1.01", "CAIXA E BANCOS"},
      {5, "1.1.01.001.0001", "1.1.01.001", "CAIXA"},
      {6, "1.1.01.001.0002", "1.1.01.001", "VEÍCULOS"},
      {7, "2", nullptr, "PASSIVO"},
      {8, "2.1", "2", "CIRCULANTE"},
      {9, "2.1.01", "2.1", "OBRIGAÇÕES"},
      {10, "2.1.01.001", "2.1.01", "FORNECEDORES"},
      {11, "2.1.01.001.0001", "2.1.01.001", "FORNECEDOR A"},
      {12, "2.2", "2", "PATRIMÔNIO"},
      {13, "2.2.01", "2.2", "CAPITAL SOCIAL"},
  };
  // Prepared once and run for each row; all six parameters are set again every time, so no value
  // is left over from the row before.
  db::Statement insert(
      c, *tx,
      QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                     "PL_COD_ORDEM_PARENTE, PL_GRAU) values (:E, :P, :D, :C, :PAI, :G)"));
  for (const Row& r : chart) {
    const QString code = QString::fromUtf8(r.code);
    insert.setParam(QStringLiteral("E"), company);
    insert.setParam(QStringLiteral("P"), account(company, r.local));
    insert.setParam(QStringLiteral("D"), QString::fromUtf8(r.name));
    insert.setParam(QStringLiteral("C"), code);
    // The two roots, "1" and "2", have no parent and get a null, not an empty text.
    insert.setParam(QStringLiteral("PAI"), r.parent ? db::Value(QString::fromUtf8(r.parent)) : db::Value());
    // The grade is the number of dots plus one: "1.1.01" has two dots and is grade 3. It therefore
    // cannot disagree with the code, and is stored as text like PR_GRAU.
    insert.setParam(QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1));
    insert.execute(*tx);
  }
  db::Statement link(
      c, *tx,
      QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                     "PC_EXIBIR) values (:E, :F, :P, :C, 'S')"));
  // Four accounts by three pairs give twelve links for each company. Branch 2 with cost centre 2
  // is left out so that tests have a combination without a link.
  for (const int local : {5, 6, 11, 13})
    for (const auto& [branch, cost] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}}) {
      link.setParam(QStringLiteral("E"), company);
      link.setParam(QStringLiteral("F"), branch);
      link.setParam(QStringLiteral("P"), account(company, local));
      link.setParam(QStringLiteral("C"), cost);
      link.execute(*tx);
    }
  // The asset hangs on this company's own account 6, which is 2006 for company 2, and on the
  // branch 1 and cost centre 1 pair linked just above.
  execute(c, *tx,
          QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                         "PA_DESCRICAO, PA_REFERENCIA) values (%1, 1, %2, 1, 1, 'CAMINHÃO', 'PLACA ABC1234')")
              .arg(e)
              .arg(account(company, 6)));
  tx.commit();
}

// Debit and credit parameters differ only in their ending, so the suffix, DEBITO or CREDITO, picks
// the side. A missing account goes in as the number 0, not as null.
inline void setSide(db::StoredProc& sp, const QString& suffix, const Side& side) {
  sp.setParam(QStringLiteral("PID_PLANO_") + suffix, side.account);
  sp.setParam(QStringLiteral("PID_FILIAL_") + suffix, side.branch);
  sp.setParam(QStringLiteral("PID_CUSTO_") + suffix, side.costCentre);
  sp.setParam(QStringLiteral("PID_PATRIMONIO_") + suffix, side.asset);
}

// Posts one entry through SP_INSERT_ITEM and returns its numbers. It does not commit, so a test
// can check the effects and then roll them back.
inline Posted insertItem(db::Transaction& tx, const Entry& e) {
  db::StoredProc sp(tx.connection(), QStringLiteral("SP_INSERT_ITEM"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), e.company);
  sp.setParam(QStringLiteral("PID_LANCAMENTO"), e.batch);
  // The same 99 goes in with every entry; the item number to use afterwards is the one read from
  // RID_ITEM.
  sp.setParam(QStringLiteral("PID_ITEM"), 99);
  setSide(sp, QStringLiteral("DEBITO"), e.debit);
  setSide(sp, QStringLiteral("CREDITO"), e.credit);
  sp.setParam(QStringLiteral("PIT_VALOR"), e.amount);
  sp.setParam(QStringLiteral("PIT_DATA"), e.date);
  sp.setParam(QStringLiteral("PIT_HISTORICO"), e.history);
  // The period is passed as the last day of the entry's month: 10 February 2024 gives 29 February
  // 2024. An invalid date has no month to take it from.
  if (e.date.isValid())
    sp.setParam(QStringLiteral("PEXERCICIO"), QDate(e.date.year(), e.date.month(), e.date.daysInMonth()));
  sp.setParam(QStringLiteral("PTIPO"), e.type.isNull() ? db::Value() : db::Value(e.type));
  sp.setParam(QStringLiteral("PLOTE"), e.byBatch ? QStringLiteral("S") : QStringLiteral("N"));
  sp.setParam(QStringLiteral("PID_USUARIO"), e.user);
  sp.setParam(QStringLiteral("PID_ITEM_GRUPO"), e.group);
  sp.execute(tx);
  Posted p;
  p.item = static_cast<int>(sp.value(QStringLiteral("RID_ITEM")).toInt());
  p.group = static_cast<int>(sp.value(QStringLiteral("RID_ITEM_GRUPO")).toInt());
  // The batch is looked up in the table by the item and group just returned. This has to run in
  // the same transaction, because the new row is not committed yet. max() makes the query give one
  // row even when nothing matches.
  db::Statement batch(
      tx.connection(), tx,
      QStringLiteral("select max(ID_LANCAMENTO) from ITEM_LANCAMENTO where ID_EMPRESA = :E and "
                     "ID_ITEM = :I and ID_ITEM_GRUPO = :G"));
  batch.setParam(QStringLiteral("E"), e.company);
  batch.setParam(QStringLiteral("I"), p.item);
  batch.setParam(QStringLiteral("G"), p.group);
  batch.execute(tx);
  p.batch = static_cast<int>(batch.value(0).toInt());
  return p;
}

// Opens a batch and returns the number from RID_LANCAMENTO; use that for later entries, as it need
// not equal the requested one. Like insertItem, it leaves the commit to the caller.
inline int insertBatch(db::Transaction& tx, int company, int requested,
                       const QString& type = QStringLiteral("N")) {
  db::StoredProc sp(tx.connection(), QStringLiteral("SP_INSERT_LANCAMENTO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), company);
  sp.setParam(QStringLiteral("PID_LANCAMENTO"), requested);
  sp.setParam(QStringLiteral("PID_USUARIO"), 1);
  sp.setParam(QStringLiteral("PLA_TIPO"), type);
  // A fixed moment instead of the current time keeps the stored rows the same from run to run.
  sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
  sp.execute(tx);
  return static_cast<int>(sp.value(QStringLiteral("RID_LANCAMENTO")).toInt());
}

} // namespace ld::test::journal
