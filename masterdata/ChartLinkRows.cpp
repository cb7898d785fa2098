/*
 * Keeps three in-memory tables, for branches, cost centres and assets, that show the link node
 * selected in the account tree and take changes to it. A selected node is loaded as a single row;
 * the first edit puts the editor's account table into a placeholder insert, so the editor's own
 * save carries the row through fillDetail, detailSaved and afterItemSaved. Registering assets is a
 * separate path, in which each posted row is written at once and the next one is appended. The
 * flag m_loading silences the table events while the code itself writes to the tables, and
 * m_registering keeps the two paths apart.
 */
#include "masterdata/ChartLinkRows.h"

#include "framework/base/Messages.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/AccountTreeRecords.h"
#include "masterdata/AuditFields.h"
#include "masterdata/ChartLinks.h"
#include "masterdata/ChartStructure.h"
#include "masterdata/PlanoContasEditor.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QScopedValueRollback>

#include <typeinfo>

namespace ld::masterdata {

using fw::TDataSet;
using fw::TDataSetState;
using fw::TFieldType;

namespace {

const QString kNone = QStringLiteral("<<>>");
const QString kYes = QStringLiteral("S");
const db::TransactionOptions kLinkRowsReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0,
                                               true};

enum CaptionKind { kAccount, kLinkBranch, kCentre };

// A field the table does not have counts the same as a null one: both give an empty text. Flags
// can therefore be compared with kYes without a check first. The text comes back trimmed, so a
// description of blanks only is empty too.
QString text(const TDataSet& t, const QString& name) {
  const fw::TField* f = t.findField(name);
  return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// Missing and null both become 0, so a caller cannot tell them from a stored 0.
int integer(const TDataSet& t, const QString& name) {
  const fw::TField* f = t.findField(name);
  return f && !f->isNull() ? static_cast<int>(f->asInteger()) : 0;
}

void set(TDataSet& t, const QString& name, const db::Value& value) {
  t.fieldByName(name).setValue(value);
}

// Reduces the table state to the three values the balance rows know; whatever is neither Insert
// nor Edit counts as Browse.
DetailState stateOf(const TDataSet& t) {
  if (t.state() == TDataSetState::Insert) return DetailState::Insert;
  if (t.state() == TDataSetState::Edit) return DetailState::Edit;
  return DetailState::Browse;
}

// Keeps an empty balance apart from a typed zero: null gives nullopt, zero gives a Money of zero.
std::optional<Money> balanceOf(const TDataSet& t, const QString& name) {
  const fw::TField& f = t.fieldByName(name);
  return f.isNull() ? std::nullopt : std::optional<Money>(f.asMoney());
}

// Posts a table without its before-post action (a row loaded or already
// written).
void quietPost(TDataSet& t) {
  // Nothing to post outside an edit or insert, so a caller may pass a table in any state.
  if (!t.isEditing()) return;
  // The action is taken out for this one post and put back on both ways out; otherwise a failed
  // post would leave the table without it. The after-post action stays in place, which is why the
  // callers hold m_loading.
  const TDataSet::Event before = std::exchange(t.beforePost, nullptr);
  try {
    t.post();
  } catch (...) {
    t.beforePost = before;
    throw;
  }
  t.beforePost = before;
}

} // namespace

// Gives a null date for text that is not a complete, existing day, so "31/02/2024" and an empty
// mask both mean no date. 30/12/1899 is treated as no date as well.
QDate AcquisitionDate(const QString& typed) {
  const QString t = typed.trimmed();
  const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid() || d == QDate(1899, 12, 30)) return {};
  return d;
}

// Only the tables are built here; the editor's events are not hooked until attach is called.
ChartLinkRows::ChartLinkRows(PlanoContasEditor& editor, QObject* parent)
    : QObject(parent), branches(this), costCentres(this), assets(this), m_editor(editor) {
  defineTables();
}

ChartLinkRows::~ChartLinkRows() = default;

void ChartLinkRows::defineTables() {
  branches.setObjectName(QStringLiteral("mtbFilial"));
  costCentres.setObjectName(QStringLiteral("mtbCentroCusto"));
  assets.setObjectName(QStringLiteral("mtbPatrimonio"));
  auto& b = branches.fields();
  b.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  b.add(QStringLiteral("ID_PLANO"), TFieldType::Integer).setVisible(false);
  b.add(QStringLiteral("ID_FILIAL"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  b.add(QStringLiteral("PL_DESCRICAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Plano Contas"));
  b.add(QStringLiteral("FL_NOME"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Descrição Filial"));
  b.add(QStringLiteral("FL_SALDOANTERIOR"), TFieldType::BCD, 3)
      .setDisplayLabel(QStringLiteral("Saldo Anterior"));
  // Set to "S" by balanceTyped when the user changes the balance and to "N" on loading and after a
  // save. fillDetail passes it on as balanceChanged. The cost-centre and asset tables have a flag
  // of the same kind.
  b.add(QStringLiteral("PL_ALTER_SALDO"), TFieldType::FixedChar, 1).setVisible(false);

  auto& c = costCentres.fields();
  c.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  c.add(QStringLiteral("ID_FILIAL"), TFieldType::Integer).setVisible(false);
  c.add(QStringLiteral("ID_PLANO"), TFieldType::Integer).setVisible(false);
  c.add(QStringLiteral("ID_CUSTO"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  c.add(QStringLiteral("PL_DESCRICAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Plano Contas"));
  c.add(QStringLiteral("FL_NOME"), TFieldType::String, 60).setDisplayLabel(QStringLiteral("Filial"));
  c.add(QStringLiteral("CU_DESCRICAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Centro de Custo"));
  c.add(QStringLiteral("CU_SALDOANTERIOR"), TFieldType::BCD, 3)
      .setDisplayLabel(QStringLiteral("Saldo Anterior"));
  c.add(QStringLiteral("CU_ALTER_SALDO"), TFieldType::FixedChar, 1).setVisible(false);

  auto& a = assets.fields();
  a.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  a.add(QStringLiteral("ID_FILIAL"), TFieldType::Integer).setVisible(false);
  a.add(QStringLiteral("ID_PLANO"), TFieldType::Integer).setVisible(false);
  a.add(QStringLiteral("ID_CUSTO"), TFieldType::Integer).setVisible(false);
  a.add(QStringLiteral("ID_PATRIMONIO"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  a.add(QStringLiteral("PA_DESCRICAO"), TFieldType::String, 50).setDisplayLabel(QStringLiteral("Descrição"));
  a.add(QStringLiteral("PA_REFERENCIA"), TFieldType::String, 80)
      .setDisplayLabel(QStringLiteral("Referência"));
  a.add(QStringLiteral("PA_OBSERVACAO"), TFieldType::String, 80)
      .setDisplayLabel(QStringLiteral("Observação"));
  // Kept as typed through the "dd/mm/yyyy" mask; read with AcquisitionDate.
  a.add(QStringLiteral("PA_AQUISICAO"), TFieldType::String, 10)
      .setDisplayLabel(QStringLiteral("Data Aquisição"));
  a.add(QStringLiteral("PA_TAXA"), TFieldType::BCD, 3).setDisplayLabel(QStringLiteral("Taxa"));
  a.add(QStringLiteral("PA_SALDOANTERIOR"), TFieldType::BCD, 3)
      .setDisplayLabel(QStringLiteral("Saldo Anterior"));
  a.add(QStringLiteral("ID_PATRIMONIO_ORIGEM"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Cód. Patrimônio Origem"));
  a.add(QStringLiteral("PA_ALTER_SALDO"), TFieldType::FixedChar, 1).setVisible(false);
  a.add(QStringLiteral("PA_INCLUSAO_AUTOMATICA"), TFieldType::FixedChar, 1).setVisible(false);
  a.add(QStringLiteral("PL_DESCRICAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Plano de Contas"));
  a.add(QStringLiteral("FL_NOME"), TFieldType::String, 60).setDisplayLabel(QStringLiteral("Filial"));
  a.add(QStringLiteral("CU_DESCRICAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Centro de Custo"));
  // Gives the asset columns their normal visibility; registration switches it and endRegistration
  // switches it back.
  setFieldsForRegistration(false);

  // All three tables react to a changed field and to the start of an edit. They are opened once
  // here and afterwards only emptied and refilled.
  for (TDataSet* t : {&branches, &costCentres, &assets}) {
    t->open();
    connect(t, &TDataSet::fieldChanged, this, [this, t](int field) { balanceTyped(*t, field); });
    t->beforeEdit = [this](TDataSet&) { beginItemEdit(); };
  }
  // Only the asset table has insert and post actions, because registration is the one path in
  // which rows are added by the user.
  assets.beforePost = [this](TDataSet&) { assetBeforePost(); };
  assets.afterInsert = [this](TDataSet&) { assetAfterInsert(); };
  assets.afterPost = [this](TDataSet&) { assetAfterPost(); };
}

// Call it once, after the editor's own handlers are assigned. The cancel, write and posted
// handlers are copied here and wrapped, so one assigned later would replace the wrapper, and a
// second call would wrap the wrapper. The first three handlers are simply replaced.
void ChartLinkRows::attach() {
  PlanoContasEditor& e = m_editor;
  e.onLinkSelected = [this](PlanoContasEditor&, TRecord* rec) { showNode(rec); };
  e.onFillDetailBalances = [this](PlanoContasEditor&, OpeningBalanceRows& rows) { fillDetail(rows); };
  e.onDetailBalanceSaved = [this](PlanoContasEditor&, const OpeningBalanceSave& r) { detailSaved(r); };
  // Held by value in the lambda, because the assignment that follows overwrites the editor's
  // member.
  const auto cancelled = e.onCancelDetails;
  e.onCancelDetails = [this, cancelled](PlanoContasEditor& ed) {
    cancelAll();
    if (cancelled) cancelled(ed);
  };
  // A detail row's save writes its balance only; an account's goes on to
  // the structural write.
  const auto write = e.onInsertWrite;
  e.onInsertWrite = [write](PlanoContasEditor& ed) {
    if (text(ed.defTable, QStringLiteral("PL_ALTER_ITEM")) == kYes) {
      ed.saveOpeningBalances();
      return;
    }
    // A new account has no write without the earlier handler; throwing keeps the save from ending
    // as if the account had been stored.
    if (!write) throw std::logic_error("no write for a new account");
    write(ed);
  };
  const auto posted = e.onInsertPosted;
  // Runs the same test as the write handler, so a detail row ends in afterItemSaved and an account
  // in the handler that was there before.
  e.onInsertPosted = [this, posted](PlanoContasEditor& ed) {
    if (text(ed.defTable, QStringLiteral("PL_ALTER_ITEM")) == kYes) {
      afterItemSaved();
      return;
    }
    if (posted) posted(ed);
  };
  connect(&e, &fw::RecordEditor::showMainPage, this, [this] {
    // m_keepPage works for one request: the editor's wish to show its main page is answered with
    // the page of the row, and the flag is dropped so that the next request is left alone.
    if (!m_keepPage) return;
    m_keepPage = false;
    emit pageWanted(m_page);
  });
}

// --- Rights ------------------------------------------------------------------------------------

bool ChartLinkRows::mayInsert() const {
  // The rights are looked up for the session's current user on each call; nothing is remembered in
  // this class.
  return fw::GetUserAccess(m_editor.modules(), static_cast<int>(m_editor.session().UserId), kChartEditorRight)
      .contains(fw::taInsert);
}

bool ChartLinkRows::mayEdit() const {
  return fw::GetUserAccess(m_editor.modules(), static_cast<int>(m_editor.session().UserId), kChartEditorRight)
      .contains(fw::taEdit);
}

// --- Showing a link node -------------------------------------------------------------------------

const TRecord* ChartLinkRows::analyticAbove(const TRecord* rec) const {
  // Starts at the record's own node and climbs to the first one whose Grade equals the number of
  // grades. With five grades, an asset below a branch leads up to the account of grade 5, and that
  // account leads to itself. A null record, or one above that grade, gives nullptr.
  for (const AccountTreeNode* n = rec ? rec->Node : nullptr; n; n = n->parent)
    if (n->record && n->record->Grade == m_editor.gradeCount()) return n->record.get();
  return nullptr;
}

QString ChartLinkRows::captionAbove(const TRecord* rec, int kind) const {
  // The climb includes the starting node, so a branch asked for its branch caption gives its own.
  // Nodes without a record are passed over, and "<<>>" is returned when no node of the wanted kind
  // is found.
  for (const AccountTreeNode* n = rec ? rec->Node : nullptr; n; n = n->parent) {
    if (!n->record) continue;
    const TRecord& record = *n->record;
    // typeid compares the exact type of the record, whereas a dynamic_cast would also accept types
    // derived from it.
    const std::type_info& type = typeid(record);
    if ((kind == kAccount && n->record->Grade == m_editor.gradeCount()) ||
        (kind == kLinkBranch && type == typeid(TRecordFilial)) ||
        (kind == kCentre && type == typeid(TRecordCusto)))
      return n->caption;
  }
  return kNone;
}

void ChartLinkRows::fill(TDataSet& table, const std::function<void()>& values) {
  // While this is true, the append, the assignments and the post below cause no placeholder
  // insert, no changed-balance flag and no asset defaults. The old value comes back even if
  // values() throws.
  const QScopedValueRollback<bool> loading(m_loading, true);
  if (table.isEditing()) table.cancel();
  // The table holds one row at most, so the row on the page is the one of the selected node.
  table.emptyTable();
  table.append();
  values();
  // Leaves the table in browse state, so that the user's first change fires beforeEdit and with it
  // beginItemEdit.
  quietPost(table);
}

void ChartLinkRows::showNode(const TRecord* rec) {
  if (!rec) return;
  // A row being typed (or registered) stays on its page until it is saved
  // or cancelled: refilling the table would drop what was typed.
  if (branches.isEditing() || costCentres.isEditing() || assets.isEditing()) {
    // The selection has moved, but the page with the unfinished row is asked for again.
    emit pageWanted(m_page);
    return;
  }
  const int company = static_cast<int>(m_editor.session().Empresa);
  const int office = m_editor.headOffice();
  db::Connection& c = m_editor.connection();
  // The balance and, for an asset, its data are read in this one read-only transaction. The
  // returns further down that leave before the commit have nothing to write.
  db::TransactionGuard tx(c, kLinkRowsReadOnly);
  OpeningBalances balances(c, *tx, company, m_editor.exerciseStart());
  const QString account = captionAbove(rec, kAccount);
  Page page = Page::None;
  if (const auto* a = dynamic_cast<const TRecordPatrimonio*>(rec)) {
    if (!m_editor.assetControl()) return;
    // With a control switched off, the node's own number is not used: the branch becomes the head
    // office and the cost centre becomes 1. An asset node with cost centre 7 is thus read under
    // cost centre 1 when cost centres are off.
    const int branch = m_editor.branchControl() ? a->BranchId : office;
    const int centre = m_editor.costCentreControl() ? a->CostCentreId : 1;
    db::Statement s(
        c, *tx,
        QStringLiteral("select PA_DESCRICAO, PA_REFERENCIA, PA_OBSERVACAO, PA_AQUISICAO, PA_TAXA, "
                       "ID_PATRIMONIO_ORIGEM from PATRIMONIO where ID_EMPRESA = :E and "
                       "ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C and ID_PATRIMONIO = :A"));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("F"), branch);
    s.setParam(QStringLiteral("P"), a->AccountId);
    s.setParam(QStringLiteral("C"), centre);
    s.setParam(QStringLiteral("A"), a->AssetId);
    s.execute(*tx);
    // An asset without a row in PATRIMONIO is still shown, with its keys, its captions and its
    // balance; only the descriptive fields stay empty.
    const bool found = s.hasRow();
    const Money balance = balances.assetBalance(a->AccountId, branch, centre, a->AssetId);
    fill(assets, [&] {
      set(assets, QStringLiteral("ID_EMPRESA"), company);
      set(assets, QStringLiteral("ID_FILIAL"), branch);
      set(assets, QStringLiteral("ID_PLANO"), a->AccountId);
      set(assets, QStringLiteral("ID_CUSTO"), centre);
      set(assets, QStringLiteral("ID_PATRIMONIO"), a->AssetId);
      if (found) {
        set(assets, QStringLiteral("PA_DESCRICAO"), s.value(0).toString());
        set(assets, QStringLiteral("PA_REFERENCIA"), s.value(1).toString());
        set(assets, QStringLiteral("PA_OBSERVACAO"), s.value(2));
        // A null or invalid date leaves the field null, so the text column does not receive a
        // formatted empty date.
        const QDate d = s.value(3).isNull() ? QDate() : s.value(3).toDate();
        if (d.isValid())
          set(assets, QStringLiteral("PA_AQUISICAO"), d.toString(QStringLiteral("dd/MM/yyyy")));
        set(assets, QStringLiteral("PA_TAXA"), s.value(4));
        set(assets, QStringLiteral("ID_PATRIMONIO_ORIGEM"), s.value(5));
      }
      set(assets, QStringLiteral("PA_SALDOANTERIOR"), balance);
      set(assets, QStringLiteral("PA_ALTER_SALDO"), QStringLiteral("N"));
      set(assets, QStringLiteral("PA_INCLUSAO_AUTOMATICA"), QStringLiteral("N"));
      set(assets, QStringLiteral("PL_DESCRICAO"), account);
      set(assets, QStringLiteral("FL_NOME"), captionAbove(rec, kLinkBranch));
      set(assets, QStringLiteral("CU_DESCRICAO"), captionAbove(rec, kCentre));
    });
    page = Page::Asset;
  } else if (const auto* cc = dynamic_cast<const TRecordCusto*>(rec)) {
    if (!m_editor.costCentreControl()) return;
    const int branch = m_editor.branchControl() ? cc->BranchId : office;
    // Uses the same branch rule as for an asset: the head office stands in when branches are not
    // controlled.
    const Money balance = balances.costCentreBalance(cc->AccountId, branch, cc->CostCentreId);
    fill(costCentres, [&] {
      set(costCentres, QStringLiteral("ID_EMPRESA"), company);
      set(costCentres, QStringLiteral("ID_FILIAL"), branch);
      set(costCentres, QStringLiteral("ID_PLANO"), cc->AccountId);
      set(costCentres, QStringLiteral("ID_CUSTO"), cc->CostCentreId);
      set(costCentres, QStringLiteral("PL_DESCRICAO"), account);
      set(costCentres, QStringLiteral("FL_NOME"), captionAbove(rec, kLinkBranch));
      set(costCentres, QStringLiteral("CU_DESCRICAO"), rec->Node ? rec->Node->caption : kNone);
      set(costCentres, QStringLiteral("CU_SALDOANTERIOR"), balance);
      set(costCentres, QStringLiteral("CU_ALTER_SALDO"), QStringLiteral("N"));
    });
    page = Page::CostCentre;
  } else if (const auto* b = dynamic_cast<const TRecordFilial*>(rec)) {
    if (!m_editor.branchControl()) return;
    const Money balance = balances.branchBalance(b->AccountId, b->BranchId);
    fill(branches, [&] {
      set(branches, QStringLiteral("ID_EMPRESA"), company);
      set(branches, QStringLiteral("ID_PLANO"), b->AccountId);
      set(branches, QStringLiteral("ID_FILIAL"), b->BranchId);
      set(branches, QStringLiteral("PL_DESCRICAO"), account);
      set(branches, QStringLiteral("FL_NOME"), rec->Node ? rec->Node->caption : kNone);
      set(branches, QStringLiteral("FL_SALDOANTERIOR"), balance);
      set(branches, QStringLiteral("PL_ALTER_SALDO"), QStringLiteral("N"));
    });
    page = Page::Branch;
  }
  tx.commit();
  // The node is none of the three link types, for example an account: the tables and the
  // remembered page stay as they were.
  if (page == Page::None) return;
  m_page = page;
  // During an insert in the account table the row is loaded and the page remembered, but the
  // screen is not asked to switch.
  if (m_editor.defTable.state() != TDataSetState::Insert) emit pageWanted(page);
}

// --- Editing a row ---------------------------------------------------------------------------------

// The first change of a detail row: the account table goes into a
// placeholder insert marked as a detail-row save, so the editor's save runs
// and writes only the row.
void ChartLinkRows::beginItemEdit() {
  // Three cases need no placeholder: the code itself is filling a table, an asset is being
  // registered and will be written in its own transaction, or the account table is already being
  // edited.
  if (m_loading || m_registering || m_editor.defTable.isEditing()) return;
  // The append can make the editor ask for its main page. The flag turns such a request back to
  // the row's page; it is cleared afterwards in case no request came.
  m_keepPage = true;
  fw::TSysTable& t = m_editor.defTable;
  if (!t.isActive()) t.open();
  t.append();
  set(t, QStringLiteral("ID_PLANO"), 0);
  set(t, QStringLiteral("PL_DESCRICAO"), QStringLiteral("$#$@"));
  set(t, QStringLiteral("PL_ALTER_ITEM"), kYes);
  m_keepPage = false;
  emit pageWanted(m_page);
}

void ChartLinkRows::balanceTyped(TDataSet& table, int field) {
  // The second half of the test skips changes outside an edit. The first also stops the recursion,
  // since the assignments below raise fieldChanged again while m_loading is true.
  if (m_loading || !table.isEditing()) return;
  const QString name = table.fields().at(field).fieldName();
  const QScopedValueRollback<bool> inside(m_loading, true);
  if (&table == &branches && name == QLatin1String("FL_SALDOANTERIOR"))
    set(table, QStringLiteral("PL_ALTER_SALDO"), kYes);
  else if (&table == &costCentres && name == QLatin1String("CU_SALDOANTERIOR"))
    set(table, QStringLiteral("CU_ALTER_SALDO"), kYes);
  else if (&table == &assets && name == QLatin1String("PA_SALDOANTERIOR"))
    set(table, QStringLiteral("PA_ALTER_SALDO"), kYes);
  else if (&table == &assets && ((name == QLatin1String("PA_DESCRICAO") &&
                                  text(assets, QStringLiteral("PA_REFERENCIA")).isEmpty()) ||
                                 (name == QLatin1String("PA_REFERENCIA") &&
                                  text(assets, QStringLiteral("PA_DESCRICAO")).isEmpty()))) {
    // A description typed into a row without reference is copied into it,
    // and a reference typed into a row without description the other way.
    const auto [description, reference] = CopyDescriptionAndReference(
        text(assets, QStringLiteral("PA_DESCRICAO")), text(assets, QStringLiteral("PA_REFERENCIA")));
    set(assets, QStringLiteral("PA_DESCRICAO"), description.left(50));
    set(assets, QStringLiteral("PA_REFERENCIA"), reference);
  }
}

[[noreturn]] void ChartLinkRows::stop(const QString& message) {
  // The message goes to the errors of the account table, whose save is running, and EAbort then
  // breaks that save off. fillDetail uses it before the balance values are handed over.
  m_editor.defTable.AddError(message, nullptr, fw::RecordErrorKind::General, false);
  throw EAbort();
}

// In the save transaction: an edited asset's own data (and its twin's),
// then the balance of the row being edited.
void ChartLinkRows::fillDetail(OpeningBalanceRows& rows) {
  // A row being registered is left out, because assetBeforePost writes it.
  if (assets.isEditing() && !m_registering) {
    if (assets.state() == TDataSetState::Edit) {
      AssetInput input;
      input.account = integer(assets, QStringLiteral("ID_PLANO"));
      input.branch = integer(assets, QStringLiteral("ID_FILIAL"));
      input.costCentre = integer(assets, QStringLiteral("ID_CUSTO"));
      input.asset = integer(assets, QStringLiteral("ID_PATRIMONIO"));
      input.description = text(assets, QStringLiteral("PA_DESCRICAO"));
      input.reference = text(assets, QStringLiteral("PA_REFERENCIA"));
      input.observation = text(assets, QStringLiteral("PA_OBSERVACAO"));
      // Text that cannot be read as a date reaches the update as a null date instead of stopping
      // the save.
      input.acquisition = AcquisitionDate(text(assets, QStringLiteral("PA_AQUISICAO")));
      input.rate = assets.fieldByName(QStringLiteral("PA_TAXA")).asMoney();
      input.origin = integer(assets, QStringLiteral("ID_PATRIMONIO_ORIGEM"));
      // The texts were trimmed on reading, so blanks alone are refused too. Both checks come
      // before the update, so a refusal here has written nothing for the asset.
      if (input.description.isEmpty()) stop(QStringLiteral("Informe a descrição do patrimônio!!!"));
      if (input.reference.isEmpty()) stop(QStringLiteral("Informe uma referência!!!"));
      ChartLinks links(m_editor.modules(), m_editor.session(), m_editor.presenter(),
                       m_editor.exerciseStart());
      // The update runs in the editor's transaction, together with the balance and the log record.
      // A text that is not empty is the reason for a refusal and ends the save.
      const QString refused = links.UpdateAsset(m_editor.transaction(), input);
      if (!refused.isEmpty()) stop(refused);
      AuditFields audit;
      audit.add(QStringLiteral("Conta"), QString::number(input.account));
      audit.add(QStringLiteral("Patrimônio"), QString::number(input.asset));
      audit.add(QStringLiteral("Descrição"), input.description);
      m_editor.modules().InsertLogRecord(
          m_editor.transaction(), m_editor.session(), QStringLiteral("PATRIMONIO"),
          fw::TsysDataModules::BuildLogText(fw::opUpdate, QStringLiteral("Patrimonio"), &audit));
    }
    rows.asset.stateAtLastPost = stateOf(assets);
    // If only the description was changed, the flag is still "N": the asset is updated above, and
    // the balance is passed on as unchanged.
    rows.asset.balanceChanged = text(assets, QStringLiteral("PA_ALTER_SALDO")) == kYes;
    rows.asset.account = integer(assets, QStringLiteral("ID_PLANO"));
    rows.asset.branch = integer(assets, QStringLiteral("ID_FILIAL"));
    rows.asset.costCentre = integer(assets, QStringLiteral("ID_CUSTO"));
    rows.asset.asset = integer(assets, QStringLiteral("ID_PATRIMONIO"));
    rows.asset.balance = balanceOf(assets, QStringLiteral("PA_SALDOANTERIOR"));
  }
  // A row that is not being edited leaves its part of rows untouched.
  if (costCentres.isEditing()) {
    rows.costCentre.state = stateOf(costCentres);
    rows.costCentre.balanceChanged = text(costCentres, QStringLiteral("CU_ALTER_SALDO")) == kYes;
    rows.costCentre.account = integer(costCentres, QStringLiteral("ID_PLANO"));
    rows.costCentre.branch = integer(costCentres, QStringLiteral("ID_FILIAL"));
    rows.costCentre.costCentre = integer(costCentres, QStringLiteral("ID_CUSTO"));
    rows.costCentre.balance = balanceOf(costCentres, QStringLiteral("CU_SALDOANTERIOR"));
  }
  if (branches.isEditing()) {
    rows.branch.state = stateOf(branches);
    rows.branch.balanceChanged = text(branches, QStringLiteral("PL_ALTER_SALDO")) == kYes;
    rows.branch.account = integer(branches, QStringLiteral("ID_PLANO"));
    rows.branch.branch = integer(branches, QStringLiteral("ID_FILIAL"));
    rows.branch.balance = balanceOf(branches, QStringLiteral("FL_SALDOANTERIOR"));
  }
}

// The balance went to the database: its audit row, in the save transaction.
void ChartLinkRows::detailSaved(const OpeningBalanceSave& result) {
  using Level = OpeningBalanceSave::Level;
  AuditFields audit;
  QString table;
  const TDataSet* t = nullptr;
  QString balanceField;
  if (result.level == Level::Asset) {
    table = QStringLiteral("PATRIMONIO_SALDO_ANTERIOR");
    t = &assets;
    balanceField = QStringLiteral("PA_SALDOANTERIOR");
  } else if (result.level == Level::CostCentre) {
    table = QStringLiteral("CENTRO_CUSTO_SALDO_ANTERIOR");
    t = &costCentres;
    balanceField = QStringLiteral("CU_SALDOANTERIOR");
  } else if (result.level == Level::Branch) {
    table = QStringLiteral("FILIAL_SALDO_ANTERIOR");
    t = &branches;
    balanceField = QStringLiteral("FL_SALDOANTERIOR");
  } else {
    // A save at none of the three levels gets no audit row here.
    return;
  }
  // Keys the table lacks are skipped, so the same loop logs account and branch for a branch row,
  // adds the cost centre for a cost-centre row and the asset number for an asset row.
  for (const char* key : {"ID_PLANO", "ID_FILIAL", "ID_CUSTO", "ID_PATRIMONIO"})
    if (const fw::TField* f = t->findField(QLatin1String(key)); f && !f->isNull())
      audit.add(f->displayLabel(), f->asString());
  audit.add(QStringLiteral("Saldo Anterior"), text(*t, balanceField));
  m_editor.modules().InsertLogRecord(
      m_editor.transaction(), m_editor.session(), table,
      fw::TsysDataModules::BuildLogText(fw::opUpdate, QStringLiteral("Saldo Anterior"), &audit));
}

// After the commit: the rows take what was written, the placeholder goes,
// an asset's node shows its new description.
void ChartLinkRows::afterItemSaved() {
  {
    const QScopedValueRollback<bool> loading(m_loading, true);
    // Must be read before the loop, which posts the row and so ends its Edit state.
    const bool assetEdited = assets.state() == TDataSetState::Edit;
    for (TDataSet* t : {&branches, &costCentres, &assets}) {
      if (!t->isEditing()) continue;
      // The typed values are posted first and the flag is reset in a second edit. If it stayed
      // "S", a later change of the description alone would pass the balance on as changed again.
      // The edit starts no new placeholder, because m_loading is true.
      quietPost(*t);
      t->edit();
      for (const char* flag : {"PL_ALTER_SALDO", "CU_ALTER_SALDO", "PA_ALTER_SALDO"})
        if (t->findField(QLatin1String(flag))) set(*t, QLatin1String(flag), QStringLiteral("N"));
      quietPost(*t);
    }
    if (assetEdited && m_editor.tree()) {
      AccountTreeModel* tree = m_editor.tree();
      const QModelIndex index = tree->currentIndex();
      const auto* shown = dynamic_cast<const TRecordPatrimonio*>(tree->recordAt(index));
      // The selection may have changed since the edit began, so the node takes the new caption
      // only if it is an asset with the account and the number of the row.
      if (shown && shown->AccountId == integer(assets, QStringLiteral("ID_PLANO")) &&
          shown->AssetId == integer(assets, QStringLiteral("ID_PATRIMONIO"))) {
        tree->nodeAt(index)->caption = text(assets, QStringLiteral("PA_DESCRICAO"));
        // The caption was written straight into the node, so the model has to tell its views to
        // repaint it.
        emit tree->dataChanged(index, index);
      }
    }
  }
  // Closing and reopening ends the placeholder insert and leaves the account table active, ready
  // for the next beginItemEdit.
  m_editor.defTable.close();
  m_editor.defTable.open();
  // Set before the signal, so that a request for the main page during the refresh brings the user
  // back to the row's page.
  m_keepPage = true;
  emit rowSaved();
}

void ChartLinkRows::cancelAll() {
  // Emptying the tables must not count as the user's change, so the events are silenced for the
  // whole loop.
  const QScopedValueRollback<bool> loading(m_loading, true);
  for (TDataSet* t : {&branches, &costCentres, &assets}) {
    if (t->isEditing()) t->cancel();
    t->emptyTable();
  }
}

// --- Registering assets ------------------------------------------------------------------------------

bool ChartLinkRows::registrationApplies() const {
  // Registration needs the account table at rest, so it cannot begin during an account edit or
  // while a placeholder insert is open.
  if (!m_editor.assetControl() || m_editor.defTable.state() != TDataSetState::Browse) return false;
  const TRecord* rec = m_editor.selectedRecord();
  if (!rec) return false;
  const auto* analytic = dynamic_cast<const TRecordPlano*>(analyticAbove(rec));
  // An account that names a depreciation account is refused, as is a node with no analytic account
  // above it.
  if (!analytic || analytic->DepreciationAccountId > 0) return false;
  const std::type_info& type = typeid(*rec);
  const bool branchCtl = m_editor.branchControl();
  const bool centreCtl = m_editor.costCentreControl();
  // Assets are added only at the lowest level in use: a cost centre if those are controlled, else
  // a branch, else the analytic account itself. With branches on and cost centres off, a branch
  // node qualifies and its account does not.
  return (type == typeid(TRecordCusto) && centreCtl) ||
         (type == typeid(TRecordFilial) && branchCtl && !centreCtl) ||
         (rec == analytic && !branchCtl && !centreCtl);
}

void ChartLinkRows::setFieldsForRegistration(bool on) {
  static const QStringList typed{QStringLiteral("PA_DESCRICAO"),  QStringLiteral("PA_REFERENCIA"),
                                 QStringLiteral("PA_OBSERVACAO"), QStringLiteral("PA_AQUISICAO"),
                                 QStringLiteral("PA_TAXA"),       QStringLiteral("ID_PATRIMONIO_ORIGEM")};
  // The names excluded here stay hidden as defined, in both modes. Of the others, registration
  // shows only the six typed ones, so the asset number and the balance disappear until it ends.
  for (const auto& f : assets.fields())
    if (f->fieldName() != QLatin1String("ID_EMPRESA") &&
        !f->fieldName().endsWith(QLatin1String("_ALTER_SALDO")) &&
        f->fieldName() != QLatin1String("PA_INCLUSAO_AUTOMATICA") &&
        f->fieldName() != QLatin1String("ID_FILIAL") && f->fieldName() != QLatin1String("ID_PLANO") &&
        f->fieldName() != QLatin1String("ID_CUSTO"))
      f->setVisible(!on || typed.contains(f->fieldName()));
}

bool ChartLinkRows::beginRegistration() {
  if (!registrationApplies()) return false;
  if (!mayInsert()) {
    ShowErrorMessage(m_editor.presenter(), QStringLiteral("Acesso negado !"));
    return false;
  }
  const TRecord* rec = m_editor.selectedRecord();
  if (!rec) return false;
  m_targetAccount = rec->AccountId;
  m_targetBranch = 0;
  m_targetCostCentre = 0;
  if (const auto* b = dynamic_cast<const TRecordFilial*>(rec); b && m_editor.branchControl())
    m_targetBranch = b->BranchId;
  if (const auto* c = dynamic_cast<const TRecordCusto*>(rec); c && m_editor.costCentreControl())
    m_targetCostCentre = c->CostCentreId;
  // What the node does not give is filled in. A branch node with branch 3 and no cost-centre
  // control leads to branch 3 and cost centre 1; an account with both controls off leads to the
  // head office and cost centre 1.
  if (m_targetBranch <= 0) m_targetBranch = m_editor.headOffice();
  if (m_targetCostCentre <= 0) m_targetCostCentre = 1;
  // Drops the row on display, so that registration starts with an empty asset table.
  cancelAll();
  // Set before the append, so that events of the new row already find the registration under way.
  m_registering = true;
  m_registered = 0;
  setFieldsForRegistration(true);
  // The append runs assetAfterInsert, which fills in the defaults of the first row.
  assets.append();
  return true;
}

int ChartLinkRows::endRegistration() {
  {
    const QScopedValueRollback<bool> loading(m_loading, true);
    // The row still open at the end was never posted and so is not in the database; it is dropped.
    // Rows posted earlier were already stored and are only removed from the display.
    if (assets.isEditing()) assets.cancel();
    assets.emptyTable();
  }
  m_registering = false;
  setFieldsForRegistration(false);
  if (m_editor.defTable.isEditing()) m_editor.acCancel();
  // The count is copied and reset before the signal, so that code reacting to rowSaved finds the
  // registration fully closed. The signal is sent only if at least one asset was stored.
  const int registered = m_registered;
  m_registered = 0;
  if (registered > 0) emit rowSaved();
  return registered;
}

void ChartLinkRows::assetAfterInsert() {
  // fill appends rows too and supplies its own values; the defaults are for rows of a
  // registration.
  if (m_loading) return;
  const QScopedValueRollback<bool> loading(m_loading, true);
  set(assets, QStringLiteral("ID_EMPRESA"), static_cast<int>(m_editor.session().Empresa));
  set(assets, QStringLiteral("PA_INCLUSAO_AUTOMATICA"), QStringLiteral("N"));
  set(assets, QStringLiteral("PA_ALTER_SALDO"), kYes);
  // The rate proposed for the asset is that of the analytic account above the selected node, which
  // the user may overwrite. If there is no such account, the rate stays empty.
  const TRecord* analytic = analyticAbove(m_editor.selectedRecord());
  if (!analytic) return;
  db::Connection& c = m_editor.connection();
  db::TransactionGuard tx(c, kLinkRowsReadOnly);
  db::Statement s(c, *tx,
                  QStringLiteral("select PL_TAXA from PLANO_CONTA where ID_EMPRESA = :E and ID_PLANO = :P"));
  s.setParam(QStringLiteral("E"), static_cast<int>(m_editor.session().Empresa));
  s.setParam(QStringLiteral("P"), analytic->AccountId);
  s.execute(*tx);
  if (s.hasRow()) set(assets, QStringLiteral("PA_TAXA"), s.value(0));
  tx.commit();
}

// A new row typed in the registration: the asset (and the depreciation
// account's twin) in a transaction of their own; a refusal keeps the row.
void ChartLinkRows::assetBeforePost() {
  // Of the posts that reach this action, only that of a newly inserted row during registration
  // writes an asset.
  if (m_loading || !m_registering || assets.state() != TDataSetState::Insert) return;
  AssetInput input;
  // Account, branch and cost centre come from the targets fixed by beginRegistration, not from the
  // row, whose key fields are still empty at this point.
  input.account = m_targetAccount;
  input.branch = m_targetBranch;
  input.costCentre = m_targetCostCentre;
  input.description = text(assets, QStringLiteral("PA_DESCRICAO"));
  input.reference = text(assets, QStringLiteral("PA_REFERENCIA"));
  input.observation = text(assets, QStringLiteral("PA_OBSERVACAO"));
  input.acquisition = AcquisitionDate(text(assets, QStringLiteral("PA_AQUISICAO")));
  input.rate = assets.fieldByName(QStringLiteral("PA_TAXA")).asMoney();
  input.origin = integer(assets, QStringLiteral("ID_PATRIMONIO_ORIGEM"));
  ChartLinks links(m_editor.modules(), m_editor.session(), m_editor.presenter(), m_editor.exerciseStart());
  const std::optional<int> number = links.RegisterAsset(input);
  // Without a number the asset was not registered. Throwing from the before-post action stops the
  // post, so the typed row stays open and is not counted.
  if (!number) throw EAbort();
  // The asset is stored by now; the new number and the keys are copied into the row with the
  // events silenced.
  const QScopedValueRollback<bool> loading(m_loading, true);
  set(assets, QStringLiteral("ID_PATRIMONIO"), *number);
  set(assets, QStringLiteral("ID_PLANO"), input.account);
  set(assets, QStringLiteral("ID_FILIAL"), input.branch);
  set(assets, QStringLiteral("ID_CUSTO"), input.costCentre);
  // A text that was not accepted as a date is removed, so the row does not show a date that was
  // not passed on.
  if (!input.acquisition.isValid()) assets.fieldByName(QStringLiteral("PA_AQUISICAO")).clear();
  ++m_registered;
}

void ChartLinkRows::assetAfterPost() {
  // Posts made by quietPost also arrive here, with m_loading set, and must not open a new row. In
  // a registration the append goes through assetAfterInsert again, and this repeats until
  // endRegistration cancels the open row.
  if (m_loading || !m_registering) return;
  // The next asset starts at once.
  assets.append();
}

} // namespace ld::masterdata
