/*
 * Builds the journal-entry window and keeps it in step with m_state. A click, shortcut or page
 * signal becomes a call on m_state, the entry writer or a page, and the answer comes back as a
 * mode, a page change or a set of enabled actions that showActions and ShowPage put on screen.
 * openWindow opens the state first, then builds the controls, then fills in dates, page and mode,
 * because the pages and buttons are made from the opened state. Search, ledger and group rows all
 * end in entryLoaded, which shows the loaded draft for editing.
 */
#include "journal/ui/DlgCadLancamentosContabeis.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/base/ActionKeys.h"
#include "framework/ui/shell/FormFactory.h"
#include "journal/JournalWriter.h"
#include "journal/LoadFoundEntry.h"
#include "journal/ui/AgruparPage.h"
#include "journal/ui/BalancetePage.h"
#include "journal/ui/ConsultaPage.h"
#include "journal/ui/DiferencaPage.h"
#include "journal/ui/EntryMarkDialogs.h"
#include "journal/ui/EntryPage.h"
#include "journal/ui/EstatisticaPage.h"
#include "journal/ui/RazaoPage.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ld::journal {

namespace {

// The ok flag separates Cancel from an empty answer: OK on an empty field gives an optional
// holding an empty string, Cancel gives nullopt.
std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& defaultValue) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultValue, &ok);
  return ok ? std::optional<QString>(text) : std::nullopt;
}

// SP_CustomBase stands for "no icon" here. An empty hint leaves the tool tip unset, so Qt falls
// back to the action's text. The owner becomes the parent and deletes the action.
QAction* makeAction(QWidget* owner, const char* name, const QString& text, const QString& hint,
                    QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
  auto* action = new QAction(text, owner);
  action->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) action->setToolTip(hint);
  if (icon != QStyle::SP_CustomBase) action->setIcon(owner->style()->standardIcon(icon));
  return action;
}

} // namespace

// Passes an empty Prompt on purpose: the other constructor replaces it with the input dialog. The
// settings file path is derived from the session's SystemName.
TDlgCadLancamentosContabeis::TDlgCadLancamentosContabeis(fw::TsysDataModules& modules, QWidget* parent)
    : TDlgCadLancamentosContabeis(modules, currentMessagePresenter(), WorkbenchState::Prompt(),
                                  WorkbenchState::settingsFilePath(QString(modules.control().SystemName)),
                                  parent) {}

TDlgCadLancamentosContabeis::TDlgCadLancamentosContabeis(fw::TsysDataModules& modules,
                                                         MessagePresenter& presenter,
                                                         WorkbenchState::Prompt prompt,
                                                         const QString& settingsFile, QWidget* parent)
    : QWidget(parent), m_modules(modules), m_presenter(presenter), m_state(modules, presenter),
      m_settingsFile(settingsFile), m_writer(std::make_unique<JournalWriter>(modules, presenter)) {
  setObjectName(QStringLiteral("DlgCadLancamentosContabeis"));
  setWindowTitle(QStringLiteral("Lançamentos"));
  // An empty std::function tests false, so only a caller that gave no prompt gets askText. The
  // lambda keeps this pointer, which holds because m_state is a member and ends with the window.
  if (!prompt)
    prompt = [this](const QString& caption, const QString& text, const QString& value) {
      return askText(this, caption, text, value);
    };
  // The prompt goes in before openWindow, so the state has it before any command can run.
  m_state.setPrompt(std::move(prompt));
  openWindow();
}

// Defaulted here and not in the header: unique_ptr needs the full JournalWriter type to delete it,
// and the header only declares it forward.
TDlgCadLancamentosContabeis::~TDlgCadLancamentosContabeis() = default;

// The window comes back without a parent, so whoever receives it has to dock it or delete it.
TDlgCadLancamentosContabeis* TDlgCadLancamentosContabeis::createForSession() {
  return new TDlgCadLancamentosContabeis(fw::sysDataModules());
}

void TDlgCadLancamentosContabeis::openWindow() {
  // The window's stored procedures are bound when they run, so there are
  // no parameter lists to read again here.
  m_open = m_state.open();
  // Runs even when open() returned false, because setRights still arrives afterwards and uses the
  // buttons and actions made here.
  build();
  // The search and difference pages start on the working month.
  const QDate first = m_state.periodStart();
  const QDate last = m_state.periodEnd();
  consultaPage->setPeriod(first, last);
  consultaPage->setDataDates(first, last);
  diferencaPage->setDates(first, last);
  razaoPage->setDates(first, last);
  balancetePage->setDates(first, last);
  showBatchDisplay();
  entryPage->setDifferenceChecked(WorkbenchState::readDifferenceChecked(m_settingsFile));
  // The page is chosen before the mode. ShowPage refills the entry page from the draft when the
  // mode is already Edit; a fresh window goes to Insert instead, and the totals and focus follow
  // once the page is in place.
  ShowPage(WorkbenchPage::Lancamento);
  ApplyMode(WorkbenchMode::Insert);
  entryPage->refreshTotals();
  entryPage->focusFirstAccount();
  if (!m_open) {
    // The factory still hands the rights over before the event loop runs.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

// The order matters. buildActions comes before the toolbar that holds its actions, the page stack
// exists before the pages that take it as parent, and the connections come last, when both ends of
// each one exist.
void TDlgCadLancamentosContabeis::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  lblHeader = new QLabel(QStringLiteral("Lançamentos Contábeis"), this);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  QFont headerFont = lblHeader->font();
  headerFont.setBold(true);
  // The header is scaled from the widget's own font, so it follows the desktop setting: a 10 point
  // font gives a 14 point header.
  headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
  lblHeader->setFont(headerFont);
  lblHeader->setContentsMargins(10, 6, 10, 6);
  lblHeader->setStyleSheet(QStringLiteral(
      "QLabel { color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3f77, "
      "stop:1 #8aa6d6); }"));
  layout->addWidget(lblHeader);

  buildActions();
  toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbLancamento"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Toolbar order is set by these lists, not by the order of creation in buildActions.
  for (QAction* a : {btnNovoLote, btnExcluirLote, btnSelecionarLote, btnLocalizarLancamento})
    toolbar->addAction(a);
  toolbar->addSeparator();
  for (QAction* a : {btnConsultaDiferenca, btnLalurAdicao, btnFcont})
    toolbar->addAction(a);
  toolbar->addSeparator();
  toolbar->addAction(btnFechar);
  layout->addWidget(toolbar);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(buildSidePanel());

  ntbLancamento = new QStackedWidget(this);
  ntbLancamento->setObjectName(QStringLiteral("ntbLancamento"));
  entryPage =
      new EntryPage(m_modules, m_state.context(), m_state.draft(), m_presenter, nullptr, ntbLancamento);
  entryPage->setObjectName(QStringLiteral("Lancamento"));
  // m_pages is the lookup ShowPage and page() use. A page left out of it gets a placeholder in the
  // loop below, even if its widget exists.
  m_pages.insert(WorkbenchPage::Lancamento, entryPage);
  ntbLancamento->addWidget(entryPage);
  consultaPage = new ConsultaPage(m_modules, m_state.context(), m_state.draft(), m_presenter, ntbLancamento);
  diferencaPage = new DiferencaPage(m_modules, m_state.context(), m_presenter, ntbLancamento);
  agruparPage = new AgruparPage(m_modules, m_state.context(), ntbLancamento);
  razaoPage = new RazaoPage(m_modules, m_state.context(), m_presenter, ntbLancamento);
  balancetePage = new BalancetePage(m_modules, m_state.context(), m_presenter, ntbLancamento);
  estatisticaPage = new EstatisticaPage(m_modules, m_state.context(), m_presenter, ntbLancamento);
  m_pages.insert(WorkbenchPage::Consulta, consultaPage);
  m_pages.insert(WorkbenchPage::Diferenca, diferencaPage);
  m_pages.insert(WorkbenchPage::Razao, razaoPage);
  m_pages.insert(WorkbenchPage::Balancete, balancetePage);
  m_pages.insert(WorkbenchPage::Estatistica, estatisticaPage);
  m_pages.insert(WorkbenchPage::AgruparLancamentos, agruparPage);
  // Gives each listed page a widget, an object name taken from its caption and a place in the
  // stack. That name replaces one set earlier. The stack is switched by widget, never by index, so
  // the order of workbenchPages() can change without breaking ShowPage.
  for (const WorkbenchPageInfo& info : workbenchPages()) {
    if (!m_pages.contains(info.page)) m_pages.insert(info.page, placeholderPage(info.page));
    m_pages.value(info.page)->setObjectName(QString::fromUtf8(info.caption));
    ntbLancamento->addWidget(m_pages.value(info.page));
  }
  body->addWidget(ntbLancamento, 1);
  layout->addLayout(body, 1);

  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("stbLancamento"));
  statusBar->setSizeGripEnabled(false);
  // Three panels, addressed by index elsewhere: 0 takes messages and the entry's description, 1
  // the mode text, 2 the last change. Stretches 2, 1 and 1 share the width, so 800 free pixels
  // become roughly 400, 200 and 200; the minimum widths take over when the window is narrow.
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(statusBar);
    panel->setObjectName(QStringLiteral("stbPanel%1").arg(i));
    panel->setMinimumWidth(i == 1 ? 130 : 200);
    statusBar->addWidget(panel, i == 0 ? 2 : 1);
    m_statusPanels << panel;
  }
  lblFcont = new QLabel(QStringLiteral("Lançamento Expurgado (FCont)"), statusBar);
  lblFcont->setObjectName(QStringLiteral("lblFcontExpurgado"));
  lblFcont->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
  // Hidden until showActions finds purgedNoteVisible set; being a permanent widget, it sits at the
  // right, after the three panels.
  lblFcont->hide();
  statusBar->addPermanentWidget(lblFcont);
  layout->addWidget(statusBar);

  // The entry page changes the mode in the shared context and then signals. The window reads the
  // mode back from the context instead of taking it from the signal, so there is one place that
  // holds it.
  connect(entryPage, &EntryPage::modeChanged, this, [this] { ApplyMode(m_state.context().Mode); });
  connect(entryPage, &EntryPage::posted, this, [this] { ApplyMode(m_state.context().Mode); });
  connect(entryPage, &EntryPage::statusText, this, &TDlgCadLancamentosContabeis::setStatus);
  connect(entryPage, &EntryPage::locateRequested, this, &TDlgCadLancamentosContabeis::findEntry);
  connect(entryPage, &EntryPage::editEntryRequested, this, &TDlgCadLancamentosContabeis::editGroupEntry);
  // The search page loads the entry itself and reports its status through its own signals, so it
  // goes straight to entryLoaded. Ledger and group rows give only a batch and an item and pass
  // through loadEntry first.
  connect(consultaPage, &ConsultaPage::entryLoaded, this, &TDlgCadLancamentosContabeis::entryLoaded);
  connect(consultaPage, &ConsultaPage::statusText, this, &TDlgCadLancamentosContabeis::setStatus);
  connect(consultaPage, &ConsultaPage::statusHint, this,
          [this](const QString& text) { statusBar->setToolTip(text); });
  connect(consultaPage, &ConsultaPage::refreshRequested, this, &TDlgCadLancamentosContabeis::Refresh);
  // Deleting from the search page ends in the same reset as DeleteItem, so the entry page does not
  // go on showing an entry that is gone.
  connect(consultaPage, &ConsultaPage::entriesDeleted, this, &TDlgCadLancamentosContabeis::showClearedEntry);
  connect(consultaPage, &ConsultaPage::newEntryRequested, this, [this] {
    // The found entry replaces whatever the page held.
    m_state.NewEntry();
    ShowPage(WorkbenchPage::Lancamento);
    entryPage->clearForNewEntry();
  });
  // The difference page works with the search page but cannot switch the stack, so it asks the
  // window to bring that page up through searchPageRequested.
  diferencaPage->setSearchPage(consultaPage);
  connect(diferencaPage, &DiferencaPage::searchPageRequested, this,
          [this] { ShowPage(WorkbenchPage::Consulta); });
  // A trial balance's analytic row opens its ledger; a ledger row loads
  // its entry.
  connect(balancetePage, &BalancetePage::ledgerRequested, this,
          [this](int account, const QDate& from, const QDate& to, const BalanceRanges& ranges) {
            ShowPage(WorkbenchPage::Razao);
            razaoPage->showAccount(account, from, to, ranges);
          });
  connect(razaoPage, &RazaoPage::entryRequested, this,
          [this](int batch, int item) { loadEntry(batch, item, FoundEntrySource::Ledger); });
  // Regrouped entries change the open group's totals.
  connect(agruparPage, &AgruparPage::grouped, entryPage, &EntryPage::refreshTotals);
  // The toolbar buttons go directly to the entry being typed, while the menu items pass through
  // fiscalMark, which also serves the current row of a grid.
  connect(btnLalurAdicao, &QAction::triggered, entryPage, &EntryPage::LalurForEntry);
  connect(btnFcont, &QAction::triggered, entryPage, &EntryPage::FContForEntry);
  connect(menLalur, &QAction::triggered, this, [this] { fiscalMark(true); });
  connect(menFcont, &QAction::triggered, this, [this] { fiscalMark(false); });
  // The batch is read from the draft at the click, not when the connection is made, so it follows
  // every batch opened since.
  connect(btnConsultaDiferenca, &QAction::triggered, this,
          [this] { diferencaPage->ConsultarDiferenca(m_state.draft().batch); });
  if (entryPage->chkDiferencaGeral)
    connect(entryPage->chkDiferencaGeral, &QCheckBox::toggled, this,
            &TDlgCadLancamentosContabeis::differenceToggled);
}

QWidget* TDlgCadLancamentosContabeis::buildSidePanel() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("pnlLateral"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setStyleSheet(QStringLiteral("QFrame#pnlLateral { background: #dfe6f2; }"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(4, 6, 4, 6);
  column->setSpacing(4);
  struct Look {
    WorkbenchPage page;
    QStyle::StandardPixmap icon;
  };
  // The order here is the order of the buttons from top to bottom. A page missing from this table
  // has no button, which ShowPage allows for.
  static const Look looks[] = {
      {WorkbenchPage::Lancamento, QStyle::SP_FileDialogDetailedView},
      {WorkbenchPage::Consulta, QStyle::SP_FileDialogContentsView},
      {WorkbenchPage::Diferenca, QStyle::SP_MessageBoxWarning},
      {WorkbenchPage::Razao, QStyle::SP_FileDialogListView},
      {WorkbenchPage::Balancete, QStyle::SP_FileDialogInfoView},
      {WorkbenchPage::Estatistica, QStyle::SP_ComputerIcon},
      {WorkbenchPage::AgruparLancamentos, QStyle::SP_DirLinkIcon},
  };
  // Wide enough for the longest caption.
  int width = fontMetrics().horizontalAdvance(QStringLiteral("Conciliação Bancária"));
  for (const WorkbenchPageInfo& info : workbenchPages())
    width = std::max(width, fontMetrics().horizontalAdvance(QString::fromUtf8(info.hint)));
  // Adds 24 pixels of room to the widest text, so a longest hint of 120 pixels makes every button
  // at least 144 wide and the column stays even.
  width += 24;
  for (const Look& look : looks) {
    const WorkbenchPageInfo& info = pageInfo(look.page);
    auto* button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(info.button));
    button->setText(QString::fromUtf8(info.hint));
    button->setToolTip(QString::fromUtf8(info.hint));
    button->setIcon(style()->standardIcon(look.icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    // Buttons under one parent with this flag behave like radio buttons: checking one releases the
    // others, and a click on the checked one leaves it checked. The bank statement button below is
    // not checkable and stays out of the group.
    button->setAutoExclusive(true);
    button->setAutoRaise(true);
    button->setMinimumWidth(width);
    // A page button leaves the keyboard where it is, as the toolbar does.
    button->setFocusPolicy(Qt::NoFocus);
    // Only the first answer: the rights are handed over after the window is built, and setRights
    // asks the state again for each button.
    button->setEnabled(m_state.pageButtonEnabled(look.page));
    const WorkbenchPage page = look.page;
    connect(button, &QToolButton::clicked, this, [this, page] { pageButtonClicked(page); });
    m_buttons.insert(look.page, button);
    // The filter watches five of the seven buttons, for the double click handled in eventFilter.
    // The entry and grouping buttons are left out, so a double click there keeps the first status
    // panel.
    if (look.page != WorkbenchPage::Lancamento && look.page != WorkbenchPage::AgruparLancamentos)
      button->installEventFilter(this);
    column->addWidget(button);
  }
  column->addStretch(1);
  btnExtratoBancario = new QToolButton(panel);
  btnExtratoBancario->setObjectName(QStringLiteral("btnExtratoBancario"));
  btnExtratoBancario->setText(QStringLiteral("Conciliação Bancária"));
  btnExtratoBancario->setToolTip(QStringLiteral("Conciliação Bancária"));
  btnExtratoBancario->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
  btnExtratoBancario->setIconSize(QSize(24, 24));
  btnExtratoBancario->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnExtratoBancario->setAutoRaise(true);
  btnExtratoBancario->setMinimumWidth(width);
  btnExtratoBancario->setFocusPolicy(Qt::NoFocus);
  connect(btnExtratoBancario, &QToolButton::clicked, this, &TDlgCadLancamentosContabeis::bankStatement);
  column->addWidget(btnExtratoBancario);
  return panel;
}

// Toolbar and menu have separate actions for the same command, connected to the same slot. They
// stay separate because their enabled states can differ, as for finding an entry; a new pair must
// therefore be switched in showActions on both sides.
void TDlgCadLancamentosContabeis::buildActions() {
  btnNovoLote = makeAction(this, "btnNovoLote", QStringLiteral("Novo"), QStringLiteral("Novo Lançamento"),
                           QStyle::SP_FileIcon);
  btnExcluirLote = makeAction(this, "btnExcluirLote", QStringLiteral("Excluir"),
                              QStringLiteral("Excluir Lançamento"), QStyle::SP_TrashIcon);
  btnSelecionarLote = makeAction(this, "btnSelecionarLote", QStringLiteral("Lote"),
                                 QStringLiteral("Abrir Lote"), QStyle::SP_DirOpenIcon);
  btnLocalizarLancamento =
      makeAction(this, "btnLocalizarLancamento", QStringLiteral("Localizar"),
                 QStringLiteral("Localizar Lançamento"), QStyle::SP_FileDialogContentsView);
  btnConsultaDiferenca = makeAction(this, "btnConsultaDiferenca", QStringLiteral("Diferença"),
                                    QStringLiteral("Consultar Diferença"), QStyle::SP_MessageBoxQuestion);
  // The object name is btnLalurDebito, unlike the member's name, so a findChild lookup needs that
  // spelling.
  btnLalurAdicao = makeAction(this, "btnLalurDebito", QStringLiteral("LALUR"),
                              QStringLiteral("LALUR - Informar adições e exclusões"));
  btnFcont =
      makeAction(this, "btnFcont", QStringLiteral("FCont"), QStringLiteral("FCont - Lançamento Fiscal"));
  btnFechar = makeAction(this, "btnFechar", QStringLiteral("Fechar"), QStringLiteral("Fechar"),
                         QStyle::SP_DialogCloseButton);

  menNovoItem = makeAction(this, "menNovoItem", QStringLiteral("Novo &Item"), QString());
  menNovoItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  menExcluirItem = makeAction(this, "menExcluirItem", QStringLiteral("E&xcluir Item"), QString());
  menExcluirItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  memLocalizarLanamento =
      makeAction(this, "memLocalizarLanamento", QStringLiteral("Localizar lancamento"), QString());
  memLocalizarLanamento->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
  menNovoLote = makeAction(this, "menNovoLote", QStringLiteral("Novo Lote"), QString());
  menSelecionarLote = makeAction(this, "menSelecionarLote", QStringLiteral("Selecionar Lo&te"), QString());
  menSelecionarLote->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
  menLalur = makeAction(this, "menLalur", QStringLiteral("LALUR - Informar adições e exclusões"), QString());
  menFcont = makeAction(this, "menFcont", QStringLiteral("FCont - Lançamento Fiscal"), QString());
  menAtualizar = makeAction(this, "menAtualizar", QStringLiteral("Atualizar"), QString());
  menAtualizar->setShortcut(QKeySequence(Qt::Key_F5));

  popMenu = new QMenu(this);
  popMenu->setObjectName(QStringLiteral("popLancamento"));
  for (QAction* a : {menNovoItem, menExcluirItem, memLocalizarLanamento})
    popMenu->addAction(a);
  popMenu->addSeparator();
  for (QAction* a : {menNovoLote, menSelecionarLote})
    popMenu->addAction(a);
  popMenu->addSeparator();
  for (QAction* a : {menLalur, menFcont})
    popMenu->addAction(a);
  popMenu->addSeparator();
  popMenu->addAction(menAtualizar);
  // The shortcuts work anywhere in the window, also while the cursor is in
  // a field that would keep the key for itself.
  const QList<QAction*> keyed{menNovoItem, menExcluirItem,    memLocalizarLanamento,
                              menNovoLote, menSelecionarLote, menAtualizar};
  for (QAction* a : keyed) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut in this context fires only while the widget holding the action, or one of its
    // children, has the focus. Being in popMenu is not enough, so the window holds the action as
    // well.
    addAction(a);
  }
  new fw::ActionKeys(this, keyed);

  connect(btnNovoLote, &QAction::triggered, this, &TDlgCadLancamentosContabeis::NewItem);
  connect(menNovoItem, &QAction::triggered, this, &TDlgCadLancamentosContabeis::NewItem);
  connect(btnExcluirLote, &QAction::triggered, this, &TDlgCadLancamentosContabeis::DeleteItem);
  connect(menExcluirItem, &QAction::triggered, this, &TDlgCadLancamentosContabeis::DeleteItem);
  connect(btnLocalizarLancamento, &QAction::triggered, this, &TDlgCadLancamentosContabeis::findEntry);
  connect(memLocalizarLanamento, &QAction::triggered, this, &TDlgCadLancamentosContabeis::findEntry);
  connect(menNovoLote, &QAction::triggered, this, &TDlgCadLancamentosContabeis::NewBatch);
  connect(btnSelecionarLote, &QAction::triggered, this, &TDlgCadLancamentosContabeis::OpenBatch);
  connect(menSelecionarLote, &QAction::triggered, this, &TDlgCadLancamentosContabeis::OpenBatch);
  connect(menAtualizar, &QAction::triggered, this, &TDlgCadLancamentosContabeis::Refresh);
  connect(btnFechar, &QAction::triggered, this, &QWidget::close);
}

// Stands in for a listed page that has no widget of its own, so that the stack and m_pages have an
// entry for it. It must be called after ntbLancamento is made, since that is its parent.
QWidget* TDlgCadLancamentosContabeis::placeholderPage(WorkbenchPage page) {
  const WorkbenchPageInfo& info = pageInfo(page);
  auto* p = new QWidget(ntbLancamento);
  p->setObjectName(QString::fromUtf8(info.caption));
  auto* l = new QVBoxLayout(p);
  auto* title = new QLabel(QString::fromUtf8(info.header), p);
  title->setAlignment(Qt::AlignCenter);
  l->addWidget(title);
  return p;
}

// Any index outside 0 to 2, such as -1 or 3, gives nullptr, and setStatus then does nothing.
QLabel* TDlgCadLancamentosContabeis::statusPanel(int index) const {
  return index >= 0 && index < m_statusPanels.size() ? m_statusPanels[index] : nullptr;
}

void TDlgCadLancamentosContabeis::setStatus(int panel, const QString& text) {
  if (QLabel* p = statusPanel(panel)) p->setText(text);
}

// Without a menu entry the window gets default-constructed options instead of keeping the rights
// it had.
void TDlgCadLancamentosContabeis::SetAccessRights(fw::TMenuSecurity* item) {
  setRights(item ? item->Options() : fw::TSecurityOptions{});
}

// The state takes the rights first, because both the page buttons and the action set below are
// worked out from it.
void TDlgCadLancamentosContabeis::setRights(fw::TSecurityOptions rights) {
  m_state.SetAccessRights(rights);
  for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
    it.value()->setEnabled(m_state.pageButtonEnabled(it.key()));
  showActions(m_state.actions());
}

// The state decides which commands the mode allows and the window only displays the result. Every
// change of mode should pass through here, or the actions and the mode text fall behind the state.
void TDlgCadLancamentosContabeis::ApplyMode(WorkbenchMode mode) {
  showActions(m_state.ApplyMode(mode));
}

// Sets both members of each toolbar and menu pair from one flag. Finding an entry is the
// exception, with one flag for the toolbar and another for the menu, which the entry page's own
// button shares. The fiscal menu items and "Atualizar" are not touched, since they depend on the
// page and are set in ShowPage.
void TDlgCadLancamentosContabeis::showActions(const WorkbenchActions& a) {
  btnExcluirLote->setEnabled(a.deleteEntry);
  menExcluirItem->setEnabled(a.deleteEntry);
  btnNovoLote->setEnabled(a.newEntry);
  menNovoItem->setEnabled(a.newEntry);
  menNovoLote->setEnabled(a.newBatch);
  btnSelecionarLote->setEnabled(a.openBatch);
  menSelecionarLote->setEnabled(a.openBatch);
  btnLocalizarLancamento->setEnabled(a.findEntryButton);
  memLocalizarLanamento->setEnabled(a.findEntryMenu);
  if (entryPage->btnLocalizarLancamento) entryPage->btnLocalizarLancamento->setEnabled(a.findEntryMenu);
  for (QAction* b : {btnConsultaDiferenca, btnLalurAdicao, btnFcont})
    b->setEnabled(a.entryPageButtons);
  lblFcont->setVisible(a.purgedNoteVisible);
  setStatus(1, a.modeText);
}

void TDlgCadLancamentosContabeis::showBatchDisplay() {
  const BatchDisplay& d = m_state.display();
  entryPage->setBatchVisible(d.batchVisible);
  entryPage->setBatchText(d.batchText);
  // numberText is optional: when the state gives none, the number already on the page stays.
  if (d.numberText) entryPage->setNumberText(*d.numberText);
  entryPage->setDifferenceCaption(d.differenceCaption);
}

void TDlgCadLancamentosContabeis::pageButtonClicked(WorkbenchPage page) {
  ShowPage(page);
}

// The one place that switches pages. The state moves first, since the header, the fiscal menus and
// the action set all come from its answer. pageShown runs last, when the page is already the
// current widget.
void TDlgCadLancamentosContabeis::ShowPage(WorkbenchPage page) {
  const PageChange change = m_state.ShowPage(page);
  // Needed when the page is opened by code and not by its button. setChecked does not emit
  // clicked, so this does not call ShowPage again.
  if (QToolButton* b = m_buttons.value(page)) b->setChecked(true);
  if (QWidget* p = m_pages.value(page)) ntbLancamento->setCurrentWidget(p);
  lblHeader->setText(change.header);
  if (change.clearStatusPanel0) setStatus(0, QString());
  menLalur->setEnabled(change.fiscalMenus);
  menFcont->setEnabled(change.fiscalMenus);
  // The search grid's own "Atualizar" takes F5 on its page.
  menAtualizar->setEnabled(page != WorkbenchPage::Consulta);
  showActions(m_state.actions());
  // In Edit mode the fields are filled again from the draft; in other modes the page keeps what is
  // on it.
  if (page == WorkbenchPage::Lancamento && m_state.context().Mode == WorkbenchMode::Edit)
    entryPage->showDraft();
  if (page == WorkbenchPage::Consulta) consultaPage->pageShown();
  if (page == WorkbenchPage::Diferenca) diferencaPage->pageShown();
  if (page == WorkbenchPage::Razao) razaoPage->pageShown();
  if (page == WorkbenchPage::Balancete) balancetePage->pageShown();
}

// Takes a pointer to a WorkbenchState member, so the three commands share one error path and one
// order of display. A refused command returns before anything on the page is touched, for instance
// the batch texts or totals.
void TDlgCadLancamentosContabeis::runCommand(CommandOutcome (WorkbenchState::*command)()) {
  CommandOutcome outcome;
  try {
    outcome = (m_state.*command)();
  } catch (const std::exception& e) {
    // The state reads and creates before it clears anything: the page
    // keeps what was typed.
    ShowErrorMessage(m_presenter, db::errorMessage(e));
    return;
  }
  if (outcome.refused) return;
  if (outcome.clearedPage) {
    ShowPage(WorkbenchPage::Lancamento);
    entryPage->clearForNewEntry();
  }
  // Comes after the clearing, so the batch and number texts are written over whatever the cleared
  // page shows. The group is closed before the totals are refreshed, and the mode is applied last
  // because the command may have changed it.
  showBatchDisplay();
  if (outcome.closeGroup) entryPage->closeGroupIfBalanced();
  if (outcome.refreshTotals) entryPage->refreshTotals();
  ApplyMode(m_state.context().Mode);
}

void TDlgCadLancamentosContabeis::NewItem() {
  runCommand(&WorkbenchState::NewItem);
}

void TDlgCadLancamentosContabeis::NewBatch() {
  runCommand(&WorkbenchState::NewBatch);
}

void TDlgCadLancamentosContabeis::OpenBatch() {
  runCommand(&WorkbenchState::OpenBatch);
}

void TDlgCadLancamentosContabeis::DeleteItem() {
  const WriteResult result = m_writer->DeleteCurrentEntry(m_state.draft(), m_state.context());
  // Nothing was deleted, so the draft, the page and the status stay as they are.
  if (!result.written) return;
  if (result.statusText) setStatus(0, *result.statusText);
  showClearedEntry();
}

// The state resets its draft first, because the number shown afterwards is read from it. The
// number is written after the page is cleared, so that clearing cannot wipe it out.
void TDlgCadLancamentosContabeis::showClearedEntry() {
  m_state.entryCleared();
  entryPage->clearForNewEntry();
  entryPage->setNumberText(WorkbenchState::formatNumber(m_state.draft().number, 10));
  entryPage->refreshTotals();
  ApplyMode(m_state.context().Mode);
}

// Reads the account lists of the entry, ledger and trial balance pages again; it does not repeat a
// search or rerun a report. The search page's refreshRequested signal leads here too.
void TDlgCadLancamentosContabeis::Refresh() {
  entryPage->reopenAccountLists();
  razaoPage->reloadAccounts();
  balancetePage->reloadAccounts();
}

// Three cases: the entry page marks the draft, the search and ledger pages mark the stored entry
// of the current row, and other pages do nothing. The last two share the code below through rows
// and grid, which must belong to the same page because one row index is used for both.
void TDlgCadLancamentosContabeis::fiscalMark(bool lalur) {
  const WorkbenchPage page = m_state.currentPage();
  if (page == WorkbenchPage::Lancamento) {
    if (lalur)
      entryPage->LalurForEntry();
    else
      entryPage->FContForEntry();
    return;
  }
  const std::vector<db::Row>* rows = nullptr;
  QTableView* grid = nullptr;
  if (page == WorkbenchPage::Consulta) {
    rows = &consultaPage->rows();
    grid = consultaPage->grdConsulta;
  } else if (page == WorkbenchPage::Razao) {
    rows = &razaoPage->result().rows;
    grid = razaoPage->grdRazao;
  } else {
    return;
  }
  const int current = grid->currentIndex().row();
  // The index is -1 when no row is current, and rows are numbered from 0: with five rows, 0 to 4
  // pass.
  if (current < 0 || current >= static_cast<int>(rows->size())) return;
  const db::Row& row = (*rows)[static_cast<size_t>(current)];
  const db::Value& batch = row.value(QStringLiteral("ID_LANCAMENTO"));
  const db::Value& item = row.value(QStringLiteral("ID_ITEM"));
  if (batch.isNull() || item.isNull()) return;
  // One pointer serves both editors, which works only while EditStoredLalur and EditStoredFCont
  // keep the same signature. A false result skips the reread, so the grid is left alone.
  const auto edit = lalur ? &EditStoredLalur : &EditStoredFCont;
  if (!edit(m_modules, m_presenter, m_state.context(), static_cast<int>(batch.toInt()),
            static_cast<int>(item.toInt()), this, nullptr))
    return;
  // The grid is read again on the same row.
  if (page == WorkbenchPage::Consulta) {
    consultaPage->RefreshSearch();
  } else {
    razaoPage->RunLedger();
  }
  // The reread can return fewer rows. With row 4 current and five rows before, a result of four
  // rows fails 4 < 4 and nothing is selected. The row is matched by position, not by entry.
  if (current < grid->model()->rowCount()) grid->selectRow(current);
}

void TDlgCadLancamentosContabeis::findEntry() {
  consultaPage->FindEntry();
}

void TDlgCadLancamentosContabeis::editGroupEntry(int batch, int item) {
  loadEntry(batch, item, FoundEntrySource::GroupGrid);
}

// LoadFoundEntry fills the shared draft and the status. When it returns false the window stays on
// its page with its status texts unchanged.
void TDlgCadLancamentosContabeis::loadEntry(int batch, int item, FoundEntrySource source) {
  FoundEntryStatus status;
  if (!LoadFoundEntry(m_modules, m_state.context(), m_state.draft(), batch, item, source, m_presenter,
                      &status))
    return;
  setStatus(0, status.description);
  setStatus(2, status.lastChange);
  statusBar->setToolTip(status.lastChangeHint);
  entryLoaded();
}

// The Edit mode is applied after the page is shown, so ShowPage may not have filled the fields
// yet; showDraft is therefore called here explicitly, and the focus is set once they are filled.
void TDlgCadLancamentosContabeis::entryLoaded() {
  ShowPage(WorkbenchPage::Lancamento);
  ApplyMode(WorkbenchMode::Edit);
  entryPage->showDraft();
  entryPage->focusDate();
}

// Opens no page: the button only shows the message that this screen is not available.
void TDlgCadLancamentosContabeis::bankStatement() {
  ShowInfoMessage(m_presenter, fw::screenNotAvailableText(QStringLiteral("Conciliação Bancária")));
}

// Saves the check box at every toggle. If writing the file fails, the message is shown and the box
// keeps its new state for this session.
void TDlgCadLancamentosContabeis::differenceToggled(bool checked) {
  try {
    WorkbenchState::writeDifferenceChecked(m_settingsFile, checked);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
}

// Only observes: the event is passed on, so the button still handles the double click as usual.
bool TDlgCadLancamentosContabeis::eventFilter(QObject* watched, QEvent* event) {
  // A double click on a search page's button empties the first panel.
  if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QToolButton*>(watched))
    setStatus(0, QString());
  return QWidget::eventFilter(watched, event);
}

// The focus moves only if no control in the window holds it and the entry page is in front, so
// showing the window again does not take the cursor from a field already chosen.
void TDlgCadLancamentosContabeis::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Docked into the main window the window lost the control it had chosen:
  // typing starts on the debit account.
  if (!focusWidget() && ntbLancamento->currentWidget() == entryPage) entryPage->focusFirstAccount();
}

// popup returns at once, unlike exec; the chosen action runs later through its triggered
// connection. Child widgets that handle their own context menu do not reach this.
void TDlgCadLancamentosContabeis::contextMenuEvent(QContextMenuEvent* event) {
  popMenu->popup(event->globalPos());
}

} // namespace ld::journal
