/*
 * Builds the page on which a journal entry is typed and keeps it in step with the workbench's
 * context, the draft and the database. The constructor wires the form's widgets, then
 * applyContext() makes one account tree per side with the service and side logic over them, and
 * reopenAccountLists() fills the name lists and the totals. Side logic and buttons reach the
 * selection dialogs through one picker, which must exist before applyContext() runs. Kept flags,
 * batch and number go into the draft, while the fixed branch and cost centre are held by the page
 * and passed to the side logic as a pair.
 */
#include "journal/ui/EntryPage.h"
#include "journal/ui/EntryPageImpl.h"
#include "ui_EntryPage.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysDataModules.h"
#include "journal/EntryKeyFlow.h"
#include "journal/EntrySideDatabase.h"
#include "journal/EntrySides.h"
#include "journal/EntryTotals.h"
#include "journal/EntryValidator.h"
#include "journal/JournalWriter.h"
#include "journal/ui/DlgSelFilialCusto.h"
#include "journal/ui/DlgSelectConta.h"
#include "journal/ui/DlgShowHistorico.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/AccountTreeRecords.h"
#include "masterdata/AccountingLib.h"
#include "masterdata/HistoryMacros.h"
#include "masterdata/ui/AccountPicker.h"
#include "masterdata/ui/AccountTreeView.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace ld::journal {

namespace {

// The dialogs of the entry page.
class DialogSidePicker : public EntrySidePicker {
public:
  // The context is held by reference, so a later change of company is seen at the next pick. The
  // pickers, context and parent must outlive this object.
  DialogSidePicker(fw::TsysDataModules& modules, const WorkbenchContext& context,
                   masterdata::AccountPicker* debit, masterdata::AccountPicker* credit, QWidget* parent)
      : m_modules(modules), m_context(context), m_debit(debit), m_credit(credit), m_parent(parent) {}

  int pickLinks(EntrySideKind side, const SidePickRequest& request) override {
    masterdata::AccountPicker* picker = side == EntrySideKind::Debit ? m_debit : m_credit;
    masterdata::AccountTreeModel* model = picker->treeModel();
    // The cast gives null when the tree's current node is not an account record; the dialog then
    // gets empty order codes instead of a place in the tree.
    const auto* plano = dynamic_cast<const masterdata::TRecordPlano*>(model->recordAt(model->currentIndex()));
    AccountLinkRequest link;
    // The company comes from the context, the remaining link fields from the request.
    link.company = m_context.Company;
    link.account = request.account;
    link.fixedBranch = request.fixedBranch;
    link.fixedCostCentre = request.fixedCostCentre;
    link.wantAsset = request.wantAsset;
    link.useCostCentres = request.useCostCentres;
    link.useBranches = request.useBranches;
    return TDlgSelectConta::Execute(m_modules, picker->tree(), link,
                                    plano ? plano->CodOrdemParent : QString(),
                                    plano ? plano->CodOrdem : QString(), request.description, m_parent);
  }
  masterdata::CounterpartRule pickHistory() override {
    // A cancelled dialog gives id 0 and an empty text, and these are passed on as they are, so the
    // receiver has to test the id.
    const TsysDlgShowHistorico::Choice choice = TsysDlgShowHistorico::Execute(m_modules, m_parent);
    return {choice.id, 0, choice.description};
  }
  int pickBranch(int current) override {
    return TsysDlgSelFilialCusto::SelectBranch(m_modules, current, m_parent);
  }
  int pickCostCentre(int current) override {
    return TsysDlgSelFilialCusto::SelectCostCentre(m_modules, current, m_parent);
  }

private:
  fw::TsysDataModules& m_modules;
  const WorkbenchContext& m_context;
  masterdata::AccountPicker* m_debit;
  masterdata::AccountPicker* m_credit;
  QWidget* m_parent;
};

} // namespace

// Without a picker of its own the caller gets the real dialogs, and errors go to the current
// message presenter.
EntryPage::EntryPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft, QWidget* parent)
    : EntryPage(modules, ctx, draft, currentMessagePresenter(), nullptr, parent) {}

EntryPage::EntryPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft,
                     MessagePresenter& presenter, std::shared_ptr<EntrySidePicker> picker, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Impl>(modules, ctx, draft, presenter)),
      m_ui(std::make_unique<Ui::EntryPage>()) {
  // The widgets exist only from this call on, so the pointers below cannot be taken earlier. They
  // are aliases: the widgets belong to the page as its children.
  m_ui->setupUi(this);
  setObjectName(QStringLiteral("Lancamento"));
  d->lblLoteCaption = m_ui->lblLoteCaption;
  lblLote = m_ui->lblLote;
  btnLocalizarLancamento = m_ui->btnLocalizarLancamento;
  edtNumItem = m_ui->edtNumItem;
  fthDescLalur = m_ui->fthDescLalur;
  btnLimparInfoLalur = m_ui->btnLimparInfoLalur;
  lblFcont = m_ui->lblFcont;
  m_debit = m_ui->Debito;
  m_credit = m_ui->Credito;
  btnManterDebito = m_ui->btnManterDebito;
  btnLimparDebito = m_ui->btnLimparDebito;
  btnManterCredito = m_ui->btnManterCredito;
  btnLimparCredito = m_ui->btnLimparCredito;
  edtData = m_ui->edtData;
  edtValor = m_ui->edtValor;
  edtCodHistorico = m_ui->edtCodHistorico;
  edtHistorico = m_ui->edtHistorico;
  btnManterHistorico = m_ui->btnManterHistorico;
  btnLiberarHistorico = m_ui->btnLiberarHistorico;
  btnFixarFilial = m_ui->btnFixarFilial;
  btnLimparFilial = m_ui->btnLimparFilial;
  btnFixarCusto = m_ui->btnFixarCusto;
  btnLimparCusto = m_ui->btnLimparCusto;
  lblTotDebito = m_ui->lblTotDebito;
  lblTotCredito = m_ui->lblTotCredito;
  lblDiferencaGrupo = m_ui->lblDiferencaGrupo;
  lblGrupo = m_ui->lblGrupo;
  chkDiferencaGeral = m_ui->chkDiferencaGeral;
  lblDiferencaGeral = m_ui->lblDiferencaGeral;
  dbgGrupo = m_ui->dbgGrupo;

  // The notes, the clearing buttons and the general difference start hidden.
  for (QWidget* w : {static_cast<QWidget*>(fthDescLalur), static_cast<QWidget*>(btnLimparInfoLalur),
                     static_cast<QWidget*>(lblFcont), static_cast<QWidget*>(btnLimparDebito),
                     static_cast<QWidget*>(btnLimparCredito), static_cast<QWidget*>(btnLiberarHistorico),
                     static_cast<QWidget*>(btnLimparFilial), static_cast<QWidget*>(btnLimparCusto),
                     static_cast<QWidget*>(lblDiferencaGeral)})
    w->hide();

  // The sides: the page chooses on Enter, the pickers only show.
  const auto setUpSide = [](masterdata::AccountPicker* side, const QString& title, const QString& suffix) {
    side->setTitle(title);
    side->setAnalyticOnly(true);
    side->setChoosing(false);
    // The suffix keeps the two sides' names apart: "Debito" gives edtCodigoDebito, cboContaDebito
    // and TreeViewDebito.
    side->codeEdit()->setObjectName(QStringLiteral("edtCodigo") + suffix);
    // Digits and hyphens may be typed in any order and the field may be empty; whether the code
    // exists is not checked here.
    side->codeEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), side->codeEdit()));
    side->nameBox()->setObjectName(QStringLiteral("cboConta") + suffix);
    side->tree()->setObjectName(QStringLiteral("TreeView") + suffix);
  };
  setUpSide(m_debit, QStringLiteral("Conta Débito"), QStringLiteral("Debito"));
  setUpSide(m_credit, QStringLiteral("Conta Crédito"), QStringLiteral("Credito"));

  // Allows an optional minus, digits with dots, and a comma with at most two decimals: "-1.234,56"
  // can be typed, "12,345" cannot. The positions of the dots are not checked, and an empty field
  // is accepted.
  edtValor->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*,?[0-9]{0,2}")), edtValor));
  edtCodHistorico->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtCodHistorico));
  edtHistorico->setToolTip(masterdata::HistoryMacroLegend());

  // The grid owns the model. It has to be there before the first refresh of the totals, which may
  // fill it.
  d->groupModel = new QStandardItemModel(0, 6, dbgGrupo);
  d->groupModel->setHorizontalHeaderLabels({QStringLiteral("Nº"), QStringLiteral("Débito"),
                                            QStringLiteral("Crédito"), QStringLiteral("Data"),
                                            QStringLiteral("Valor"), QStringLiteral("Histórico")});
  dbgGrupo->setModel(d->groupModel);
  dbgGrupo->verticalHeader()->hide();
  dbgGrupo->horizontalHeader()->setStretchLastSection(true);
  dbgGrupo->setColumnWidth(0, 100);
  dbgGrupo->setColumnWidth(1, 200);
  dbgGrupo->setColumnWidth(2, 200);
  dbgGrupo->setColumnWidth(3, 90);
  dbgGrupo->setColumnWidth(4, 110);

  // Tab order: debit code, list, tree; credit code, list, tree (inside
  // the pickers, so set here); then the form's own order from the date to
  // the group grid.
  const QList<QWidget*> order{m_debit->codeEdit(), m_debit->nameBox(), m_debit->tree(), m_credit->codeEdit(),
                              m_credit->nameBox(), m_credit->tree(),   edtData};
  // setTabOrder() links two widgets at a time, so the chain is laid pair by pair from the left,
  // each call continuing from the widget placed by the one before.
  for (qsizetype i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);
  // Must come before applyContext(), which builds the side logic over this picker. A picker given
  // by the caller takes precedence over the dialogs.
  d->picker =
      picker ? std::move(picker) : std::make_shared<DialogSidePicker>(modules, ctx, m_debit, m_credit, this);
  applyContext();

  for (QWidget* w : {static_cast<QWidget*>(m_debit->codeEdit()), static_cast<QWidget*>(m_debit->nameBox()),
                     static_cast<QWidget*>(m_debit->tree()), static_cast<QWidget*>(m_credit->codeEdit()),
                     static_cast<QWidget*>(m_credit->nameBox()), static_cast<QWidget*>(m_credit->tree()),
                     static_cast<QWidget*>(edtData), static_cast<QWidget*>(edtValor),
                     static_cast<QWidget*>(edtCodHistorico), static_cast<QWidget*>(edtHistorico),
                     static_cast<QWidget*>(dbgGrupo)})
    w->installEventFilter(this);

  connect(m_credit->tree(), &QAbstractItemView::doubleClicked, this,
          [this] { treeEnter(EntrySideKind::Credit); });
  connect(dbgGrupo, &QAbstractItemView::doubleClicked, this, [this] { editGroupRow(); });
  connect(btnLocalizarLancamento, &QToolButton::clicked, this, &EntryPage::locateRequested);
  connect(btnLimparInfoLalur, &QToolButton::clicked, this, &EntryPage::ClearLalur);
  // Both buttons of a pair run the same toggle; since one is hidden whenever the other shows, a
  // click always means the opposite of the current state.
  connect(btnManterDebito, &QPushButton::clicked, this,
          [this] { toggleKeep(d->draft.keepDebitAccount, btnManterDebito, btnLimparDebito); });
  connect(btnLimparDebito, &QPushButton::clicked, this,
          [this] { toggleKeep(d->draft.keepDebitAccount, btnManterDebito, btnLimparDebito); });
  connect(btnManterCredito, &QPushButton::clicked, this,
          [this] { toggleKeep(d->draft.keepCreditAccount, btnManterCredito, btnLimparCredito); });
  connect(btnLimparCredito, &QPushButton::clicked, this,
          [this] { toggleKeep(d->draft.keepCreditAccount, btnManterCredito, btnLimparCredito); });
  // The history pair shares one handler.
  connect(btnManterHistorico, &QPushButton::clicked, this, &EntryPage::historyKeepClicked);
  connect(btnLiberarHistorico, &QPushButton::clicked, this, &EntryPage::historyKeepClicked);
  connect(btnFixarFilial, &QPushButton::clicked, this, &EntryPage::fixBranch);
  connect(btnLimparFilial, &QPushButton::clicked, this, [this] {
    d->fixed.branch = 0;
    d->fixed.branchName.clear();
    // The side logic takes both values together, so the untouched one is sent again: with branch 3
    // and cost centre 7 fixed, this sends 0 and 7.
    d->sides->setFixed({d->fixed.branch, d->fixed.costCentre});
    btnLimparFilial->hide();
    btnFixarFilial->show();
  });
  connect(btnFixarCusto, &QPushButton::clicked, this, &EntryPage::fixCostCentre);
  connect(btnLimparCusto, &QPushButton::clicked, this, [this] {
    d->fixed.costCentre = 0;
    d->fixed.costCentreName.clear();
    // The branch is sent again unchanged, so releasing the cost centre does not release it too.
    d->sides->setFixed({d->fixed.branch, d->fixed.costCentre});
    btnLimparCusto->hide();
    btnFixarCusto->show();
  });
  // Ticking also refreshes, because the label may still hold the text of an earlier refresh.
  // Unticking just hides it.
  connect(chkDiferencaGeral, &QCheckBox::toggled, this, [this](bool checked) {
    lblDiferencaGeral->setVisible(checked);
    if (checked) refreshTotals();
  });

  // A draft without a valid date starts at today.
  edtData->setDate(draft.date.isValid() ? draft.date : QDate::currentDate());
  // Comes last, as it needs the models, the picker and the connected widgets.
  reopenAccountLists();
}

EntryPage::~EntryPage() {
  // The trees' views go with the page's children, after the models: they
  // let go of the models first.
  m_debit->setTreeModel(nullptr);
  m_credit->setTreeModel(nullptr);
}

QLineEdit* EntryPage::edtCodigoDebito() const {
  return m_debit->codeEdit();
}

QLineEdit* EntryPage::edtCodigoCredito() const {
  return m_credit->codeEdit();
}

masterdata::AccountPicker* EntryPage::pickerOf(EntrySideKind side) const {
  return side == EntrySideKind::Debit ? m_debit : m_credit;
}

// None and numbers outside the enumeration give null, so callers must test the result.
QWidget* EntryPage::widgetOf(int field) const {
  switch (static_cast<EntryField>(field)) {
  case EntryField::DebitCode:
    return m_debit->codeEdit();
  case EntryField::DebitList:
    return m_debit->nameBox();
  case EntryField::DebitTree:
    return m_debit->tree();
  case EntryField::CreditCode:
    return m_credit->codeEdit();
  case EntryField::CreditList:
    return m_credit->nameBox();
  case EntryField::CreditTree:
    return m_credit->tree();
  case EntryField::Date:
    return edtData;
  case EntryField::Amount:
    return edtValor;
  case EntryField::HistoryCode:
    return edtCodHistorico;
  case EntryField::History:
    return edtHistorico;
  case EntryField::None:
    break;
  }
  return nullptr;
}

void EntryPage::focusField(int field, bool selectAt) {
  QWidget* w = widgetOf(field);
  if (!w) return;
  // With this focus reason a line edit does not select its text by itself, hence the explicit
  // selection below.
  w->setFocus(Qt::OtherFocusReason);
  // In the history text the mark is selected instead of the whole text, even if there turns out to
  // be no mark. Widgets that are not line edits, such as the trees and the date, just get the
  // focus.
  if (selectAt && w == edtHistorico)
    selectFirstAt();
  else if (auto* edit = qobject_cast<QLineEdit*>(w))
    edit->selectAll();
}

void EntryPage::selectFirstAt() {
  const qsizetype at = edtHistorico->text().indexOf(QLatin1Char('@'));
  // Selecting one character lets the next key replace the mark: in "Pago @ de" the index is 5 and
  // the selection covers only the "@". Without a mark the selection stays as it is.
  if (at >= 0) edtHistorico->setSelection(static_cast<int>(at), 1);
}

void EntryPage::focusFirstAccount() {
  // Which control comes first depends on whether codes are typed. If it is the code edit,
  // focusField() still selects its whole text.
  focusField(static_cast<int>(firstDebitControl(d->ctx.CodeEntry)), false);
}

void EntryPage::focusDate() {
  focusField(static_cast<int>(EntryField::Date), false);
}

// --- Batch, number, difference -------------------------------------------------------------

void EntryPage::setBatchText(const QString& text) {
  lblLote->setText(text);
  // The draft follows the label because the totals are read for the draft's batch. " 12 " gives
  // 12; an empty or non-numeric text gives 0.
  d->draft.batch = text.trimmed().toInt();
}

void EntryPage::setBatchVisible(bool visible) {
  d->lblLoteCaption->setVisible(visible);
  lblLote->setVisible(visible);
}

void EntryPage::setNumberText(const QString& text) {
  edtNumItem->setText(text);
  // Converted like the batch: a text that is not a number leaves 0 in the draft.
  d->draft.number = text.trimmed().toInt();
}

void EntryPage::setDifferenceCaption(const QString& caption) {
  chkDiferencaGeral->setText(caption);
}

bool EntryPage::differenceChecked() const {
  return chkDiferencaGeral->isChecked();
}

void EntryPage::setDifferenceChecked(bool checked) {
  chkDiferencaGeral->setChecked(checked);
  // setChecked() signals only a change, so the label is also set here for the case where the box
  // already had this state.
  lblDiferencaGeral->setVisible(checked);
}

// --- Totals -------------------------------------------------------------------------------

void EntryPage::showTotals(const TotalsView& view) {
  lblTotDebito->setText(view.debit);
  lblTotCredito->setText(view.credit);
  lblDiferencaGrupo->setText(view.difference);
  lblGrupo->setText(view.groupNumber);
  // A view without a general difference leaves the label's old text in place.
  if (view.general) lblDiferencaGeral->setText(*view.general);
  // Group 0 means the grid is left alone, not emptied.
  if (view.gridGroup > 0) loadGroupGrid(view.gridGroup);
}

void EntryPage::loadGroupGrid(int group) {
  const int current = dbgGrupo->currentIndex().row();
  // The lines are read before the old rows are removed, so a failing query leaves the grid as it
  // was.
  const std::vector<GroupLine> lines = d->totals.groupLines(d->ctx.Company, group);
  d->groupModel->setRowCount(0);
  for (const GroupLine& line : lines) {
    auto* number = new QStandardItem(FormatEntryNumber(line.item));
    // The first cell carries the entry's key for later use: batch, number and, if there is one,
    // the record version. The visible text is formatted and is not meant to be parsed back.
    // Without a version the third role stays unset, which reads as an invalid value.
    number->setData(line.batch, Qt::UserRole + 1);
    number->setData(line.item, Qt::UserRole + 2);
    if (line.recordVersion) number->setData(*line.recordVersion, Qt::UserRole + 3);
    auto* amount = new QStandardItem(FormatTotal(line.amount));
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->groupModel->appendRow({number, new QStandardItem(line.debit), new QStandardItem(line.credit),
                              new QStandardItem(line.date.toString(QStringLiteral("dd/MM/yyyy"))), amount,
                              new QStandardItem(line.history)});
  }
  // The selection returns to the same position, not to the same entry. If row 3 was current and
  // three rows (0 to 2) remain, nothing is selected.
  if (current >= 0 && current < d->groupModel->rowCount()) dbgGrupo->selectRow(current);
}

void EntryPage::refreshTotalsForced(bool force) {
  try {
    // Errors end here as a message, since this runs from signal handlers and the constructor. If
    // RefreshTotals() fails, the labels keep their values; if the group grid fails, the labels
    // have already been updated.
    showTotals(RefreshTotals(d->ctx, d->totals, d->draft.batch, chkDiferencaGeral->isChecked(), force));
  } catch (const std::exception& e) {
    ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
  }
}

void EntryPage::refreshTotals() {
  refreshTotalsForced(false);
}

void EntryPage::closeGroupIfBalanced() {
  // The view is rebuilt from what the labels show, with no grid group and no general difference,
  // so those two parts of the page start out marked as untouched. The labels are written again
  // only when the group was in fact closed.
  TotalsView view{lblTotDebito->text(), lblTotCredito->text(), lblDiferencaGrupo->text(), lblGrupo->text(), 0,
                  std::nullopt};
  if (CloseGroupIfBalanced(d->ctx, view)) showTotals(view);
}

// May be called again at any time: the trees are rebuilt only if the company, grades or switches
// differ, while the entry settings at the end are applied on every call.
void EntryPage::applyContext() {
  const WorkbenchContext& ctx = d->ctx;
  // The trees get at least one grade: 0 becomes 1, 4 stays 4.
  const int grades = ctx.LastGrau > 0 ? ctx.LastGrau : 1;
  const masterdata::AccountTreeSwitches switches{ctx.UseBranches, ctx.UseCostCentres, ctx.UseAssets,
                                                 ctx.HeadOfficeBranch};
  // Comparing the debit tree is enough, because both trees are built together from the same
  // arguments. On the first call there is no tree, so this is false.
  const bool same = d->debitTree && d->debitTree->company() == ctx.Company &&
                    d->debitTree->gradeCount() == grades &&
                    d->debitTree->switches().branches == switches.branches &&
                    d->debitTree->switches().costCentres == switches.costCentres &&
                    d->debitTree->switches().assets == switches.assets &&
                    d->debitTree->switches().headOfficeId == switches.headOfficeId;
  if (!same) {
    // The trees belong to the company and its switches: built anew when
    // the workbench's context changed since the page was made.
    d->sides.reset();
    // The side logic was built over the service and the service over the trees, so they go in that
    // order, before the trees are replaced.
    d->service.reset();
    m_debit->clear();
    m_credit->clear();
    // Each side needs its own model, because the current node is kept in the model and the two
    // sides stand on different accounts.
    auto debitTree = std::make_unique<masterdata::AccountTreeModel>(d->modules.VantorServer(), ctx.Company,
                                                                    grades, switches);
    auto creditTree = std::make_unique<masterdata::AccountTreeModel>(d->modules.VantorServer(), ctx.Company,
                                                                     grades, switches);
    debitTree->setLinksAtLastGrade(false);
    creditTree->setLinksAtLastGrade(false);
    // The pickers switch to the new models first; the moves below destroy the old ones, which the
    // views must no longer be using by then.
    m_debit->setTreeModel(debitTree.get());
    m_credit->setTreeModel(creditTree.get());
    d->debitTree = std::move(debitTree);
    d->creditTree = std::move(creditTree);
    // Built after the moves, since it takes the trees through the page's own pointers.
    d->service = std::make_unique<DatabaseSideService>(d->modules, d->ctx, *d->debitTree, *d->creditTree);
    d->sides = std::make_unique<EntrySides>(*d->service, *d->picker, d->presenter, d->ctx, d->draft);
    // The page holds the fixed pair, so newly made side logic has to be given it again.
    d->sides->setFixed({d->fixed.branch, d->fixed.costCentre});
  }
  m_debit->setCheckDigitEntry(ctx.CheckDigitEntry);
  m_credit->setCheckDigitEntry(ctx.CheckDigitEntry);
  // Without code entry the code fields drop out of the Tab order but can still be clicked.
  const Qt::FocusPolicy codes = ctx.CodeEntry ? Qt::StrongFocus : Qt::ClickFocus;
  m_debit->codeEdit()->setFocusPolicy(codes);
  m_credit->codeEdit()->setFocusPolicy(codes);
  edtCodHistorico->setFocusPolicy(codes);
  btnFixarFilial->setEnabled(ctx.UseBranches);
  btnFixarCusto->setEnabled(ctx.UseCostCentres);
}

void EntryPage::reopenAccountLists() {
  // The list and the totals below depend on the company, so the context is brought up to date
  // first.
  applyContext();
  try {
    fw::SqlQuery q(d->modules.VantorServer(), nullptr);
    masterdata::AccountingLib(d->modules, d->ctx.LastGrau)
        .OpenAccountList(q, d->ctx.Company, QStringLiteral("N"), QString::number(d->ctx.LastGrau), QString(),
                         QString(), 0);
    // The rows are gathered in a local list, and the pickers get it only when it is complete. If
    // reading fails halfway, both keep their previous lists.
    QList<masterdata::AccountPicker::Entry> accounts;
    accounts.reserve(q.recordCount());
    for (int row = 0; row < q.recordCount(); ++row) {
      q.moveTo(row);
      accounts.append({static_cast<int>(q.fieldByName(QStringLiteral("ID_PLANO")).asInteger()),
                       q.fieldByName(QStringLiteral("PL_DESCRICAO")).asString(),
                       q.fieldByName(QStringLiteral("PL_DESCRICAO_PARENTE")).asString()});
    }
    // The rows have been copied by now, so the query is released before the pickers are filled.
    q.close();
    m_debit->setAccounts(accounts);
    m_credit->setAccounts(accounts);
  } catch (const std::exception& e) {
    ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
  }
  // Runs even when the list could not be read, as that error has been handled above.
  refreshTotals();
}

// --- Keep and fix --------------------------------------------------------------------------

void EntryPage::toggleKeep(bool& kept, QPushButton* keep, QPushButton* clear) {
  // The flag is a reference into the draft, so the choice is stored there at once. Going from
  // false to true hides the keep button and shows the clear button.
  kept = !kept;
  keep->setVisible(!kept);
  clear->setVisible(kept);
}

void EntryPage::historyKeepClicked() {
  d->draft.keepHistory = !d->draft.keepHistory;
  btnManterHistorico->setVisible(!d->draft.keepHistory);
  btnLiberarHistorico->setVisible(d->draft.keepHistory);
  // A click may have changed the button's own checked state, so it is set from the flag again.
  btnLiberarHistorico->setChecked(d->draft.keepHistory);
}

void EntryPage::fixBranch() {
  const int branch = d->picker->pickBranch(d->fixed.branch);
  // A result of 0 or less counts as no choice and leaves an already fixed branch in force.
  if (branch <= 0) return;
  d->fixed.branch = branch;
  // The name is stored before the hint is made from the fixed values below.
  d->fixed.branchName = d->service->branchName(branch);
  d->sides->setFixed({d->fixed.branch, d->fixed.costCentre});
  btnLimparFilial->setToolTip(d->fixed.branchHint());
  btnFixarFilial->hide();
  btnLimparFilial->show();
}

void EntryPage::fixCostCentre() {
  const int costCentre = d->picker->pickCostCentre(d->fixed.costCentre);
  // As with the branch, no choice changes nothing, neither the value nor the buttons.
  if (costCentre <= 0) return;
  d->fixed.costCentre = costCentre;
  d->fixed.costCentreName = d->service->costCentreName(costCentre);
  // The pair is sent whole: choosing cost centre 12 while branch 3 is fixed sends 3 and 12.
  d->sides->setFixed({d->fixed.branch, d->fixed.costCentre});
  btnLimparCusto->setToolTip(d->fixed.costCentreHint());
  btnFixarCusto->hide();
  btnLimparCusto->show();
}

} // namespace ld::journal
