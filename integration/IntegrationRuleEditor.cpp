/*
 * Edits the rules that tie fiscal documents, tax apurations, services and payroll events to a
 * debit and a credit account. Field changes arrive in fieldChanged, which normalises codes and,
 * for a new fiscal code, runs or postpones the detail step. That step looks at the code's other
 * rules and records in m_details and m_detailsFree which detail columns apply. Saving runs a
 * postponed step first; defTableBeforePost then normalises, validates and looks for duplicates
 * using that same state. m_quiet keeps the editor's own writes from setting off fieldChanged
 * again.
 */
#include "integration/IntegrationRuleEditor.h"

#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

#include <utility>

namespace ld::integration {

using namespace ld::fw;

namespace {

const QString kTable = QStringLiteral("INTEGRACAO");
const QString kEmpresa = QStringLiteral("ID_EMPRESA");
const QString kId = QStringLiteral("ID_INTEGRACAO");
const QString kDescricao = QStringLiteral("IN_DESCRICAO");
const QString kSistema = QStringLiteral("IN_SISTEMA");
const QString kCondicao = QStringLiteral("IN_CONDICAO");
const QString kDebit = QStringLiteral("ID_PLANO_DEBITO");
const QString kCredit = QStringLiteral("ID_PLANO_CREDITO");
const QString kDebitGrade = QStringLiteral("IN_GRAU_DEBITO");
const QString kCreditGrade = QStringLiteral("IN_GRAU_CREDITO");
const QString kHistorico = QStringLiteral("IN_HISTORICO");
const QString kHistoricoFixo = QStringLiteral("IN_HISTORICO_FIXO");
const QString kTipo = QStringLiteral("IN_TIPO");
const QString kDetalhamento = QStringLiteral("IN_DETALHAMENTO");
// Placeholder for "no fiscal code yet": new rules start with it, and ValidateRule refuses it on a
// document rule.
const QString kNoCode = QStringLiteral("0000");

// These numbered columns change meaning with the rule's system. IN_CONDICAO_6, for example, is the
// import type of a fiscal rule (system "0") but a branch code of a payroll rule (system "2"), so
// test the system before reading one.
QString cond(int n) {
  return QStringLiteral("IN_CONDICAO_%1").arg(n);
}

QString text(const RuleValues& r, const QString& column) {
  const db::Value v = r.value(column);
  return v.isNull() ? QString() : v.toString();
}
bool blank(const RuleValues& r, const QString& column) {
  return text(r, column).trimmed().isEmpty();
}
// Null counts as 0, and 0 stands for "no account on this side" throughout the checks.
int number(const RuleValues& r, const QString& column) {
  const db::Value v = r.value(column);
  return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

const QString kAccountsMessage = QStringLiteral("Você precisa lançar as configurações corretamente !!!");
const QString kDuplicate = QStringLiteral("Configuração já existente !!! ");
const QString kEditWarning = QStringLiteral("Para editar utilize Ctrl+D ou clique no botão Editar !!!");

} // namespace

// --- The checks ---------------------------------------------------------------------------------

DetailControls DetailControls::of(const RuleValues& firstRule) {
  // A detail is in use for a fiscal code when the code's first rule has a value there. If that
  // rule holds only IN_DETALHAMENTO and IN_CONDICAO_4, the result is true, false, false, true.
  // Only null counts as unused; blank text would switch the control on.
  return {!firstRule.value(kDetalhamento).isNull(), !firstRule.value(cond(2)).isNull(),
          !firstRule.value(cond(3)).isNull(), !firstRule.value(cond(4)).isNull()};
}

// Reads nothing but its arguments and returns at most two errors: one about the accounts and one
// about the details of the rule's kind. Systems other than "0" and "2" get the account check
// alone, and so does fiscal import type "3".
QList<RuleError> ValidateRule(const RuleValues& rule, int lastGrade, bool detailsFree,
                              const DetailControls& enabled) {
  QList<RuleError> errors;
  const QString sistema = text(rule, kSistema).trimmed();
  const QString importType = text(rule, cond(6)).trimmed();
  const int debit = number(rule, kDebit);
  const int credit = number(rule, kCredit);
  const bool fiscal = sistema == QLatin1String("0");

  // The accounts: at least one, both on fiscal documents and apurations,
  // and of the last two grades.
  const QString belowGrade = QString::number(lastGrade - 1);
  // Services and services taken may have one side only.
  const bool oneSideAllowed = !fiscal || importType == QLatin1String("2") || importType == QLatin1String("3");
  // Fiscal documents and apurations need both sides; other rules need at least one. Grades are
  // compared as text, which works for the one-character grade columns. With lastGrade 5,
  // belowGrade is "4": grades 4 and 5 pass, grade 3 fails, and the message asks for a grade above
  // 3. A side whose account is 0 is not graded.
  if ((debit == 0 && credit == 0) || (!oneSideAllowed && (debit == 0 || credit == 0))) {
    errors.append({kAccountsMessage, {}});
  } else if ((credit > 0 && text(rule, kCreditGrade) < belowGrade) ||
             (debit > 0 && text(rule, kDebitGrade) < belowGrade)) {
    errors.append(
        {QStringLiteral("Você precisa lançar contas de grau superior a \" %1 \" !!! ").arg(lastGrade - 2),
         {}});
  }

  const QString codeControl = QStringLiteral("cboCodigoFiscal");
  if (fiscal) {
    if (importType == QLatin1String("0")) {
      bool ok = !blank(rule, kCondicao) && !blank(rule, kTipo) && text(rule, kCondicao).trimmed() != kNoCode;
      // While the details are free, no other rule of the code has set a pattern, so blank details
      // are accepted. Otherwise each of these three columns must be filled if its control is
      // enabled.
      if (ok && !detailsFree) {
        ok = !(enabled.detalhamento && blank(rule, kDetalhamento)) &&
             !(enabled.tipoImposto && blank(rule, cond(2))) && !(enabled.especie && blank(rule, cond(3)));
      }
      if (!ok)
        errors.append(
            {QStringLiteral("Informe os dados corretamente para os Lançamentos Fiscais !!! "), codeControl});
    } else if (importType == QLatin1String("1")) {
      if (blank(rule, cond(2)) || blank(rule, kDetalhamento) || blank(rule, cond(5)))
        errors.append(
            {QStringLiteral("Informe os dados corretamente para Apuração Fiscal !!! "), codeControl});
    } else if (importType == QLatin1String("2")) {
      if (blank(rule, cond(2)))
        errors.append({QStringLiteral("Informe os dados corretamente para os lançamentos de Serviços !!! "),
                       codeControl});
    }
  } else if (sistema == QLatin1String("2")) {
    // Payroll is stricter than the common account check: a used side must be of the last grade
    // itself. With lastGrade 5, an account of grade 4 passes above and is refused here.
    const QString grade = QString::number(lastGrade);
    if ((debit > 0 && text(rule, kDebitGrade).trimmed() != grade) ||
        (credit > 0 && text(rule, kCreditGrade).trimmed() != grade)) {
      errors.append({QStringLiteral("Você está lançando contas de grau menor que %1 !!! ").arg(lastGrade),
                     QStringLiteral("DBEdit1")});
    } else if (rule.value(cond(7)).isNull()) {
      // Testing for null is enough, because fieldChanged sends edits of this column through
      // ZeroFillCode, which turns blank text into null.
      errors.append(
          {QStringLiteral("Você precisa informar o código do evento !!! "), QStringLiteral("DBEdit1")});
    } else if (rule.value(cond(8)).isNull()) {
      errors.append(
          {QStringLiteral("Você precisa informar o código do departamento !!! "), QStringLiteral("DBEdit6")});
    }
  }
  return errors;
}

// Pads to five digits, so "12" becomes "00012". Blank text becomes null rather than "00000", which
// keeps "not given" apart from a real code. Text longer than five characters is not cut.
db::Value ZeroFillCode(const db::Value& typed) {
  const QString t = typed.isNull() ? QString() : typed.toString();
  if (t.trimmed().isEmpty()) return {};
  return t.rightJustified(5, QLatin1Char('0'));
}

// Unlike ZeroFillCode this gives a code for every input: " 7 " becomes "00007", while blank or
// non-numeric text becomes "00000". Going through a number also drops surplus zeros, so "000012"
// becomes "00012".
QString PayrollCodeText(const QString& typed) {
  bool ok = false;
  const int n = typed.trimmed().toInt(&ok);
  return QString::number(ok ? n : 0).rightJustified(5, QLatin1Char('0'));
}

QString IntegrationHistoryHint() {
  return QStringLiteral("{MAnt} : Mês/Ano anterior do lançamento\r"
                        "{MAtu} : Mês/Ano atual do lançamento\r"
                        "{UD} : Conta para débito\r"
                        "{UC} : Conta para crédito\r"
                        "@ : Parar o cursor na posição indicada\r"
                        "{NF}: para número da nota fiscal");
}

// --- The editor ---------------------------------------------------------------------------------

IntegrationRuleEditor::IntegrationRuleEditor(TsysDataModules& modules, TsysControl& session,
                                             MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  defTable.TableName = kTable;
  defTable.MultiEmpresa = true;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_INTEGRACAO");

  auto& fields = defTable.fields();
  fields.add(kEmpresa, TFieldType::Integer).setVisible(false);
  fields.add(kId, TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  fields.add(kDescricao, TFieldType::String, 40).setDisplayLabel(QStringLiteral("Descrição da Configuração"));
  fields.add(kSistema, TFieldType::String, 1).setDisplayLabel(QStringLiteral("Sist. Exportador"));
  fields.add(kCondicao, TFieldType::String, 20).setDisplayLabel(QStringLiteral("Cód. Fiscal"));
  fields.add(kDebit, TFieldType::Integer).setDisplayLabel(QStringLiteral("Conta Débito"));
  fields.add(kCredit, TFieldType::Integer).setDisplayLabel(QStringLiteral("Conta Crédito"));
  fields.add(kDebitGrade, TFieldType::String, 1).setDisplayLabel(QStringLiteral("Grau Débito"));
  fields.add(kCreditGrade, TFieldType::String, 1).setDisplayLabel(QStringLiteral("Grau Crédito"));
  fields.add(kHistorico, TFieldType::String, 100).setDisplayLabel(QStringLiteral("Histórico"));
  fields.add(kHistoricoFixo, TFieldType::String, 100).setVisible(false);
  fields.add(kTipo, TFieldType::String, 1).setDisplayLabel(QStringLiteral("Pagamento"));
  fields.add(kDetalhamento, TFieldType::String, 5).setDisplayLabel(QStringLiteral("Detalhamento"));
  // These columns are hidden from the grid but still belong to the record: currentRule hands them
  // to ValidateRule, and isDuplicate compares several of them.
  for (int n = 2; n <= 10; ++n)
    fields.add(cond(n), TFieldType::String, 20).setVisible(false);

  defTable.Commands.add(kId, {voKey, voCheckDuplic, voOnlyInsert, voDisplayAuto, voMultiEmpresa}, kTable);
  defTable.Commands.add(kDescricao, {voCheckDuplic, voNotEmpty, voDisplayAuto, voDuplicate, voMultiEmpresa},
                        kTable);
  defTable.Commands.add(kSistema, {voNotEmpty, voDisplayAuto, voDuplicate, voMultiEmpresa}, kTable);
  // The accounts carry no voNotEmpty, since whether a side may be left out depends on the kind of
  // rule. ValidateRule decides that.
  defTable.Commands.add(kDebit, {voDisplayAuto, voMultiEmpresa}, kTable);
  defTable.Commands.add(kCredit, {voDisplayAuto, voMultiEmpresa}, kTable);
  defTable.Commands.add(kTipo, {voNotEmpty, voMultiEmpresa}, kTable);
  defTable.Commands.add(kHistorico, {voNotEmpty, voDuplicate, voMultiEmpresa}, kTable);
  defTable.Displays = {kId.toLower(), kDescricao.toLower(), kCondicao.toLower(), kDebit.toLower(),
                       kCredit.toLower()};

  // Connected last, because the handler looks columns up by index and name and needs the complete
  // field list.
  connect(&defTable, &TDataSet::fieldChanged, this, &IntegrationRuleEditor::fieldChanged);
}

// --- Settings and lists -----------------------------------------------------------------------

void IntegrationRuleEditor::readFiscalCodes(db::Transaction& tx) {
  // Runs in the caller's transaction and collects the codes of the working company's document
  // rules only. The result goes into m_fiscalCodes after the last row, so a query that fails
  // midway leaves the previous list in place.
  db::Statement s(connection(), tx,
                  QStringLiteral("select distinct IN_CONDICAO from INTEGRACAO where ID_EMPRESA = :E "
                                 "and IN_SISTEMA = '0' and IN_CONDICAO_6 = '0' order by IN_CONDICAO"));
  s.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
  s.open(tx);
  QStringList codes;
  while (s.fetch())
    if (!s.value(0).isNull()) codes << s.value(0).toString().trimmed();
  s.close();
  m_fiscalCodes = codes;
}

bool IntegrationRuleEditor::RefreshLists() {
  // The grade count, search mode and accounts are taken over only after both reads have succeeded
  // and the transaction has ended. A failure therefore cannot pair a new account list with an old
  // m_lastGrau, which gradeOf and ValidateRule depend on.
  const bool done = guard([this] {
    masterdata::CompanyAccountList list =
        masterdata::ReadCompanyAccountList(modules(), static_cast<int>(session().Empresa));
    {
      db::TransactionGuard tx(connection());
      readFiscalCodes(*tx);
      tx.commit();
    }
    m_lastGrau = list.grades;
    m_searchByCode = list.searchByCode;
    m_accounts = std::move(list.accounts);
  });
  // Sent whatever guard returned, so listeners must cope with lists that have not changed.
  emit listsChanged();
  return done;
}

// The smaller refresh used after a save: a saved rule can add or remove a fiscal code but does not
// alter the account list, which is not read again.
bool IntegrationRuleEditor::RefreshFiscalCodes() {
  const bool done = guard([this] {
    db::TransactionGuard tx(connection());
    readFiscalCodes(*tx);
    tx.commit();
  });
  emit listsChanged();
  return done;
}

// --- Accounts -----------------------------------------------------------------------------------

std::optional<QString> IntegrationRuleEditor::gradeOf(db::Transaction& tx, int id) {
  // Ids of 0 or less mean that no account is chosen, so the lookup is skipped and the caller gets
  // no grade.
  if (id <= 0) return std::nullopt;
  db::StoredProc sp(connection(), QStringLiteral("SP_LOCATE_PLANO"));
  masterdata::AccountingLib lib(modules(), m_lastGrau);
  if (!lib.LocateAccount(sp, tx, id, QString(), QString(), QStringLiteral("C"), QString()))
    return std::nullopt;
  // LocateAccount leaves its result in the procedure object, so the grade can be read only after a
  // successful call and while sp still exists.
  return sp.value(QStringLiteral("RPL_GRAU")).toString().trimmed();
}

// Looks the account up first and writes only when it was found, so an unknown id leaves the record
// alone. The result tells whether the account exists: it is true even when the table is not being
// edited and nothing was written.
bool IntegrationRuleEditor::ChooseAccount(Side side, int id) {
  std::optional<QString> grade;
  const bool done = guard([this, id, &grade] {
    db::TransactionGuard tx(connection());
    grade = gradeOf(*tx, id);
    tx.commit();
  });
  if (!done || !grade) return false;
  if (defTable.isEditing()) {
    // Id and grade are written as a pair, because ValidateRule judges the account by the grade
    // held in the record and does not look it up.
    defTable.fieldByName(side == Side::Debit ? kDebit : kCredit).setValue(id);
    defTable.fieldByName(side == Side::Debit ? kDebitGrade : kCreditGrade).setValue(*grade);
  }
  return true;
}

// Puts the side back to the values a new rule starts with, 0 and grade "0". Zero is used instead
// of null so that the duplicate query matches stored rules that lack this side.
void IntegrationRuleEditor::ClearAccount(Side side) {
  if (!defTable.isEditing()) return;
  defTable.fieldByName(side == Side::Debit ? kDebit : kCredit).setValue(0);
  defTable.fieldByName(side == Side::Debit ? kDebitGrade : kCreditGrade).setValue(QStringLiteral("0"));
}

int IntegrationRuleEditor::account(Side side) const {
  const db::Value v = value(side == Side::Debit ? kDebit : kCredit);
  return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

// --- Fields -------------------------------------------------------------------------------------

db::Value IntegrationRuleEditor::value(const QString& field) const {
  // A record being inserted counts even when the table is otherwise empty; without that test its
  // fields would read as null.
  if (!defTable.isActive() || (defTable.isEmpty() && !defTable.isEditing())) return {};
  return defTable.fieldByName(field).value();
}

// Unlike writeQuiet, this lets fieldChanged react, so a value set here is normalised and a new
// fiscal code starts the detail step.
bool IntegrationRuleEditor::setValue(const QString& field, const db::Value& v) {
  if (!defTable.isEditing()) return false;
  return guard([this, &field, &v] { defTable.fieldByName(field).setValue(v); });
}

void IntegrationRuleEditor::writeQuiet(const QString& field, const db::Value& v) {
  // The earlier state is put back rather than plain false, so a call made inside a quiet block
  // does not end that block. The catch branch does the same, since a flag left on would switch off
  // all later normalisation.
  const bool quiet = std::exchange(m_quiet, true);
  try {
    defTable.fieldByName(field).setValue(v);
  } catch (...) {
    m_quiet = quiet;
    throw;
  }
  m_quiet = quiet;
}

// The field normalisation, and step D when the fiscal code changes. Each
// rewrite runs with the handler detached, so it does not trigger itself.
void IntegrationRuleEditor::fieldChanged(int index) {
  // Loading records and the editor's own writes are not user input; reacting to them would rewrite
  // stored values or start the detail step for no reason.
  if (m_quiet || index < 0 || !defTable.isEditing() || defTable.LoadingRecords) return;
  const QString name = defTable.fields().at(index).fieldName().toUpper();
  const db::Value v = defTable.fields().at(index).value();
  if (name == kDetalhamento || name == cond(7) || name == cond(8)) {
    const db::Value filled = ZeroFillCode(v);
    // Writes only on a real difference: "12" is replaced by "00012", while "00012" is left as it
    // is.
    if (filled.isNull() != v.isNull() || (!v.isNull() && filled.toString() != v.toString()))
      writeQuiet(name, filled);
  } else if (name == cond(3) || name == cond(4)) {
    // Blank text must become null here, because DetailControls::of takes any non-null value as a
    // detail in use and would enable the control for other rules of the code.
    if (!v.isNull() && v.toString().trimmed().isEmpty()) writeQuiet(name, db::Value());
  } else if (name == kSistema) {
    if (!v.isNull() && v.toString().trimmed() == QLatin1String("0")) ResetFiscalChoices();
  } else if (name == kCondicao) {
    // The detail step queries the database and may clear columns. When confirmation is asked for,
    // a change of code only marks the step as waiting, and ConfirmFiscalCode runs it once the code
    // is complete.
    if (m_detailStepOnConfirm)
      m_detailStepWaiting = true;
    else
      RunDetailStep();
  }
}

// The payroll branches share their columns with the fiscal import type and
// apuration value. A rule turned back to fiscal takes the defaults there
// when they hold a branch: the page shown is the documents page, and a
// rule of an unknown import type would pass every check and never import.
void IntegrationRuleEditor::ResetFiscalChoices() {
  const std::pair<QString, QStringList> columns[] = {
      {cond(6), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
      {cond(5), {QStringLiteral("0"), QStringLiteral("1")}}};
  // A payroll branch such as "00012" in IN_CONDICAO_6 is not a known import type and becomes "0";
  // a value such as "2" is known and stays. The writes are quiet, so they do not run the field
  // handler again.
  for (const auto& [column, known] : columns)
    if (!known.contains(defTable.fieldByName(column).asString().trimmed()))
      writeQuiet(column, QStringLiteral("0"));
}

void IntegrationRuleEditor::ConfirmFiscalCode() {
  // The mark is cleared before the step runs, so confirming the same code twice does the work
  // once.
  if (!std::exchange(m_detailStepWaiting, false)) return;
  RunDetailStep();
}

// A payroll rule's branches and cost centre as leaving their edits writes
// them, so that "0" and "00000" are the same branch to the duplicate test.
void IntegrationRuleEditor::NormalizePayrollCodes() {
  // The test for payroll is essential: a fiscal rule keeps its import type in IN_CONDICAO_6, and
  // padding "0" to "00000" would stop it from matching any import type.
  if (defTable.fieldByName(kSistema).asString().trimmed() != QLatin1String("2")) return;
  for (const QString& field : {cond(6), cond(4), cond(5)})
    PayrollCodeLeft(field);
}

// A null or blank field becomes "00000", so a branch left empty and one typed as 0 are stored
// alike.
void IntegrationRuleEditor::PayrollCodeLeft(const QString& field) {
  if (!defTable.isEditing()) return;
  const db::Value v = defTable.fieldByName(field).value();
  writeQuiet(field, PayrollCodeText(v.isNull() ? QString() : v.toString()));
}

// --- Edit rule --------------------------------------------------------------------------------------

bool IntegrationRuleEditor::acEditExecute() {
  // EditRecord accepts an edit only while this flag is set, and takes it down itself. Clearing it
  // again afterwards covers the case where acEdit returns without getting that far; a leftover
  // flag would let mere typing start the next edit.
  m_editRequested = true;
  const bool done = acEdit();
  m_editRequested = false;
  return done;
}

void IntegrationRuleEditor::EditRecord() {
  if (defTable.state() != TDataSetState::Browse || defTable.isEmpty()) return;
  const bool requested = std::exchange(m_editRequested, false);
  if (!requested) {
    // Typing into a control does not start an edit here.
    ShowWarningMessage(presenter(), kEditWarning);
    // The abort ends the operation that asked for the edit, so the typed change does not reach the
    // record.
    throw EAbort();
  }
  RecordEditor::EditRecord();
  // The inherited call may leave the table in another state, and the writes below need a record in
  // edit.
  if (defTable.state() != TDataSetState::Edit) return;
  // Older rules may hold null accounts or grades. They are filled with the same zeros a new rule
  // gets, quietly, because this is not a change made by the user.
  const bool quiet = std::exchange(m_quiet, true);
  for (const QString& name : {kDebit, kCredit})
    if (defTable.fieldByName(name).isNull()) defTable.fieldByName(name).setValue(0);
  for (const QString& name : {kDebitGrade, kCreditGrade})
    if (defTable.fieldByName(name).isNull()) defTable.fieldByName(name).setValue(QStringLiteral("0"));
  m_quiet = quiet;
  // Needed although the code has not changed: m_details may still describe another record, and
  // both the checks and isDuplicate rely on it for this one.
  RunDetailStep();
}

// --- Step D ---------------------------------------------------------------------------------------

void IntegrationRuleEditor::setDetails(const DetailControls& controls) {
  // Listeners are told only of a real change, so running the step again with the same outcome does
  // not refresh the controls.
  if (controls == m_details) return;
  m_details = controls;
  emit detailControlsChanged();
}

// Decides which detail columns the current fiscal code uses. The first rule of the code, by id,
// sets the pattern when the code has rules besides the edited one; otherwise everything stays
// enabled and optional. If that first rule has only IN_DETALHAMENTO, the other three columns are
// disabled and emptied here.
void IntegrationRuleEditor::RunDetailStep() {
  m_detailStepWaiting = false;
  if (!defTable.isEditing()) return;
  const db::Value sistema = defTable.fieldByName(kSistema).value();
  if (sistema.isNull()) {
    writeQuiet(kCondicao, kNoCode);
    return;
  }
  if (sistema.toString().trimmed() != QLatin1String("0")) return;
  // The starting point is everything enabled and nothing required. It stands for import types
  // other than "0" and for a code with no other rule.
  setDetails(DetailControls::all());
  m_detailsFree = true;
  const db::Value importType = defTable.fieldByName(cond(6)).value();
  if (importType.isNull() || importType.toString().trimmed() != QLatin1String("0")) return;

  const bool inserting = defTable.state() == TDataSetState::Insert;
  // The other rules of the code: the record being edited, which may be
  // among them, does not count (it may just have been moved to the code).
  const qint64 own = inserting ? 0 : defTable.fieldByName(kId).asInteger();
  std::optional<RuleValues> first;
  int others = 0;
  guard([&] {
    db::TransactionGuard tx(connection());
    db::Statement s(
        connection(), *tx,
        QStringLiteral("select IN_DETALHAMENTO, IN_CONDICAO_2, IN_CONDICAO_3, IN_CONDICAO_4, ID_INTEGRACAO "
                       "from INTEGRACAO where ID_EMPRESA = :E and IN_SISTEMA = '0' "
                       "and IN_CONDICAO_6 = '0' and IN_CONDICAO = :C order by ID_INTEGRACAO"));
    s.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
    s.setParam(QStringLiteral("C"), defTable.fieldByName(kCondicao).value());
    s.open(*tx);
    // Rows come in order of id, so the first one fetched supplies the pattern. With rules 4 and 9
    // on the code, editing 9 gives one other rule and the pattern of rule 4.
    while (s.fetch()) {
      if (!first)
        first = RuleValues{
            {kDetalhamento, s.value(0)}, {cond(2), s.value(1)}, {cond(3), s.value(2)}, {cond(4), s.value(3)}};
      if (inserting || s.value(4).toInt() != own) ++others;
    }
    s.close();
    tx.commit();
  });
  if (others == 0 || !first) return;
  const DetailControls controls = DetailControls::of(*first);
  setDetails(controls);
  // Every column whose control is now disabled is cleared: a value left
  // there would make the import look for it.
  const std::pair<bool, QString> columns[] = {{controls.detalhamento, kDetalhamento},
                                              {controls.tipoImposto, cond(2)},
                                              {controls.especie, cond(3)},
                                              {controls.serie, cond(4)}};
  for (const auto& column : columns)
    if (!column.first && !defTable.fieldByName(column.second).isNull())
      writeQuiet(column.second, db::Value());
  // From here the code has a set pattern, so ValidateRule requires the enabled details it checks
  // to be filled.
  m_detailsFree = false;
}

// Limited to a document rule with a code, viewed and not edited: the import type must be "0",
// since other fiscal kinds and payroll use these columns differently.
bool IntegrationRuleEditor::canOpenCodeGrid() const {
  if (defTable.state() != TDataSetState::Browse || defTable.isEmpty()) return false;
  return value(kSistema).toString().trimmed() == QLatin1String("0") &&
         value(cond(6)).toString().trimmed() == QLatin1String("0") && !value(kCondicao).isNull();
}

// --- The record's life ------------------------------------------------------------------------------

void IntegrationRuleEditor::defTableAfterInsert() {
  RecordEditor::defTableAfterInsert();
  // The defaults include the system and the fiscal code, whose changes would normally reset the
  // fiscal choices and run the detail step, with a query, on a half-filled record.
  const bool quiet = std::exchange(m_quiet, true);
  const std::pair<QString, db::Value> defaults[] = {{kSistema, QStringLiteral("0")},
                                                    {kTipo, QStringLiteral("0")},
                                                    {cond(5), QStringLiteral("0")},
                                                    {cond(6), QStringLiteral("0")},
                                                    {cond(9), QStringLiteral("N")},
                                                    {kDebit, 0},
                                                    {kCredit, 0},
                                                    {kDebitGrade, QStringLiteral("0")},
                                                    {kCreditGrade, QStringLiteral("0")},
                                                    {kCondicao, kNoCode}};
  for (const auto& d : defaults)
    defTable.fieldByName(d.first).setValue(d.second);
  m_quiet = quiet;
  // Filling in defaults is not a user's change, so the new record starts as unmodified.
  defTable.Modified = false;
  setDetails(DetailControls{});
  m_detailsFree = false;
  m_detailStepWaiting = false;
}

void IntegrationRuleEditor::AfterCancelDetails() {
  m_detailsFree = false;
  // A step still waiting belongs to the cancelled input; left set, the next confirmation would run
  // it against another record.
  m_detailStepWaiting = false;
}

void IntegrationRuleEditor::SaveRecord() {
  // A code typed and saved at once (Ctrl+S, a toolbar button that takes no
  // focus) was never confirmed: its detail step runs before the checks.
  ConfirmFiscalCode();
  // The inherited save must come before m_detailsFree is cleared, because defTableBeforePost
  // passes that flag to ValidateRule. If the save throws, the flag is kept for the next try.
  RecordEditor::SaveRecord();
  m_detailsFree = false;
  RefreshFiscalCodes();
}

// Keys are upper case because ValidateRule looks values up by the upper-case column constants.
RuleValues IntegrationRuleEditor::currentRule() const {
  RuleValues r;
  for (int i = 0; i < defTable.fields().count(); ++i)
    r.insert(defTable.fields().at(i).fieldName().toUpper(), defTable.fields().at(i).value());
  return r;
}

// Values are put into their final form before anything is checked: null accounts become 0 and
// payroll codes get five digits. The checks and the duplicate query then see what will be stored.
void IntegrationRuleEditor::defTableBeforePost() {
  RecordEditor::defTableBeforePost();
  for (const QString& name : {kDebit, kCredit})
    if (defTable.fieldByName(name).isNull()) defTable.fieldByName(name).setValue(0);
  NormalizePayrollCodes();

  for (const RuleError& e : ValidateRule(currentRule(), m_lastGrau, m_detailsFree, m_details))
    defTable.AddError(e.message, m_controls.value(e.control), RecordErrorKind::General, false);

  // The remaining queries run in the transaction of the save itself, so they see the same data as
  // the write that follows.
  db::Transaction& tx = saveTransaction();
  if (isDuplicate(tx)) defTable.AddError(kDuplicate, nullptr, RecordErrorKind::General, false);
  refreshGrades(tx);
}

// The company's rules with the same accounts and conditions. Values are
// compared as equal also when both are null, and the columns come from the
// program's own list.
bool IntegrationRuleEditor::isDuplicate(db::Transaction& tx) {
  const QString sistema = defTable.fieldByName(kSistema).asString().trimmed();
  const QString importType = defTable.fieldByName(cond(6)).asString().trimmed();
  // Builds the columns that make two rules the same, depending on their kind. A document rule with
  // only IN_DETALHAMENTO and IN_CONDICAO_4 enabled compares eight columns, bound as P1 to P8, with
  // the company as P0. Disabled details are left out.
  QStringList columns{kDebit, kCredit, kSistema};
  if (sistema == QLatin1String("0")) {
    columns << cond(6);
    if (importType == QLatin1String("0")) {
      columns << kCondicao << kTipo;
      if (m_details.detalhamento) columns << kDetalhamento;
      if (m_details.tipoImposto) columns << cond(2);
      if (m_details.especie) columns << cond(3);
      if (m_details.serie) columns << cond(4);
    } else if (importType == QLatin1String("1")) {
      columns << cond(2) << kDetalhamento << cond(5);
    } else if (importType == QLatin1String("2") || importType == QLatin1String("3")) {
      columns << cond(2) << kTipo;
    } else {
      return false;
    }
  } else if (sistema == QLatin1String("2")) {
    // The payroll import posts every matching rule: a copy would post the
    // event twice.
    columns << cond(7) << cond(8) << cond(6) << cond(5) << cond(4) << cond(10);
  } else {
    return false;
  }
  QString sql = QStringLiteral("select ID_INTEGRACAO from INTEGRACAO where ID_EMPRESA = :P0");
  for (int i = 0; i < columns.size(); ++i)
    sql += QStringLiteral(" and %1 is not distinct from :P%2").arg(columns[i]).arg(i + 1);
  db::Statement s(connection(), tx, sql);
  s.setParam(QStringLiteral("P0"), static_cast<int>(session().Empresa));
  for (int i = 0; i < columns.size(); ++i) {
    db::Value v = defTable.fieldByName(columns[i]).value();
    // Text is trimmed so that surrounding spaces do not hide a duplicate. Numbers and nulls are
    // passed on unchanged, keeping their type.
    if (!v.isNull() && std::holds_alternative<QString>(v.variant())) v = v.toString().trimmed();
    s.setParam(QStringLiteral("P%1").arg(i + 1), v);
  }
  s.open(tx);
  QList<qint64> ids;
  while (s.fetch())
    ids << s.value(0).toInt();
  s.close();
  // A new rule is a duplicate as soon as one row matches. An edited rule may find its own stored
  // row: for rule 7, a result of 7 alone is fine, while 9 alone or 7 and 9 together mean a
  // duplicate.
  if (defTable.state() == TDataSetState::Insert) return !ids.isEmpty();
  const qint64 own = defTable.fieldByName(kId).asInteger();
  return ids.size() >= 2 || (ids.size() == 1 && ids.first() != own);
}

void IntegrationRuleEditor::refreshGrades(db::Transaction& tx) {
  const std::pair<QString, QString> sides[] = {{kDebit, kDebitGrade}, {kCredit, kCreditGrade}};
  for (const auto& side : sides) {
    db::Statement s(
        connection(), tx,
        QStringLiteral("select PL_GRAU from PLANO_CONTA where ID_EMPRESA = :E and ID_PLANO = :P"));
    s.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
    s.setParam(QStringLiteral("P"), defTable.fieldByName(side.first).value());
    s.open(tx);
    // The grade in the record is a copy of the one in the chart of accounts and is renewed on
    // every post. A side for which no account row is found keeps the grade it has.
    if (s.fetch()) writeQuiet(side.second, s.value(0).toString().trimmed());
    s.close();
  }
}

} // namespace ld::integration
