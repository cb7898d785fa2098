/*
 * Loads the INTEGRACAO rules of one fiscal code into a cached dataset, lets a caller edit them row
 * by row and writes the result back as a set. An edit goes through editRow, setAccount or
 * setValue, and postRow, where the beforePost hook runs checkRow and can refuse the row. confirm
 * then checks the detail columns across rows and calls writeChanges, which uses the record version
 * read by open to detect a concurrent write. Several methods move the dataset's current row, so
 * the field reads after them depend on the last moveTo.
 */
#include "integration/FiscalCodeRules.h"

#include "integration/IntegrationRuleEditor.h"
#include "masterdata/AuditFields.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QSet>

#include <utility>

namespace ld::integration {

using namespace ld::fw;

namespace {

// These are dataset field names, and those in the column lists below also go into generated SQL,
// so they must match the columns of INTEGRACAO.
const QString kGridDebit = QStringLiteral("ID_PLANO_DEBITO");
const QString kGridCredit = QStringLiteral("ID_PLANO_CREDITO");
const QString kGridDebitGrade = QStringLiteral("IN_GRAU_DEBITO");
const QString kGridCreditGrade = QStringLiteral("IN_GRAU_CREDITO");
const QString kGridRuleId = QStringLiteral("ID_INTEGRACAO");
const QString kGridDetalhamento = QStringLiteral("IN_DETALHAMENTO");
const QString kDeletedMeanwhile = QStringLiteral("A configuração foi excluída por outro usuário.");
const QString kChangedByAnother =
    QStringLiteral("Os dados deste registro acabaram de ser modificados por outro usuário");
// Every write of a row gives it a new version: a row still at the version
// the grid read was changed by nobody since.
const QString kVersion = QStringLiteral("RDB$RECORD_VERSION");

// The columns the grid may change, written back by the update.
const QStringList& editableColumns() {
  // rowChanged compares these columns and writeChanges sets and logs them, so a change to a column
  // missing here would be neither noticed nor saved.
  static const QStringList columns{kGridDebit,
                                   kGridCredit,
                                   kGridDebitGrade,
                                   kGridCreditGrade,
                                   QStringLiteral("IN_DESCRICAO"),
                                   QStringLiteral("IN_TIPO"),
                                   kGridDetalhamento,
                                   QStringLiteral("IN_CONDICAO_2"),
                                   QStringLiteral("IN_CONDICAO_3"),
                                   QStringLiteral("IN_CONDICAO_4")};
  return columns;
}

// The detail columns every row must fill when the first one does.
const QStringList& detailColumns() {
  static const QStringList columns{kGridDetalhamento, QStringLiteral("IN_CONDICAO_2"),
                                   QStringLiteral("IN_CONDICAO_3"), QStringLiteral("IN_CONDICAO_4")};
  return columns;
}

// A text of only spaces counts as blank, like a null.
bool filled(const db::Value& v) {
  return !v.isNull() && !v.toString().trimmed().isEmpty();
}

// A null gives an empty text, which sorts before a digit, so checkRow refuses a row with no grade.
QString trimmedText(const TField& f) {
  return f.isNull() ? QString() : f.asString().trimmed();
}

// Equal as the duplicate selection compares them (a null equals nothing).
bool sameValue(const db::Value& cached, const db::Value& wanted) {
  // SQL does not treat a comparison with null as true either, so the cache half and the query half
  // of isDuplicate agree.
  if (cached.isNull() || wanted.isNull()) return false;
  return cached.toString().trimmed() == wanted.toString().trimmed();
}

} // namespace

FiscalCodeRules::FiscalCodeRules(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                                 QString fiscalCode)
    : m_modules(modules), m_session(session), m_presenter(presenter), m_code(std::move(fiscalCode)),
      m_rows(modules.VantorServer(), nullptr) {
  m_rows.setSession(&session);
  // Every check of a row runs before it reaches the cache, however it is
  // posted.
  m_rows.beforePost = [this](TDataSet&) { checkRow(); };
}

bool FiscalCodeRules::open() {
  try {
    masterdata::CompanyAccountList list =
        masterdata::ReadCompanyAccountList(m_modules, static_cast<int>(m_session.Empresa));
    m_lastGrau = list.grades;
    m_accounts = std::move(list.accounts);

    m_rows.close();
    // The record version is selected by name because INTEGRACAO.* does not include it;
    // writeChanges needs it to recognise a rule written since this read.
    m_rows.SQL =
        QStringList{QStringLiteral("select INTEGRACAO.*, INTEGRACAO.RDB$RECORD_VERSION from INTEGRACAO "
                                   "where ID_EMPRESA = :id_empresa "
                                   "and IN_SISTEMA = '0' and IN_CONDICAO_6 = '0' "
                                   "and IN_CONDICAO = :cod_fiscal order by ID_EMPRESA, ID_INTEGRACAO")};
    m_rows.setParam(QStringLiteral("id_empresa"), static_cast<int>(m_session.Empresa));
    m_rows.setParam(QStringLiteral("cod_fiscal"), m_code);
    m_rows.open();
    // From here on, posts and deletions stay in the cache until confirm writes them or cancel
    // drops them.
    m_rows.setCachedUpdates(true);
    return true;
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
  return false;
}

QString FiscalCodeRules::accountName(int id) const {
  for (const masterdata::AccountListRow& a : m_accounts)
    if (a.id == id) return a.name;
  return {};
}

// --- Editing a row ------------------------------------------------------------------------------

bool FiscalCodeRules::editRow(int row) {
  if (row < 0 || row >= m_rows.recordCount()) return false;
  if (m_rows.isEditing()) {
    // Asking again for the row under edit keeps its unposted values. Going to another row posts
    // the current one first, and a refusal leaves the edit where it was.
    if (m_rows.currentIndex() == row) return true;
    if (!postRow()) return false;
  }
  m_rows.moveTo(row);
  m_rows.edit();
  return true;
}

bool FiscalCodeRules::setAccount(Side side, int id) {
  if (!m_rows.isEditing()) return false;
  for (const masterdata::AccountListRow& a : m_accounts) {
    if (a.id != id) continue;
    // Account and grade are set together because checkRow judges the stored grade and does not
    // look the account up again. An id outside the list changes nothing.
    m_rows.fieldByName(side == Side::Debit ? kGridDebit : kGridCredit).setValue(id);
    m_rows.fieldByName(side == Side::Debit ? kGridDebitGrade : kGridCreditGrade)
        .setValue(QString::number(a.grade));
    return true;
  }
  return false;
}

bool FiscalCodeRules::setValue(const QString& column, const db::Value& value) {
  if (!m_rows.isEditing()) return false;
  try {
    // Only the detail column is zero-filled, whatever the case of the name passed. Accounts belong
    // to setAccount, since setting one here would leave its grade unchanged.
    m_rows.fieldByName(column).setValue(column.toUpper() == kGridDetalhamento ? ZeroFillCode(value) : value);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void FiscalCodeRules::refuse(const QString& message) {
  // Shown before throwing, because postRow catches EAbort silently. The throw inside the
  // beforePost hook is what keeps the row from being posted.
  ShowErrorMessage(m_presenter, message);
  throw EAbort(message);
}

// The checks of a row before it reaches the cache, in their order; grades
// compare as texts, as one-digit grades do.
void FiscalCodeRules::checkRow() {
  // With m_lastGrau 5 the limit is "4": a debit or credit of grade "3" is refused, "4" with "5"
  // passes, and "4" with "4" is refused, so at least one side must lie above the limit.
  const QString synthetic = QString::number(m_lastGrau - 1);
  const QString debitGrade = trimmedText(m_rows.fieldByName(kGridDebitGrade));
  const QString creditGrade = trimmedText(m_rows.fieldByName(kGridCreditGrade));
  if (debitGrade < synthetic) refuse(QStringLiteral("Conta débito é de grau \"%1\" !!!").arg(debitGrade));
  if (creditGrade < synthetic) refuse(QStringLiteral("Conta crédito é de grau \"%1\" !!!").arg(creditGrade));
  if (debitGrade == synthetic && creditGrade == synthetic)
    refuse(QStringLiteral("Conta débito e conta crédito são ambas de grau \"%1\" !!!").arg(m_lastGrau - 1));
  // Comes last because it may have to query the database; rows that fail the cheaper checks do not
  // get that far.
  if (isDuplicate())
    refuse(QStringLiteral("Já existe um registro com os mesmos valores para está configuração!!!"));
}

// Another rule of the company with the row's accounts and, where the row
// fills them, its conditions. The rules of this grid compare as the cache
// holds them (a removed one no longer counts), the others as stored.
// Column names come from the program's list.
bool FiscalCodeRules::isDuplicate() {
  // The accounts, IN_SISTEMA and IN_CONDICAO_6 are compared in any case, the code, type and
  // details only where the row fills them. A blank condition therefore matches rules with any
  // value there.
  QStringList columns{kGridDebit, kGridCredit, QStringLiteral("IN_SISTEMA"), QStringLiteral("IN_CONDICAO_6")};
  for (const QString& c :
       QStringList{QStringLiteral("IN_CONDICAO"), QStringLiteral("IN_TIPO")} + detailColumns())
    if (filled(m_rows.fieldByName(c).value())) columns << c;
  QList<db::Value> wanted;
  for (const QString& column : columns) {
    db::Value v = m_rows.fieldByName(column).value();
    // Texts are trimmed because the same values are compared in the cache and bound to the query;
    // other values keep their type for the binding.
    if (std::holds_alternative<QString>(v.variant())) v = v.toString().trimmed();
    wanted << v;
  }

  const int own = m_rows.currentIndex();
  const int keyIndex = m_rows.fields().indexOf(kGridRuleId);
  QSet<qint64> cached;
  for (int row = 0; row < m_rows.recordCount(); ++row) {
    // The row's own id is collected too, so that the query below does not report its stored
    // version as a duplicate of itself.
    cached.insert(m_rows.recordValue(row, keyIndex).toInt());
    if (row == own) continue;
    bool same = true;
    for (int i = 0; i < columns.size() && same; ++i)
      same = sameValue(m_rows.recordValue(row, m_rows.fields().indexOf(columns[i])), wanted[i]);
    if (same) return true;
  }
  // Removed rules stay in the table until confirm writes, so their ids are left out as well. With
  // 10 and 11 in the grid and 12 removed, a query result of 11 and 12 is no duplicate, while 40,
  // added since the read, is one.
  for (const std::vector<db::Value>& gone : m_rows.deletedRecords())
    cached.insert(gone.at(static_cast<size_t>(keyIndex)).toInt());

  QString sql = QStringLiteral("select ID_INTEGRACAO from INTEGRACAO where ID_EMPRESA = :P0");
  // P0 is the company, so column i takes parameter P(i + 1); the binding loop below must number
  // them the same way.
  for (int i = 0; i < columns.size(); ++i)
    sql += QStringLiteral(" and %1 = :P%2").arg(columns[i]).arg(i + 1);
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx, sql);
  s.setParam(QStringLiteral("P0"), static_cast<int>(m_session.Empresa));
  for (int i = 0; i < columns.size(); ++i)
    s.setParam(QStringLiteral("P%1").arg(i + 1), wanted[i]);
  s.open(*tx);
  bool found = false;
  while (!found && s.fetch())
    found = !cached.contains(s.value(0).toInt());
  s.close();
  tx.commit();
  return found;
}

bool FiscalCodeRules::postRow() {
  // With no row under edit there is nothing to refuse, so confirm can call this unconditionally.
  if (!m_rows.isEditing()) return true;
  try {
    m_rows.post();
  } catch (const EAbort&) {
    return false;
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void FiscalCodeRules::cancelRow() {
  if (m_rows.isEditing()) m_rows.cancel();
}

bool FiscalCodeRules::deleteRow(int row) {
  if (row < 0 || row >= m_rows.recordCount()) return false;
  // An open edit is dropped without checks, even one on another row, before the cursor moves.
  cancelRow();
  m_rows.moveTo(row);
  m_rows.deleteRecord();
  return true;
}

// --- The whole set ------------------------------------------------------------------------------

bool FiscalCodeRules::confirm() {
  if (!postRow()) return false;
  // Nothing to write: the dialog just closes.
  if (!hasChanges()) {
    // Rows can be marked modified although their values equal those read, so the cache is settled
    // here too.
    m_rows.commitUpdates();
    return true;
  }
  if (m_rows.recordCount() > 0) {
    m_rows.moveTo(0);
    // The first row sets the pattern: if it fills IN_DETALHAMENTO and IN_CONDICAO_2, each later
    // row must fill both. A later row that fills more than the first is accepted.
    QStringList required;
    for (const QString& c : detailColumns())
      if (filled(m_rows.fieldByName(c).value())) required << c;
    for (int row = 1; row < m_rows.recordCount(); ++row) {
      m_rows.moveTo(row);
      for (const QString& c : required) {
        if (filled(m_rows.fieldByName(c).value())) continue;
        ShowErrorMessage(m_presenter, QStringLiteral("Informe os dados corretamente, coluna por coluna!!!"));
        return false;
      }
    }
  }
  try {
    // Inside the try so that a refusal thrown by the check is shown like other errors, and before
    // writeChanges so that nothing has been written by then. The test is needed because calling an
    // empty std::function throws.
    if (m_rightsCheck) m_rightsCheck(!m_rows.deletedRecords().empty());
    writeChanges();
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return false;
  }
  // Reached only once the transaction has committed; after a failure above, the cache keeps its
  // changes for another try.
  m_rows.commitUpdates();
  return true;
}

// Whether the cached row differs from the rule as read in a column the grid
// writes.
bool FiscalCodeRules::rowChanged(int row) {
  if (m_rows.updateStatus(row) != TUpdateStatus::Modified) return false;
  // Leaves the cursor on this row, which writeChanges relies on.
  m_rows.moveTo(row);
  for (const QString& column : editableColumns()) {
    const TField& f = m_rows.fieldByName(column);
    // The separate null test tells a null from an empty text.
    if (f.value().isNull() != f.oldValue().isNull() || f.value().toString() != f.oldValue().toString())
      return true;
  }
  return false;
}

bool FiscalCodeRules::hasChanges() {
  // Removed rows are no longer among the rows visited below, so they are asked for separately.
  if (!m_rows.deletedRecords().empty()) return true;
  for (int row = 0; row < m_rows.recordCount(); ++row)
    if (rowChanged(row)) return true;
  return false;
}

// The changed rows and the removed ones, in one transaction: a failure
// rolls all of them back and the cache keeps them. A rule another
// workstation wrote since the grid read it is neither overwritten nor
// removed.
void FiscalCodeRules::writeChanges() {
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c);
  const int company = static_cast<int>(m_session.Empresa);
  // Each column names its own parameter, as in ID_PLANO_DEBITO = :ID_PLANO_DEBITO, so the values
  // can be bound by column name below.
  QStringList sets;
  for (const QString& column : editableColumns())
    sets << QStringLiteral("%1 = :%1").arg(column);
  // With the version in the where clause, the update matches no row once another write has
  // replaced it, and affectedRows then shows 0.
  const QString update =
      QStringLiteral("update INTEGRACAO set %1 where ID_EMPRESA = :E and ID_INTEGRACAO = :K and %2 = :V")
          .arg(sets.join(QStringLiteral(", ")), kVersion);
  // Whether the rule is still stored (under another version, as the write
  // found none at the version read).
  auto stored = [&](const db::Value& key) {
    db::Statement s(c, *tx,
                    QStringLiteral("select 1 from INTEGRACAO where ID_EMPRESA = :E and ID_INTEGRACAO = :K"));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("K"), key);
    s.open(*tx);
    const bool found = s.fetch();
    s.close();
    return found;
  };
  const int keyIndex = m_rows.fields().indexOf(kGridRuleId);
  const int versionIndex = m_rows.fields().indexOf(kVersion);
  for (int row = 0; row < m_rows.recordCount(); ++row) {
    // This call also moves the cursor to the row; the field reads below depend on it.
    if (!rowChanged(row)) continue;
    db::Statement s(c, *tx, update);
    for (const QString& column : editableColumns())
      s.setParam(column, m_rows.fieldByName(column).value());
    s.setParam(QStringLiteral("E"), company);
    // Key and version take the values as read, which are what the table still holds if nobody else
    // wrote the rule.
    s.setParam(QStringLiteral("K"), m_rows.fieldByName(kGridRuleId).oldValue());
    s.setParam(QStringLiteral("V"), m_rows.fieldByName(kVersion).oldValue());
    s.execute(*tx);
    // Another workstation changed or removed the rule meanwhile: nothing
    // of the set is written.
    if (s.affectedRows() == 0)
      RaiseSysDatabaseError(stored(m_rows.fieldByName(kGridRuleId).oldValue()) ? kChangedByAnother
                                                                               : kDeletedMeanwhile);
    // The log entry takes the new value of each editable column, changed or not. It is written in
    // the same transaction, so a rollback removes it together with the update.
    masterdata::AuditFields audit;
    for (const QString& column : editableColumns())
      audit.add(column, TField::displayText(m_rows.fieldByName(column).value()));
    m_modules.InsertLogRecord(
        *tx, m_session, QStringLiteral("INTEGRACAO"),
        TsysDataModules::BuildLogText(opUpdate, m_rows.fieldByName(kGridRuleId).asString(), &audit));
  }
  // Removed records are plain value vectors, read by field index and not by name.
  for (const std::vector<db::Value>& gone : m_rows.deletedRecords()) {
    db::Statement s(c, *tx,
                    QStringLiteral("delete from INTEGRACAO where ID_EMPRESA = :E and ID_INTEGRACAO = :K "
                                   "and %1 = :V")
                        .arg(kVersion));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("K"), gone.at(static_cast<size_t>(keyIndex)));
    s.setParam(QStringLiteral("V"), gone.at(static_cast<size_t>(versionIndex)));
    s.execute(*tx);
    // A rule removed meanwhile is gone either way; one changed meanwhile
    // stays.
    if (s.affectedRows() == 0 && stored(gone.at(static_cast<size_t>(keyIndex))))
      RaiseSysDatabaseError(kChangedByAnother);
    m_modules.InsertLogRecord(
        *tx, m_session, QStringLiteral("INTEGRACAO"),
        TsysDataModules::BuildLogText(opDelete, gone.at(static_cast<size_t>(keyIndex)).toString(), nullptr));
  }
  tx.commit();
}

void FiscalCodeRules::cancel() {
  // The open edit goes first, then the posted changes and removals.
  cancelRow();
  m_rows.cancelUpdates();
}

} // namespace ld::integration
