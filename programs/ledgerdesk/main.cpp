// Ledgerdesk: the accounting program. The start-up runs in a fixed order
// (configuration, dialog library, splash and connection, version check, main
// window); the main window's first activation logs the user in and asks for
// the company and the period.

#include "books/ui/BooksScreens.h"
#include "exchange/ui/ExchangeScreens.h"
#include "framework/base/Messages.h"
#include "framework/base/ProgramEnd.h"
#include "framework/data/SqlBuilder.h"
#include "framework/session/Login.h"
#include "framework/session/LoginProperties.h"
#include "framework/session/SelecaoEmpresa.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/session/VersionCheck.h"
#include "framework/shell/Startup.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "framework/ui/base/QtMessagePresenter.h"
#include "framework/ui/session/SelecaoEmpresaDialog.h"
#include "framework/ui/session/SobreVersionDialog.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "integration/ui/IntegrationScreens.h"
#include "journal/ui/JournalScreens.h"
#include "masterdata/ui/MasterdataScreens.h"
#include "platform/TerminationSignals.h"
#include "statements/ui/StatementsScreens.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

using namespace ld;
using namespace ld::fw;

// While the splash is up it stays above every other window: a message box or
// a prompt of the start-up takes it away first.
class SplashAwarePresenter : public MessagePresenter {
public:
  SplashAwarePresenter(MessagePresenter& inner, SecurityLibrary& library)
      : m_inner(inner), m_library(library) {}
  MessageAnswer present(const MessageRequest& request) override {
    removeSplash(m_library);
    return m_inner.present(request);
  }
  static void removeSplash(SecurityLibrary& library) {
    try {
      library.RemoveSplash();
    } catch (...) {
    }
  }

private:
  MessagePresenter& m_inner;
  SecurityLibrary& m_library;
};

// The prompts of the connection: the alias list and the client code.
ConnectPrompts connectPrompts(SecurityLibrary& library) {
  ConnectPrompts prompts;
  prompts.selectAlias = [&library](const QStringList& aliases,
                                   const QString& current) -> std::optional<QString> {
    SplashAwarePresenter::removeSplash(library);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("sysDlgSelectAlias"));
    dialog.setWindowTitle(connect_texts::SelectAliasCaption);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("listAliasBDE"));
    for (const QString& alias : aliases) {
      // A name longer than any alias may have (a damaged alias file) is
      // shown by its beginning; choosing it gets the connection's refusal.
      auto* item = new QListWidgetItem(
          alias.size() > kAliasValueMaxLength ? alias.left(60) + QChar(0x2026) : alias, list);
      item->setData(Qt::UserRole, alias);
    }
    const int index = static_cast<int>(aliases.indexOf(current));
    if (index >= 0) list->setCurrentRow(index);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    dialog.resize(360, 260);
    dialog.exec(); // Enter, a double-click or the title bar's close button
    if (!list->currentItem() || !list->currentItem()->isSelected()) return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toString();
  };
  prompts.askClientCode = [&library](const QString& caption,
                                     const QString& prompt) -> std::optional<QString> {
    SplashAwarePresenter::removeSplash(library);
    bool ok = false;
    const QString code = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return code;
  };
  return prompts;
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ledgerdesk"));
  // SIGTERM, SIGINT and SIGHUP end the program the ordinary way: every event
  // loop returns (open dialogs as if cancelled, boxes unanswered), the
  // connections roll back and close, and the session is written back.
  TerminationSignals termination;
  QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [](int signalNumber) {
    QCoreApplication::exit(TerminationSignals::exitCode(signalNumber));
  });
  // The record screens' searches and saves show the wait cursor while they
  // run; nested ones stack, and each restores what it set.
  setSqlCursorHooks({[] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                     [] { QApplication::restoreOverrideCursor(); }});
  ld::books::registerBooksScreens();
  ld::masterdata::registerMasterdataScreens();
  ld::journal::registerJournalScreens();
  ld::statements::registerStatementsScreens();
  ld::exchange::registerExchangeScreens();
  ld::integration::registerIntegrationScreens();

  // Wardlock comes from the installation this executable belongs to.
  SecurityLibrary library;
  QtMessagePresenter qtPresenter;
  SplashAwarePresenter presenter(qtPresenter, library);
  ScopedMessagePresenter installPresenter(presenter);

  std::unique_ptr<TFmRovevozo> window;
  StartupSteps steps = securityLibrarySteps(library);
  steps.loadConfig = [](TsysControl& control) { control.LoadConfig(); };
  steps.createDataModules = [](TsysControl& control) { return std::make_unique<TsysDataModules>(control); };
  steps.connectDatabase = [&library](TsysDataModules& modules) {
    modules.ConnectDatabase(connectPrompts(library));
    return true;
  };
  steps.compareVersions = [](TsysDataModules& modules) {
    return CheckDatabaseVersion(modules, ProgramVersion());
  };
  steps.showVersionDialog = [](const QString& databaseVersion, const QString& programVersion) {
    TfrmSobreVersion dialog(databaseVersion, programVersion);
    dialog.exec();
  };
  steps.setApplicationTitle = [](const QString& title) { QGuiApplication::setApplicationDisplayName(title); };
  steps.createMainWindow = [&] { window = createMainWindow(library); };

  int exitCode = 0;
  {
    Startup startup(std::move(steps));
    if (startup.run() == Startup::Outcome::Running) {
      // A signal during the start-up has ended its dialogs already: the
      // program goes straight to its shutdown.
      if (TerminationSignals::received() == 0) {
        try {
          exitCode = app.exec();
        } catch (const EProgramEnd& e) {
          exitCode = e.exitCode();
        }
      }
      // Ended by a signal, the main window was not closed the usual way:
      // its stored state is written here (the session when it is freed).
      if (TerminationSignals::received() != 0 && window) {
        try {
          window->saveFormState();
        } catch (...) {
        }
      }
    } else {
      exitCode = startup.exitCode();
    }
    // Every window goes before the data module and the session object.
    window.reset();
  }
  library.FreeSecurityLibrary();
  if (const int signalNumber = TerminationSignals::received(); signalNumber != 0)
    return TerminationSignals::exitCode(signalNumber);
  return exitCode;
}
