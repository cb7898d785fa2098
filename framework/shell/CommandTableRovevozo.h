#pragma once

#include "framework/shell/CommandLedgerex.h"
#include "framework/shell/Plugin.h"

#include <QString>
#include <QStringList>

#include <vector>

// The built-in command table of the accounting system: every screen a menu
// entry opens, with its right number, shortcut, class and caption, how it is
// created and whether it docks as a page of the main window or floats.
namespace ld::fw {

class TMenuSecurity;

// Record maintenance screens take the menu entry (and so its rights) when
// they are created; plain screens are created without it.
enum class ScreenCreation { None, RecordMaintenance, Plain };
enum class ScreenPlacement { None, Docked, Floating };
enum class CommandKind { Screen, SpedProgram, NoHandler };

struct RovevozoCommand {
  QString name;         // the CommandID that menu entries name
  QStringList menuPath; // captions from the top-level entry; empty: no entry
  int right = -1;       // the entry's right number; -1 when there is no entry
  QString shortcut;     // "Ctrl+Alt+L"
  QString screenClass;
  QString screenCaption;
  ScreenCreation creation = ScreenCreation::None;
  ScreenPlacement placement = ScreenPlacement::None;
  // The operation called on the new screen ("InitAccountRange"); empty for
  // none. When `operationTakesItem` the menu entry is passed to it.
  QString afterCreation;
  bool operationTakesItem = false;
  CommandKind kind = CommandKind::Screen;
  bool hiddenEntry = false;     // the entry exists but is not shown
  bool restrictedEntry = false; // the entry gets rights only through the master account

  bool docked() const { return placement == ScreenPlacement::Docked; }
  bool floating() const { return placement == ScreenPlacement::Floating; }
};

// The table in the order the dispatcher searches it.
const std::vector<RovevozoCommand>& rovevozoCommands();
// The first command of that name (ignoring case); nullptr when none.
const RovevozoCommand* findRovevozoCommand(const QString& name);

// What a screen command asks of the main window.
class RovevozoCommandHost {
public:
  virtual ~RovevozoCommandHost() = default;
  // Creates the command's screen through the form factory (docked or
  // floating as the command says) and runs its after-creation operation.
  virtual void openCommandScreen(const RovevozoCommand& command, TMenuSecurity* item) = 0;
};

inline QString rovevozoPluginId() {
  return QStringLiteral("100");
}
inline QString rovevozoPluginFile() {
  return QStringLiteral("PlugFileRovevozo.dll");
}

// The plug-in "100" holding one command per table row.
class TuilPluginFileRovevozo : public TuilPlugin {
  Q_OBJECT

public:
  explicit TuilPluginFileRovevozo(RovevozoCommandHost& host, QObject* parent = nullptr);

  // How "PluginLedgerex" starts the SPED program (tests replace it).
  void setProgramStarter(ProgramStarter starter) { m_starter = std::move(starter); }

private:
  void runSpedProgram();

  RovevozoCommandHost& m_host;
  ProgramStarter m_starter;
};

} // namespace ld::fw
