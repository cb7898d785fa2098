// Renovo: updates the client database of the configured alias to this
// program's schema version, then ends by itself. No arguments.

#include "framework/Messages.h"
#include "framework/SysControl.h"
#include "framework/ui/QtMessagePresenter.h"
#include "updater/ui/FrmUpdate.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
    return window.outcome() == ld::updater::UpdateOutcome::Failed ? 1 : 0;
  } catch (const std::exception& e) {
    ld::ShowErrorMessage(QString::fromStdString(e.what()));
    return 1;
  }
}
