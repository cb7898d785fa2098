// Renovo: updates the client database of the configured alias to this
// program's schema version, then ends by itself. No arguments.

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/ui/base/QtMessagePresenter.h"
#include "platform/TerminationSignals.h"
#include "updater/ui/FrmUpdate.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // SIGTERM, SIGINT and SIGHUP leave the event loop, so the program ends the
  // ordinary way. The update runs without the event loop: a signal that
  // comes while it runs is answered when it has finished, never halfway.
  ld::TerminationSignals termination;
  QObject::connect(&termination, &ld::TerminationSignals::terminationRequested, &app, [](int signalNumber) {
    QCoreApplication::exit(ld::TerminationSignals::exitCode(signalNumber));
  });
  ld::QtMessagePresenter presenter;
  ld::ScopedMessagePresenter installPresenter(presenter);

  // The session object: only its system name is set; no settings are loaded
  // into it (the engine reads what it needs from the configuration file).
  ld::fw::TsysControl control;
  ld::fw::ScopedSysControl installControl(control);
  control.SystemName = ld::fw::kSystemName;
  app.setApplicationName(QStringLiteral("Atualizando Sistema Rarorivu"));
  app.setApplicationDisplayName(QStringLiteral("Atualizando Sistema Rarorivu"));

  try {
    ld::updater::UpdateOptions options;
    options.systemName = control.SystemName;
    ld::updater::TfrmUpdate window(options);
    window.show();
    app.exec();
    const ld::updater::UpdateOutcome outcome = window.outcome();
    // Ended by a signal before the update ran (or while it asked for the
    // client code): nothing was updated.
    const bool ranToAnEnd = window.hasRun() && outcome != ld::updater::UpdateOutcome::Cancelled;
    if (const int signalNumber = ld::TerminationSignals::received(); signalNumber != 0 && !ranToAnEnd)
      return ld::TerminationSignals::exitCode(signalNumber);
    return outcome == ld::updater::UpdateOutcome::Failed || outcome == ld::updater::UpdateOutcome::Incomplete
               ? 1
               : 0;
  } catch (const std::exception& e) {
    ld::ShowErrorMessage(QString::fromStdString(e.what()));
    return 1;
  }
}
