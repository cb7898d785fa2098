/*
 * Loads, generates, deletes and edits the correction indices of one year, keeping the loaded rows
 * in memory for the grid. LoadYear sets the year that the other actions work on, and
 * SetAccessRights must supply an item before any right is granted. Changes go to the database
 * first, together with a log record in the same transaction, and the year is then read again, so
 * the rows in memory are not patched by hand. Errors while writing are shown through the presenter
 * and reported as false.
 */
#include "statements/CorrectionIndices.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <exception>

namespace ld::statements {

namespace {

const QString kIndicesTable = QStringLiteral("CORRECAO_MONETARIA");

QString dmy(const QDate& d) {
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString indexText(const Money& m) {
  return m.toString(3, QLatin1Char('.'));
}

} // namespace

CorrectionIndices::CorrectionIndices(fw::TsysDataModules& modules, fw::TsysControl& session,
                                     MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter) {}

QStringList CorrectionIndices::yearChoices(int workingYear, const QDate& today) {
  // With a working year of 2024 and today in 2023 the candidates are 2020, 2024 and 2025, so the
  // list runs from 1995 to 2025 and has 31 entries.
  const int last = std::max({2020, today.year() + 1, workingYear + 1});
  QStringList years;
  years.reserve(last - 1995 + 1);
  for (int y = 1995; y <= last; ++y)
    years << QString::number(y);
  return years;
}

// Keeps the pointer without taking ownership: the item must outlive this object or be replaced by
// null first. Its options are asked for at each check, so a change of rights takes effect at once.
void CorrectionIndices::SetAccessRights(const fw::SecuredItem* item) {
  m_item = item;
}

fw::TSecurityOptions CorrectionIndices::rights() const {
  // Without an item the set is empty, which denies every action.
  return m_item ? m_item->Options() : fw::TSecurityOptions{};
}

bool CorrectionIndices::generateEnabled() const {
  return m_year > 0 && rights().contains(fw::taInsert) && m_rows.empty();
}

bool CorrectionIndices::deleteEnabled() const {
  return rights().contains(fw::taDelete) && !m_rows.empty();
}

// Unlike the button states, this tells the user about a refusal, so it belongs in the actions and
// not in code that merely paints the form.
bool CorrectionIndices::allowed(fw::TSecurityOption option) {
  if (rights().contains(option)) return true;
  ShowErrorMessage(m_presenter, QStringLiteral("Acesso negado !"));
  return false;
}

// The year is set and the old rows dropped before the query, so a failure to open it cannot leave
// another year's rows under the new year. Database errors are not caught here and reach the
// caller.
void CorrectionIndices::LoadYear(int year) {
  m_year = year;
  m_rows.clear();
  if (year <= 0) return;
  db::Connection& c = m_modules.VantorServer();
  db::TransactionOptions options;
  options.readOnly = true;
  db::TransactionGuard tx(c, options);
  db::Statement q(c, *tx,
                  QStringLiteral("select CM_DIA, CM_VALOR from CORRECAO_MONETARIA "
                                 "where CM_DIA between :INI and :FIM order by CM_DIA"));
  // Both ends of the range are included, so 1 January and 31 December belong to the year.
  q.setParam(QStringLiteral("INI"), QDate(year, 1, 1));
  q.setParam(QStringLiteral("FIM"), QDate(year, 12, 31));
  q.open(*tx);
  while (q.fetch())
    m_rows.push_back({q.value(0).toDate(), q.value(1).toMoney()});
}

bool CorrectionIndices::GenerateYear(const std::function<void(int)>& progress) {
  if (m_year <= 0 || !allowed(fw::taInsert)) return false;
  // Held locally so that a progress callback that loads another year cannot alter the loop's end
  // or the reload below.
  const int year = m_year;
  bool ok = false;
  try {
    db::Connection& c = m_modules.VantorServer();
    db::TransactionGuard tx(c);
    db::Statement insert(
        c, *tx, QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values (:Dia, :Valor)"));
    int written = 0;
    // The loop ends when the date moves into the next year, so it writes 365 rows, or 366 in a
    // leap year, without a separate rule.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
      insert.setParam(QStringLiteral("Dia"), d);
      insert.setParam(QStringLiteral("Valor"), Money::fromInt(1));
      insert.execute(*tx);
      ++written;
      if (progress) progress(written);
    }
    // Logged inside the transaction, so the record and the rows are committed together or not at
    // all.
    m_modules.InsertLogRecord(
        *tx, m_session, kIndicesTable,
        QStringLiteral("Geração de índices: [Ano:=%1; Índices:=%2]").arg(year).arg(written));
    tx.commit();
    // Set after the commit, so a commit that throws still returns false.
    ok = true;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter,
                     QStringLiteral("Erro ao gerar os índices ") + QLatin1Char('\n') + db::errorMessage(e));
  }
  LoadYear(year);
  return ok;
}

bool CorrectionIndices::DeleteYear() {
  // The right is checked before the question, so a user without it is refused without being asked
  // to confirm.
  if (m_year <= 0 || !allowed(fw::taDelete)) return false;
  const int year = m_year;
  if (!ConfirmYesNo(m_presenter, QStringLiteral("Deseja excluir os indices do ano ") + QString::number(year) +
                                     QStringLiteral(" ??? ")))
    return false;
  bool ok = false;
  try {
    db::Connection& c = m_modules.VantorServer();
    db::TransactionGuard tx(c);
    db::Statement del(c, *tx,
                      QStringLiteral("delete from CORRECAO_MONETARIA where CM_DIA between :INI and :FIM"));
    del.setParam(QStringLiteral("INI"), QDate(year, 1, 1));
    del.setParam(QStringLiteral("FIM"), QDate(year, 12, 31));
    del.execute(*tx);
    // The log takes the count from the database, which can differ from m_rows if rows were added
    // or removed elsewhere since the year was loaded.
    const quint64 deleted = del.affectedRows();
    m_modules.InsertLogRecord(
        *tx, m_session, kIndicesTable,
        QStringLiteral("Exclusão de índices: [Ano:=%1; Índices:=%2]").arg(year).arg(deleted));
    tx.commit();
    ok = true;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter,
                     QStringLiteral("Erro ao excluir os índices ") + QLatin1Char('\n') + db::errorMessage(e));
  }
  LoadYear(year);
  return ok;
}

// A row may keep its own day, so that case needs no query. For a new row `except` is an invalid
// date, which never equals the valid day that writeRow passes, and the count is always made.
bool CorrectionIndices::dayTaken(const QDate& day, const QDate& except) {
  if (day == except) return false;
  db::Connection& c = m_modules.VantorServer();
  db::TransactionOptions options;
  options.readOnly = true;
  db::TransactionGuard tx(c, options);
  db::Statement q(c, *tx, QStringLiteral("select count(*) from CORRECAO_MONETARIA where CM_DIA = :D"));
  q.setParam(QStringLiteral("D"), day);
  q.execute(*tx);
  return q.hasRow() && q.value(0).toInt() > 0;
}

// Serves both edits: a valid oldDay updates that row, an invalid one inserts. The checks run from
// cheap to costly, the date first and the duplicate query last. Except where those early checks
// refuse, the year is reloaded on failure as on success, so the grid returns to what is stored.
bool CorrectionIndices::writeRow(const QDate& oldDay, const QDate& day, const Money& value) {
  if (!day.isValid()) {
    ShowErrorMessage(m_presenter, QStringLiteral("Informe o dia do índice."));
    return false;
  }
  // With no year chosen (0) any valid day is accepted.
  if (m_year > 0 && day.year() != m_year) {
    // Stored, it would leave the grid on the next reload without a word.
    ShowErrorMessage(m_presenter, QStringLiteral("O dia ") + dmy(day) +
                                      QStringLiteral(" não pertence ao ano %1 !!! ").arg(m_year));
    return false;
  }
  // The duplicate check is inside the try as well, so a failing query is shown as a message like a
  // failing write.
  try {
    if (dayTaken(day, oldDay)) {
      ShowErrorMessage(m_presenter, QStringLiteral("Já existe um índice para o dia ") + dmy(day) +
                                        QStringLiteral(" !!! "));
      return false;
    }
    db::Connection& c = m_modules.VantorServer();
    db::TransactionGuard tx(c);
    if (oldDay.isValid()) {
      // The day is the row's key and may itself be changed, hence separate parameters for the new
      // day and the one to find.
      db::Statement update(c, *tx,
                           QStringLiteral("update CORRECAO_MONETARIA set CM_DIA = :DIA, CM_VALOR = :VALOR "
                                          "where CM_DIA = :OLD_DIA"));
      update.setParam(QStringLiteral("DIA"), day);
      update.setParam(QStringLiteral("VALOR"), value);
      update.setParam(QStringLiteral("OLD_DIA"), oldDay);
      update.execute(*tx);
      if (update.affectedRows() == 0) {
        // Deleted by another workstation since the year was read.
        ShowErrorMessage(m_presenter, QStringLiteral("O índice do dia ") + dmy(oldDay) +
                                          QStringLiteral(" não existe mais !!! "));
        LoadYear(m_year);
        return false;
      }
      m_modules.InsertLogRecord(
          *tx, m_session, kIndicesTable,
          QStringLiteral("Alteração{%1}: [Dia:=%2; Valor:=%3]").arg(dmy(oldDay), dmy(day), indexText(value)));
    } else {
      db::Statement insert(
          c, *tx, QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values (:DIA, :VALOR)"));
      insert.setParam(QStringLiteral("DIA"), day);
      insert.setParam(QStringLiteral("VALOR"), value);
      insert.execute(*tx);
      // %1 appears twice and both places get the day: 5 March 2024 with index 1 logs
      // "Inclusão{05/03/2024}: [Dia:=05/03/2024; Valor:=1.000]".
      m_modules.InsertLogRecord(
          *tx, m_session, kIndicesTable,
          QStringLiteral("Inclusão{%1}: [Dia:=%1; Valor:=%2]").arg(dmy(day), indexText(value)));
    }
    tx.commit();
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, db::errorMessage(e));
    LoadYear(m_year);
    return false;
  }
  // A changed day can move the row, because rows are ordered by day; row numbers taken before this
  // call may no longer match.
  LoadYear(m_year);
  return true;
}

bool CorrectionIndices::updateRow(int row, const QDate& day, const Money& value) {
  // A row number outside the list returns false silently; a missing right shows a message.
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || !allowed(fw::taEdit)) return false;
  // Passes a reference into m_rows, which LoadYear clears, so writeRow must not read oldDay after
  // its reload.
  return writeRow(m_rows[static_cast<size_t>(row)].day, day, value);
}

bool CorrectionIndices::appendRow(const QDate& day, const Money& value) {
  if (!allowed(fw::taInsert)) return false;
  // The invalid date selects the insert branch.
  return writeRow(QDate(), day, value);
}

void CorrectionIndices::refuseRowDelete() {
  ShowErrorMessage(m_presenter, QStringLiteral("Você não pode excluir os índices desta forma !!! "));
}

} // namespace ld::statements
