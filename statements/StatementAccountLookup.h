#pragma once

#include "platform/Money.h"
#include "statements/StatementFormulaEngine.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace ld::db {
class Connection;
class Transaction;
class Statement;
} // namespace ld::db

namespace ld::statements {

// What SP_LIST_DEMONSTRATIVO is asked besides the account and the period.
struct StatementLookupParams {
  int company = 0;
  int branchFrom = 0, branchTo = 0, costFrom = 0, costTo = 0;
  Money currencyRate;      // "pr_valor_moeda" (0 counts as 1)
  QString currencySign;    // "PR_SINAL_MOEDA"
  QString lastGrau;        // the company's grade count, as text
  QDate exercise;          // the company's exercise start (also for the earlier period)
  bool corrections = true; // Tipo2 "D" (else "N")
  bool closing = true;     // Tipo3 "E" (else "N")
  // "ExibirSaldoZerado" goes to PEX_CONTA_SEM_MOV and "ExibirContaSLanc" to
  // PEX_SALDOS_ZERO, crossed as the statements have always bound them.
  bool exibirSaldoZerado = false;
  bool exibirContaSLanc = false;
  QString selection = QStringLiteral("G");
};

// C(n) values from SP_LIST_DEMONSTRATIVO: one prepared query in a read-only
// transaction of its own, run once per account and period.
class StatementAccountLookup : public StatementAccountSource {
public:
  StatementAccountLookup(db::Connection& connection, StatementLookupParams params);
  ~StatementAccountLookup() override;

  std::optional<AccountValues> lookup(int account, const QDate& start, const QDate& end) override;

private:
  StatementLookupParams m_params;
  std::unique_ptr<db::Transaction> m_transaction;
  std::unique_ptr<db::Statement> m_query;
};

// The lines of a company's statement in DI_ORDEM order, each with its
// formulas in ID_EXPRESSAO order.
std::vector<StatementLine> readStatementLines(db::Connection& connection, db::Transaction& transaction,
                                              int company, int statement);

} // namespace ld::statements
