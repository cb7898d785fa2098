#pragma once

// Texts and small row helpers that the journal's operations share.

#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QString>

namespace ld::journal {

inline const QString kNoEditRight =
    QStringLiteral("Usuário não tem acesso para alterar Lancamentos Contábeis !!!");
inline const QString kNotFound = QStringLiteral("Lançamento não encontrado !!!");
inline const QString kChangedByOther =
    QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [%s]");
inline const QString kChangedByAnother =
    QStringLiteral("Os dados deste registro acabaram de ser modificados por outro usuário");

// Ends a unit with a text for the user; nothing of the unit is kept.
struct Refused {
  QString text;
};

inline int intOf(const db::Value& v) {
  return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

inline QString dayText(const QDate& date) {
  return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// A read-only READ COMMITTED transaction that waits up to three seconds.
inline db::TransactionOptions readOnlyCommitted() {
  return {db::TransactionOptions::Isolation::ReadCommitted, true, 3, true};
}

} // namespace ld::journal
