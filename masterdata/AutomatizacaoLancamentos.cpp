/*
 * Edits the rules that pair a debit and a credit account with a standard history, stored in
 * CONTRA_PARTIDA, on top of the general record editor. Loading a rule also fills fields its row
 * does not hold: the history's text and the grades of both accounts. Starting an edit copies the
 * rule's key values into OLD_ fields, which the duplicate check and the update later use to
 * recognise the stored row. Before posting, the rule is checked step by step, and a newly typed
 * history is looked up or created in the save's own transaction, so a failed save takes it back.
 * The account and history lists are held in memory and read again after the actions that may have
 * changed them.
 */
#include "masterdata/AutomatizacaoLancamentos.h"

#include "framework/data/RecordValidation.h"
#include "framework/data/SqlBuilder.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

#include <QSignalBlocker>

#include <utility>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

const QString kAutomationTable = QStringLiteral("CONTRA_PARTIDA");
const QString kEmpresa = QStringLiteral("ID_EMPRESA");
const QString kDebit = QStringLiteral("ID_PLANO_DEBITO");
const QString kCredit = QStringLiteral("ID_PLANO_CREDITO");
const QString kHistory = QStringLiteral("ID_HISTORICO");
const QString kHistoryText = QStringLiteral("HI_DESCRICAO");
const QString kDebitGrade = QStringLiteral("GRAU_DEBITO");
const QString kCreditGrade = QStringLiteral("GRAU_CREDITO");
// These four hold the rule as it stood when the edit began. EditRecord fills them;
// checkDuplicatePair and UpdateRecordInDatabase read them.
const QString kOldEmpresa = QStringLiteral("OLD_ID_EMPRESA");
const QString kOldHistory = QStringLiteral("OLD_ID_HISTORICO");
const QString kOldDebit = QStringLiteral("OLD_ID_PLANO_DEBITO");
const QString kOldCredit = QStringLiteral("OLD_ID_PLANO_CREDITO");
const QString kNotFound = QStringLiteral("Registro não encontrado !");
// Both account columns are registered under this same group, which makes the pair the key and not
// either account alone.
constexpr int kKeyGroup = 1;

// The search lists the rules with their history's text: a join of the
// rules and the histories of the working company. The typed text and the
// bounds travel as parameters; the field compared is one of the screen's.
SqlCommand ruleSearchSQL(const RecordLocateQuery& r) {
  SqlCommand c;
  c.lines << QStringLiteral("select H.HI_DESCRICAO, C.ID_PLANO_DEBITO, C.ID_PLANO_CREDITO, C.ID_HISTORICO, "
                            "C.ID_EMPRESA")
          << QStringLiteral("from CONTRA_PARTIDA C")
          << QStringLiteral(
                 "join HISTORICO H on H.ID_EMPRESA = C.ID_EMPRESA and H.ID_HISTORICO = C.ID_HISTORICO")
          << QStringLiteral("where C.ID_EMPRESA = :Empresa");
  // The company is bound first, and locateFieldConditions then appends its own parameters to the
  // same list, so the text and its parameters grow together.
  c.params << qMakePair(QStringLiteral("Empresa"), db::Value(static_cast<long long>(r.session.empresa)));
  // The history's text is the joined table's; the other columns are the rule's.
  const QString field = r.field.toUpper();
  // The prefix avoids ambiguity, since both tables have ID_HISTORICO and ID_EMPRESA:
  // "hi_descricao" becomes H.HI_DESCRICAO and "id_plano_debito" becomes C.ID_PLANO_DEBITO.
  const QString column = field == kHistoryText ? QStringLiteral("H.") + field : QStringLiteral("C.") + field;
  for (const QString& condition : locateFieldConditions(r, column, c.params))
    c.lines << QStringLiteral("and ") + condition;
  c.lines << QStringLiteral("order by C.ID_EMPRESA, H.HI_DESCRICAO, C.ID_PLANO_DEBITO, C.ID_PLANO_CREDITO");
  return c;
}

// Null and 0 both mean "no account" or "no history" on this screen, so the checks can compare
// plain numbers.
int intOf(const TField& f) {
  return f.isNull() ? 0 : static_cast<int>(f.asInteger());
}

} // namespace

AutomatizacaoLancamentosEditor::AutomatizacaoLancamentosEditor(TsysDataModules& modules, TsysControl& session,
                                                               MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  defTable.TableName = kAutomationTable;
  defTable.MultiEmpresa = true;
  // Only the insert is left to a stored procedure; updating and deleting are written out at the
  // end of this class, where the row is matched by its values.
  defStoredProc_Insert = QStringLiteral("SP_INSERT_CONTRA_PARTIDA");

  auto& fields = defTable.fields();
  fields.add(kEmpresa, TFieldType::Integer).setVisible(false);
  // The history's text: shown by the search and the audit, never stored.
  fields.add(kHistoryText, TFieldType::String, 100).setDisplayLabel(QStringLiteral("Histórico"));
  fields.add(kDebit, TFieldType::Integer).setDisplayLabel(QStringLiteral("Conta Débito"));
  fields.add(kCredit, TFieldType::Integer).setDisplayLabel(QStringLiteral("Conta Crédito"));
  fields.add(kHistory, TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Código do Histórico"))
      .setVisible(false);
  // Kept by the screen, never stored: the grades of the chosen accounts and
  // the rule as it was when the edit began.
  for (const QString& name : {kDebitGrade, kCreditGrade, kOldEmpresa, kOldHistory, kOldDebit, kOldCredit})
    fields.add(name, TFieldType::Integer).setVisible(false);

  // The pair of accounts is the key. Its duplicates are checked by the
  // screen (0 is "no account" there, not an empty value).
  defTable.Commands.add(kDebit, {voKey, voCanIgnore, voMultiEmpresa}, kAutomationTable, kKeyGroup);
  // The credit account belongs to the same key group as the debit account. The rule for the debit
  // account supplies the message when checkDuplicatePair finds the pair taken.
  defTable.Commands.add(kCredit, {voOnlyInsert, voMultiEmpresa}, kAutomationTable, kKeyGroup);
  defTable.Commands.add(kHistory, {voOnlyInsert});

  defTable.Displays = {kHistoryText.toLower(), kDebit.toLower(), kCredit.toLower()};
  // Replaces the editor's own search text, because the history's description lives in another
  // table than the rule.
  locate().BuildLocateSQL = ruleSearchSQL;
}

// --- Settings and lists -----------------------------------------------------------------------

CompanyAccountList ReadCompanyAccountList(TsysDataModules& modules, int company) {
  // Starts from the defaults of CompanyAccountList, which stay in force when the company has no
  // settings row.
  CompanyAccountList result;
  db::Connection& c = modules.VantorServer();
  {
    db::TransactionGuard tx(c);
    db::Statement s(c, *tx,
                    QStringLiteral("select PR_GRAU, PR_PESQ_CODIGO from PROPRIEDADE_EMPRESA "
                                   "where ID_EMPRESA = :ID_EMPRESA"));
    s.setParam(QStringLiteral("ID_EMPRESA"), company);
    s.open(*tx);
    if (s.fetch()) {
      bool ok = false;
      const int n = s.value(0).toString().trimmed().toInt(&ok);
      // Accepts a grade count from 1 up to kMaxAccountGrades. Text that is no number, 0 or a
      // larger count leaves the default, so a bad setting cannot upset the later grade checks.
      if (ok && n > 0 && n <= kMaxAccountGrades) result.grades = n;
      result.searchByCode = s.value(1).toString().trimmed() == QLatin1String("S");
    }
    s.close();
    tx.commit();
  }
  // The list is opened after the settings transaction has ended, and with the grade count just
  // read from it.
  SqlQuery q(c, nullptr);
  AccountingLib(modules, result.grades)
      .OpenAccountList(q, company, QString(), QString(), QString(), QString(), 0);
  result.accounts.reserve(q.recordCount());
  for (int row = 0; row < q.recordCount(); ++row) {
    q.moveTo(row);
    // The values fill the list's entry by position: id, name, parent's name, grade. Reordering the
    // members of that type would silently swap them.
    result.accounts.append({static_cast<int>(q.fieldByName(QStringLiteral("ID_PLANO")).asInteger()),
                            q.fieldByName(QStringLiteral("PL_DESCRICAO")).asString(),
                            q.fieldByName(QStringLiteral("PL_DESCRICAO_PARENTE")).asString(),
                            q.fieldByName(QStringLiteral("PL_GRAU")).asString().trimmed().toInt()});
  }
  q.close();
  return result;
}

// Builds the list aside and swaps it in at the end, so an error on the way leaves the previous
// histories usable.
void AutomatizacaoLancamentosEditor::readHistories() {
  SqlQuery q(connection(), nullptr);
  AccountingLib(modules(), m_lastGrau).OpenHistoryList(q, static_cast<int>(session().Empresa));
  QList<THistorico> list;
  list.reserve(q.recordCount());
  for (int row = 0; row < q.recordCount(); ++row) {
    q.moveTo(row);
    list.append(
        {static_cast<int>(q.fieldByName(kHistory).asInteger()), q.fieldByName(kHistoryText).asString()});
  }
  q.close();
  m_histories = std::move(list);
}

// Reads the company's accounts and settings into a local value first, so a failure there changes
// nothing. A failure in the histories leaves the new accounts beside the old histories and gives
// false.
bool AutomatizacaoLancamentosEditor::RefreshLists() {
  const bool done = guard([this] {
    CompanyAccountList list = ReadCompanyAccountList(modules(), static_cast<int>(session().Empresa));
    m_lastGrau = list.grades;
    m_searchByCode = list.searchByCode;
    m_accounts = std::move(list.accounts);
    readHistories();
  });
  // Sent after a failure too, so the screen shows whatever the lists now hold; the return value is
  // what tells success.
  emit listsChanged();
  return done;
}

bool AutomatizacaoLancamentosEditor::RefreshHistoryList() {
  const bool done = guard([this] { readHistories(); });
  emit listsChanged();
  return done;
}

// --- Accounts -----------------------------------------------------------------------------------

QString AutomatizacaoLancamentosEditor::accountField(Side side) const {
  return side == Side::Debit ? kDebit : kCredit;
}

QString AutomatizacaoLancamentosEditor::gradeField(Side side) const {
  return side == Side::Debit ? kDebitGrade : kCreditGrade;
}

// Turns typed text into an account number, with 0 for anything unusable: " 12 " gives 12, while
// "12a", an empty text or a number too large for an int gives 0.
int AutomatizacaoLancamentosEditor::TypedCode(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// Gives no value for an id not above 0, without asking the database, and for an account that is
// not found. Callers can thus tell an unknown account from one with a real grade.
std::optional<int> AutomatizacaoLancamentosEditor::gradeOf(db::Transaction& tx, int id) {
  if (id <= 0) return std::nullopt;
  db::StoredProc sp(connection(), QStringLiteral("SP_LOCATE_PLANO"));
  AccountingLib lib(modules(), m_lastGrau);
  if (!lib.LocateAccount(sp, tx, id, QString(), QString(), QStringLiteral("C"), QString()))
    return std::nullopt;
  // LocateAccount only reports whether the account exists; the grade is read afterwards from the
  // same component, which still holds the outputs of that call.
  return sp.value(QStringLiteral("RPL_GRAU")).toString().trimmed().toInt();
}

// Looks the account up before touching the record, so an unknown id leaves the chosen account as
// it was. True means that the account exists: outside an edit the answer is still true, but no
// field is written.
bool AutomatizacaoLancamentosEditor::ChooseAccount(Side side, int id) {
  std::optional<int> grade;
  const bool done = guard([this, id, &grade] {
    db::TransactionGuard tx(connection());
    grade = gradeOf(*tx, id);
    tx.commit();
  });
  if (!done || !grade) return false;
  if (defTable.isEditing()) {
    // Account and grade are written together, because checkGrade trusts a grade that is already
    // there and does not look it up again.
    defTable.fieldByName(accountField(side)).setValue(id);
    defTable.fieldByName(gradeField(side)).setValue(*grade);
  }
  return true;
}

void AutomatizacaoLancamentosEditor::ClearAccount(Side side) {
  if (!defTable.isEditing()) return;
  // The account becomes 0, this screen's value for "none", while the grade becomes null so that no
  // grade of the former account stays behind.
  defTable.fieldByName(accountField(side)).setValue(0);
  defTable.fieldByName(gradeField(side)).setValue(db::Value());
}

// A table that is empty yet in an insert has a record under construction, so only an empty table
// outside an edit answers 0 at once.
int AutomatizacaoLancamentosEditor::account(Side side) const {
  if (defTable.isEmpty() && !defTable.isEditing()) return 0;
  return intOf(defTable.fieldByName(accountField(side)));
}

// --- History -------------------------------------------------------------------------------------

void AutomatizacaoLancamentosEditor::setHistoryChoice(HistoryChoice choice) {
  // The choice is offered only while a rule is being inserted or edited.
  if (choice == m_choice || (choice == HistoryChoice::Novo && !defTable.isEditing())) return;
  m_choice = choice;
  // The new text starts from the history chosen so far.
  if (choice == HistoryChoice::Novo) m_newText = historyText();
  // Sent after the text has been prepared, so a listener that reads the new text finds it already
  // filled.
  emit historyChoiceChanged();
}

// Accepts only ids of the list in memory and sets id and text together, so that the text shown
// belongs to the id that will be saved. An id not in the list changes nothing.
bool AutomatizacaoLancamentosEditor::ChooseHistory(int id) {
  if (!defTable.isEditing()) return false;
  for (const THistorico& h : m_histories) {
    if (h.id != id) continue;
    defTable.fieldByName(kHistory).setValue(id);
    defTable.fieldByName(kHistoryText).setValue(h.text);
    return true;
  }
  return false;
}

int AutomatizacaoLancamentosEditor::historyId() const {
  if (defTable.isEmpty() && !defTable.isEditing()) return 0;
  return intOf(defTable.fieldByName(kHistory));
}

QString AutomatizacaoLancamentosEditor::historyText() const {
  if (defTable.isEmpty() && !defTable.isEditing()) return {};
  return defTable.fieldByName(kHistoryText).asString();
}

bool AutomatizacaoLancamentosEditor::AppendMacro(const QString& macro) {
  if (m_choice != HistoryChoice::Novo) return false;
  return guard([this, &macro] {
    if (!defTable.isEditing()) {
      // Entering the edit runs code that can reset the choice and the text. The typed text is put
      // aside here and restored below, so "Pagto " followed by a macro keeps its beginning.
      const QString typed = m_newText;
      if (defTable.isEmpty())
        acNew();
      else
        EditRecord();
      m_choice = HistoryChoice::Novo; // entering the edit keeps the choice
      m_newText = typed;
    }
    m_newText += macro;
    // The new text is kept outside the table's fields, so the change has to be flagged by hand for
    // the record to count as modified.
    defTable.Modified = true;
  });
}

// --- The record's life ------------------------------------------------------------------------------

bool AutomatizacaoLancamentosEditor::CheckRecordChanged(bool /*lockRow*/) {
  // The general check is switched off and reports no change. Conflicts are found later instead,
  // when the update or the delete matches no row.
  RecordChanged = false;
  return false;
}

void AutomatizacaoLancamentosEditor::LoadRecordFromQuery(bool empty, bool muteEvents) {
  {
    // The screen hears of the record once its history and grades are there.
    const QSignalBlocker quiet(this);
    RecordEditor::LoadRecordFromQuery(empty, muteEvents);
  }
  // Runs after the signal blocker has gone out of scope, and only with a record present. The
  // single recordChanged below then announces a complete record.
  if (!defTable.isEmpty()) fillUnstoredFields();
  UpdateActions();
  emit recordChanged();
}

// The text of the history and the grades of the accounts, which the rule's
// row does not hold, written without the save's events.
void AutomatizacaoLancamentosEditor::fillUnstoredFields() {
  // The handlers are taken off the table for the time of the filling, since defTableBeforePost
  // would otherwise run the full save checks on a record that is merely being shown.
  auto beforePost = std::exchange(defTable.beforePost, nullptr);
  auto afterPost = std::exchange(defTable.afterPost, nullptr);
  const bool loading = std::exchange(defTable.LoadingRecords, true);
  const bool modified = defTable.Modified;
  // Tells whether the edit is opened here. If the user is already editing, the fields are filled
  // in place and the record is neither posted nor cancelled.
  const bool browse = defTable.state() == TDataSetState::Browse;
  // Called on the normal way out and from the catch block, so the table does not stay without its
  // handlers or with validation off. It moves the handlers back and may therefore run only once
  // per call.
  auto restore = [&] {
    defTable.SkipValidation = false;
    defTable.LoadingRecords = loading;
    defTable.beforePost = std::move(beforePost);
    defTable.afterPost = std::move(afterPost);
  };
  try {
    if (browse) defTable.edit();
    db::TransactionGuard tx(connection());
    fillHistoryText(*tx);
    // A side without an account, or with one that is not found, gets a null grade.
    for (Side side : {Side::Debit, Side::Credit}) {
      const std::optional<int> grade = gradeOf(*tx, intOf(defTable.fieldByName(accountField(side))));
      defTable.fieldByName(gradeField(side)).setValue(grade ? db::Value(*grade) : db::Value());
    }
    tx.commit();
    if (browse) {
      // Set only around this post and cleared again by restore; the values written are for display
      // and need no validation.
      defTable.SkipValidation = true;
      defTable.post();
    }
  } catch (...) {
    // Undoes the edit opened above, leaving the table in browse state before the error goes on. An
    // edit that the user had open is not touched.
    if (browse && defTable.isEditing()) defTable.cancel();
    restore();
    throw;
  }
  restore();
  // Filling the fields marks the table as modified. The earlier flag is put back so that merely
  // viewing a rule does not look like a change to save.
  defTable.Modified = modified;
}

void AutomatizacaoLancamentosEditor::fillHistoryText(db::Transaction& tx) {
  db::Statement s(connection(), tx,
                  QStringLiteral("select HI_DESCRICAO from HISTORICO "
                                 "where ID_EMPRESA = :ID_EMPRESA and ID_HISTORICO = :ID_HISTORICO"));
  s.setParam(QStringLiteral("ID_EMPRESA"), static_cast<int>(session().Empresa));
  s.setParam(QStringLiteral("ID_HISTORICO"), intOf(defTable.fieldByName(kHistory)));
  s.open(tx);
  // A history that no longer exists clears the text, so the text of the previously shown rule
  // cannot remain.
  defTable.fieldByName(kHistoryText).setValue(s.fetch() ? s.value(0) : db::Value());
  s.close();
}

void AutomatizacaoLancamentosEditor::ReloadRecord(const TDataSet& source) {
  // A rule of the search is found by both accounts and its history.
  if (defTable.isEditing()) defTable.cancel();
  // If the table is still not in browse state, for instance because the cancel did not take
  // effect, the current record is left alone.
  if (defTable.state() != TDataSetState::Browse) return;
  QList<db::Value> keys;
  for (const QString& name : {kDebit, kCredit, kHistory}) {
    const TField* f = source.findField(name);
    // The values must follow the order of the field names passed to LocateRecord. A column that
    // the search result lacks contributes a null value.
    keys << (f ? f->value() : db::Value());
  }
  LocateRecord({kDebit, kCredit, kHistory}, keys);
  LoadRecordFromQuery(true, true);
}

void AutomatizacaoLancamentosEditor::EditRecord() {
  RecordEditor::EditRecord();
  // The general editor may decline to open the edit; without this test the OLD_ values would be
  // written to a record that is not being edited.
  if (defTable.state() != TDataSetState::Edit) return;
  for (const QString& name : {kDebit, kCredit}) {
    TField& f = defTable.fieldByName(name);
    if (f.isNull()) f.setValue(0);
  }
  // The copies must be made before the user changes anything. A rule read as 10/20 with history 5
  // and changed to 10/30 is still looked for as 10/20 with history 5 when it is saved.
  defTable.fieldByName(kOldEmpresa).setValue(defTable.fieldByName(kEmpresa).value());
  defTable.fieldByName(kOldHistory).setValue(defTable.fieldByName(kHistory).value());
  defTable.fieldByName(kOldDebit).setValue(defTable.fieldByName(kDebit).value());
  defTable.fieldByName(kOldCredit).setValue(defTable.fieldByName(kCredit).value());
}

void AutomatizacaoLancamentosEditor::defTableAfterInsert() {
  RecordEditor::defTableAfterInsert();
  // A new rule starts without accounts on either side.
  defTable.fieldByName(kDebit).setValue(0);
  defTable.fieldByName(kCredit).setValue(0);
  // Filling in the starting zeros is not a user's change, so a new rule left untouched does not
  // count as modified.
  defTable.Modified = false;
  RefreshHistoryList();
}

// The lists are read again so that the screen goes back to the histories that are really stored.
void AutomatizacaoLancamentosEditor::AfterCancelDetails() {
  RefreshHistoryList();
}

// The signal is sent only when the choice really changes, although this method runs on many
// occasions.
void AutomatizacaoLancamentosEditor::UpdateActions() {
  RecordEditor::UpdateActions();
  // Leaving an insert or an edit goes back to the existing histories.
  if (!defTable.isEditing() && m_choice != HistoryChoice::Existente) {
    m_choice = HistoryChoice::Existente;
    emit historyChoiceChanged();
  }
}

void AutomatizacaoLancamentosEditor::SaveRecord() {
  // A failed attempt may have numbered a new history that its rollback
  // took back: the rule keeps the history it had before.
  const db::Value history = defTable.isEditing() ? defTable.fieldByName(kHistory).value() : db::Value();
  // Remembered before saving, because a successful save ends the edit and UpdateActions then sets
  // the choice back to Existente; asked afterwards, the answer would be lost.
  const bool novo = m_choice == HistoryChoice::Novo;
  try {
    RecordEditor::SaveRecord();
  } catch (...) {
    // The id is put back only while the edit is still open. The typed text stays in m_newText, so
    // the user can correct the rule and save again.
    if (novo && defTable.isEditing()) defTable.fieldByName(kHistory).setValue(history);
    throw;
  }
  // The save may have created a history, which the list in memory does not hold yet.
  if (novo) RefreshHistoryList();
}

void AutomatizacaoLancamentosEditor::DeleteRecord() {
  RecordEditor::DeleteRecord();
  RefreshHistoryList();
}

// --- Checks before saving ----------------------------------------------------------------------------

bool AutomatizacaoLancamentosEditor::checkDuplicatePair(db::Transaction& tx, int debit, int credit) {
  // An edited rule must not collide with itself, so its old pair is excluded. Saving 10/20 with
  // only another history passes, while changing it to 10/30 is refused if a rule 10/30 exists.
  const bool editing = defTable.state() == TDataSetState::Edit;
  db::Statement s(connection(), tx,
                  QStringLiteral("select first 1 ID_HISTORICO from CONTRA_PARTIDA "
                                 "where ID_EMPRESA = :E and ID_PLANO_DEBITO = :D and ID_PLANO_CREDITO = :C") +
                      (editing ? QStringLiteral(" and not (ID_PLANO_DEBITO = :OD and ID_PLANO_CREDITO = :OC)")
                               : QString()));
  s.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
  s.setParam(QStringLiteral("D"), debit);
  s.setParam(QStringLiteral("C"), credit);
  // These two parameters occur in the statement only for an edit, so they are bound under the same
  // condition that added them.
  if (editing) {
    s.setParam(QStringLiteral("OD"), intOf(defTable.fieldByName(kOldDebit)));
    s.setParam(QStringLiteral("OC"), intOf(defTable.fieldByName(kOldCredit)));
  }
  s.open(tx);
  const bool found = s.fetch();
  s.close();
  if (!found) return true;
  // The pair is reported through the debit account's rule, which gives the message its wording and
  // names the control concerned.
  const int rule = defTable.Commands.IndexOfField(&defTable, kDebit);
  defTable.AddError(DuplicateMessage(defTable.Commands.at(rule)), defTable.Commands.at(rule).Control(),
                    RecordErrorKind::Duplicate, false);
  return false;
}

bool AutomatizacaoLancamentosEditor::checkGrade(Side side) {
  const int id = intOf(defTable.fieldByName(accountField(side)));
  // A side without an account has no grade to check; whether at least one side is filled is tested
  // later in defTableBeforePost.
  if (id <= 0) return true;
  TField& grade = defTable.fieldByName(gradeField(side));
  if (grade.isNull()) {
    // The grade can be absent when the account was set by other means than ChooseAccount. It is
    // then read inside the save's transaction and kept in the field.
    if (const std::optional<int> stored = gradeOf(saveTransaction(), id)) grade.setValue(*stored);
  }
  // Accepts the last two grades: with 5 grades, accounts of grade 4 and 5 pass, and grade 3 is
  // refused with a message asking for more than 3. A grade still unknown counts as 0.
  if (intOf(grade) >= m_lastGrau - 1) return true;
  defTable.AddError(
      QStringLiteral("Você precisa lançar contas de grau superior a \" %1 \" !!! ").arg(m_lastGrau - 2),
      nullptr, RecordErrorKind::General, false);
  return false;
}

// Returns the id of the history with exactly this text, creating one if the company has none.
// Typing an existing text again therefore reuses its history and adds no duplicate.
int AutomatizacaoLancamentosEditor::resolveNewHistory(db::Transaction& tx, const QString& text) {
  {
    db::Statement s(connection(), tx,
                    QStringLiteral("select ID_HISTORICO from HISTORICO "
                                   "where ID_EMPRESA = :ID_EMPRESA and HI_DESCRICAO = :HI_DESCRICAO"));
    s.setParam(QStringLiteral("ID_EMPRESA"), static_cast<int>(session().Empresa));
    s.setParam(QStringLiteral("HI_DESCRICAO"), text);
    s.open(tx);
    if (s.fetch()) return static_cast<int>(s.value(0).toInt());
  }
  db::StoredProc sp(connection(), QStringLiteral("SP_INSERT_HISTORICO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), static_cast<int>(session().Empresa));
  sp.setParam(QStringLiteral("PID_HISTORICO"), 0);
  sp.setParam(QStringLiteral("PHI_DESCRICAO"), text);
  sp.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(session().UserId));
  sp.setParam(QStringLiteral("PDT_UPDATE"), modules().now());
  sp.execute(tx);
  // The procedure gives the new history's id back; it is valid for others only once the
  // surrounding save commits.
  return static_cast<int>(sp.value(QStringLiteral("RID_HISTORICO")).toInt());
}

// Stops at the first failing check, so the user gets one message at a time. Errors are added to
// the table instead of being thrown, and the order decides which one is shown: the pair, the
// credit grade, the debit grade, then the history and the empty sides.
void AutomatizacaoLancamentosEditor::defTableBeforePost() {
  RecordEditor::defTableBeforePost();
  // Errors found by the general checks end the work here, before queries are run on values already
  // known to be wrong.
  if (defTable.PendingErrorCount() > 0) return;
  db::Transaction& tx = saveTransaction();

  // The validating table's duplicate check of the pair (no account is 0).
  if (!checkDuplicatePair(tx, account(Side::Debit), account(Side::Credit))) return;

  // 1 and 2: the accounts of a rule are of the last two grades.
  if (!checkGrade(Side::Credit) || !checkGrade(Side::Debit)) return;

  // 3: a new history, created in this transaction (or the company's history
  // of that very text), so that a failed save leaves none behind.
  if (m_choice == HistoryChoice::Novo) {
    if (m_newText.trimmed().isEmpty()) {
      defTable.AddError(QStringLiteral("Você precisa digitar a descrição do novo HISTÓRICO !!! "), nullptr,
                        RecordErrorKind::General, false);
      return;
    }
    // The id goes into the field before the check for a history below, which would otherwise
    // refuse a rule whose history was just created.
    defTable.fieldByName(kHistory).setValue(resolveNewHistory(tx, m_newText));
    defTable.fieldByName(kHistoryText).setValue(m_newText);
  }

  // 4: at least one account.
  for (const QString& name : {kDebit, kCredit}) {
    TField& f = defTable.fieldByName(name);
    if (f.isNull()) f.setValue(0);
  }
  // One side may stay empty: 10/0 and 0/20 are accepted, and only 0/0 is refused.
  if (account(Side::Debit) == 0 && account(Side::Credit) == 0) {
    defTable.AddError(QStringLiteral("Você precisa informar pelo menos uma CONTA !!! "), nullptr,
                      RecordErrorKind::General, false);
    return;
  }

  // 5: a history.
  if (historyId() <= 0) {
    defTable.AddError(QStringLiteral("Você precisa informar o HISTÓRICO !!! "), nullptr,
                      RecordErrorKind::General, false);
    return;
  }
}

// --- Writing ---------------------------------------------------------------------------------------------

// The rule is found by every value it was read with: a rule that another
// user changed or deleted in the meantime is not overwritten.
void AutomatizacaoLancamentosEditor::UpdateRecordInDatabase() {
  db::Transaction& tx = saveTransaction();
  db::Statement s(connection(), tx,
                  QStringLiteral("update CONTRA_PARTIDA set ID_PLANO_DEBITO = :D, ID_PLANO_CREDITO = :C, "
                                 "ID_HISTORICO = :H where ID_EMPRESA = :OE and ID_PLANO_DEBITO = :OD "
                                 "and ID_PLANO_CREDITO = :OC and ID_HISTORICO = :OH"));
  // The new values come from the current fields and the row is found by the OLD_ ones, so both
  // accounts and the history may change in one update.
  s.setParam(QStringLiteral("D"), account(Side::Debit));
  s.setParam(QStringLiteral("C"), account(Side::Credit));
  s.setParam(QStringLiteral("H"), historyId());
  s.setParam(QStringLiteral("OE"), intOf(defTable.fieldByName(kOldEmpresa)));
  s.setParam(QStringLiteral("OD"), intOf(defTable.fieldByName(kOldDebit)));
  s.setParam(QStringLiteral("OC"), intOf(defTable.fieldByName(kOldCredit)));
  s.setParam(QStringLiteral("OH"), intOf(defTable.fieldByName(kOldHistory)));
  s.execute(tx);
  // No row matched means that the stored rule no longer has the values it was read with. The error
  // is raised before the log call, so no audit entry is made for a change that did not happen.
  if (s.affectedRows() == 0) RaiseSysDatabaseError(kNotFound);
  LogDataSet(opUpdate);
}

// Matches the row by the current fields, since the OLD_ fields are filled only when an edit
// begins. A rule that another user changed in the meantime matches nothing and is reported as not
// found.
void AutomatizacaoLancamentosEditor::DeleteRecordInDatabase() {
  db::Transaction& tx = saveTransaction();
  db::Statement s(connection(), tx,
                  QStringLiteral("delete from CONTRA_PARTIDA where ID_EMPRESA = :E and ID_PLANO_DEBITO = :D "
                                 "and ID_PLANO_CREDITO = :C and ID_HISTORICO = :H"));
  s.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
  s.setParam(QStringLiteral("D"), account(Side::Debit));
  s.setParam(QStringLiteral("C"), account(Side::Credit));
  s.setParam(QStringLiteral("H"), historyId());
  s.execute(tx);
  if (s.affectedRows() == 0) RaiseSysDatabaseError(kNotFound);
  // Logged on success only, and while the table still holds the values of the deleted rule.
  LogDataSet(opDelete);
}

} // namespace ld::masterdata
