/*
 * Turns the base window into the accounting one: the constructor adds the command table, replaces
 * the base menu, fills the shortcut toolbar and puts a button on the side panel. Commands open
 * their screens through the form factory, while a handful of entries run a modal dialog that is
 * freed on return. Toolbar buttons hold no rights of their own; they copy the enabled state of the
 * menu entry with the same command, so they are synchronised again after a company or rights
 * change.
 */
#include "framework/ui/shell/FmRovevozo.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/ui/shell/FormFactory.h"
#include "framework/ui/shell/MainWindowMenus.h"
#include "framework/ui/shell/SidePanel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace ld::fw {

namespace {

// The wait cursor for the length of a call, also when it fails.
class WaitCursor {
public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
  // object would restore twice.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs an operation of the screen by its name, looked up at run time in the meta-object. A renamed
// slot or a changed parameter list therefore still compiles and shows up here as the logic_error.
// The direct connection makes the call finish before this function returns.
void invokeScreenOperation(QWidget* screen, const QString& operation, bool passItem, TMenuSecurity* item) {
  const QByteArray name = operation.toLatin1();
  const bool done = passItem ? QMetaObject::invokeMethod(screen, name.constData(), Qt::DirectConnection,
                                                         Q_ARG(ld::fw::TMenuSecurity*, item))
                             : QMetaObject::invokeMethod(screen, name.constData(), Qt::DirectConnection);
  if (!done)
    throw std::logic_error(QStringLiteral("Operação [%1] não encontrada na tela [%2]")
                               .arg(operation, QString::fromLatin1(screen->metaObject()->className()))
                               .toStdString());
}

// Ends a modal loop when the watched screen is hidden.
class HideWatcher : public QObject {
public:
  explicit HideWatcher(QEventLoop& loop) : m_loop(loop) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) m_loop.quit();
    // False lets the screen handle the event itself; the watcher just listens.
    return false;
  }

private:
  QEventLoop& m_loop;
};

// Shows a screen modally: a dialog runs its own loop, any other widget gets
// an application-modal loop that ends when it is hidden or destroyed.
void showModal(QWidget* screen) {
  if (auto* dialog = qobject_cast<QDialog*>(screen)) {
    dialog->exec();
    return;
  }
  QEventLoop loop;
  HideWatcher watcher(loop);
  // The screen may be destroyed while the loop runs, for instance when it deletes itself on close.
  // The guard is then null and the filter is not removed from a dead object.
  const QPointer<QWidget> guard(screen);
  // Modality takes effect when a window is shown, so it is set before show().
  screen->setWindowModality(Qt::ApplicationModal);
  screen->installEventFilter(&watcher);
  QObject::connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
  screen->show();
  loop.exec();
  if (guard) guard->removeEventFilter(&watcher);
}

} // namespace

TFmRovevozo::TFmRovevozo(MainWindowServices services, QWidget* parent)
    : Tdef_sysMain(std::move(services), parent) {
  setObjectName(QStringLiteral("FmRovevozo"));
  auto table = std::make_unique<TuilPluginFileRovevozo>(*this);
  // The raw pointer is taken before the move empties `table`; afterwards m_commandTable does not
  // own the object.
  m_commandTable = table.get();
  addPlugin(std::move(table));
  m_spedLibraryPath = ledgerexLibraryPath(sysControl());

  buildMenu();
  buildShortcutToolbar();

  m_spedButton = new QToolButton(sidePanel());
  m_spedButton->setObjectName(QStringLiteral("btn_sped"));
  m_spedButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  m_spedButton->setText(QStringLiteral("SPED"));
  m_spedButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_spedButton->setAutoRaise(true);
  connect(m_spedButton, &QToolButton::clicked, this, [this] { runGuarded([this] { btnSpedClick(); }); });
  sidePanel()->addBottomWidget(m_spedButton);
}

TFmRovevozo::~TFmRovevozo() = default;

// The side panel button and the command table each hold the starter, so a replacement has to reach
// both. The copy is made first because the move leaves `starter` unspecified.
void TFmRovevozo::setProgramStarter(ProgramStarter starter) {
  m_starter = starter;
  m_commandTable->setProgramStarter(std::move(starter));
}

// The order matters: the base constructor has already filled the menu, so it is cleared first, and
// handlers can be bound only to entries that exist. The direct dialogs come after the general
// handlers, so an entry served by both ends with the dialog's. rebindMenu() then hands the
// finished tree to the menu bar.
void TFmRovevozo::buildMenu() {
  mainMenu().clear();
  BuildRovevozoMainMenu(mainMenu(), menuActions());
  bindMenuHandlers();
  bindDirectDialogs();
  applyLayout();
  rebindMenu();
}

void TFmRovevozo::bindDirectDialogs() {
  struct Direct {
    const char* item;
    const char* className;
  };
  static const Direct directs[] = {
      {menu_names::depreciacao, "TsysDlgDepreciacao"},
      {menu_names::encerramento, "TsysDlgEncerramento"},
      {menu_names::desfazerImport, "TsysDlgDesfazerImport"},
      {menu_names::agrupar, "TsysDlgAgruparLancamento"},
      {menu_names::sincronizar, "TfrmUpdateSaldo"},
  };
  for (const Direct& d : directs) {
    // A name that is not in the menu is skipped without a message.
    if (MenuItem* item = mainMenu().findByName(QString::fromLatin1(d.item))) {
      const QString className = QString::fromLatin1(d.className);
      item->setHandler([this, className](MenuItem& entry) { runDirectDialog(className, entry.caption()); });
    }
  }
  if (MenuItem* sped = mainMenu().findByName(QString::fromLatin1(menu_names::spedEcf)))
    sped->setHandler([this](MenuItem&) { GerarSpedEcf(); });
}

void TFmRovevozo::buildShortcutToolbar() {
  struct Button {
    const char* hint;
    const char* command; // empty: the SPED ECF generator
    int image;
  };
  static const Button buttons[] = {
      {"Cadastrar Empresas e Filias", "PluginEmpresa", 0},
      {"Cadastro de histórico", "PluginHistorico", 5},
      {"Cadastro do Plano de Contas", "PluginPlanoContas", 6},
      {"Automatizar lançamento", "PluginAutomatizacaoLancamentos", 7},
      {"Configuração para importação", "PluginIntegracao", 8},
      {"Sped ECF", "", 10},
      {"Lançamentos Contabeis", "PluginLancamentoRovevozo", 1},
  };
  QToolBar* toolbar = shortcutsToolbar();
  for (const Button& b : buttons) {
    const QString hint = QString::fromUtf8(b.hint);
    const QString command = QString::fromLatin1(b.command);
    QAction* action = toolbar->addAction(images().value(b.image), hint);
    action->setToolTip(hint);
    // The object name derives from the command: "PluginHistorico" gives "btnPluginHistorico", and
    // the row with an empty command gives "btnSpedEcf".
    action->setObjectName(command.isEmpty() ? QStringLiteral("btnSpedEcf") : QStringLiteral("btn") + command);
    if (command.isEmpty()) {
      connect(action, &QAction::triggered, this, [this] { runGuarded([this] { GerarSpedEcf(); }); });
    } else {
      // Disabled until syncShortcutToolbar() finds an enabled menu entry for the command.
      action->setEnabled(false);
      // The lambda keeps the command's name and looks the entry up on each click, so no pointer to
      // an entry outlives a cleared menu.
      connect(action, &QAction::triggered, this, [this, command] {
        // Exactly the entry's rights and command.
        if (TMenuSecurity* entry = findCommandItem(mainMenu(), command)) def_MenuClick(entry);
      });
    }
    // The two vectors run in parallel: index i in one must describe the same button as index i in
    // the other.
    m_shortcutButtons.push_back(action);
    m_shortcutCommands.push_back(command);
  }
}

void TFmRovevozo::syncShortcutToolbar() {
  for (size_t i = 0; i < m_shortcutButtons.size(); ++i) {
    if (m_shortcutCommands[i].isEmpty()) {
      m_shortcutButtons[i]->setEnabled(true);
      continue;
    }
    const TMenuSecurity* entry = findCommandItem(mainMenu(), m_shortcutCommands[i]);
    // A command with no menu entry leaves its button disabled.
    m_shortcutButtons[i]->setEnabled(entry && entry->isEnabled());
  }
}

// The base class handles the change first, then the header is refilled in place. Without a loader
// service m_header keeps its former content.
void TFmRovevozo::CompanyChanged() {
  Tdef_sysMain::CompanyChanged();
  if (services().loadCompanyHeader) services().loadCompanyHeader(m_header);
  syncShortcutToolbar();
}

void TFmRovevozo::ApplyUserRights(bool reloadCompany) {
  Tdef_sysMain::ApplyUserRights(reloadCompany);
  // This runs after the base has applied the other rights and before the buttons read the entries'
  // enabled state.
  applyAuditLogRight();
  // Rights changed on another workstation reach the buttons too.
  syncShortcutToolbar();
}

// "Log do sistema" is a secured entry with a right of its own, but it
// stands under the plain "Utilitários", and the rights build enters secured
// entries only: the entry takes the user's right here, as the others do
// there.
void TFmRovevozo::applyAuditLogRight() {
  auto* log =
      qobject_cast<TMenuSecurity*>(mainMenu().findByName(QString::fromLatin1(menu_names::logSistema)));
  // A missing entry, one that is no TMenuSecurity (the cast gives null) or one of another style is
  // left as it is.
  if (!log || log->StyleItem != TStyleItem::stNormal) return;
  const TsysControl& s = sysControl();
  // The default options stay in force when no user is logged in, the rights service is absent or
  // it returns nothing for this entry. Setting them anyway replaces what an earlier user had.
  TSecurityOptions options;
  if (s.UserId != 0 && services().userRights) {
    const RightsMap rights = services().userRights(s.UserId, {log->accessId()});
    if (const auto it = rights.find(log->accessId()); it != rights.end()) options = it->second;
  }
  log->SetOptions(options);
}

// Record-maintenance screens are created with the menu entry, others without it. The factory has
// already shown the screen when it returns, so the after-creation operation works on a visible
// screen. An unregistered class leaves as EScreenNotAvailable before that.
void TFmRovevozo::openCommandScreen(const RovevozoCommand& command, TMenuSecurity* item) {
  TCreateFormFactory factory;
  factory.MainForm = this;
  factory.FormClass = command.screenClass;
  factory.FormCaption = command.screenCaption;
  factory.CommandItem = item;
  QWidget* screen = command.creation == ScreenCreation::RecordMaintenance
                        ? factory.NewDefaultForm(command.docked())
                        : factory.NewForm(command.docked());
  if (!command.afterCreation.isEmpty())
    invokeScreenOperation(screen, command.afterCreation, command.operationTakesItem, item);
}

void TFmRovevozo::runDirectDialog(const QString& className, const QString& caption,
                                  const QString& afterCreation) {
  QWidget* dialog = CreateScreen(className, nullptr);
  if (!dialog) throw EScreenNotAvailable(className, stripFirstAmpersand(caption));
  // A dialog that deletes itself on close sets the guard to null, and deleting null does nothing;
  // one that survives is freed here, on the error path too.
  const QPointer<QWidget> guard(dialog);
  try {
    // Here the operation runs before the dialog is shown, unlike in openCommandScreen().
    if (!afterCreation.isEmpty()) invokeScreenOperation(dialog, afterCreation, false, nullptr);
    showModal(dialog);
  } catch (...) {
    delete guard.data();
    throw;
  }
  delete guard.data();
}

void TFmRovevozo::ExportImport() {
  runDirectDialog(QStringLiteral("TsysDlgImportExport"), QStringLiteral("Exportação e Importação de dados"),
                  QStringLiteral("OpenCompanyList"));
}

void TFmRovevozo::GerarSpedEcf() {
  const TsysControl& session = sysControl();
  LibraryCallOutcome outcome;
  {
    // The inner block ends the wait cursor before an error message can open.
    WaitCursor wait;
    outcome = RunSpedShow(session, m_spedLibraryPath, tpECF);
  }
  if (outcome.result != LibraryCallResult::Called) ShowErrorMessage(outcome.message);
}

void TFmRovevozo::btnSpedClick() {
  // JarMissing is the one result reported to the user at this point.
  if (LaunchSpedProgram(sysControl(), QStringLiteral("00"), m_starter) == SpedProgramResult::JarMissing)
    ShowInfoMessage(spedJarMissingText());
}

// --- Creation -------------------------------------------------------------------------

std::unique_ptr<TFmRovevozo> createMainWindow(MainWindowServices services) {
  auto window = std::make_unique<TFmRovevozo>(std::move(services));
  // The whole screen also where no window manager maximises windows.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->setGeometry(screen->availableGeometry());
  window->showMaximized();
  return window;
}

std::unique_ptr<TFmRovevozo> createMainWindow(SecurityLibrary& securityLibrary) {
  // The services receive the library's address, so the library has to outlive their use of it.
  return createMainWindow(defaultMainWindowServices(&securityLibrary));
}

} // namespace ld::fw
