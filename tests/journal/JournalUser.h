#pragma once

// A user of the journal's test companies: its row, its rights on the
// journal screen (the access id the period tools ask) and the companies it
// may open.

#include "journal/JournalRights.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <initializer_list>

namespace ld::test::journal {

// The rights on the journal screen; every one by default.
struct JournalRightsGiven {
  bool insert = true;
  bool edit = true;
  bool remove = true;
};

// The user `user` (created when missing, as "USUARIO <id>" with login
// "u<id>"), with `rights` on
// the journal screen, every branch of `companies` open to it, and the
// supervisor flag.
inline void giveJournalUser(db::Connection& c, int user, JournalRightsGiven rights = {},
                            std::initializer_list<int> companies = {}, bool supervisor = false) {
  const auto flag = [](bool on) { return on ? QStringLiteral("S") : QStringLiteral("N"); };
  db::TransactionGuard tx(c);
  db::Statement u(c, *tx,
                  QStringLiteral("merge into USUARIO u using RDB$DATABASE on u.ID_USUARIO = :U "
                                 "when matched then update set US_SUPER = :S "
                                 "when not matched then insert (ID_USUARIO, US_NOME, US_LOGIN, US_SUPER) "
                                 "values (:U, :N, :L, :S)"));
  u.setParam(QStringLiteral("U"), user);
  u.setParam(QStringLiteral("N"), QStringLiteral("USUARIO %1").arg(user));
  u.setParam(QStringLiteral("L"), QStringLiteral("u%1").arg(user));
  u.setParam(QStringLiteral("S"), flag(supervisor));
  u.execute(*tx);
  db::Statement a(
      c, *tx,
      QStringLiteral("update or insert into ACESSO (ID_USUARIO, ID_ACESSO, AC_PARTIAL, AC_BROWSE, "
                     "AC_INSERT, AC_EDIT, AC_DELETE) values (:U, :A, 'N', 'S', :I, :E, :D) "
                     "matching (ID_USUARIO, ID_ACESSO)"));
  a.setParam(QStringLiteral("U"), user);
  a.setParam(QStringLiteral("A"), ld::journal::kJournalRight);
  a.setParam(QStringLiteral("I"), flag(rights.insert));
  a.setParam(QStringLiteral("E"), flag(rights.edit));
  a.setParam(QStringLiteral("D"), flag(rights.remove));
  a.execute(*tx);
  db::Statement b(
      c, *tx,
      QStringLiteral("merge into ACESSOEMPRESA a using (select ID_EMPRESA, ID_FILIAL from FILIAL "
                     "where ID_EMPRESA = :E) f on a.ID_USUARIO = :U and "
                     "a.ID_EMPRESA = f.ID_EMPRESA and a.ID_FILIAL = f.ID_FILIAL "
                     "when matched then update set AC_BROWSE = 'S' "
                     "when not matched then insert (ID_USUARIO, ID_EMPRESA, ID_FILIAL, AC_BROWSE) "
                     "values (:U, f.ID_EMPRESA, f.ID_FILIAL, 'S')"));
  for (const int company : companies) {
    b.setParam(QStringLiteral("U"), user);
    b.setParam(QStringLiteral("E"), company);
    b.execute(*tx);
  }
  tx.commit();
}

} // namespace ld::test::journal
