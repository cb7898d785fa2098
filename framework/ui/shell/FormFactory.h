#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

class QWidget;

// How a command creates its screen: the screen classes are registered by
// name (each subsystem's ui library registers the screens it builds), and a
// TCreateFormFactory creates one and docks it as the active page of the main
// window, or lets it float over the main window.
namespace ld::fw {

class TMenuSecurity;
class Tdef_sysMain;

// Creates a screen. Record-maintenance screens receive the menu entry that
// opened them (their rights come from it); other screens receive nullptr.
using ScreenCreator = std::function<QWidget*(TMenuSecurity* item)>;

// Registers (or replaces) the creator of a screen class ("TDlgCadEmpresa").
void RegisterScreenClass(const QString& className, const ScreenCreator& creator);
void UnregisterScreenClass(const QString& className);
bool IsScreenClassRegistered(const QString& className);
// A new screen of the class; nullptr when the class is not registered.
QWidget* CreateScreen(const QString& className, TMenuSecurity* item);

// The screen class is not part of this program yet.
class EScreenNotAvailable : public std::runtime_error {
public:
  EScreenNotAvailable(const QString& className, const QString& caption);
  const QString& className() const { return m_className; }
  // The text shown to the user.
  const QString& message() const { return m_message; }

private:
  QString m_className;
  QString m_message;
};

// "A tela [<caption>] ainda não está disponível nesta versão do sistema."
QString screenNotAvailableText(const QString& caption);

// One per command run; the command frees it when done.
class TCreateFormFactory {
public:
  TMenuSecurity* CommandItem = nullptr; // the entry that ran the command
  Tdef_sysMain* MainForm = nullptr;
  QString FormClass;       // the registered class name
  QString FormCaption;     // named in the not-available text
  QWidget* Form = nullptr; // the created screen

  // A record-maintenance screen, created with CommandItem.
  QWidget* NewDefaultForm(bool dock);
  // Any other screen, created without the menu entry.
  QWidget* NewForm(bool dock);

private:
  QWidget* place(QWidget* form, bool dock);
};

} // namespace ld::fw
