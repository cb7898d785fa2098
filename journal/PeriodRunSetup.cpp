/*
 * Collects what a period run needs to know about the session's company: switches from its
 * properties, the exercise start through the accounting library and the head office by query. The
 * grade count has to be settled first, because the library object is built with it. The head
 * office lookup works in the caller's transaction, so other code can use it within a unit of its
 * own.
 */
#include "journal/PeriodRunSetup.h"

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

std::optional<HeadOffice> readHeadOffice(db::Connection& connection, db::Transaction& tx, int company) {
  // The ordering makes the choice repeatable when several branches carry the flag: of branches 3
  // and 7 the query returns 3.
  db::Statement q(connection, tx,
                  QStringLiteral("select first 1 ID_FILIAL, FL_NOME from FILIAL where ID_EMPRESA = :E "
                                 "and FL_MATRIZ = 'S' order by ID_FILIAL"));
  q.setParam(QStringLiteral("E"), company);
  q.open(tx);
  if (!q.fetch()) return std::nullopt;
  HeadOffice office;
  office.id = static_cast<int>(q.value(0).toInt(0));
  office.name = q.value(1).isNull() ? QString() : q.value(1).toString();
  return office;
}

bool readPeriodRunSetup(fw::TsysDataModules& modules, const fw::TsysControl& session,
                        MessagePresenter& presenter, PeriodRunSetup& setup) {
  // Starts from the defaults, so nothing of an earlier read survives in a reused object.
  setup = PeriodRunSetup();
  setup.useBatches =
      session.CompanyProperties.value(QStringLiteral("PR_USAR_LOTE")).trimmed() == QLatin1String("S");
  // Without a grade count the company has the usual five grades, as its
  // header takes it: an empty grade would find no analytic account at all.
  const int grades = session.CompanyProperties.value(QStringLiteral("PR_GRAU")).trimmed().toInt();
  // toInt gives 0 for text that is no number, so "x", "0" and "-2" all end as 5, while "4" stays
  // 4.
  setup.lastGrau = grades > 0 ? grades : 5;
  const masterdata::AccountingLib lib(modules, setup.lastGrau);
  {
    fw::SqlQuery query(modules.VantorServer(), nullptr);
    setup.exerciseStart = lib.GetExerciseStart(query);
  }
  db::Connection& connection = modules.VantorServer();
  db::TransactionOptions readOnly;
  readOnly.readOnly = true;
  db::TransactionGuard tx(connection, readOnly);
  if (const std::optional<HeadOffice> office = readHeadOffice(connection, *tx, session.Empresa))
    setup.headOffice = office->id;
  // Tested last: when this returns false, the batch mode, grade count and exercise start are
  // already filled in.
  if (setup.headOffice == 0) {
    ShowErrorMessage(presenter, QStringLiteral("Você precisa informar uma matriz !!! "));
    return false;
  }
  return true;
}

int countItemsOfType(db::Transaction& tx, int company, const QString& type, const QDate& first,
                     const QDate& last) {
  db::Statement s(tx.connection(), tx,
                  QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :E "
                                 "and IT_TIPO = :T and IT_DATA between :D1 and :D2"));
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("T"), type);
  s.setParam(QStringLiteral("D1"), first);
  s.setParam(QStringLiteral("D2"), last);
  s.execute(tx);
  // Both dates belong to the range, and count(*) yields one row even when nothing matches, so no
  // fetch loop is needed.
  return static_cast<int>(s.value(0).toInt(0));
}

} // namespace ld::journal
