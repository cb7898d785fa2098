#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Row helpers of the statement editor: the columns of the line and formula
// tables, and writes of a row held as column -> value.
namespace ld::statements::rows {

inline const QStringList& itemColumns() {
  static const QStringList columns{
      QStringLiteral("ID_EMPRESA"),       QStringLiteral("ID_ITEM"),           QStringLiteral("ID_PARENT"),
      QStringLiteral("ID_DEMONSTRATIVO"), QStringLiteral("ID_USUARIO"),        QStringLiteral("DT_UPDATE"),
      QStringLiteral("DI_ORDEM"),         QStringLiteral("DI_NOME"),           QStringLiteral("DI_ANALITICO"),
      QStringLiteral("DI_GRAU"),          QStringLiteral("DI_SALDO_ANTERIOR"), QStringLiteral("DI_TOTALIZAR"),
      QStringLiteral("DI_TEXTO"),         QStringLiteral("DI_COMENTARIO")};
  return columns;
}

inline const QStringList& expColumns() {
  static const QStringList columns{
      QStringLiteral("ID_EMPRESA"),       QStringLiteral("ID_ITEM"),      QStringLiteral("ID_EXPRESSAO"),
      QStringLiteral("ID_DEMONSTRATIVO"), QStringLiteral("DE_EXPRESSAO"), QStringLiteral("DE_EXERCICIO"),
      QStringLiteral("DE_EXERCICIO_FIM"), QStringLiteral("ID_USUARIO"),   QStringLiteral("DT_UPDATE")};
  return columns;
}

// Immediate writes wait a little for a row another workstation holds.
inline db::TransactionOptions writeOptions() {
  db::TransactionOptions o;
  o.wait = true;
  o.lockTimeoutSeconds = 3;
  return o;
}

inline int toInt(const db::Value& v) {
  return static_cast<int>(v.toInt());
}

// Runs an insert procedure whose inputs are "P" + column, each filled from
// the row; returns the output `result`.
inline db::Value runProc(db::Connection& c, db::Transaction& tx, const QString& name,
                         const QStringList& columns, const QHash<QString, db::Value>& row,
                         const QString& result) {
  db::StoredProc sp(c, name);
  for (const QString& col : columns)
    sp.setParam(QStringLiteral("P") + col, row.value(col));
  sp.execute(tx);
  return sp.value(result);
}

// Writes every column of the row into the stored row named by the keys.
// Table and column names come from the lists above.
inline void updateRow(db::Connection& c, db::Transaction& tx, const QString& table,
                      const QStringList& columns, const QStringList& keys,
                      const QHash<QString, db::Value>& row) {
  QStringList sets;
  QStringList where;
  for (const QString& col : columns)
    if (!keys.contains(col)) sets << col + QStringLiteral(" = :") + col;
  for (const QString& k : keys)
    where << k + QStringLiteral(" = :") + k;
  db::Statement s(c, tx,
                  QStringLiteral("update %1 set %2 where %3")
                      .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" and "))));
  for (const QString& col : columns)
    s.setParam(col, row.value(col));
  s.execute(tx);
}

} // namespace ld::statements::rows
