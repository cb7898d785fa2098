/*
 * Runs the chart of accounts screen, with a tree on the left and tabs on the right that hold
 * search lists, code fields and an inspector. An account found by typed code, search list, search
 * grid or tree click ends in the editor's selectNode, and signals from the editor and its dataset
 * bring labels, rows and fields up to date. Widgets are built before signals are connected and
 * before prepare() runs, because the handlers use them. The dataset's editing state locks the tree
 * and the search controls.
 */
#include "masterdata/ui/DlgCadPlanoContas.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/record/FieldGrid.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountFinder.h"
#include "masterdata/AccountSearchList.h"
#include "masterdata/DepreciationSource.h"
#include "masterdata/ui/AccountTreeView.h"
#include "masterdata/ui/DlgDadosIntegracao.h"
#include "masterdata/ui/DlgInsertDepreciacao.h"
#include "masterdata/ui/PlanoContasLinks.h"
#include "masterdata/ui/ReferentialChartPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

// Marks a drag that starts in this tree. The data is the account id as decimal text, but the drop
// handler takes the account from m_dragged and uses the type just as a check.
const QString kDragType = QStringLiteral("application/x-ledgerdesk-account");
constexpr int kComboWidth = 400;
constexpr int kComboRows = 10;
constexpr int kTreeIndent = 24;

// Inspector rows, in order.
enum InspectorRow {
  // These values serve as row indexes in the inspector, so they must follow the order of the
  // addRow calls in buildInspector. A row added in one place alone would make showSelection hide
  // the wrong rows.
  rowDescricao,
  rowTipo,
  rowSinal,
  rowCorrigir,
  rowDepreciacao,
  rowTaxa,
  rowContaOrigem,
  rowNatureza,
  rowReferencial,
  rowReferencialFcont,
  rowI157,
  rowSaldo,
};

// The search grid's reduced codes with their check digit.
class CheckDigitDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    bool ok = false;
    const qint64 code = value.toLongLong(&ok);
    // Text and null fail the conversion, and zero or negative codes are refused here, so these
    // keep the default display.
    if (!ok || code <= 0) return QStyledItemDelegate::displayText(value, locale);
    return ReducedCodeText(code, true);
  }
};

} // namespace

TDlgCadPlanoContas::TDlgCadPlanoContas(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadPlanoContas(
          std::make_unique<PlanoContasEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

// The steps depend on each other: the editor goes to the base first, because chart() is used
// throughout; page and menu widgets come next, then the handlers that use them, then prepare(), so
// that a signal raised during it reaches this screen.
TDlgCadPlanoContas::TDlgCadPlanoContas(std::unique_ptr<PlanoContasEditor> editor, const SecuredItem* menuItem,
                                       QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent) {
  setObjectName(QStringLiteral("DlgCadPlanoContas"));
  setWindowTitle(QStringLiteral("Plano de Contas"));
  setProperty("HelpContext", kHelpContext);

  // The tree on the left of the pages.
  TreeViewPlano = new AccountTreeView;
  TreeViewPlano->setObjectName(QStringLiteral("TreeViewPlano"));
  TreeViewPlano->setIndentation(kTreeIndent);
  TreeViewPlano->setMouseTracking(true); // hot-tracked
  TreeViewPlano->setContextMenuPolicy(Qt::CustomContextMenu);
  TreeViewPlano->setMinimumWidth(260);
  // Mouse and drag events arrive at the viewport, not at the view, so the drop flag and one filter
  // go there. The second filter, on the view itself, is for the Delete key.
  TreeViewPlano->viewport()->setAcceptDrops(true);
  TreeViewPlano->viewport()->installEventFilter(this);
  TreeViewPlano->installEventFilter(this);
  // takeWidget releases the current page without deleting it, whereas calling setWidget straight
  // away would destroy it. The page moves into the splitter, which then becomes the scrolled
  // widget.
  QWidget* pages = PageScroll->takeWidget();
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QStringLiteral("splitterPlano"));
  splitter->addWidget(TreeViewPlano);
  splitter->addWidget(pages);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({300, 600});
  PageScroll->setWidget(splitter);

  tabSaldos = new QWidget;
  tabSaldos->setObjectName(QStringLiteral("tabSaldos"));
  tabFiliais = new QWidget;
  tabFiliais->setObjectName(QStringLiteral("tabFiliais"));
  tabCentrosCusto = new QWidget;
  tabCentrosCusto->setObjectName(QStringLiteral("tabCentrosCusto"));
  tabPatrimonio = new QWidget;
  tabPatrimonio->setObjectName(QStringLiteral("tabPatrimonio"));
  // The four tabs go right after the one at index 0; further tabs of the base, if there are some,
  // move behind them.
  PageControl->insertTab(1, tabSaldos, QStringLiteral("Saldos das Contas"));
  PageControl->insertTab(2, tabFiliais, QStringLiteral("Filiais"));
  PageControl->insertTab(3, tabCentrosCusto, QStringLiteral("Centros de Custo"));
  PageControl->insertTab(4, tabPatrimonio, QStringLiteral("Patrimônio"));
  PageControl->setCurrentWidget(tabMain);

  // This has to come before buildMenu, which hangs the tree's menu on the inspector and edits
  // created here.
  buildMainPage();
  buildMenu();

  PlanoContasEditor& e = chart();
  connect(&e, &PlanoContasEditor::selectionShown, this, &TDlgCadPlanoContas::showSelection);
  connect(&e, &PlanoContasEditor::differenceChanged, lblDiferenca, &QLabel::setText);
  connect(&e, &PlanoContasEditor::focusInspector, this, [this] {
    // Without this test, a request that comes while the user is already in the grid would throw
    // the current cell back to the first row.
    if (inspector->hasFocus()) return;
    inspector->setFocus();
    inspector->setCurrentCell(rowDescricao, 1);
  });
  // A new account is typed from its name on.
  connect(&e, &PlanoContasEditor::focusNewRecord, this, [this] {
    inspector->setCurrentCell(rowDescricao, 1);
    inspector->setFocus();
  });
  connect(&e, &RecordEditor::actionsChanged, this, &TDlgCadPlanoContas::updateFieldStates);
  connect(&e, &RecordEditor::recordChanged, this, &TDlgCadPlanoContas::showRecordFields);
  connect(&e.defTable, &TDataSet::fieldChanged, this, &TDlgCadPlanoContas::showRecordFields);
  connect(&e.defTable, &TDataSet::stateChanged, this, [this] {
    updateFieldStates();
    showRecordFields();
  });
  // After a cancel the focus goes back to where accounts are found.
  connect(&e, &PlanoContasEditor::cancelled, this, [this] {
    (chart().codeEditTabStop() ? static_cast<QWidget*>(edtCodigo) : cboPesquisarConta)->setFocus();
  });

  // The toolbar's new and delete go to the structural operations when
  // attached.
  disconnect(acNew, &QAction::triggered, this, nullptr);
  // The disconnect with a null slot cut the links from this signal to this dialog, including those
  // made by the base; otherwise one click would run both handlers. The callback is tested at click
  // time, so it may be set after construction.
  connect(acNew, &QAction::triggered, this, [this] {
    if (onNewAccount)
      onNewAccount();
    else
      chart().acNew();
  });
  disconnect(acDelete, &QAction::triggered, this, nullptr);
  connect(acDelete, &QAction::triggered, this, [this] {
    if (onDeleteSelected)
      onDeleteSelected();
    else
      chart().acDelete();
  });

  // A row chosen in the search grid (double click or Enter) is also shown
  // in the tree, which takes the focus.
  connect(&e, &RecordEditor::locateStateChanged, this, [this](bool open) {
    if (open) return;
    // The record is loaded after the view closes.
    QTimer::singleShot(0, this, [this] {
      // By the time the timer fires the dataset may be empty or in an edit, and in neither case
      // may the tree move.
      if (chart().defTable.isEmpty() || chart().defTable.isEditing()) return;
      const qint64 id = chart().defTable.fieldByName(QStringLiteral("ID_PLANO")).asInteger();
      const TRecord* shown = chart().selectedRecord();
      // Nothing to do when the tree already stands on this account. A node deeper than the chart's
      // grades does not count as the account even if its AccountId is the same: with 5 grades, a
      // selected node of grade 6 still leads to showAccount.
      if (id <= 0 || (shown && shown->AccountId == id && shown->Grade <= chart().gradeCount())) return;
      if (showAccount(static_cast<int>(id))) TreeViewPlano->setFocus();
    });
  });

  // The small dialogs of the chart, until a screen replaces them.
  e.onPickDepreciationSource = [this](PlanoContasEditor& chartEditor) {
    return TDlgInsertDepreciacao::Execute(chartEditor.modules(),
                                          static_cast<int>(chartEditor.session().Empresa),
                                          chartEditor.gradeCount(), this);
  };
  onClearSource = [this] {
    ClearDepreciationSource(chart());
    btnLimparContaOrigem->setEnabled(CanClearDepreciationSource(chart().defTable));
  };
  onIntegrationData = [this] { TsysDlgDadosIntegracao::Execute(chart(), this); };

  m_prepared = e.prepare();
  // Closing is queued for the event loop, because the dialog is still being constructed. The rest
  // is skipped, so the tree has no model, and showEvent checks m_prepared for the same reason.
  if (!m_prepared) {
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  TreeViewPlano->setAccountModel(e.tree());
  TreeViewPlano->setExpandRule([this](const QModelIndex& index) { return chart().expandRule(index); });
  // Connected after the model is set, so a change of node caused by setting it is not taken for
  // the user's choice.
  connect(TreeViewPlano, &AccountTreeView::currentRecordChanged, this,
          [this] { chart().selectNode(TreeViewPlano->currentIndex()); });
  connect(TreeViewPlano, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The clicked node becomes current before the menu opens, because the commands for the
    // selection work on the current node. A click on empty space keeps the previous one.
    const QModelIndex index = TreeViewPlano->indexAt(at);
    if (index.isValid()) TreeViewPlano->setCurrentIndex(index);
    PopupMenuSelecionar->exec(TreeViewPlano->viewport()->mapToGlobal(at));
  });
  lblDiferenca->setText(e.differenceText());
  // A view does not take ownership of a column delegate, so the grid is also passed as its parent
  // and deletes it.
  if (e.checkDigitMode()) gridLocate->setItemDelegateForColumn(0, new CheckDigitDelegate(gridLocate));
  // One of the two search fields is in the Tab order and the other needs a click. The cancelled
  // handler reads the same flag, so the focus returns to the one that Tab reaches.
  edtCodigo->setFocusPolicy(e.codeEditTabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  cboPesquisarConta->setFocusPolicy(e.codeEditTabStop() ? Qt::ClickFocus : Qt::StrongFocus);
  fillSearchLists();
  // Called directly, so that the screen is right even if no dataset signal has come since the
  // connections were made.
  updateFieldStates();
  showRecordFields();
  // New accounts, move, copy, delete and the link items.
  PlanoContasLinks::attach(*this);
}

void TDlgCadPlanoContas::showEvent(QShowEvent* event) {
  TDlgDefault::showEvent(event);
  // The referential chart is loaded on the first show, once. The flag is set before the attempt,
  // so a failed load reports its error and is not tried again on later shows.
  if (m_referentialLoaded || !m_prepared) return;
  m_referentialLoaded = true;
  try {
    referentialHolder->loadForCompany(chart().modules(), static_cast<int>(chart().session().Empresa));
  } catch (const std::exception& ex) {
    ShowErrorMessage(chart().presenter(), QString::fromLocal8Bit(ex.what()));
  }
}

TDlgCadPlanoContas::~TDlgCadPlanoContas() {
  // Qt deletes the child widgets in the QWidget destructor, after the members of TDlgDefault are
  // gone. The view lets go of the model here so that it does not hold one obtained from an editor
  // that may be destroyed first.
  if (TreeViewPlano) TreeViewPlano->setAccountModel(nullptr);
}

// --- "Principal" -------------------------------------------------------------------------------

void TDlgCadPlanoContas::buildMainPage() {
  auto* page = new QVBoxLayout(tabMain);

  auto* find = new QGridLayout;
  edtCodigo = new QLineEdit;
  edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
  edtCodigo->setMaximumWidth(120);
  auto* lblCodigo = new QLabel(QStringLiteral("Código"));
  lblCodigo->setBuddy(edtCodigo);
  find->addWidget(lblCodigo, 0, 0);
  find->addWidget(edtCodigo, 1, 0);
  // Creates the combos and list buttons that are placed below, so it must run before they are used
  // as buddy or added to a layout.
  buildSearchLists();
  auto* lblPesquisar = new QLabel(QStringLiteral("Pesquisar Conta"));
  lblPesquisar->setBuddy(cboPesquisarConta);
  find->addWidget(lblPesquisar, 0, 1);
  auto* combos = new QHBoxLayout;
  combos->addWidget(cboPesquisarConta);
  combos->addWidget(cboPesquisarConta2);
  combos->addWidget(btnListaPlano);
  combos->addWidget(btnListaAnalitica);
  combos->addStretch(1);
  find->addLayout(combos, 1, 1);
  find->setColumnStretch(1, 1);
  page->addLayout(find);
  connect(edtCodigo, &QLineEdit::returnPressed, this, &TDlgCadPlanoContas::findTypedCode);

  auto* record = new QGridLayout;
  const auto labelled = [&](int column, const QString& caption, QWidget* w) {
    auto* label = new QLabel(caption);
    label->setBuddy(w);
    record->addWidget(label, 0, column);
    record->addWidget(w, 1, column);
  };
  // The id and the ordered code are plain line edits, not bound ones, because they show formatted
  // text instead of the stored value. showRecordFields fills them, and the textEdited handlers
  // below write them back.
  edtID_PLANO = new QLineEdit;
  edtID_PLANO->setObjectName(QStringLiteral("edtID_PLANO"));
  edtID_PLANO->setMaximumWidth(100);
  edtPL_GRAU = new QLineEdit;
  edtPL_GRAU->setObjectName(QStringLiteral("edtPL_GRAU"));
  edtPL_GRAU->setReadOnly(true);
  edtPL_GRAU->setMaximumWidth(50);
  edtPL_COD_ORDEM = new QLineEdit;
  edtPL_COD_ORDEM->setObjectName(QStringLiteral("edtPL_COD_ORDEM"));
  edtPL_COD_PERSONALIZADO = new TDBEdit;
  edtPL_COD_PERSONALIZADO->setObjectName(QStringLiteral("edtPL_COD_PERSONALIZADO"));
  bindFieldEdit(edtPL_COD_PERSONALIZADO, QStringLiteral("PL_COD_PERSONALIZADO"));
  labelled(0, QStringLiteral("Código"), edtID_PLANO);
  labelled(1, QStringLiteral("Grau"), edtPL_GRAU);
  labelled(2, QStringLiteral("Código Ordenado"), edtPL_COD_ORDEM);
  labelled(3, QStringLiteral("Código Personalizado"), edtPL_COD_PERSONALIZADO);
  record->setColumnStretch(2, 1);
  record->setColumnStretch(3, 1);
  page->addLayout(record);
  // textEdited fires for typing but not for setText, so filling the field from the record does not
  // write to it. The state test limits writing to new accounts, in step with the read-only flag
  // set by updateFieldStates.
  connect(edtID_PLANO, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (chart().defTable.state() == TDataSetState::Insert)
      chart().writeTypedText(QStringLiteral("ID_PLANO"), text);
  });
  connect(edtPL_COD_ORDEM, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (chart().defTable.isEditing()) {
      // A fieldChanged raised by this write would run showRecordFields in the middle of the
      // typing. With m_showing set it returns at once, and the rollback restores the flag on
      // leaving the block, even by exception.
      const QScopedValueRollback<bool> showing(m_showing, true);
      chart().writeTypedText(QStringLiteral("PL_COD_ORDEM"), text, edtPL_COD_ORDEM);
    }
  });

  lblContaSuperior = new QLabel(QStringLiteral("Conta Superior: "));
  lblContaSuperior->setObjectName(QStringLiteral("lblContaSuperior"));
  page->addWidget(lblContaSuperior);

  auto* box = new QGroupBox(QStringLiteral("Características da Conta"));
  box->setObjectName(QStringLiteral("gbCaracteristicas"));
  auto* boxLayout = new QVBoxLayout(box);
  buildInspector();
  boxLayout->addWidget(inspector);
  page->addWidget(box);

  auto* bottom = new QHBoxLayout;
  btnLimparContaOrigem = new QPushButton(QStringLiteral("Limpar Conta Origem"));
  btnLimparContaOrigem->setObjectName(QStringLiteral("btnLimparContaOrigem"));
  connect(btnLimparContaOrigem, &QPushButton::clicked, this, [this] {
    // The callback is set later in the constructor and may be replaced; it is read at click time,
    // and an empty one makes the click do nothing.
    if (onClearSource) onClearSource();
  });
  bottom->addWidget(btnLimparContaOrigem);
  lblDiferenca = new QLabel;
  lblDiferenca->setObjectName(QStringLiteral("lblDiferenca"));
  lblDiferenca->setStyleSheet(QStringLiteral("color: red;"));
  bottom->addWidget(lblDiferenca, 1);
  page->addLayout(bottom);

  referentialHolder = new ReferentialChartPanel;
  referentialHolder->setObjectName(QStringLiteral("referentialHolder"));
  referentialHolder->setRecordEditor(&chart());
  page->addWidget(referentialHolder, 1);
}

// Ties each caption to a dataset field. Pick lists pair the words shown with the code stored, so
// choosing Devedora under Sinal puts D in PL_SINAL.
void TDlgCadPlanoContas::buildInspector() {
  PlanoContasEditor& e = chart();
  inspector = new FieldGrid(e, e.defTable);
  inspector->setObjectName(QStringLiteral("inspector"));
  using Row = FieldGrid::Row;
  const auto row = [&](const char* caption, const char* field) {
    Row r;
    // Captions have accented letters, which fromLatin1 would split into two wrong characters each;
    // field names are plain ASCII, so the simpler conversion is enough there.
    r.caption = QString::fromUtf8(caption);
    r.field = QString::fromLatin1(field);
    return r;
  };
  inspector->addRow(row("Descrição", "PL_DESCRICAO"));
  Row tipo = row("Tipo", "PL_TIPO");
  tipo.pickList = {{QStringLiteral("Custo"), QStringLiteral("0")},
                   {QStringLiteral("Receitas"), QStringLiteral("1")},
                   {QStringLiteral("Despesas"), QStringLiteral("2")},
                   {QStringLiteral("Patrimoniais"), QStringLiteral("3")}};
  inspector->addRow(tipo);
  Row sinal = row("Sinal", "PL_SINAL");
  sinal.pickList = {{QStringLiteral("Credora"), QStringLiteral("C")},
                    {QStringLiteral("Devedora"), QStringLiteral("D")}};
  inspector->addRow(sinal);
  Row corrigir = row("Corrigir", "PL_CORRECAO");
  corrigir.pickList = {{QStringLiteral("Sim"), QStringLiteral("S")},
                       {QStringLiteral("Não"), QStringLiteral("N")}};
  inspector->addRow(corrigir);
  Row depreciacao = row("Depreciação", "PL_DEPRECIACAO");
  depreciacao.pickList = {{QStringLiteral("Comércio"), QStringLiteral("0")},
                          {QStringLiteral("Indústria"), QStringLiteral("1")},
                          {QStringLiteral("Prestação de Serviços"), QStringLiteral("2")}};
  inspector->addRow(depreciacao);
  inspector->addRow(row("Taxa", "PL_TAXA"));
  Row origem = row("Conta Origem", "PL_DESCRICAO_DEPRECIACAO");
  origem.readOnly = true;
  inspector->addRow(origem);
  Row natureza = row("Natureza da Conta", "PL_COD_NATUREZA");
  natureza.pickList = {{QStringLiteral("Contas de ativo"), QStringLiteral("01")},
                       {QStringLiteral("Contas de passivo "), QStringLiteral("02")},
                       {QStringLiteral("Patrimônio líquido"), QStringLiteral("03")},
                       {QStringLiteral("Contas de resultado"), QStringLiteral("04")},
                       {QStringLiteral("Contas de compensação"), QStringLiteral("05")},
                       {QStringLiteral("Outras"), QStringLiteral("09")}};
  // Of the pick lists here, this is the one marked clearable, so an account may go back to having
  // no nature.
  natureza.clearable = true;
  inspector->addRow(natureza);
  inspector->addRow(row("Plano Referencial ECD", "PL_COD_REFERENCIAL"));
  inspector->addRow(row("Plano Referencial FCont", "PL_COD_REFERENCIAL_FCONT"));
  inspector->addRow(row("Plano Contas Ant. I157", "PL_COD_ANT_I157"));
  Row saldo = row("Saldo Anterior", "PL_SALDO_ANTERIOR");
  saldo.currency = true;
  inspector->addRow(saldo);
  inspector->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The vertical scroll bar is off, so the grid must be tall enough for all declared rows plus the
  // frame at top and bottom: 12 rows of 24 pixels with a frame of 1 give 12 * 24 + 2 = 290. Row 0
  // stands for the height of the others, and rows hidden later do not lower the minimum.
  inspector->setMinimumHeight(inspector->rowHeight(0) * inspector->rowCountDeclared() +
                              2 * inspector->frameWidth());

  connect(inspector, &FieldGrid::rowEntered, this, [this](int r) {
    if (r == rowNatureza) TreeViewPlano->setFocus();
  });
  // Passing false moves the focus backwards, as Shift+Tab would, so Escape leaves the grid for the
  // widget before it.
  connect(inspector, &FieldGrid::escapePressed, this, [this] { focusNextPrevChild(false); });
}

// --- The "Pesquisar Conta" lists ------------------------------------------------------------------

void TDlgCadPlanoContas::buildSearchLists() {
  const auto combo = [](const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    // An editable combo would otherwise add the typed text as a new item on Enter, and that item
    // would have no account id behind it.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(kComboRows);
    // Equal minimum and maximum keep both combos at one width, so swapping them does not shift the
    // button beside them.
    c->setMinimumWidth(kComboWidth);
    c->setMaximumWidth(kComboWidth);
    return c;
  };
  cboPesquisarConta = combo(QStringLiteral("cboPesquisarConta"));
  cboPesquisarConta2 = combo(QStringLiteral("cboPesquisarConta2"));
  cboPesquisarConta2->hide();
  btnListaPlano = new QPushButton(QStringLiteral("Lista Plano de Conta"));
  btnListaPlano->setObjectName(QStringLiteral("btnListaPlano"));
  btnListaAnalitica = new QPushButton(QStringLiteral("Lista Conta Analítica e Sintética"));
  btnListaAnalitica->setObjectName(QStringLiteral("btnListaAnalitica"));
  btnListaAnalitica->hide();
  // One button shows at a time; each switches to the other list.
  connect(btnListaPlano, &QPushButton::clicked, this, [this] {
    btnListaPlano->hide();
    btnListaAnalitica->show();
    cboPesquisarConta->hide();
    cboPesquisarConta2->show();
  });
  connect(btnListaAnalitica, &QPushButton::clicked, this, [this] {
    btnListaAnalitica->hide();
    btnListaPlano->show();
    cboPesquisarConta2->hide();
    cboPesquisarConta->show();
  });
  // The alphabetical list shows the account and its parent side by side.
  m_alphabetical = new AccountSearchListModel(this);
  m_chartOrder = new AccountSearchListModel(this);
  cboPesquisarConta->setModel(m_alphabetical);
  auto* columns = new QTableView;
  columns->horizontalHeader()->setVisible(true);
  columns->verticalHeader()->setVisible(false);
  columns->setSelectionBehavior(QAbstractItemView::SelectRows);
  columns->horizontalHeader()->setStretchLastSection(true);
  cboPesquisarConta->setView(columns);
  // The table gets the combo's model in setView, so its columns exist only from then on, and a
  // width set earlier would be lost. Column 0 gets 200 of the 400 pixels, and the stretched last
  // section takes what remains.
  columns->setColumnWidth(0, kComboWidth / 2);
  cboPesquisarConta2->setModel(m_chartOrder);
  for (QComboBox* c : {cboPesquisarConta, cboPesquisarConta2}) {
    c->installEventFilter(this);
    // activated comes from a user's choice and not from setCurrentIndex, so the reset in
    // findFromCombo does not start another search. Enter on the typed text is caught by the event
    // filter instead.
    connect(c, &QComboBox::activated, this, [this, c] { findFromCombo(c); });
  }
}

void TDlgCadPlanoContas::fillSearchLists() {
  PlanoContasEditor& e = chart();
  try {
    // Both loads share one try block: if the first fails, the second is not attempted and the user
    // gets a single message.
    m_alphabetical->load(e.modules(), static_cast<int>(e.session().Empresa), e.gradeCount(),
                         AccountListOrder::Alphabetical);
    m_chartOrder->load(e.modules(), static_cast<int>(e.session().Empresa), e.gradeCount(),
                       AccountListOrder::Chart);
  } catch (const std::exception& ex) {
    ShowErrorMessage(e.presenter(), QString::fromLocal8Bit(ex.what()));
  }
  // A combo may select its first item when rows arrive. Index -1 undoes that, so no account looks
  // chosen before the user picks one.
  cboPesquisarConta->setCurrentIndex(-1);
  cboPesquisarConta2->setCurrentIndex(-1);
}

void TDlgCadPlanoContas::findFromCombo(QComboBox* combo) {
  // A search must not move away from a record being edited or inserted. An inactive dataset has no
  // such record, so the search may go on.
  if (chart().defTable.state() != TDataSetState::Browse && chart().defTable.isActive()) return;
  // The text is tested as well as the index, because after the user erases the text of an editable
  // combo the index can still point at the last account.
  if (combo->currentText().trimmed().isEmpty() || combo->currentIndex() < 0) return;
  const int id = combo->itemData(combo->currentIndex(), Qt::UserRole).toInt();
  // When the account cannot be shown the combo keeps its text, so the user can correct it; the
  // fields are cleared after a success.
  if (!showAccount(id)) return;
  edtCodigo->clear();
  combo->setCurrentIndex(-1);
  combo->setEditText(QString());
  inspector->setFocus();
}

void TDlgCadPlanoContas::findTypedCode() {
  // The finder gets the raw text and the check digit mode and shows the account through the
  // callback. An empty result means that none was shown, and the typed code then stays in the
  // field.
  const std::optional<int> shown =
      AccountFinder::find(edtCodigo->text(), chart().checkDigitMode(), chart().presenter(),
                          [this](int id) { return showAccount(id); });
  if (!shown) return;
  edtCodigo->clear();
  inspector->setFocus();
}

bool TDlgCadPlanoContas::selectAccount(int accountId) {
  AccountTreeModel* model = chart().tree();
  const QModelIndex index = model ? model->indexOfAccount(accountId) : QModelIndex();
  // An account the model can already index is made current directly; others, and the case of no
  // model, go through showAccount, which has the model look up the path.
  if (!index.isValid()) return showAccount(accountId);
  TreeViewPlano->setCurrentIndex(index);
  TreeViewPlano->scrollTo(index);
  // Nothing happens when the view's change of node handled it already.
  chart().selectNode(index);
  return true;
}

// Returns false both when the account is not found and when the lookup throws. In the second case
// the error has already been shown, so callers need not report it.
bool TDlgCadPlanoContas::showAccount(int accountId) {
  AccountTreeModel* model = chart().tree();
  if (!model) return false;
  bool found = false;
  try {
    found = model->ShowAccountPath(accountId, false);
  } catch (const std::exception& ex) {
    ShowErrorMessage(chart().presenter(), QString::fromLocal8Bit(ex.what()));
    return false;
  }
  // ShowAccountPath leaves the model's own current index on the node it found, and that index is
  // what the editor receives; the view's current node is not set here.
  if (found) chart().selectNode(model->currentIndex());
  return found;
}

// --- The tree menu -------------------------------------------------------------------------------

void TDlgCadPlanoContas::buildMenu() {
  PopupMenuSelecionar = new QMenu(this);
  PopupMenuSelecionar->setObjectName(QStringLiteral("PopupMenuSelecionar"));
  mnuSelecionarFiliais = PopupMenuSelecionar->addMenu(QStringLiteral("Selecionar Filiais"));
  mnuSelecionarFiliais->setObjectName(QStringLiteral("mnuSelecionarFiliais"));
  // Entries that get no handler in this method start disabled, so they stay out of reach until
  // something enables them.
  mnuSelecionarFiliais->setEnabled(false);
  mnuSelecionarCentrosCusto = PopupMenuSelecionar->addMenu(QStringLiteral("Selecionar Centros de Custo"));
  mnuSelecionarCentrosCusto->setObjectName(QStringLiteral("mnuSelecionarCentrosCusto"));
  mnuSelecionarCentrosCusto->setEnabled(false);
  mnuCadastrarPatrimonio = PopupMenuSelecionar->addAction(QStringLiteral("Cadastrar Patrimônio ..."));
  mnuCadastrarPatrimonio->setObjectName(QStringLiteral("mnuCadastrarPatrimonio"));
  mnuCadastrarPatrimonio->setEnabled(false);
  PopupMenuSelecionar->addSeparator();
  mnuExpandirTodos = PopupMenuSelecionar->addAction(QStringLiteral("Expandir/Atualizar Todos"));
  mnuExpandirTodos->setObjectName(QStringLiteral("mnuExpandirTodos"));
  mnuExpandirTodos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
  mnuExpandirSelecionados = PopupMenuSelecionar->addAction(QStringLiteral("Expandir/Atualizar Selecionados"));
  mnuExpandirSelecionados->setObjectName(QStringLiteral("mnuExpandirSelecionados"));
  mnuExpandirSelecionados->setShortcut(QKeySequence(Qt::Key_F5));
  mnuRestaurarTodos = PopupMenuSelecionar->addAction(QStringLiteral("Restaurar Todos"));
  mnuRestaurarTodos->setObjectName(QStringLiteral("mnuRestaurarTodos"));
  mnuRestaurarSelecionados = PopupMenuSelecionar->addAction(QStringLiteral("Restaurar Selecionados"));
  mnuRestaurarSelecionados->setObjectName(QStringLiteral("mnuRestaurarSelecionados"));
  PopupMenuSelecionar->addSeparator();
  mnuDadosIntegracao = PopupMenuSelecionar->addAction(QStringLiteral("Dados Integração entre sistemas"));
  mnuDadosIntegracao->setObjectName(QStringLiteral("mnuDadosIntegracao"));
  mnuIncluirGrau1 = PopupMenuSelecionar->addAction(QStringLiteral("Incluir Contas de 1º GRAU"));
  mnuIncluirGrau1->setObjectName(QStringLiteral("mnuIncluirGrau1"));
  mnuIncluirGrau1->setEnabled(false);

  // Ctrl+F5 anywhere on the screen; F5 is the tree's own key.
  mnuExpandirTodos->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  mnuExpandirSelecionados->setShortcutContext(Qt::WidgetShortcut);
  // As a mere menu entry the action would be tied to the popup. Adding it to the dialog lets
  // Ctrl+F5 work while the menu is closed.
  addAction(mnuExpandirTodos);
  connect(mnuExpandirTodos, &QAction::triggered, this, &TDlgCadPlanoContas::expandAllNodes);
  // With false the current node itself is refreshed; true would take its parent.
  connect(mnuExpandirSelecionados, &QAction::triggered, this, [this] { refreshNode(false); });
  connect(mnuRestaurarTodos, &QAction::triggered, this, [this] { collapseAll(false); });
  connect(mnuRestaurarSelecionados, &QAction::triggered, this, [this] { collapseAll(true); });
  connect(mnuDadosIntegracao, &QAction::triggered, this, [this] {
    if (onIntegrationData) onIntegrationData();
  });
  // Enabled states are worked out each time the menu is about to open, so they match the current
  // account. The callback runs last and can therefore override them.
  connect(PopupMenuSelecionar, &QMenu::aboutToShow, this, [this] {
    mnuDadosIntegracao->setEnabled(chart().integrationEnabled());
    if (onMenuAboutToShow) onMenuAboutToShow();
  });

  // The same menu on the inspector and the fields of "Principal".
  for (QWidget* w : std::initializer_list<QWidget*>{inspector, edtID_PLANO, edtPL_GRAU, edtPL_COD_ORDEM}) {
    // This policy also suppresses the standard cut and paste menu that a line edit would otherwise
    // open.
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& at) { PopupMenuSelecionar->exec(w->mapToGlobal(at)); });
  }
}

void TDlgCadPlanoContas::expandAllNodes() {
  // Override cursors form a stack, so each way out has to restore exactly once. The error path
  // does it before the message, which then appears with the normal cursor.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    const QList<QModelIndex> opened = chart().expandAll();
    // The editor decides which nodes are to be open; the view just expands the indexes it returns,
    // in their order.
    for (const QModelIndex& index : opened)
      TreeViewPlano->expand(index);
  } catch (const std::exception& ex) {
    QGuiApplication::restoreOverrideCursor();
    ShowErrorMessage(chart().presenter(), QString::fromLocal8Bit(ex.what()));
    return;
  }
  QGuiApplication::restoreOverrideCursor();
}

void TDlgCadPlanoContas::collapseAll(bool selectedOnly) {
  if (!selectedOnly) {
    TreeViewPlano->collapseAll();
    return;
  }
  const QModelIndex index = TreeViewPlano->currentIndex();
  if (!index.isValid()) return;
  // Closes the children before the node, down the whole subtree. Collapsing the node alone would
  // leave its descendants marked as expanded, and they would show open again the next time. It is
  // a std::function because the lambda calls itself by name.
  std::function<void(const QModelIndex&)> collapse = [&](const QModelIndex& at) {
    for (int r = 0; r < treeModel()->rowCount(at); ++r)
      collapse(treeModel()->index(r, 0, at));
    TreeViewPlano->collapse(at);
  };
  collapse(index);
}

void TDlgCadPlanoContas::refreshNode(bool parent) {
  if (!chart().tree()) return;
  QModelIndex index = TreeViewPlano->currentIndex();
  if (!index.isValid()) return;
  // A node of the first level has no valid parent, so it is refreshed itself even when the parent
  // was asked for.
  if (parent && index.parent().isValid()) index = index.parent();
  TreeViewPlano->collapse(index);
  try {
    // The editor's refreshNode is not told which node to take, so the wanted one is made current
    // first; this matters when index was just moved to the parent.
    TreeViewPlano->setCurrentIndex(index);
    const QModelIndex refreshed = chart().refreshNode(false);
    // The index returned by the refresh is used instead of the old one, since the refresh may have
    // replaced rows. A node left without children is not expanded.
    if (refreshed.isValid() && treeModel()->rowCount(refreshed) > 0) TreeViewPlano->expand(refreshed);
  } catch (const std::exception& ex) {
    ShowErrorMessage(chart().presenter(), QString::fromLocal8Bit(ex.what()));
  }
}

void TDlgCadPlanoContas::reloadTree() {
  chart().reloadTree();
}

// --- Showing the record --------------------------------------------------------------------------

void TDlgCadPlanoContas::showSelection() {
  const PlanoContasEditor& e = chart();
  lblContaSuperior->setText(QStringLiteral("Conta Superior: ") + e.parentCaption());
  // These rows appear and vanish together. They are hidden rather than removed, so the
  // InspectorRow indexes stay valid.
  for (int r : {rowCorrigir, rowDepreciacao, rowTaxa, rowContaOrigem})
    inspector->setRowShown(r, e.analyticRowsVisible());
  btnLimparContaOrigem->setVisible(e.clearSourceVisible());
  btnLimparContaOrigem->setEnabled(e.clearSourceEnabled());
  mnuDadosIntegracao->setEnabled(e.integrationEnabled());
  showRecordFields();
}

void TDlgCadPlanoContas::showRecordFields() {
  // Several signals lead here, and filling the fields could raise more; the flag stops a nested
  // run. The handler of edtPL_COD_ORDEM sets the same flag to keep this method out while it
  // writes.
  if (m_showing) return;
  const QScopedValueRollback<bool> showing(m_showing, true);
  const PlanoContasEditor& e = chart();
  // A dataset can be empty and still have a record to show while the first one is being inserted,
  // hence the test for editing.
  const bool hasRecord = e.defTable.isActive() && (!e.defTable.isEmpty() || e.defTable.isEditing());
  const auto text = [&](const char* field) {
    return hasRecord ? e.defTable.fieldByName(QString::fromLatin1(field)).asString() : QString();
  };
  const qint64 id = hasRecord ? e.defTable.fieldByName(QStringLiteral("ID_PLANO")).asInteger() : 0;
  // A field with the focus is left alone, so the text and the cursor are not replaced while the
  // user types.
  if (!edtID_PLANO->hasFocus()) edtID_PLANO->setText(e.reducedCodeText(id));
  edtPL_GRAU->setText(text("PL_GRAU").trimmed());
  const QString raw = text("PL_COD_ORDEM");
  // Here the focus protects the text just during an edit. Once the edit ends the field is
  // rewritten even with the focus in it, so what was typed gives way to the formatted code.
  if (!edtPL_COD_ORDEM->hasFocus() || !e.defTable.isEditing())
    edtPL_COD_ORDEM->setText(hasRecord ? e.classifiedCodeText() : QString());
  // The field shows the code in classified form, so the tooltip gives it as stored.
  edtPL_COD_ORDEM->setToolTip(raw);
  mnuDadosIntegracao->setEnabled(e.integrationEnabled());
}

void TDlgCadPlanoContas::updateFieldStates() {
  const PlanoContasEditor& e = chart();
  const bool editing = e.defTable.isEditing();
  // Choosing another account would leave the record being edited, so the tree and the search
  // controls are locked together until the edit ends.
  TreeViewPlano->setEnabled(!editing);
  edtCodigo->setReadOnly(editing);
  cboPesquisarConta->setEnabled(!editing);
  cboPesquisarConta2->setEnabled(!editing);
  btnListaPlano->setEnabled(!editing);
  btnListaAnalitica->setEnabled(!editing);
  edtPL_COD_ORDEM->setEnabled(editing);
  edtPL_COD_PERSONALIZADO->setEnabled(editing);
  // The id can be typed for a new account and stays fixed for an existing one, even while its
  // other fields are edited.
  edtID_PLANO->setReadOnly(e.defTable.state() != TDataSetState::Insert);
}

// --- Keys and drag and drop ------------------------------------------------------------------------

bool TDlgCadPlanoContas::dropAllowed(const QModelIndex& dragged, const QModelIndex& target) const {
  // Runs again and again while the mouse moves in a drag, so an exception just counts as a
  // refusal: a message would interrupt the drag, and Qt does not support exceptions leaving an
  // event handler.
  try {
    return chart().dropAllowed(dragged, target);
  } catch (...) {
    return false;
  }
}

// Serves the tree, its viewport and both search combos. Returning true swallows the event, so the
// watched widget does not see it; cases that break go on to the base and then to the widget's
// normal handling.
bool TDlgCadPlanoContas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeViewPlano && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && !chart().defTable.isEditing() &&
        TreeViewPlano->currentIndex().isValid()) {
      // The key is consumed even when no callback is set, and then nothing happens. During an edit
      // or without a current node it is left to the tree.
      if (onDeleteSelected) onDeleteSelected();
      return true;
    }
  }
  if (TreeViewPlano && watched == TreeViewPlano->viewport()) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        // The press just notes where a drag could begin. It is not swallowed, so the tree still
        // selects the node as usual.
        m_pressAt = mouse->position().toPoint();
        m_pressed = TreeViewPlano->indexAt(m_pressAt);
      }
      break;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!(mouse->buttons() & Qt::LeftButton) || !m_pressed.isValid() || chart().defTable.isEditing()) break;
      // The distance is |dx| + |dy|. With a start distance of 10, a move of 6 right and 4 down
      // begins the drag, while 5 and 4 is still a click.
      if ((mouse->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        break;
      const TRecord* rec = treeModel()->recordAt(m_pressed);
      // Nodes deeper than the chart's grades cannot be dragged; the move then gets the tree's
      // normal handling.
      if (!rec || rec->Grade > chart().gradeCount()) break;
      // The drag object takes ownership of the data, and Qt deletes the drag object itself when it
      // has finished, so neither is deleted here.
      auto* mime = new QMimeData;
      mime->setData(kDragType, QByteArray::number(rec->AccountId));
      auto* drag = new QDrag(TreeViewPlano);
      drag->setMimeData(mime);
      const QModelIndex from = m_pressed;
      // exec runs its own event loop, so the press is cleared first and later moves cannot start a
      // second drag. m_dragged is set just for the length of that loop, where the DragMove and
      // Drop cases read it.
      m_pressed = QPersistentModelIndex();
      m_dragged = from;
      drag->exec(Qt::MoveAction);
      m_dragged = QPersistentModelIndex();
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // The source is compared as well as the format, because m_dragged describes a drag from this
      // tree; one from another window could carry the same type.
      const bool ok = drag->source() == TreeViewPlano && drag->mimeData()->hasFormat(kDragType) &&
                      dropAllowed(m_dragged, TreeViewPlano->indexAt(drag->position().toPoint()));
      if (ok)
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QModelIndex target = TreeViewPlano->indexAt(drop->position().toPoint());
      // The rule is checked again at the final position. Both records are read below without a
      // null test, so dropAllowed has to refuse an index that has no record.
      if (drop->source() != TreeViewPlano || !dropAllowed(m_dragged, target)) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      const int accountId = treeModel()->recordAt(m_dragged)->AccountId;
      const int targetId = treeModel()->recordAt(target)->AccountId;
      // The signal is queued so that the drop event can finish before a receiver changes the tree.
      // Plain ids are captured, not indexes, because they stay meaningful if rows are moved or
      // reloaded by then.
      QTimer::singleShot(0, this, [this, accountId, targetId] { emit accountDropped(accountId, targetId); });
      return true;
    }
    default:
      break;
    }
  }
  if ((watched == cboPesquisarConta || watched == cboPesquisarConta2) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      findFromCombo(static_cast<QComboBox*>(watched));
      // Enter is consumed after the search, even one that found nothing, so it goes neither to the
      // combo nor to a default button.
      return true;
    }
  }
  return TDlgDefault::eventFilter(watched, event);
}

} // namespace ld::masterdata
