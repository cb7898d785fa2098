/*
 * Runs the chart-of-accounts screen, keeping a tree of accounts and a data set holding the
 * selected account in step through selectNode. An edit cuts the ordered code to its last segment;
 * the save rebuilds the full code, renumbers the descendants, writes the row, sends chosen changes
 * to the sub-accounts and stores the opening balances, all in the save's transaction. The typed
 * segment, the chosen propagations and a snapshot of the values pass between these steps as
 * members. prepare() has to come first, since it builds the tree from the company's switches and
 * grade count.
 */
#include "masterdata/PlanoContasEditor.h"

#include "framework/data/SqlBuilder.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AuditFields.h"
#include "masterdata/DepreciationSource.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

#include <algorithm>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

const QString kTable = QStringLiteral("PLANO_CONTA");
const QString kId = QStringLiteral("ID_PLANO");
const QString kName = QStringLiteral("PL_DESCRICAO");
const QString kCode = QStringLiteral("PL_COD_ORDEM");
const QString kParent = QStringLiteral("PL_COD_ORDEM_PARENTE");
// Holds the full code from before the edit, while PL_COD_ORDEM holds only the segment being typed.
// checkEditedAccount compares against it to decide whether to renumber.
const QString kCodeOld = QStringLiteral("PL_COD_ORDEM_OLD");
const QString kGrade = QStringLiteral("PL_GRAU");
const QString kSign = QStringLiteral("PL_SINAL");
const QString kType = QStringLiteral("PL_TIPO");
const QString kRate = QStringLiteral("PL_TAXA");
const QString kSource = QStringLiteral("ID_PLANO_DEPRECIACAO");
const QString kSourceName = QStringLiteral("PL_DESCRICAO_DEPRECIACAO");
const QString kNature = QStringLiteral("PL_COD_NATUREZA");
const QString kReferential = QStringLiteral("PL_COD_REFERENCIAL");
const QString kReferentialFcont = QStringLiteral("PL_COD_REFERENCIAL_FCONT");
const QString kBalance = QStringLiteral("PL_SALDO_ANTERIOR");
const QString kBalanceChanged = QStringLiteral("PL_ALTER_SALDO");
const QString kSignChanged = QStringLiteral("PL_ALTER_SINAL");
// "S" marks the save of a link or asset row: the account checks and the account's own update are
// skipped, and only the opening balances are written.
const QString kItemSave = QStringLiteral("PL_ALTER_ITEM");

// Used for the short lookups outside a save; checks made during a save run in saveTransaction()
// instead.
const db::TransactionOptions kReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true};

// The one value of PL_COD_REFERENCIAL remembered for the whole run.
QString& rememberedReferential() {
  // A function-local static, so all editors in the process share the value and it outlives each of
  // them.
  static QString value;
  return value;
}

// The fields whose change may reach the sub-accounts, in the order the
// questions come; the sign reuses the type's question.
struct PropagatedField {
  const char* field;
  const char* question;
};
// A field added here also needs its own branch in both lambdas of askPropagation, whose fallback
// is PL_COD_REFERENCIAL_FCONT, and an entry in the column list of propagate(), which ignores
// unlisted fields.
const PropagatedField kPropagated[] = {
    {"PL_COD_NATUREZA",
     "Prezado usuário, deseja que a alteração feita no Código da Natureza reflita para as subcontas?"},
    {"PL_COD_REFERENCIAL",
     "Prezado usuário, deseja que a alteração feita no Código Referencial reflita para as subcontas?"},
    {"PL_TIPO", "Prezado usuário, deseja que a alteração feita no campo Tipo reflita para as subcontas?"},
    {"PL_SINAL", "Prezado usuário, deseja que a alteração feita no campo Tipo reflita para as subcontas?"},
    {"PL_COD_REFERENCIAL_FCONT", "Prezado usuário, deseja que a alteração feita no campo Código Referencial "
                                 "FCont reflita para as subcontas?"},
};

// The audit text of a change sent to the sub-accounts.
AuditFields propagationAudit(const QString& field, const QString& code, qint64 rows) {
  AuditFields audit;
  audit.add(QStringLiteral("Campo"), field);
  audit.add(QStringLiteral("Conta"), code);
  audit.add(QStringLiteral("Subcontas"), QString::number(rows));
  return audit;
}

// At least one digit and nothing else: "07" passes, while an empty text, "1.2" and "-3" do not.
bool isWholeNumber(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  return digits.match(text).hasMatch();
}

} // namespace

QString PlanoContasEditor::lastReferentialCode() {
  return rememberedReferential();
}

PlanoContasEditor::PlanoContasEditor(TsysDataModules& modules, TsysControl& session,
                                     MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  // The fields are defined before the change handler is connected, because onFieldChanged finds
  // its field by index and name.
  defineFields();
  connect(&defTable, &TDataSet::fieldChanged, this, &PlanoContasEditor::onFieldChanged);
  defTable.afterEdit = [this](TDataSet&) { afterEditStarted(); };
  defTable.afterCancel = [this](TDataSet&) { afterCancelled(); };
}

PlanoContasEditor::~PlanoContasEditor() = default;

void PlanoContasEditor::defineFields() {
  defTable.TableName = kTable;
  defTable.MultiEmpresa = true;
  auto& f = defTable.fields();
  f.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  f.add(kId, TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  f.add(kName, TFieldType::String, 60).setDisplayLabel(QStringLiteral("Descrição"));
  f.add(kCode, TFieldType::String, 50).setDisplayLabel(QStringLiteral("Código Ordenado"));
  f.add(kParent, TFieldType::String, 40).setDisplayLabel(QStringLiteral("Conta Superior")).setVisible(false);
  f.add(kGrade, TFieldType::FixedChar, 1).setDisplayLabel(QStringLiteral("Grau"));
  f.add(kSign, TFieldType::FixedChar, 1).setDisplayLabel(QStringLiteral("Sinal"));
  f.add(kType, TFieldType::FixedChar, 1).setDisplayLabel(QStringLiteral("Tipo"));
  f.add(QStringLiteral("PL_DEPRECIACAO"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Depreciação"));
  f.add(kRate, TFieldType::BCD, 2).setDisplayLabel(QStringLiteral("Taxa"));
  f.add(QStringLiteral("PL_CORRECAO"), TFieldType::FixedChar, 1).setDisplayLabel(QStringLiteral("Corrigir"));
  f.add(kSource, TFieldType::Integer).setDisplayLabel(QStringLiteral("Conta Origem")).setVisible(false);
  f.add(QStringLiteral("ID_FISCAL"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Código no Fiscal"));
  f.add(QStringLiteral("ID_AUTOMACAO"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Código no Automação"));
  f.add(QStringLiteral("ID_ZODAD"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Código no Zodad"));
  f.add(QStringLiteral("PL_COD_PERSONALIZADO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Código Personalizado"));
  f.add(kNature, TFieldType::FixedChar, 2).setDisplayLabel(QStringLiteral("Natureza da Conta"));
  f.add(kReferential, TFieldType::String, 20).setDisplayLabel(QStringLiteral("Plano Referencial ECD"));
  f.add(kReferentialFcont, TFieldType::String, 20).setDisplayLabel(QStringLiteral("Plano Referencial FCont"));
  f.add(QStringLiteral("PL_COD_ANT_I157"), TFieldType::String, 40)
      .setDisplayLabel(QStringLiteral("Plano Contas Ant. I157"));
  f.add(QStringLiteral("ID_AGLUTINACAO_CONTA"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Aglutinação"))
      .setVisible(false);
  f.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  f.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);
  // Kept by the screen, never written by the generated statements.
  f.add(kSourceName, TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Conta Origem"))
      .setVisible(false)
      .setTag(-1);
  // The balance travels through the data set only to be shown and typed; saveOpeningBalances takes
  // it from here and stores it separately from the account row.
  f.add(kBalance, TFieldType::BCD, 3)
      .setDisplayLabel(QStringLiteral("Saldo Anterior"))
      .setVisible(false)
      .setTag(-1);
  f.add(kCodeOld, TFieldType::String, 50).setVisible(false).setTag(-1);
  f.add(kBalanceChanged, TFieldType::FixedChar, 1).setVisible(false).setTag(-1);
  f.add(kSignChanged, TFieldType::FixedChar, 1).setVisible(false).setTag(-1);
  f.add(kItemSave, TFieldType::FixedChar, 1).setVisible(false).setTag(-1);

  defTable.Commands.add(kId, {voKey, voDisplayAuto, voMultiEmpresa}, kTable);
  defTable.Commands.add(kName, {voNotEmpty, voDisplayAuto, voMultiEmpresa}, kTable);
  defTable.Commands.add(kSign, {voDisplayAuto, voDuplicate, voMultiEmpresa}, kTable);
  defTable.Commands.add(kNature, {voDuplicate, voMultiEmpresa}, kTable);
}

// --- Creation ------------------------------------------------------------------------------

void PlanoContasEditor::readSwitches() {
  // Everything read here depends on the session's current company, and the grade count decides how
  // the tree is built, so prepare() calls this before creating the tree.
  const int company = static_cast<int>(session().Empresa);
  m_switches = AccountTreeSwitches::read(connection(), company);
  db::TransactionGuard tx(connection(), kReadOnly);
  db::Statement q(connection(), *tx,
                  QStringLiteral("select PR_PESQ_CODIGO, PR_MASCARA_CODIGO, PR_GRAU from PROPRIEDADE_EMPRESA "
                                 "where ID_EMPRESA = :E"));
  q.setParam(QStringLiteral("E"), company);
  q.open(*tx);
  QString search;
  // Five grades apply when the company has no row, or when PR_GRAU is not a positive whole number:
  // "0" and "abc" both leave 5, while "4" gives 4.
  m_gradeCount = 5;
  if (q.fetch()) {
    search = q.value(0).toString().trimmed().toUpper();
    m_codeMask = q.value(1).toString().trimmed();
    bool ok = false;
    const int grades = q.value(2).toString().trimmed().toInt(&ok);
    if (ok && grades > 0) m_gradeCount = grades;
  }
  q.close();
  // "D" turns on both the check digit and the tab stop of the code edit; "S" turns on the tab stop
  // alone.
  m_checkDigitMode = search == QLatin1String("D");
  m_codeEditTabStop = search == QLatin1String("S") || m_checkDigitMode;

  db::Statement e(connection(), *tx,
                  QStringLiteral("select EM_EXERCICIO from EMPRESA where ID_EMPRESA = :E"));
  e.setParam(QStringLiteral("E"), company);
  e.open(*tx);
  // Without a company row the date stays invalid, and loadOpeningBalance then skips its query.
  m_exercise = e.fetch() ? e.value(0).toDate() : QDate();
}

bool PlanoContasEditor::prepare() {
  return guard([this] {
    readSwitches();
    // The head office is needed even without branch control: expandRule uses it as the default
    // branch and saveOpeningBalances passes it on.
    if (m_switches.headOfficeId <= 0) {
      ShowErrorMessage(presenter(), QStringLiteral("Você precisa informar uma matriz !!! "));
      throw EAbort();
    }
    m_tree = std::make_unique<AccountTreeModel>(connection(), static_cast<int>(session().Empresa),
                                                m_gradeCount, m_switches);
    // On by default, so that a user can open the last grades one node at a time; expandAll turns
    // it off for its own run.
    m_tree->setLinksAtLastGrade(true);
    m_tree->LoadTopAccounts();
    // The search grid's columns.
    defTable.Displays =
        QStringList{QStringLiteral("id_plano"), QStringLiteral("pl_descricao"), QStringLiteral("pl_grau"),
                    QStringLiteral("pl_sinal"), QStringLiteral("pl_cod_ordem")};
    locate().LoadLocateFields(false);
    refreshDifference();
  });
}

// --- The tree ----------------------------------------------------------------------------------

bool PlanoContasEditor::expandRule(const QModelIndex& index) {
  if (!m_tree) return false;
  TRecord* rec = m_tree->recordAt(index);
  if (!rec) return false;
  // The defaults are set before any return below, so a node has them even if its children were
  // loaded earlier or it is not allowed to expand.
  if (!m_switches.costCentres) rec->DefaultCostCentreId = 1;
  if (!m_switches.branches) rec->DefaultBranchId = m_switches.headOfficeId;
  // Children already loaded are not read again; the answer is simply whether there are rows.
  if (rec->childrenLoaded()) return m_tree->rowCount(index) > 0;
  // With five grades, grades 1 to 3 expand in either case, while grade 4 and deeper expand only
  // when linksAtLastGrade is on.
  if (rec->Grade < m_gradeCount - 1 || m_tree->linksAtLastGrade()) return m_tree->expandNode(index);
  return false;
}

QList<QModelIndex> PlanoContasEditor::expandAll() {
  QList<QModelIndex> opened;
  if (!m_tree) return opened;
  // Keeps the walk from reading the links under every account, which expandRule would otherwise
  // load at the last grades. Nodes whose children are already loaded are still entered.
  m_tree->setLinksAtLastGrade(false);
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& index) {
    if (!expandRule(index)) return;
    // A node is added before its children, so the list can be opened from front to back.
    opened << index;
    for (int row = 0; row < m_tree->rowCount(index); ++row)
      walk(m_tree->index(row, 0, index));
  };
  try {
    for (int row = 0; row < m_tree->rowCount(); ++row)
      walk(m_tree->index(row, 0));
  } catch (...) {
    // Restored on failure too; otherwise the last grades would refuse to open by hand afterwards.
    m_tree->setLinksAtLastGrade(true);
    throw;
  }
  m_tree->setLinksAtLastGrade(true);
  return opened;
}

// Reads the current node again, or its parent when asked. A top account has no parent record, so
// the node itself is reloaded instead. The reloaded node becomes the current one and is returned.
QModelIndex PlanoContasEditor::refreshNode(bool parent) {
  if (!m_tree) return {};
  QModelIndex index = m_tree->currentIndex();
  if (!m_tree->recordAt(index)) return {};
  if (parent && m_tree->recordAt(index.parent())) index = index.parent();
  m_tree->setCurrentIndex(index);
  // Forgotten before the reload, so the next selectNode handles its node in full instead of
  // comparing with a pointer from the earlier load.
  m_lastHandled = nullptr;
  m_tree->reload(index);
  emit treeChanged();
  return index;
}

void PlanoContasEditor::reloadTree() {
  if (!m_tree) return;
  m_lastHandled = nullptr;
  m_tree->LoadTopAccounts();
  emit treeChanged();
}

// A row may only be dropped on a node exactly one grade above it, so the grade never changes: a
// grade-3 account goes under a grade-2 one and nowhere else. Link rows, whose grade is past the
// last one, cannot be dragged, and nothing can while a record is being edited.
bool PlanoContasEditor::dropAllowed(const QModelIndex& dragged, const QModelIndex& target) const {
  if (!m_tree || defTable.isEditing()) return false;
  const TRecord* from = m_tree->recordAt(dragged);
  const TRecord* to = m_tree->recordAt(target);
  if (!from || !to) return false;
  return from->Grade <= m_gradeCount && to->Grade == from->Grade - 1;
}

// --- Selection -----------------------------------------------------------------------------------

TRecord* PlanoContasEditor::selectedRecord() const {
  return m_tree ? m_tree->recordAt(m_tree->currentIndex()) : nullptr;
}

// Grades up to m_gradeCount are accounts; higher ones are the links and assets hung below the last
// grade.
bool PlanoContasEditor::accountSelected() const {
  const TRecord* rec = selectedRecord();
  return rec && rec->Grade <= m_gradeCount;
}

// Looks at the grade of the loaded record, not of the tree node. A grade that is not a number
// converts to 0 and gives false.
bool PlanoContasEditor::integrationEnabled() const {
  const TField* grade = defTable.findField(kGrade);
  return !defTable.isEmpty() && grade && grade->asString().trimmed().toInt() == m_gradeCount;
}

// Brings the data set and the captions in line with a tree node. What happens depends on the
// state: browsing loads the account, editing only switches the page, and a link row is passed to
// onLinkSelected.
void PlanoContasEditor::selectNode(const QModelIndex& index, bool force) {
  if (!m_tree) return;
  TRecord* rec = m_tree->recordAt(index);
  if (!rec) return;
  const bool inserting = defTable.state() == TDataSetState::Insert;
  // A repeated selection of the same record costs no query. An insert gets past this because the
  // same node now means the new account's parent; `force` gets past it after a cancel, when the
  // record must be loaded again.
  if (rec == m_lastHandled && !inserting && !force) return;
  m_tree->setCurrentIndex(index);
  const AccountTreeNode* node = m_tree->nodeAt(index);
  // During an insert the selected node is the parent-to-be, so its own caption is shown; otherwise
  // the caption comes from the node above. A parent without a record is not an account and leaves
  // the text empty.
  if (inserting)
    m_parentCaption = node->caption;
  else
    m_parentCaption = node->parent && node->parent->record ? node->parent->caption : QString();
  m_lastHandled = rec;
  guard([&] {
    if (rec->Grade > m_gradeCount) {
      // Only while browsing, so that clicking a link does not close a record that is being typed.
      if (defTable.state() == TDataSetState::Browse) {
        defTable.close();
        defTable.open();
      }
      if (onLinkSelected) onLinkSelected(*this, rec);
      return;
    }
    m_clearSourceVisible = rec->Grade == m_gradeCount;
    if (defTable.isEditing()) {
      // The new account will be one grade below the selected node: with five grades, a parent of
      // grade 4 means an analytic account of grade 5.
      if (inserting) m_analyticRows = rec->Grade == m_gradeCount - 1;
      emit showMainPage();
      return;
    }
    emit showMainPage();
    LocateRecord({kId}, {rec->AccountId});
    LoadRecordFromQuery(true, true);
    // The source can be cleared only on a last-grade account that has one; read after the load,
    // since it depends on the loaded record.
    m_clearSourceEnabled = m_clearSourceVisible && defTable.fieldByName(kSource).asInteger() > 0;
    m_analyticRows = rec->Grade == m_gradeCount;
  });
  emit selectionShown();
}

// --- Display -------------------------------------------------------------------------------------

QString PlanoContasEditor::reducedCodeText(qint64 code) const {
  // Zero shows as empty, a negative code is shown as it is, and only a positive one goes through
  // the check-digit formatting.
  if (code <= 0) return code == 0 ? QString() : QString::number(code);
  return ReducedCodeText(code, m_checkDigitMode);
}

QString PlanoContasEditor::classifiedCodeText() const {
  if (defTable.isEmpty() && !defTable.isEditing()) return {};
  const QString raw = defTable.fieldByName(kCode).asString();
  // The mask is left out while editing, because the field then holds one segment and not a full
  // code.
  if (defTable.isEditing() || m_codeMask.isEmpty()) return raw;
  return FormatAccountCode(m_codeMask, raw);
}

void PlanoContasEditor::refreshDifference() {
  QString text;
  guard([&] {
    db::TransactionGuard tx(connection(), kReadOnly);
    OpeningBalances balances(connection(), *tx, static_cast<int>(session().Empresa), m_exercise);
    text = OpeningBalances::differenceLabel(balances.difference(), session());
  });
  m_differenceText = text;
  emit differenceChanged(text);
}

// --- Field changes ---------------------------------------------------------------------------------

void PlanoContasEditor::loadOpeningBalance() {
  if (!defTable.isEditing()) return;
  // While this is set, onFieldChanged does not take the balance written below for one typed by the
  // user, so PL_ALTER_SALDO stays untouched. The rollback restores the flag even if the query
  // throws.
  const QScopedValueRollback<bool> loading(m_loading, true);
  Money balance;
  const qint64 id = defTable.fieldByName(kId).asInteger();
  // A new account without a number yet, or a company without a valid exercise date, gets the
  // default Money value without a query.
  if (id > 0 && m_exercise.isValid()) {
    db::TransactionGuard tx(connection(), kReadOnly);
    OpeningBalances balances(connection(), *tx, static_cast<int>(session().Empresa), m_exercise);
    balance = balances.accountBalance(static_cast<int>(id));
  }
  defTable.fieldByName(kBalance).setValue(balance);
}

// Reacts to changes made during an edit or insert and fills the dependent fields. The fields it
// sets itself have no branch here, apart from the balance, which loadOpeningBalance writes under
// m_loading, so one change does not set off a chain.
void PlanoContasEditor::onFieldChanged(int fieldIndex) {
  if (fieldIndex < 0 || fieldIndex >= defTable.fields().count() || !defTable.isEditing()) return;
  const QString name = defTable.fields().at(fieldIndex).fieldName();
  const bool loading = m_loading || defTable.LoadingRecords;
  if (name == kId) {
    // Off from defTableBeforePost until the save ends: a number assigned in between would
    // otherwise reload the balance over the one the user typed.
    if (m_idHandlerOn) loadOpeningBalance();
  } else if (name == kSign) {
    if (!loading) defTable.fieldByName(kSignChanged).setValue(QStringLiteral("S"));
  } else if (name == kBalance) {
    if (!loading) defTable.fieldByName(kBalanceChanged).setValue(QStringLiteral("S"));
  } else if (name == kReferential) {
    rememberedReferential() = defTable.fieldByName(kReferential).asString();
  } else if (name == kSource) {
    const qint64 source = defTable.fieldByName(kSource).asInteger();
    // Stays empty when the source is cleared or not found in this company, so an old name does not
    // remain beside a new number.
    QString text;
    if (source > 0) {
      db::TransactionGuard tx(connection(), kReadOnly);
      db::Statement q(connection(), *tx,
                      QStringLiteral("select PL_DESCRICAO from PLANO_CONTA where ID_EMPRESA = :E and "
                                     "ID_PLANO = :P"));
      q.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
      q.setParam(QStringLiteral("P"), static_cast<int>(source));
      q.open(*tx);
      if (q.fetch()) text = q.value(0).toString();
    }
    defTable.fieldByName(kSourceName).setValue(text);
  }
}

QString PlanoContasEditor::fieldText(const QString& name) const {
  return defTable.fieldByName(name).asString().trimmed();
}

// Texts are trimmed, so padding in fixed-width columns does not count as a change when two
// snapshots are compared.
PlanoContasEditor::Snapshot PlanoContasEditor::currentValues() const {
  Snapshot s;
  s.code = fieldText(kCode);
  s.parentCode = fieldText(kParent);
  s.name = fieldText(kName);
  s.sign = fieldText(kSign);
  s.nature = fieldText(kNature);
  s.referential = fieldText(kReferential);
  s.referentialFcont = fieldText(kReferentialFcont);
  s.type = fieldText(kType);
  s.source = static_cast<int>(defTable.fieldByName(kSource).asInteger());
  s.rate = defTable.fieldByName(kRate).asMoney();
  return s;
}

// --- Edit and cancel -------------------------------------------------------------------------------

void PlanoContasEditor::afterEditStarted() {
  // Taken before the code is cut below; askPropagation compares against these values to find what
  // the user changed.
  m_atEditStart = currentValues();
  m_codeChanged = false;
  const TRecord* rec = selectedRecord();
  if (m_switches.assets && rec && rec->Grade == m_gradeCount + 3) return;
  // Link and asset rows keep their code as loaded, since no segment is typed for them.
  if (rec && rec->Grade > m_gradeCount) return;
  // The user types the account's own number only, never the parent's part.
  const QString code = defTable.fieldByName(kCode).asString();
  // For "1.02.005" the old code keeps the whole text and the edited field is left with "005".
  // checkEditedAccount later puts the parent's part back in front.
  defTable.fieldByName(kCodeOld).setValue(code);
  defTable.fieldByName(kCode).setValue(LastCodeSegment(code));
  emit focusInspector();
}

void PlanoContasEditor::afterCancelled() {
  m_firstGrade = false;
  m_idHandlerOn = true;
  if (onCancelDetails) onCancelDetails(*this);
  // Forced, because the current node is usually the one handled last and would otherwise be
  // skipped, leaving the cancelled values unrefreshed.
  if (m_tree) selectNode(m_tree->currentIndex(), true);
  emit cancelled();
}

void PlanoContasEditor::AfterCancelDetails() {}

void PlanoContasEditor::defTableAfterInsert() {
  RecordEditor::defTableAfterInsert();
  m_codeChanged = false;
  if (onNewRecordDefaults) onNewRecordDefaults(*this);
  // The new account's place shows while it is typed: "Conta Superior: "
  // names the selected node (its parent), and the analytic rows show when
  // it will be of the last grade. A grade-1 account has no parent and is
  // never analytic.
  if (m_firstGrade) {
    m_parentCaption.clear();
    m_analyticRows = false;
    m_clearSourceVisible = false;
    emit selectionShown();
  } else if (m_tree && accountSelected()) {
    selectNode(m_tree->currentIndex(), true);
  }
  emit focusNewRecord();
}

// --- Save ------------------------------------------------------------------------------------------

bool PlanoContasEditor::sourceCheckApplies() const {
  // The selected node is the parent during an insert but the account itself during an edit, so its
  // grade means something only together with the state.
  const TRecord* rec = selectedRecord();
  return rec && IsAnalyticRecord(defTable.state() == TDataSetState::Insert, rec->Grade, m_gradeCount);
}

// Asks one question for each listed field that differs from the edit's start and keeps those
// answered yes, with their new value. If the sign goes from "D" to "C" and nothing else changes,
// there is one question and at most one entry, PL_SINAL with "C".
QList<PlanoContasEditor::Propagation> PlanoContasEditor::askPropagation() {
  QList<Propagation> chosen;
  const Snapshot now = currentValues();
  const auto before = [&](const QString& field) -> QString {
    if (field == kNature) return m_atEditStart.nature;
    if (field == kReferential) return m_atEditStart.referential;
    if (field == kType) return m_atEditStart.type;
    if (field == kSign) return m_atEditStart.sign;
    return m_atEditStart.referentialFcont;
  };
  const auto after = [&](const QString& field) -> QString {
    if (field == kNature) return now.nature;
    if (field == kReferential) return now.referential;
    if (field == kType) return now.type;
    if (field == kSign) return now.sign;
    return now.referentialFcont;
  };
  for (const PropagatedField& p : kPropagated) {
    const QString field = QString::fromLatin1(p.field);
    if (before(field) == after(field)) continue;
    if (ConfirmYesNo(presenter(), QString::fromUtf8(p.question))) chosen.append({field, after(field)});
  }
  return chosen;
}

// Wraps the base save: whatever needs the user comes first, then the base class posts the record
// through the overrides below, and the tree and the balance label follow only on success.
void PlanoContasEditor::SaveRecord() {
  const TRecord* rec = selectedRecord();
  const bool item = fieldText(kItemSave) == QLatin1String("S");
  // True only for an existing account selected in the tree, so link rows and first-grade inserts
  // skip the propagation questions and the tree update.
  const bool editingAccount =
      defTable.state() == TDataSetState::Edit && !m_firstGrade && !item && rec && rec->Grade <= m_gradeCount;
  const bool inserting = defTable.state() == TDataSetState::Insert;
  // Cleared at the start, so nothing left by an earlier failed save is sent to the sub-accounts.
  m_typedSegment.reset();
  m_propagations.clear();
  // Captured now because checkEditedAccount replaces the field with the full code; the handler
  // below needs the typed text to put it back.
  if (editingAccount) m_typedSegment = defTable.fieldByName(kCode).asString().trimmed();
  // The picker and the questions come before the save holds any row.
  if ((editingAccount || (inserting && !m_firstGrade && fieldText(kSignChanged) == QLatin1String("S"))) &&
      sourceCheckApplies() && onPickDepreciationSource && NeedsDepreciationSource(defTable)) {
    // Zero or less means nothing was picked. The field then stays as it was, and for an edited
    // account checkEditedAccount stops the save.
    const int chosen = onPickDepreciationSource(*this);
    if (chosen > 0) defTable.fieldByName(kSource).setValue(chosen);
  }
  if (editingAccount) m_propagations = askPropagation();
  try {
    RecordEditor::SaveRecord();
  } catch (...) {
    // defTableBeforePost switched this off, and a failure after it, such as in the database write,
    // comes back only through here.
    m_idHandlerOn = true;
    // The user corrects the account's own number, never a full code.
    if (m_typedSegment && defTable.state() == TDataSetState::Edit)
      defTable.fieldByName(kCode).setValue(*m_typedSegment);
    m_typedSegment.reset();
    throw;
  }
  m_typedSegment.reset();
  m_idHandlerOn = true;
  // Works from m_snapshot, which defTableBeforePost filled during this save.
  if (editingAccount)
    afterAccountPosted();
  else if (inserting && onInsertPosted)
    onInsertPosted(*this);
  // Reset only after success, so a failed first-grade insert is still treated as one when the user
  // saves again.
  m_firstGrade = false;
  refreshDifference();
}

// Records the message in the data set and then aborts. It never returns, so callers need no return
// after it, and work already done in the save's transaction depends on the exception to end the
// save.
[[noreturn]] void PlanoContasEditor::stopSave(const QString& message) {
  defTable.AddError(message, nullptr, RecordErrorKind::General, false);
  throw EAbort();
}

// Checks a record before it is written, in one of three ways: first-grade insert, link or asset
// row, or ordinary account. Insert rules are left to onInsertChecks, while edits are checked and
// renumbered here.
void PlanoContasEditor::defTableBeforePost() {
  m_idHandlerOn = false;
  try {
    const TRecord* rec = selectedRecord();
    if (m_firstGrade) {
      RecordEditor::defTableBeforePost();
      if (onInsertChecks) onInsertChecks(*this);
    } else if (!rec || fieldText(kItemSave) == QLatin1String("S")) {
      // A link or asset row: its balance goes with the opening balances.
    } else {
      RecordEditor::defTableBeforePost();
      if (defTable.state() == TDataSetState::Insert) {
        if (onInsertChecks) onInsertChecks(*this);
      } else if (rec->Grade <= m_gradeCount) {
        // The cast relies on the tree using TRecordPlano for its rows up to the last grade.
        checkEditedAccount(static_cast<const TRecordPlano&>(*rec));
      }
    }
    if (rec && fieldText(kItemSave) != QLatin1String("S")) checkSelfDepreciation();
    // Taken after the checks, so the code in it is the rebuilt one and not the typed segment;
    // afterAccountPosted copies it to the tree.
    m_snapshot = currentValues();
  } catch (...) {
    // On success the flag stays off until SaveRecord ends; on failure it has to come back at once,
    // as the user goes on editing.
    m_idHandlerOn = true;
    throw;
  }
}

// Runs in the save's transaction, so it sees what this save has already changed. The account's own
// number is excluded, or saving with an unchanged code would be refused.
bool PlanoContasEditor::codeTaken(const QString& code, int exceptAccount) {
  db::Statement q(connection(), saveTransaction(),
                  QStringLiteral("select first 1 ID_PLANO from PLANO_CONTA where ID_EMPRESA = :E and "
                                 "PL_COD_ORDEM = :C and ID_PLANO <> :P"));
  q.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
  q.setParam(QStringLiteral("C"), code);
  q.setParam(QStringLiteral("P"), exceptAccount);
  q.open(saveTransaction());
  return q.fetch();
}

// Checks an edited account in a fixed order: unique name among its siblings, valid number, free
// code, then renumbering and the depreciation source. The refusals for name, number and code come
// before the first write.
void PlanoContasEditor::checkEditedAccount(const TRecordPlano& node) {
  const int company = static_cast<int>(session().Empresa);
  const int id = static_cast<int>(defTable.fieldByName(kId).asInteger());
  const QString name = defTable.fieldByName(kName).asString();
  const AccountTreeNode* treeNode = node.Node;
  const bool hasParent = !node.CodOrdemParent.isEmpty();
  // A first-grade account has no parent code, so the sibling-name test does not apply and its
  // number is its whole code.
  if (hasParent) {
    db::Statement q(connection(), saveTransaction(),
                    QStringLiteral("select first 1 ID_PLANO from PLANO_CONTA where ID_EMPRESA = :E and "
                                   "PL_COD_ORDEM_PARENTE = :P and PL_DESCRICAO = :N and ID_PLANO <> :ID"));
    q.setParam(QStringLiteral("E"), company);
    q.setParam(QStringLiteral("P"), node.CodOrdemParent);
    q.setParam(QStringLiteral("N"), name);
    q.setParam(QStringLiteral("ID"), id);
    q.open(saveTransaction());
    if (q.fetch()) {
      const QString parentText = treeNode && treeNode->parent ? treeNode->parent->caption : QString();
      stopSave(QStringLiteral("Não pode existir duas Sub-Contas: ") + name + QStringLiteral(" na Conta : ") +
               parentText + QStringLiteral(" !!!"));
    }
  }
  // Prefers the text captured by SaveRecord; the field is used when no segment was captured.
  const QString typed = m_typedSegment ? *m_typedSegment : fieldText(kCode);
  if (!isWholeNumber(typed))
    stopSave(QStringLiteral("Código de ordem inválido! informe apenas o último digito."));
  QString number = typed;
  // From the second grade on, the number is padded to as many digits as the grade: "5" becomes
  // "05" at grade 2 and "005" at grade 3. Under parent "1.02" that gives "1.02.005". A longer
  // number is kept whole, and grade 1 is not padded.
  if (node.Grade >= 2 && number.size() < node.Grade)
    number = number.rightJustified(node.Grade, QLatin1Char('0'));
  const QString newCode = hasParent ? node.CodOrdemParent + QLatin1Char('.') + number : number;
  const QString oldCode = fieldText(kCodeOld);
  // A taken code is refused before anything moves.
  if (codeTaken(newCode, id)) stopSave(QStringLiteral("Código de Ordem duplicado !!!!"));
  if (newCode != oldCode) {
    // Tells afterAccountPosted to read the parent's subtree again, since the codes held by the
    // nodes below are out of date.
    m_codeChanged = true;
    renumberDescendants(oldCode, newCode);
  }
  defTable.fieldByName(kCode).setValue(newCode);
  // With errors already pending, the field goes back to the segment, the form in which the user
  // edits it.
  if (defTable.PendingErrorCount() > 0) defTable.fieldByName(kCode).setValue(typed);
  // Asked again after the picker in SaveRecord, which the user can leave without choosing.
  if (sourceCheckApplies() && NeedsDepreciationSource(defTable))
    stopSave(QStringLiteral("Você precisa selecionar uma conta Depreciadora!!!"));
}

// Applies only to sign "C" with a rounded rate of at least 1. The test for a source of 1 or more
// keeps an account without number or source, where both are 0, from matching itself.
void PlanoContasEditor::checkSelfDepreciation() {
  const Snapshot v = currentValues();
  const qint64 id = defTable.fieldByName(kId).asInteger();
  if (v.sign == QLatin1String("C") && RoundedRate(v.rate) >= 1 && v.source >= 1 && v.source == id)
    stopSave(QStringLiteral("Uma conta não pode ser depreciadora dela mesma !!!!"));
}

// The account and its descendants take the new prefix, in the save's
// transaction, before the account's own row is written.
void PlanoContasEditor::renumberDescendants(const QString& oldCode, const QString& newCode) {
  const int company = static_cast<int>(session().Empresa);
  // The codes are collected first and the cursor goes out of scope before any update, so the
  // renumbering cannot disturb the list it is working from.
  QStringList codes;
  {
    db::Statement list(connection(), saveTransaction(),
                       QStringLiteral("select PL_COD_ORDEM from SP_LIST_CODORDEM_PARCIAL(:E, :C)"));
    list.setParam(QStringLiteral("E"), company);
    list.setParam(QStringLiteral("C"), oldCode);
    list.open(saveTransaction());
    while (list.fetch())
      codes << list.value(0).toString();
  }
  for (const QString& code : codes) {
    db::Statement update(connection(), saveTransaction(),
                         QStringLiteral("execute procedure SP_UPDATE_CODORDEM(:E, :OLD, :NEW)"));
    update.setParam(QStringLiteral("E"), company);
    update.setParam(QStringLiteral("OLD"), code);
    // Swaps the prefix and keeps the rest: from "1.02" to "1.05", the code "1.02.003" keeps ".003"
    // and becomes "1.05.003", and "1.02" itself becomes "1.05". This relies on each listed code
    // starting with oldCode.
    update.setParam(QStringLiteral("NEW"), newCode + code.mid(oldCode.size()));
    update.execute(saveTransaction());
  }
}

void PlanoContasEditor::UpdateRecordInDatabase() {
  if (fieldText(kItemSave) != QLatin1String("S")) {
    SqlQuery q(connection(), &saveTransaction());
    q.setSession(&session());
    CreateSQLUpdate(q, defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, defTable,
                    defTable.KeyFields);
    // The balance is added to the log text by hand, because it is not a column of the generated
    // update.
    modules().InsertLogRecord(saveTransaction(), session(), kTable,
                              TsysDataModules::BuildLogText(opUpdate,
                                                            QStringLiteral("Saldo Anterior: ") +
                                                                defTable.fieldByName(kBalance).asString(),
                                                            &defTable));
    // Already the rebuilt full code, and the descendants were renumbered in defTableBeforePost, so
    // the propagation looks for them under the new prefix.
    const QString code = fieldText(kCode);
    for (const Propagation& p : std::as_const(m_propagations))
      propagate(p, code);
  }
  saveOpeningBalances();
}

// A set hook replaces the base insert entirely and must then write both the row and its balances,
// as AfterInsertRecord leaves them out.
void PlanoContasEditor::InsertRecordInDatabase() {
  if (onInsertWrite)
    onInsertWrite(*this);
  else
    RecordEditor::InsertRecordInDatabase();
}

void PlanoContasEditor::AfterInsertRecord() {
  // A new account's write hook sends its balances itself.
  if (!onInsertWrite) saveOpeningBalances();
}

QString PlanoContasEditor::deleteQuestion(int subAccounts) const {
  QString question = RecordEditor::GetDeleteConfirmation();
  if (subAccounts > 0)
    question += QStringLiteral("\nSubcontas que também serão excluídas: ") + QString::number(subAccounts);
  return question;
}

int PlanoContasEditor::subAccountCount(const QString& code) const {
  // An empty code would leave "." as the prefix, so it is answered without a query.
  if (code.trimmed().isEmpty()) return 0;
  db::TransactionGuard tx(connection(), kReadOnly);
  // Segment by segment: "1.1" never takes "1.10".
  db::Statement q(connection(), *tx,
                  QStringLiteral("select count(*) from PLANO_CONTA where ID_EMPRESA = :E and "
                                 "PL_COD_ORDEM starting with :C"));
  q.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
  q.setParam(QStringLiteral("C"), code.trimmed() + QLatin1Char('.'));
  q.execute(*tx);
  return static_cast<int>(q.value(0).toInt());
}

// The cast gives null when nothing is selected or the row is of another kind; the question then
// carries no sub-account line.
QString PlanoContasEditor::GetDeleteConfirmation() const {
  const auto* account = dynamic_cast<const TRecordPlano*>(selectedRecord());
  const bool isAccount = account && account->Grade <= m_gradeCount;
  return deleteQuestion(isAccount ? subAccountCount(account->CodOrdem) : 0);
}

// When the base class reports a changed record, afterEditStarted runs again: the fresh values
// become the basis for later comparisons, and the full code just read is cut to its segment.
void PlanoContasEditor::EditRecord() {
  RecordEditor::EditRecord();
  // A record another user changed was read again into the edit: cut again.
  if (RecordChanged && defTable.state() == TDataSetState::Edit) afterEditStarted();
}

// One change reaches every account below `code`, segment by segment, with
// one audit row for all of them.
void PlanoContasEditor::propagate(const Propagation& p, const QString& code) {
  // A column name cannot be a query parameter and is put into the SQL text, so only names from
  // this list get that far.
  static const QStringList columns{kNature, kReferential, kType, kSign, kReferentialFcont};
  if (!columns.contains(p.field)) return;
  db::Statement update(connection(), saveTransaction(),
                       QStringLiteral("update PLANO_CONTA set %1 = :V where ID_EMPRESA = :E and "
                                      "(PL_COD_ORDEM_PARENTE = :C or PL_COD_ORDEM_PARENTE starting with :CP)")
                           .arg(p.field));
  // A field the user emptied is sent down as NULL, not as an empty text.
  update.setParam(QStringLiteral("V"), p.value.isEmpty() ? db::Value() : db::Value(p.value));
  update.setParam(QStringLiteral("E"), static_cast<int>(session().Empresa));
  // Direct children match the code itself, deeper ones the code with a dot. For "1.1" the parents
  // "1.1" and "1.1.02" match, while "1.10" does not.
  update.setParam(QStringLiteral("C"), code);
  update.setParam(QStringLiteral("CP"), code + QLatin1Char('.'));
  update.execute(saveTransaction());
  const AuditFields audit = propagationAudit(p.field, code, static_cast<qint64>(update.affectedRows()));
  modules().InsertLogRecord(saveTransaction(), session(), kTable,
                            TsysDataModules::BuildLogText(opUpdate, QStringLiteral("Subcontas"), &audit));
}

void PlanoContasEditor::saveOpeningBalances() {
  OpeningBalanceRows rows;
  // The tree node still has the code from before this save, as afterAccountPosted updates it
  // later; during an insert this is the parent's code. The account's own new code goes into
  // rows.account.code.
  if (const auto* rec = dynamic_cast<const TRecordPlano*>(selectedRecord()))
    rows.selectedCode = rec->CodOrdem;
  // A first-grade insert can happen with nothing selected, so the new account's own code stands
  // in.
  if (m_firstGrade && rows.selectedCode.isEmpty()) rows.selectedCode = fieldText(kCode);
  rows.account.itemSave = fieldText(kItemSave) == QLatin1String("S");
  rows.account.balanceChanged = fieldText(kBalanceChanged) == QLatin1String("S");
  rows.account.signChanged = fieldText(kSignChanged) == QLatin1String("S");
  // True when the user agreed to send the sign to the sub-accounts, so the balance code can tell
  // that their signs changed as well.
  rows.account.signSentDown = std::any_of(m_propagations.cbegin(), m_propagations.cend(),
                                          [](const Propagation& p) { return p.field == kSign; });
  rows.account.account = static_cast<int>(defTable.fieldByName(kId).asInteger());
  rows.account.code = fieldText(kCode);
  // A null balance leaves the row's default in place instead of being converted.
  if (!defTable.fieldByName(kBalance).isNull())
    rows.account.balance = defTable.fieldByName(kBalance).asMoney();
  if (onFillDetailBalances) onFillDetailBalances(*this, rows);
  OpeningBalanceSwitches switches;
  switches.branchControl = m_switches.branches;
  switches.costCentreControl = m_switches.costCentres;
  switches.headOffice = m_switches.headOfficeId;
  switches.lastGrade = m_gradeCount;
  OpeningBalances balances(connection(), saveTransaction(), static_cast<int>(session().Empresa), m_exercise);
  const OpeningBalanceSave result = balances.SaveOpeningBalances(rows, switches);
  // Thrown inside the save, so SaveRecord's handler runs and the typed segment is put back.
  if (result.stopped()) stopSave(result.stop);
  // The callback is for balances kept below the account; a result of None or Account has no detail
  // rows to report.
  if (result.level != OpeningBalanceSave::Level::None && result.level != OpeningBalanceSave::Level::Account &&
      onDetailBalanceSaved)
    onDetailBalanceSaved(*this, result);
}

// After an edited account is committed: its node shows the new name and
// code, a renumbered subtree is read again, and the balance label follows.
void PlanoContasEditor::afterAccountPosted() {
  // Without a tree or a selected account there is no node to update.
  if (!m_tree) return;
  const QModelIndex index = m_tree->currentIndex();
  auto* rec = dynamic_cast<TRecordPlano*>(m_tree->recordAt(index));
  if (!rec) return;
  AccountTreeNode* node = m_tree->nodeAt(index);
  // The node is updated in place from the snapshot, so a plain edit needs no new read of the tree.
  node->caption = m_snapshot.name;
  rec->CodOrdem = m_snapshot.code;
  rec->Sign = m_snapshot.sign;
  rec->DepreciationAccountId = m_snapshot.source;
  rec->Rate = m_snapshot.rate;
  emit m_tree->dataChanged(index, index);
  if (m_codeChanged && m_tree->recordAt(index.parent())) {
    // Copied first, because refreshNode reloads the parent's children and `rec` may not outlive
    // that.
    const int id = rec->AccountId;
    refreshNode(true);
    m_lastHandled = nullptr;
    // The reload made the parent current, so the account is looked up by its number and selected
    // again. If it is not found, the parent stays selected.
    const QModelIndex again = m_tree->indexOfAccount(id);
    if (again.isValid()) m_tree->setCurrentIndex(again);
  }
  emit treeChanged();
}

} // namespace ld::masterdata
