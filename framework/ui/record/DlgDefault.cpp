/*
 * Builds the record screen around a RecordEditor and keeps the two in step. The constructor
 * creates images, actions, toolbar, pages, message list and status bar in that order, opens the
 * editor and only then connects to it. After that, actions call the editor, and its signals come
 * back to updateActions(), refreshErrorView() and the search handlers, which read its state anew.
 * The screen owns the editor and has to release what refers to it first. The message list can
 * leave the form as a tool window, so code that shows it must check where it is.
 */
#include "framework/ui/record/DlgDefault.h"

#include "framework/base/Messages.h"
#include "framework/data/SysTableRules.h"
#include "framework/ui/base/ActionKeys.h"
#include "framework/ui/record/DlgDataFields.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/record/DlgDefaultGridModel.h"
#include "framework/ui/record/DlgDuplicacoes.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace ld::fw {

namespace {

// The keys of m_images. Actions, the message list and the data inspectors look their icons up by
// name there, and an unknown name gives an empty icon. Each name needs an entry or a branch in
// makeImage().
const QStringList kBitmapNames = {"NEW",     "EDIT",       "SAVE",         "CANCEL",    "DELETE",
                                  "CLOSE",   "HELP",       "FIELD",        "TIP",       "GREEN",
                                  "RED",     "LOCATE",     "USER_CHANGED", "KEY_ERROR", "DEPENDE",
                                  "RUN_SQL", "ERROR_VIEW", "MENU",         "LOCK_TABLE"};

// A round mark with a letter, for the message list's kinds.
QIcon mark(const QColor& colour, const QString& letter) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(colour.darker(140));
  p.drawEllipse(1, 1, 14, 14);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
  return QIcon(pixmap);
}

// A pencil: the edit action, and required fields in the message list.
QIcon pencil() {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The pencil is drawn upright around the origin and turned by 45 degrees about the pixmap's
  // centre: the tip at (0, 11) lands near (4, 20), at the lower left.
  p.translate(12, 12);
  p.rotate(45);
  p.setPen(QPen(QColor(90, 60, 0), 1));
  p.setBrush(QColor(240, 190, 40));
  p.drawRect(QRectF(-3, -10, 6, 15));
  p.setBrush(QColor(230, 120, 120));
  p.drawRect(QRectF(-3, -11, 6, 3));
  p.setBrush(QColor(245, 222, 179));
  const QPointF tip[] = {{-3, 5}, {3, 5}, {0, 11}};
  p.drawPolygon(tip, 3);
  return QIcon(pixmap);
}

// Takes the icon from the application's style where a standard one is mapped and draws the others.
// Needs a running QApplication; a name found in neither place gives a null icon.
QIcon makeImage(const QString& name) {
  QStyle* s = QApplication::style();
  static const QMap<QString, QStyle::StandardPixmap> standard = {
      {"NEW", QStyle::SP_FileIcon},
      {"SAVE", QStyle::SP_DialogSaveButton},
      {"CANCEL", QStyle::SP_DialogCancelButton},
      {"DELETE", QStyle::SP_TrashIcon},
      {"CLOSE", QStyle::SP_DialogCloseButton},
      {"HELP", QStyle::SP_DialogHelpButton},
      {"FIELD", QStyle::SP_FileDialogListView},
      {"TIP", QStyle::SP_MessageBoxInformation},
      {"LOCATE", QStyle::SP_FileDialogContentsView},
      {"RUN_SQL", QStyle::SP_MediaPlay},
      {"ERROR_VIEW", QStyle::SP_MessageBoxWarning},
      {"MENU", QStyle::SP_TitleBarMenuButton},
      {"LOCK_TABLE", QStyle::SP_BrowserStop},
  };
  if (standard.contains(name)) return s->standardIcon(standard.value(name));
  if (name == QLatin1String("EDIT")) return pencil();
  if (name == QLatin1String("GREEN")) return mark(QColor(46, 139, 87), QStringLiteral("i"));
  if (name == QLatin1String("RED")) return mark(QColor(192, 36, 36), QStringLiteral("x"));
  if (name == QLatin1String("USER_CHANGED")) return mark(QColor(40, 90, 180), QStringLiteral("u"));
  if (name == QLatin1String("KEY_ERROR")) return mark(QColor(150, 110, 0), QStringLiteral("k"));
  if (name == QLatin1String("DEPENDE")) return mark(QColor(120, 60, 150), QStringLiteral("d"));
  return {};
}

// "Short|Long" hints: the tool tip (with the action's key, as the pop-up
// menu shows it) and the status text.
void setHint(QAction* action, const QString& hint) {
  // "Salvar|Salva as informações..." on an action with Ctrl+S gives the tool tip "Salvar (Ctrl+S)"
  // and keeps the rest for the status text; a hint without a bar serves as both. The shortcut has
  // to be set before this is called, or the tool tip lacks it.
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  QString tip = bar < 0 ? hint : hint.left(bar);
  if (!action->shortcut().isEmpty())
    tip += QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
  action->setToolTip(tip);
  action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace

TDlgDefault::TDlgDefault(std::unique_ptr<RecordEditor> editor, const SecuredItem* menuItem, QWidget* parent)
    : QWidget(parent), m_editor(std::move(editor)) {
  // The form's datasets tagged for refresh are found through the editor's parent.
  m_editor->setParent(this);
  m_editor->setMenuItem(menuItem);
  setObjectName(QStringLiteral("TDlgDefault"));
  // Images come first: buildActions() reads its icons from m_images, and buildToolbar() in turn
  // needs the actions to exist.
  LoadBitmaps();
  buildActions();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildToolbar();
  layout->addWidget(def_Toolbar3);

  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setDocumentMode(true);
  tabMain = new QWidget;
  tabMain->setObjectName(QStringLiteral("tabMain"));
  tabLocate = new QWidget;
  tabLocate->setObjectName(QStringLiteral("tabLocate"));
  PageControl->addTab(tabMain, QStringLiteral("&Principal"));
  PageControl->addTab(tabLocate, QStringLiteral("Pesquisar"));
  m_locateHolder = tabLocate;
  auto* locateLayout = new QVBoxLayout(tabLocate);
  locateLayout->setContentsMargins(4, 4, 4, 4);
  LocateView = buildLocateView();
  locateLayout->addWidget(LocateView);
  PageScroll = new QScrollArea(this);
  PageScroll->setObjectName(QStringLiteral("PageScroll"));
  PageScroll->setFrameShape(QFrame::NoFrame);
  PageScroll->setWidgetResizable(true);
  PageScroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields, not to the frame around them
  PageScroll->setWidget(PageControl);
  layout->addWidget(PageScroll, 1);

  m_errorHolder = new QWidget(this);
  auto* errorLayout = new QVBoxLayout(m_errorHolder);
  errorLayout->setContentsMargins(0, 0, 0, 0);
  ErrorView = buildErrorView();
  errorLayout->addWidget(ErrorView);
  layout->addWidget(m_errorHolder);
  m_errorHolder->hide();
  // A narrow screen gets the message list in a window of its own.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() < 1024) {
    // detach() shows the view at 400 by 100 or more, so it is made 75 high and hidden again until
    // refreshErrorView() has messages for it. A screen of exactly 1024 pixels keeps the list
    // docked.
    detach(ErrorView, QString());
    ErrorView->resize(ErrorView->width(), 75);
    ErrorView->hide();
  }

  layout->addWidget(buildStatusBar());

  PageControl->setTabVisible(PageControl->indexOf(tabLocate), false);
  PageControl->setCurrentWidget(tabMain);

  // Signals sent while the editor opens do not reach the form, as bindEditor() comes after; the
  // call to updateActions() below sets the first state instead.
  m_editor->open();
  mnuDuplicate->setEnabled(m_editor->defTable.LoadFromFile);
  bindEditor();
  FillLocateFields();
  connect(this, &QWidget::windowTitleChanged, this, &TDlgDefault::updateCaptions);
  updateCaptions();
  updateActions();
  new ActionKeys(this, {acNew, acEdit, acSave, acCancel, acDelete, acLocate, acExecuteLocate, acIgnorarError,
                        acViewError, mnuDuplicate});
}

TDlgDefault::~TDlgDefault() {
  // Inspectors call into the editor, so they go first. A form destroyed without a close event may
  // still have them open.
  CloseDataInspectors(this);
  // Floating views have no parent: they go with the form.
  if (ErrorView && ErrorView->parent() != m_errorHolder) delete ErrorView;
  // detach() makes the form the view's parent, so a view outside its holder is a detached one;
  // deleting it here also takes it off the form's children.
  if (LocateView && LocateView->parent() != m_locateHolder) delete LocateView;
  // The dialog was made on the editor's defTable and must not outlive it.
  delete m_duplicates;
  // The editor is also a Qt child of the form. Freed here, it leaves the child list before the
  // QWidget destructor deletes the children, so it is not deleted twice.
  m_editor.reset(); // writes the table's settings file
}

void TDlgDefault::LoadBitmaps() {
  if (m_bitmapsLoaded) RaiseSysDatabaseError(QStringLiteral("LoadBitmaps: chamada invalida"));
  for (const QString& name : kBitmapNames)
    m_images.insert(name, makeImage(name));
  m_bitmapsLoaded = true;
}

// --- Actions ---------------------------------------------------------------------------------

void TDlgDefault::buildActions() {
  struct ActionDef {
    QAction** target;
    const char* name;
    const char* caption;
    const char* hint;
    const char* image;
    QKeySequence shortcut;
  };
  // One key per action, shown the same in the pop-up menu and the tool tips.
  const QList<ActionDef> actionDefs = {
      {&acNew, "acNew", "Novo", "Incluir|Incluir um novo ", "NEW", QKeySequence("Ctrl+N")},
      {&acEdit, "acEdit", "Editar", "Editar|Altera as informações do registro corrente", "EDIT",
       QKeySequence("Ctrl+D")},
      {&acSave, "acSave", "Salvar", "Salvar|Salva as informações no Banco de Dados.", "SAVE",
       QKeySequence("Ctrl+S")},
      {&acCancel, "acCancel", "Cancelar", "Cancelar|Cancela as alterações feitas no registro corrente.",
       "CANCEL", QKeySequence("Ctrl+R")},
      {&acDelete, "acDelete", "Excluir", "Excluir|Exclui o registro corrente do Banco de Dados.", "DELETE",
       QKeySequence("Ctrl+E")},
      {&acLocate, "acLocate", "Localizar", "Localizar|Localiza um registro no Banco de Dados.", "LOCATE",
       QKeySequence("Ctrl+L")},
      {&acExecuteLocate, "acExecuteLocate", "Executar Consulta", "Efetua a pesquisa no banco de dados.",
       "RUN_SQL", QKeySequence("Ctrl+F9")},
  };
  // The order of actionDefs is also the order of m_twins: acLocate is entry 5, counted from 0, and
  // updateActions() goes through the same seven by position. Moving an entry means changing both
  // places.
  defPopupMenu = new QMenu(this);
  for (const ActionDef& s : actionDefs) {
    auto* a = new QAction(m_images.value(QString::fromLatin1(s.image)), QString::fromUtf8(s.caption), this);
    a->setObjectName(QString::fromLatin1(s.name));
    a->setShortcut(s.shortcut);
    setHint(a, QString::fromUtf8(s.hint));
    // The key works while the focus is in the form or one of its children, so two screens in one
    // window can use the same keys.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    *s.target = a;
    // The popup twin shows the key; the toolbar action is the one bound.
    auto* twin = new QAction(a->icon(), a->text(), defPopupMenu);
    twin->setObjectName(a->objectName() + QLatin1Char('2'));
    twin->setShortcut(s.shortcut);
    // Limited to the menu itself, the twin's key does not compete with the action's. Two actions
    // on one key within reach would make it ambiguous, and Qt would trigger neither.
    twin->setShortcutContext(Qt::WidgetShortcut);
    connect(twin, &QAction::triggered, a, &QAction::trigger);
    defPopupMenu->addAction(twin);
    m_twins << twin;
  }
  acLocate->setCheckable(true);
  m_twins[5]->setCheckable(true);

  acClose = new QAction(m_images.value("CLOSE"), QStringLiteral("Fechar"), this);
  acClose->setObjectName(QStringLiteral("acClose"));
  setHint(acClose, QStringLiteral("Fechar|Fechar a janela."));
  acHelp = new QAction(m_images.value("HELP"), QStringLiteral("Ajuda"), this);
  acHelp->setObjectName(QStringLiteral("acHelp"));
  setHint(acHelp, QStringLiteral("Ajuda"));
  acHelp->setVisible(false);
  acIgnorarError = new QAction(m_images.value("GREEN"), QStringLiteral("I&gnorar Erros"), this);
  acIgnorarError->setObjectName(QStringLiteral("acIgnorarError"));
  acIgnorarError->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
  setHint(acIgnorarError, QStringLiteral("Ignora os erros possíveis e grava o registro."));
  acViewError = new QAction(m_images.value("ERROR_VIEW"), QStringLiteral("Ir para a &Janela de Erros"), this);
  acViewError->setObjectName(QStringLiteral("acViewError"));
  acViewError->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
  for (QAction* a : {acIgnorarError, acViewError}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
  }

  defPopupMenu->addSeparator();
  mnuDuplicate = defPopupMenu->addAction(m_images.value("FIELD"), QStringLiteral("&Duplicações..."));
  mnuDuplicate->setObjectName(QStringLiteral("mnuDuplicate"));
  mnuDuplicate->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
  setHint(mnuDuplicate, QStringLiteral("Duplicações de Campos|Edita a lista de campos para duplicações."));
  mnuDuplicate->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(mnuDuplicate);

  // The handlers below keep this reference, so m_editor must hold the same editor for the form's
  // life.
  RecordEditor& e = *m_editor;
  connect(acNew, &QAction::triggered, this, [&e] { e.acNew(); });
  connect(acEdit, &QAction::triggered, this, [&e] { e.acEdit(); });
  connect(acSave, &QAction::triggered, this, [this, &e] {
    // Moving the focus to the tabs takes it out of the field being typed in, so that the field
    // gets its focus-out event before acSave() runs. After a successful save the focus goes on to
    // the next control; after a failed one it is not moved on from here.
    if (PageControl->isEnabled() && PageControl->isVisible()) PageControl->setFocus();
    if (e.acSave()) focusNextChild();
  });
  connect(acCancel, &QAction::triggered, this, [&e] { e.acCancel(); });
  connect(acDelete, &QAction::triggered, this, [&e] { e.acDelete(); });
  // Bound to toggled, not triggered, so that a change of the check mark from code reaches the
  // editor as well.
  connect(acLocate, &QAction::toggled, this, [&e](bool on) { e.acLocate(on); });
  connect(acExecuteLocate, &QAction::triggered, this, [this, &e] {
    readRangeEdits();
    e.acExecuteLocate();
  });
  connect(acClose, &QAction::triggered, this, &QWidget::close);
  connect(acIgnorarError, &QAction::triggered, this, [&e] { e.acIgnorarError(); });
  connect(acViewError, &QAction::triggered, this, [this] {
    if (ListViewErrors->topLevelItemCount() == 0) return;
    ListViewErrors->setCurrentItem(ListViewErrors->topLevelItem(0));
    ListViewErrors->setFocus();
  });
  connect(mnuDuplicate, &QAction::triggered, this, &TDlgDefault::EditDuplicates);
}

void TDlgDefault::buildToolbar() {
  def_Toolbar3 = new QToolBar(this);
  def_Toolbar3->setObjectName(QStringLiteral("def_Toolbar3"));
  def_Toolbar3->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  def_Toolbar3->setIconSize(QSize(22, 22));
  def_Toolbar3->addActions({acNew, acEdit, acSave, acCancel, acDelete});
  def_Toolbar3->addSeparator();
  def_Toolbar3->addActions({acLocate, acExecuteLocate});
  def_Toolbar3->addSeparator();
  def_Toolbar3->addAction(acHelp);
  def_Toolbar3->addAction(acClose);
}

void TDlgDefault::contextMenuEvent(QContextMenuEvent* event) {
  defPopupMenu->popup(event->globalPos());
}

void TDlgDefault::bindEditor() {
  RecordEditor& e = *m_editor;
  connect(&e, &RecordEditor::actionsChanged, this, &TDlgDefault::updateActions);
  connect(&e, &RecordEditor::errorsChanged, this, &TDlgDefault::refreshErrorView);
  connect(&e, &RecordEditor::locateStateChanged, this, &TDlgDefault::showLocate);
  // A request for the main page is ignored while the search is open.
  connect(&e, &RecordEditor::showMainPage, this, [this] {
    if (!m_editor->locateOpen()) PageControl->setCurrentWidget(tabMain);
  });
  connect(&e, &RecordEditor::locateResultChanged, this, [this] {
    m_gridModel->setDataSet(&m_editor->defQueryLocate);
    gridLocate->resizeColumnsToContents();
    // The focus moves to the grid only when something was found; an empty result leaves it where
    // the user was.
    if (m_gridModel->rowCount() > 0) {
      gridLocate->setFocus();
      gridLocate->selectRow(0);
    }
  });
}

void TDlgDefault::updateActions() {
  const RecordActions& a = m_editor->actions();
  acNew->setEnabled(a.newRecord);
  acEdit->setEnabled(a.edit);
  acSave->setEnabled(a.save);
  acCancel->setEnabled(a.cancel);
  acDelete->setEnabled(a.deleteRecord);
  // An open search keeps the action enabled whatever the editor says, or the user could not switch
  // the search off with it.
  acLocate->setEnabled(a.locate || m_editor->locateOpen());
  acExecuteLocate->setEnabled(m_editor->locateOpen());
  // The same order as actionDefs in buildActions(), since the twins are matched by index.
  const QList<QAction*> toolbar = {acNew, acEdit, acSave, acCancel, acDelete, acLocate, acExecuteLocate};
  for (int i = 0; i < toolbar.size(); ++i)
    m_twins[i]->setEnabled(toolbar[i]->isEnabled());
  LabelLast_Change->setText(m_editor->lastChangeText());
  LabelLast_Change->setToolTip(m_editor->lastChangeHint());
  DBStatusLabel->setText(m_editor->statusText());
  refreshErrorView();
}

// --- Message list ------------------------------------------------------------------------------

QWidget* TDlgDefault::buildErrorView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("ErrorView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  ListViewErrors = new QTreeWidget(view);
  ListViewErrors->setObjectName(QStringLiteral("ListViewErrors"));
  ListViewErrors->setColumnCount(1);
  ListViewErrors->setHeaderLabels({QStringLiteral("Mensagem")});
  ListViewErrors->setHeaderHidden(true);
  ListViewErrors->setRootIsDecorated(false);
  // Fixed while docked, so that the list does not take more height from the pages; detach() lifts
  // the limit.
  ListViewErrors->setFixedHeight(65);
  ListViewErrors->setContextMenuPolicy(Qt::CustomContextMenu);
  ListViewErrors->installEventFilter(this);
  layout->addWidget(ListViewErrors);

  auto* popup = new QMenu(view);
  popup->addAction(QStringLiteral("Posicionar no controle"), this, &TDlgDefault::focusSelectedError);
  popup->addAction(QStringLiteral("Destacar da janela"), this,
                   [this] { detach(ErrorView, ErrorView->windowTitle()); });
  popup->addAction(QStringLiteral("Copiar para clipboard..."), this, [this] {
    const QTreeWidgetItem* item = ListViewErrors->currentItem();
    if (!item) return;
    QApplication::clipboard()->setText(item->text(0));
    ShowInfoMessage(m_editor->presenter(),
                    QStringLiteral("Mensagem de erro copiada para o clipboard...\n\n") + item->text(0));
  });
  // A scroll area reports the point in its viewport's coordinates, hence the mapping through
  // viewport().
  connect(ListViewErrors, &QWidget::customContextMenuRequested, popup,
          [this, popup](const QPoint& at) { popup->popup(ListViewErrors->viewport()->mapToGlobal(at)); });
  connect(ListViewErrors, &QTreeWidget::itemDoubleClicked, this, &TDlgDefault::focusSelectedError);
  return view;
}

void TDlgDefault::refreshErrorView() {
  const QList<ErrorViewItem> items = m_editor->errorViewItems();
  ListViewErrors->clear();
  for (const ErrorViewItem& e : items) {
    auto* item = new QTreeWidgetItem(ListViewErrors, {e.message});
    item->setIcon(0, m_images.value(e.icon));
    // focusSelectedError() takes the control back out of this role. It is stored as a QObject
    // pointer; a message without a control stores null and cannot be jumped to.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(e.control.data())));
  }
  const bool visible = !items.isEmpty();
  acViewError->setEnabled(visible);
  acIgnorarError->setEnabled(visible);
  // Docked, the list is shown or hidden through its holder, so that no empty strip remains. On its
  // own it is a window and is shown itself, after being placed once.
  if (ErrorView->parent() == m_errorHolder) {
    m_errorHolder->setVisible(visible);
  } else {
    // Waits until the form is visible, because placeErrorView() works from the form's position on
    // the display.
    if (visible && !ErrorView->isVisible() && !m_errorViewPlaced && isVisible()) placeErrorView();
    ErrorView->setVisible(visible);
  }
}

void TDlgDefault::placeErrorView() {
  // The first time it shows on its own, the list sits over the bottom of
  // the screen's pages, as wide as the screen and on the display, where
  // the docked list would be; then it stays where the user puts it.
  m_errorViewPlaced = true;
  ErrorView->resize(std::max(width(), 400), ErrorView->height());
  const QPoint pagesBottom = PageScroll->mapToGlobal(QPoint(0, PageScroll->height()));
  // The mapped point lies just below the pages: at y 800 with a list 75 high, the frame runs from
  // 725 to 799. If the display ends at 767, the frame moves up to 693 through 767.
  QRect frame(pagesBottom - QPoint(0, ErrorView->height()), ErrorView->size());
  if (const QScreen* display = screen()) {
    const QRect available = display->availableGeometry();
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    // Taking the maximum last lets the left edge win: a list wider than the display starts at its
    // left border and runs over on the right.
    frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() - frame.width())));
  }
  ErrorView->move(frame.topLeft());
}

void TDlgDefault::focusSelectedError() {
  const QTreeWidgetItem* item = ListViewErrors->currentItem();
  if (!item) return;
  auto* control = qobject_cast<QWidget*>(item->data(0, Qt::UserRole).value<QObject*>());
  if (!control || !control->isEnabled()) return;
  // The page has to be in front first; a control on a hidden page would not get the focus now.
  PageControl->setCurrentWidget(tabMain);
  // The list may be a window of its own: the screen's window comes back
  // to the keyboard with the control (the activation arrives as an event).
  if (QApplication::activeWindow() != control->window()) {
    control->activateWindow();
    // Keys and clicks wait in the queue during this, so none is handled in the middle of the jump.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  control->setFocus();
}

void TDlgDefault::detach(QWidget* view, const QString& caption) {
  if (!view->parent() || view->isWindow()) return;
  // Read before setParent(), which also hides the view; hence the show() at the end.
  const QSize size = view->size();
  view->setParent(this, Qt::Tool);
  if (!caption.isEmpty()) view->setWindowTitle(caption);
  if (view == ErrorView) {
    // Appearing after a failed save, the list leaves the keyboard in the
    // screen (Ctrl+S, typing); a click takes the user to it.
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    ListViewErrors->setHeaderHidden(false);
    // Undoes the fixed height of 65 from buildErrorView(): the list now grows with its window but
    // does not shrink below 65.
    ListViewErrors->setMinimumHeight(65);
    ListViewErrors->setMaximumHeight(QWIDGETSIZE_MAX);
    m_errorHolder->hide();
  }
  view->resize(size.expandedTo(QSize(400, 100)));
  view->show();
}

void TDlgDefault::updateCaptions() {
  // Kept up to date while docked too, where no title shows, so that a list detached from its menu
  // already has its caption.
  ErrorView->setWindowTitle(QStringLiteral("Mensagens - [%1]").arg(windowTitle()));
  LocateView->setWindowTitle(QStringLiteral("Pesquisa - [%1]").arg(windowTitle()));
}

// --- Status bar ---------------------------------------------------------------------------------

QWidget* TDlgDefault::buildStatusBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("def_StatusBar"));
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(4, 2, 4, 2);
  LabelLast_Change = new QLabel(bar);
  LabelLast_Change->setObjectName(QStringLiteral("LabelLast_Change"));
  DBStatusLabel = new QLabel(bar);
  DBStatusLabel->setObjectName(QStringLiteral("DBStatusLabel"));
  StatusMsg = new QLabel(bar);
  StatusMsg->setObjectName(QStringLiteral("StatusMsg"));
  for (QLabel* l : {LabelLast_Change, DBStatusLabel, StatusMsg})
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  DBStatusLabel->setFixedWidth(106);
  StatusMsg->setFixedWidth(106);
  layout->addWidget(LabelLast_Change, 1);
  layout->addWidget(DBStatusLabel);
  layout->addWidget(StatusMsg);
  return bar;
}

// --- Closing ---------------------------------------------------------------------------------------

void TDlgDefault::closeEvent(QCloseEvent* event) {
  // The inspectors close only once the editor agrees; a refused close leaves them open along with
  // the form.
  if (!m_editor->closeQuery()) {
    event->ignore();
    return;
  }
  CloseDataInspectors(this);
  event->accept();
}

// --- Carry-over ------------------------------------------------------------------------------------

void TDlgDefault::EditDuplicates() {
  if (!m_duplicates) m_duplicates = new TDuplicateDlg(m_editor->defTable);
  m_duplicates->execute(m_editor->presenter());
}

void TDlgDefault::ShowDataInspector(TDataSet& dataSet, bool modal) {
  TDlgDataInspector* inspector = OpenDataInspector(dataSet, m_editor->rights(), m_images, *m_editor, this);
  inspector->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  inspector->show();
  inspector->raise();
}

// --- Focus -------------------------------------------------------------------------------------------

bool TDlgDefault::takesFocus(const QWidget* w) const {
  // isVisibleTo() leaves out controls on a page that is not in front, and still works before the
  // form is shown. A widget with a focus proxy is passed over because the proxy takes the focus in
  // its place. The mask accepts StrongFocus (11 & 1 is 1) and turns down ClickFocus (2 & 1 is 0).
  return w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && !w->focusProxy() &&
         (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

namespace {

// A control the user types into or sets (not a button, tab or list).
bool takesTyping(const QWidget* w) {
  // A read-only editor is turned down at once. Date edits come under the spin-box test, as
  // QDateEdit derives from QAbstractSpinBox.
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
         qobject_cast<const QRadioButton*>(w);
}

} // namespace

QWidget* TDlgDefault::firstField() const {
  if (m_editor->locateOpen() && takesFocus(EditLocate)) return EditLocate;
  QWidget* page = PageControl->currentWidget();
  if (!page) return nullptr;
  QWidget* firstFocusable = nullptr;
  // Follows the tab order from the page round the ring, which ends on the page again. A page with
  // a button before a line edit gives the line edit; with buttons alone, the first button.
  for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !takesFocus(w)) continue;
    if (takesTyping(w)) return w;
    if (!firstFocusable) firstFocusable = w;
  }
  return firstFocusable;
}

void TDlgDefault::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // When no control can take it, the focus stays on the form. Passing the reason on lets a line
  // edit select its text when reached by Tab.
  if (QWidget* field = firstField()) field->setFocus(event->reason());
}

bool TDlgDefault::focusNextPrevChild(bool next) {
  QWidget* from = QApplication::focusWidget();
  // Qt hands Tab in a child up through the parents to this override. With the focus outside the
  // form the default step applies.
  if (!from || (from != this && !isAncestorOf(from))) return QWidget::focusNextPrevChild(next);
  // The focus chain is a ring over the whole window: step along it, passing
  // what is not the screen's, so that the last control leads to the first.
  for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (takesFocus(w)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

// --- Fields ------------------------------------------------------------------------------------------

TDBEdit* TDlgDefault::addFieldEdit(const QString& fieldName) {
  // The edit is a child of tabMain but in no layout; the caller places it. A field CODIGO gives
  // the object name edtCODIGO.
  auto* edit = new TDBEdit(tabMain);
  edit->setObjectName(QStringLiteral("edt") + fieldName);
  return bindFieldEdit(edit, fieldName);
}

TDBEdit* TDlgDefault::bindFieldEdit(TDBEdit* edit, const QString& fieldName) {
  edit->bind(*m_editor, fieldName);
  TSysTable& t = m_editor->defTable;
  const int rule = t.Commands.IndexOfField(&t, fieldName);
  // The rule is given its control here; an index below zero means that the table has no rule for
  // the field, and the edit is then just bound.
  if (rule >= 0) t.Commands.at(rule).SetControl(edit);
  return edit;
}

} // namespace ld::fw
