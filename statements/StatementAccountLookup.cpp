/*
 * Supplies the formula engine with account balances and with the statement lines it evaluates. The
 * lookup class opens one read-only transaction and builds one procedure call in its constructor,
 * binding there what stays fixed; each lookup then binds just the account and the period and opens
 * the same query again. The line reader works inside a transaction its caller has started, and
 * joins lines and formulas in memory.
 */
#include "statements/StatementAccountLookup.h"

#include "books/ProcedureRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QHash>

#include <utility>

namespace ld::statements {

StatementAccountLookup::StatementAccountLookup(db::Connection& connection, StatementLookupParams params)
    : m_params(std::move(params)) {
  db::TransactionOptions options;
  options.readOnly = true;
  m_transaction = std::make_unique<db::Transaction>(connection, options);
  m_transaction->start();
  m_query = std::make_unique<db::Statement>(
      connection, *m_transaction,
      QStringLiteral("select IT_SALDO_ATUAL, IT_SALDO_ANTERIOR from SP_LIST_DEMONSTRATIVO(:Empresa, "
                     ":FilialInicial, :FilialFinal, :CustoInicial, :CustoFinal, :Plano, :ValorMoeda, "
                     ":LastGrau, :Exercicio, :DataInicial, :DataFinal, :Tipo1, :Tipo2, :Tipo3, "
                     ":ExibirSaldoZerado, :ExibirContaSLanc, :TipoSelecao, :PSINAL_MOEDA)"));
  // Plano, DataInicial and DataFinal are missing from this list on purpose: they change with each
  // call, so lookup() must set them before it opens the query. The rest keeps its value from one
  // run to the next.
  const StatementLookupParams& p = m_params;
  m_query->setParam(QStringLiteral("Empresa"), p.company);
  m_query->setParam(QStringLiteral("FilialInicial"), p.branchFrom);
  m_query->setParam(QStringLiteral("FilialFinal"), p.branchTo);
  m_query->setParam(QStringLiteral("CustoInicial"), p.costFrom);
  m_query->setParam(QStringLiteral("CustoFinal"), p.costTo);
  m_query->setParam(QStringLiteral("ValorMoeda"), p.currencyRate);
  m_query->setParam(QStringLiteral("LastGrau"), p.lastGrau);
  m_query->setParam(QStringLiteral("Exercicio"), p.exercise);
  m_query->setParam(QStringLiteral("Tipo1"), QStringLiteral("N"));
  m_query->setParam(QStringLiteral("Tipo2"), books::yesNo(p.corrections, "D"));
  m_query->setParam(QStringLiteral("Tipo3"), books::yesNo(p.closing, "E"));
  m_query->setParam(QStringLiteral("ExibirSaldoZerado"), books::yesNo(p.exibirSaldoZerado));
  m_query->setParam(QStringLiteral("ExibirContaSLanc"), books::yesNo(p.exibirContaSLanc));
  m_query->setParam(QStringLiteral("TipoSelecao"), p.selection);
  m_query->setParam(QStringLiteral("PSINAL_MOEDA"), p.currencySign);
}

StatementAccountLookup::~StatementAccountLookup() {
  // The statement was built on the transaction, so it has to be gone before the commit below.
  // Leaving it to the member destructors would be too late for that.
  m_query.reset();
  if (m_transaction && m_transaction->isActive()) {
    try {
      m_transaction->commit();
    } catch (...) { // nothing was written; the destructor rolls back instead
    }
  }
}

std::optional<AccountValues> StatementAccountLookup::lookup(int account, const QDate& start,
                                                            const QDate& end) {
  m_query->setParam(QStringLiteral("Plano"), account);
  m_query->setParam(QStringLiteral("DataInicial"), start);
  m_query->setParam(QStringLiteral("DataFinal"), end);
  m_query->open(*m_transaction);
  std::optional<AccountValues> values;
  // One row is read at most. No row gives an empty optional, which the caller can tell apart from
  // an account whose two balances are zero.
  if (m_query->fetch()) values = AccountValues{m_query->value(0).toMoney(), m_query->value(1).toMoney()};
  m_query->close();
  return values;
}

std::vector<StatementLine> readStatementLines(db::Connection& connection, db::Transaction& transaction,
                                              int company, int statement) {
  std::vector<StatementLine> lines;
  // Maps an item's id to its position in lines. A position stays right when push_back moves the
  // elements to a larger buffer, where a pointer would not.
  QHash<int, std::size_t> index;
  db::Statement items(
      connection, transaction,
      QStringLiteral("select ID_ITEM, ID_PARENT, DI_ORDEM, DI_ANALITICO, DI_NOME from DEMONSTRATIVO_ITEM "
                     "where ID_EMPRESA = :EMPRESA and ID_DEMONSTRATIVO = :DEMONSTRATIVO "
                     "order by DI_ORDEM, ID_ITEM"));
  items.setParam(QStringLiteral("EMPRESA"), company);
  items.setParam(QStringLiteral("DEMONSTRATIVO"), statement);
  items.open(transaction);
  while (items.fetch()) {
    StatementLine line;
    line.id = static_cast<int>(items.value(0).toInt());
    if (!items.value(1).isNull()) line.parent = static_cast<int>(items.value(1).toInt());
    line.order = items.value(2).toString();
    line.analytic = items.value(3).toString() == QLatin1String("1");
    line.name = items.value(4).toString();
    // Has to come before push_back: the size is still the position the new line will take, so the
    // first line is stored under 0.
    index.insert(line.id, lines.size());
    lines.push_back(std::move(line));
  }
  items.close();
  db::Statement formulas(
      connection, transaction,
      QStringLiteral("select ID_ITEM, ID_EXPRESSAO, DE_EXPRESSAO, DE_EXERCICIO, DE_EXERCICIO_FIM "
                     "from DEMONSTRATIVO_EXP where ID_EMPRESA = :EMPRESA and "
                     "ID_DEMONSTRATIVO = :DEMONSTRATIVO order by ID_ITEM, ID_EXPRESSAO"));
  formulas.setParam(QStringLiteral("EMPRESA"), company);
  formulas.setParam(QStringLiteral("DEMONSTRATIVO"), statement);
  formulas.open(transaction);
  while (formulas.fetch()) {
    const auto owner = index.constFind(static_cast<int>(formulas.value(0).toInt()));
    // A formula whose item was not among the lines read above has nowhere to go and is passed
    // over.
    if (owner == index.constEnd()) continue;
    StatementFormula f;
    f.id = static_cast<int>(formulas.value(1).toInt());
    f.text = formulas.value(2).toString();
    f.start = formulas.value(3).toDate();
    f.end = formulas.value(4).toDate();
    lines[*owner].formulas.push_back(std::move(f));
  }
  formulas.close();
  return lines;
}

} // namespace ld::statements
