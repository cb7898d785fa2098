/*
 * Connects the chart form's commands to the operations that change the chart of accounts. A new
 * account passes through four hooks in order: defaults, checks, write and posted; the checks put
 * the computed code, parent and grade into the table, the write reads them back, and the posted
 * step refreshes the tree and picks the selection. Two pieces of state link these steps: the
 * editor's first-grade mode, set before the insert starts, and the id of the account just written.
 * Deletes, drops and link items act on the selected node and refresh the tree afterwards.
 */
#include "masterdata/ui/PlanoContasLinks.h"

#include "framework/base/Messages.h"
#include "framework/data/SysTableRules.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/AccountTreeRecords.h"
#include "masterdata/ChartLinks.h"
#include "masterdata/ChartStructure.h"
#include "masterdata/DepreciationSource.h"
#include "masterdata/PlanoContasEditor.h"
#include "masterdata/ui/DlgCadPlanoContas.h"
#include "masterdata/ui/DlgMovCopy.h"
#include "masterdata/ui/PlanoContasLinkPages.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace ld::masterdata {

namespace {

// A missing field, a null and a blank text all come back as an empty string, so callers can't tell
// them apart.
QString text(const fw::TSysTable& t, const QString& name) {
  const fw::TField* f = t.findField(name);
  return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// A missing field counts as 0, the value for "none" in the ids read with it.
int integer(const fw::TSysTable& t, const QString& name) {
  const fw::TField* f = t.findField(name);
  return f ? static_cast<int>(f->asInteger()) : 0;
}

// Built anew for each operation, so it takes the editor's current grade count and exercise start.
ChartStructure structureOf(PlanoContasEditor& editor) {
  return ChartStructure(editor.modules(), editor.session(), editor.presenter(), editor.gradeCount(),
                        editor.exerciseStart());
}

// Records the message on the table and then throws, which leaves the running hook at once. Because
// it never returns, callers may use a pointer right after a null test that ends in this call.
[[noreturn]] void stop(PlanoContasEditor& editor, const QString& message) {
  editor.defTable.AddError(message, nullptr, fw::RecordErrorKind::General, false);
  throw EAbort();
}

} // namespace

PlanoContasLinks* PlanoContasLinks::attach(TDlgCadPlanoContas& form) {
  return new PlanoContasLinks(form);
}

// The order matters at the end: PlanoContasLinkPages copies onMenuAboutToShow and puts its own
// function around it. Attached before that hook is assigned here, its wrapper would be overwritten
// and its updateMenu would no longer run.
PlanoContasLinks::PlanoContasLinks(TDlgCadPlanoContas& form) : QObject(&form), m_form(form) {
  PlanoContasEditor& editor = form.chart();
  editor.onNewRecordDefaults = [this](PlanoContasEditor& e) { newRecordDefaults(e); };
  editor.onInsertChecks = [this](PlanoContasEditor& e) { insertChecks(e); };
  editor.onInsertWrite = [this](PlanoContasEditor& e) { insertWrite(e); };
  editor.onInsertPosted = [this](PlanoContasEditor& e) { insertPosted(e); };
  form.onNewAccount = [this] { newAccount(); };
  form.onDeleteSelected = [this] { deleteSelected(); };
  form.onMenuAboutToShow = [this] { updateLinkItems(); };
  connect(&form, &TDlgCadPlanoContas::accountDropped, this, &PlanoContasLinks::dropAccount);
  if (form.mnuIncluirGrau1) {
    form.mnuIncluirGrau1->setEnabled(true);
    connect(form.mnuIncluirGrau1, &QAction::triggered, this, &PlanoContasLinks::newFirstGradeAccount);
  }
  // The link pages wrap the hooks set above.
  PlanoContasLinkPages::attach(form);
}

PlanoContasLinks::~PlanoContasLinks() = default;

ChartLinks PlanoContasLinks::links() const {
  PlanoContasEditor& editor = m_form.chart();
  return ChartLinks(editor.modules(), editor.session(), editor.presenter(), editor.exerciseStart());
}

// The right is asked for at each call and not kept, for the user of the current session.
bool PlanoContasLinks::mayInsert() const {
  PlanoContasEditor& editor = m_form.chart();
  return fw::GetUserAccess(editor.modules(), static_cast<int>(editor.session().UserId), kChartEditorRight)
      .contains(fw::taInsert);
}

// --- new accounts ---------------------------------------------------------------

void PlanoContasLinks::newAccount() {
  PlanoContasEditor& editor = m_form.chart();
  const TRecord* rec = editor.selectedRecord();
  // The refusal depends on whether a node is selected and on its grade against the grade count;
  // without a node the grade is passed as 0. An empty text means that the insert may go on.
  const QString refusal = NewAccountRefusal(rec != nullptr, rec ? rec->Grade : 0, editor.gradeCount());
  if (!refusal.isEmpty()) {
    ShowErrorMessage(editor.presenter(), refusal);
    return;
  }
  // Clears a mode left over from an earlier first-grade insert, which would otherwise send this
  // account to the top of the chart.
  editor.setFirstGradeMode(false);
  editor.acNew();
}

void PlanoContasLinks::newFirstGradeAccount() {
  PlanoContasEditor& editor = m_form.chart();
  // Set before acNew, because the defaults hook reads it, and left on after a successful start,
  // because the check and posted hooks read it later. If the insert does not start, it is taken
  // back.
  editor.setFirstGradeMode(true);
  if (!editor.acNew()) editor.setFirstGradeMode(false);
}

void PlanoContasLinks::newRecordDefaults(PlanoContasEditor& editor) {
  fw::TSysTable& t = editor.defTable;
  if (editor.firstGradeMode()) {
    t.fieldByName(QStringLiteral("PL_ALTER_SALDO")).setValue(QStringLiteral("S"));
    t.fieldByName(QStringLiteral("PL_TAXA")).setValue(Money());
    t.fieldByName(QStringLiteral("PL_TIPO")).setValue(QStringLiteral("3"));
    t.fieldByName(QStringLiteral("PL_SINAL")).setValue(QStringLiteral("C"));
    t.fieldByName(QStringLiteral("PL_GRAU")).setValue(QStringLiteral("1"));
    return;
  }
  const auto* parent = dynamic_cast<const TRecordPlano*>(editor.selectedRecord());
  // The cast alone is not enough: a branch node's record is a TRecordPlano too, so accountSelected
  // has to confirm that the node is an account. Otherwise the record gets no defaults.
  if (!parent || !editor.accountSelected()) return;
  t.fieldByName(QStringLiteral("PL_ALTER_SALDO")).setValue(QStringLiteral("S"));
  t.fieldByName(QStringLiteral("PL_CORRECAO")).setValue(QStringLiteral("N"));
  t.fieldByName(QStringLiteral("PL_TAXA")).setValue(Money());
  t.fieldByName(QStringLiteral("PL_DEPRECIACAO")).setValue(QStringLiteral("0"));
  // The type is derived from the parent's order code, whereas a first-grade account starts with
  // the fixed "3".
  t.fieldByName(QStringLiteral("PL_TIPO")).setValue(NewAccountType(parent->CodOrdem));
}

// Finds the new account's place and writes it into the table before anything is stored. Any stop
// throws before the first setValue, so a refused record keeps the code, parent and grade it had.
void PlanoContasLinks::insertChecks(PlanoContasEditor& editor) {
  fw::TSysTable& t = editor.defTable;
  ChartStructure s = structureOf(editor);
  const QString name = text(t, QStringLiteral("PL_DESCRICAO"));
  NewAccountPlace place;
  if (editor.firstGradeMode()) {
    place = s.PlaceFirstGrade(editor.transaction(), name);
  } else {
    const auto* parent = dynamic_cast<const TRecordPlano*>(editor.selectedRecord());
    if (!parent) stop(editor, QStringLiteral("Você precisa selecionar uma conta !!!"));
    // The parent's caption is passed along, with its order code in its stead when the record has
    // no tree node.
    place = s.PlaceUnderParent(editor.transaction(), parent->CodOrdem, parent->Grade,
                               parent->Node ? parent->Node->caption : parent->CodOrdem, name,
                               text(t, QStringLiteral("PL_COD_ORDEM")));
  }
  if (!place.stop.isEmpty()) stop(editor, place.stop);
  // A new analytic credit account with a rate depreciates a source: the
  // picker ran before the save; without a choice the save stops.
  if (!editor.firstGradeMode() && IsAnalyticRecord(true, place.grade - 1, editor.gradeCount()) &&
      NeedsDepreciationSource(t))
    stop(editor, QStringLiteral("Você precisa selecionar uma conta Depreciadora!!!"));
  t.fieldByName(QStringLiteral("PL_COD_ORDEM")).setValue(place.code);
  // An empty parent code is stored as null, not as an empty text.
  if (place.parentCode.isEmpty())
    t.fieldByName(QStringLiteral("PL_COD_ORDEM_PARENTE")).clear();
  else
    t.fieldByName(QStringLiteral("PL_COD_ORDEM_PARENTE")).setValue(place.parentCode);
  t.fieldByName(QStringLiteral("PL_GRAU")).setValue(QString::number(place.grade));
}

// Copies the record into plain data and has ChartStructure store it in the editor's transaction.
// It relies on insertChecks having filled in code, parent code and grade.
void PlanoContasLinks::insertWrite(PlanoContasEditor& editor) {
  fw::TSysTable& t = editor.defTable;
  NewAccountData d;
  d.name = text(t, QStringLiteral("PL_DESCRICAO"));
  d.code = text(t, QStringLiteral("PL_COD_ORDEM"));
  d.parentCode = text(t, QStringLiteral("PL_COD_ORDEM_PARENTE"));
  d.grade = text(t, QStringLiteral("PL_GRAU")).toInt();
  d.sign = text(t, QStringLiteral("PL_SINAL"));
  d.depreciation = text(t, QStringLiteral("PL_DEPRECIACAO"));
  d.rate = t.fieldByName(QStringLiteral("PL_TAXA")).asMoney();
  d.correction = text(t, QStringLiteral("PL_CORRECAO"));
  d.depreciationSource = integer(t, QStringLiteral("ID_PLANO_DEPRECIACAO"));
  d.type = text(t, QStringLiteral("PL_TIPO"));
  // The opening balance is taken over only when it is not null and PL_ALTER_SALDO is "S"; in other
  // cases d.balance keeps its initial value.
  const fw::TField* balance = t.findField(QStringLiteral("PL_SALDO_ANTERIOR"));
  if (balance && !balance->isNull() && text(t, QStringLiteral("PL_ALTER_SALDO")) == QLatin1String("S"))
    d.balance = balance->asMoney();
  // The fifth grade takes the last referential code typed in this run.
  d.referentialCode = d.grade == 5 && !PlanoContasEditor::lastReferentialCode().isEmpty()
                          ? PlanoContasEditor::lastReferentialCode()
                          : text(t, QStringLiteral("PL_COD_REFERENCIAL"));
  d.nature = text(t, QStringLiteral("PL_COD_NATUREZA"));
  d.customCode = text(t, QStringLiteral("PL_COD_PERSONALIZADO"));
  d.aggregation = integer(t, QStringLiteral("ID_AGLUTINACAO_CONTA"));
  d.referentialCodeFcont = text(t, QStringLiteral("PL_COD_REFERENCIAL_FCONT"));
  QString refused;
  const std::optional<int> id = structureOf(editor).WriteNewAccount(editor.transaction(), d, refused);
  // No id means that the write was refused, and "refused" then carries the message for the user.
  if (!id) stop(editor, refused);
  // The record needs the id of the row just written, and insertPosted needs it to select the new
  // node.
  t.fieldByName(QStringLiteral("ID_PLANO")).setValue(*id);
  m_newAccount = *id;
}

void PlanoContasLinks::insertPosted(PlanoContasEditor& editor) {
  // Taken and reset in one step, so that a later post can't select this account again.
  const int account = std::exchange(m_newAccount, 0);
  // With five grades, 4 is still synthetic and 5 is analytic.
  const bool synthetic = text(editor.defTable, QStringLiteral("PL_GRAU")).toInt() < editor.gradeCount();
  // The new account joins its siblings: the parent's children (the top
  // accounts for a grade-1 one) are read again, the rest of the tree left
  // as it is. A new synthetic account becomes the selected node, so that
  // the next new account goes under it; after an analytic one the parent
  // stays selected for the next sibling.
  if (editor.firstGradeMode())
    m_form.reloadTree();
  else
    m_form.refreshNode(false);
  // Comes after the refresh, since the node has to be in the tree before it can be selected.
  if (account > 0 && (editor.firstGradeMode() || synthetic)) m_form.selectAccount(account);
}

// --- delete and drop ------------------------------------------------------------

void PlanoContasLinks::deleteSelected() {
  PlanoContasEditor& editor = m_form.chart();
  TRecord* rec = editor.selectedRecord();
  if (!rec) return;
  const int account = rec->AccountId;
  bool done = false;
  // Link nodes are told apart by record type, and whatever is left counts as an account. Testing
  // for TRecordPlano first would not do, as a branch record is one as well. Ids that a link kind
  // does not have are passed as 0.
  if (const auto* asset = dynamic_cast<const TRecordPatrimonio*>(rec)) {
    done = links().DeleteLink(LinkNodeKind::Asset, account, asset->BranchId, asset->CostCentreId,
                              asset->AssetId);
  } else if (const auto* centre = dynamic_cast<const TRecordCusto*>(rec)) {
    done = links().DeleteLink(LinkNodeKind::CostCentre, account, centre->BranchId, centre->CostCentreId, 0);
  } else if (const auto* branch = dynamic_cast<const TRecordFilial*>(rec)) {
    done = links().DeleteLink(LinkNodeKind::Branch, account, branch->BranchId, 0, 0);
  } else {
    MessagePresenter& presenter = editor.presenter();
    // The question is handed over as a callback, so DeleteAccount decides whether and when it is
    // asked. The link deletes above receive no such callback.
    done = structureOf(editor)
               .DeleteAccount(
                   account,
                   [&presenter, &editor] { return ConfirmYesNo(presenter, editor.GetDeleteConfirmation()); })
               .done;
  }
  // A refused or cancelled delete leaves the tree and the difference as they were.
  if (!done) return;
  m_form.refreshNode(true);
  editor.refreshDifference();
}

void PlanoContasLinks::dropAccount(int accountId, int targetId) {
  PlanoContasEditor& editor = m_form.chart();
  const MoveCopyChoice choice = TDlgMovCopy::Execute(&m_form);
  if (choice == MoveCopyChoice::Nothing) return;
  ChartStructure s = structureOf(editor);
  const ChartEditResult r = choice == MoveCopyChoice::Move ? s.MoveAccount(accountId, targetId)
                                                           : s.CopyAccount(accountId, targetId);
  // After a failure the tree is read again too: the database is the truth.
  m_form.reloadTree();
  // A moved account keeps its id, while a copy is shown by the first of its new ids; front() needs
  // a finished copy to report at least one.
  if (r.done) m_form.showAccount(choice == MoveCopyChoice::Move ? accountId : r.newIds.front());
  editor.refreshDifference();
}

// --- the link submenus -------------------------------------------------------------

void PlanoContasLinks::updateLinkItems() {
  PlanoContasEditor& editor = m_form.chart();
  QMenu* branches = m_form.mnuSelecionarFiliais;
  QMenu* centres = m_form.mnuSelecionarCentrosCusto;
  if (!branches || !centres) return;
  // Everything is emptied and disabled first, so each return below leaves the items off. Clearing
  // also deletes the old actions, and their connections go with them.
  branches->clear();
  centres->clear();
  branches->setEnabled(false);
  centres->setEnabled(false);
  if (m_form.mnuCadastrarPatrimonio) m_form.mnuCadastrarPatrimonio->setEnabled(false);
  const auto* rec = dynamic_cast<const TRecordPlano*>(editor.selectedRecord());
  // Links are offered only while the table is browsing, not during an edit or insert, and only
  // with the insert right.
  if (!rec || editor.defTable.state() != fw::TDataSetState::Browse || !mayInsert()) return;
  const int last = editor.gradeCount();
  const bool analytic = rec->Grade == last;
  // A branch node lies one grade below the last: with five grades, analytic accounts have grade 5
  // and branches 6.
  const bool branchNode = rec->Grade == last + 1 && dynamic_cast<const TRecordFilial*>(rec);
  // An account tied to a depreciation account gets no link items.
  if (rec->DepreciationAccountId > 0) return;

  // Builds one submenu: the "all" entry, which links id 0, then a checkable entry for each item.
  // The menu is enabled even when the list is empty, as the "all" entry is still there.
  const auto fill = [](QMenu* menu, const QString& all, const std::vector<LinkMenuItem>& items,
                       const std::function<void(int)>& link) {
    QAction* every = menu->addAction(all);
    QObject::connect(every, &QAction::triggered, menu, [link] { link(0); });
    menu->addSeparator();
    for (const LinkMenuItem& item : items) {
      QAction* a = menu->addAction(item.caption);
      a->setCheckable(true);
      a->setChecked(item.checked);
      const int id = item.id;
      // The state is captured when the menu is built, because Qt has already flipped the action's
      // own check mark when triggered arrives. An item that was already linked does nothing.
      QObject::connect(a, &QAction::triggered, menu, [link, id, checked = item.checked] {
        if (!checked) link(id);
      });
    }
    menu->setEnabled(true);
  };
  if (analytic && editor.branchControl())
    fill(branches, QStringLiteral("Todas as filiais"), links().BranchItems(rec->AccountId),
         [this](int id) { linkBranch(id); });
  // Under branch control, cost centres hang on a branch node; without it, they hang straight on
  // the analytic account and use the head office as their branch.
  if ((branchNode && editor.branchControl() && editor.costCentreControl()) ||
      (analytic && editor.costCentreControl() && !editor.branchControl())) {
    const int branch = branchNode ? static_cast<const TRecordFilial*>(rec)->BranchId : editor.headOffice();
    fill(centres, QStringLiteral("Todos os Centros de Custos"),
         links().CostCentreItems(rec->AccountId, branch), [this](int id) { linkCostCentre(id); });
  }
}

void PlanoContasLinks::linkBranch(int branch) {
  PlanoContasEditor& editor = m_form.chart();
  const TRecord* rec = editor.selectedRecord();
  if (!rec) return;
  const QString name = rec->Node ? rec->Node->caption : QString();
  std::vector<int> branches;
  // Id 0 comes from "Todas as filiais" and leaves the list empty; a single branch sends a list of
  // one.
  if (branch > 0) branches.push_back(branch);
  if (links().LinkBranches(rec->AccountId, name, branches)) m_form.refreshNode(false);
}

void PlanoContasLinks::linkCostCentre(int costCentre) {
  PlanoContasEditor& editor = m_form.chart();
  const TRecord* rec = editor.selectedRecord();
  if (!rec) return;
  const auto* branchNode = dynamic_cast<const TRecordFilial*>(rec);
  // Has to pick the same branch as updateLinkItems did, or the link would go to another branch
  // than the one whose centres were listed.
  const int branch = branchNode ? branchNode->BranchId : editor.headOffice();
  std::vector<int> centres;
  if (costCentre > 0) centres.push_back(costCentre);
  if (links().LinkCostCentres(rec->AccountId, branch, centres, editor.branchControl()))
    m_form.refreshNode(false);
}

} // namespace ld::masterdata
