/*
 * Reads the top-level statements of a company for one of two lists, in a short read-only
 * transaction that is committed once the rows are copied.
 */
#include "statements/StatementChoices.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::statements {

std::vector<StatementChoice> readStatementChoices(db::Connection& connection, int company,
                                                  StatementList list) {
  // The two texts differ only in the test on DE_TIPO. Their columns must stay in the same order,
  // since the loop below reads both by position. A row with a null DE_TIPO passes neither test and
  // so shows in neither list.
  static const QString printed = QStringLiteral(
      "select ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, DE_RELATORIO, DE_LEGENDA from DEMONSTRATIVO where "
      "ID_EMPRESA = :EMPRESA and ID_PARENT is null and DE_TIPO <> '20' order by ID_DEMONSTRATIVO");
  static const QString charts = QStringLiteral(
      "select ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, DE_RELATORIO, DE_LEGENDA from DEMONSTRATIVO where "
      "ID_EMPRESA = :EMPRESA and ID_PARENT is null and DE_TIPO = '20' order by ID_DEMONSTRATIVO");
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(connection, options);
  tx.start();
  db::Statement q(connection, tx, list == StatementList::Charts ? charts : printed);
  q.setParam(QStringLiteral("EMPRESA"), company);
  q.open(tx);
  std::vector<StatementChoice> choices;
  while (q.fetch())
    choices.push_back({static_cast<int>(q.value(0).toInt()), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString()});
  q.close();
  tx.commit();
  return choices;
}

} // namespace ld::statements
