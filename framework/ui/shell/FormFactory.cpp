/*
 * Maps screen class names to creator functions and turns a name into a visible screen. A class has
 * to be registered before it is asked for; the factory looks it up, throws EScreenNotAvailable if
 * no widget comes back, and otherwise passes the widget to place(), which docks or floats it.
 */
#include "framework/ui/shell/FormFactory.h"

#include "framework/ui/shell/MainWindow.h"

#include <QHash>
#include <QWidget>

namespace ld::fw {

namespace {

QHash<QString, ScreenCreator>& registry() {
  // Built on first use, so registrations made during static initialisation in other source files
  // find it ready.
  static QHash<QString, ScreenCreator> creators;
  return creators;
}

} // namespace

void RegisterScreenClass(const QString& className, const ScreenCreator& creator) {
  registry().insert(className, creator);
}

void UnregisterScreenClass(const QString& className) {
  registry().remove(className);
}

bool IsScreenClassRegistered(const QString& className) {
  return registry().contains(className);
}

QWidget* CreateScreen(const QString& className, TMenuSecurity* item) {
  const auto it = registry().constFind(className);
  // An empty std::function counts as not registered; calling it would throw bad_function_call.
  if (it == registry().constEnd() || !*it) return nullptr;
  return (*it)(item);
}

QString screenNotAvailableText(const QString& caption) {
  return QStringLiteral("A tela [%1] ainda não está disponível nesta versão do sistema.").arg(caption);
}

// what() carries the class name, while message() carries the caption, or the class name when the
// caption is empty.
EScreenNotAvailable::EScreenNotAvailable(const QString& className, const QString& caption)
    : std::runtime_error(className.toStdString()), m_className(className),
      m_message(screenNotAvailableText(caption.isEmpty() ? className : caption)) {}

QWidget* TCreateFormFactory::NewDefaultForm(bool dock) {
  QWidget* form = CreateScreen(FormClass, CommandItem);
  if (!form) throw EScreenNotAvailable(FormClass, FormCaption);
  return place(form, dock);
}

QWidget* TCreateFormFactory::NewForm(bool dock) {
  QWidget* form = CreateScreen(FormClass, nullptr);
  if (!form) throw EScreenNotAvailable(FormClass, FormCaption);
  return place(form, dock);
}

QWidget* TCreateFormFactory::place(QWidget* form, bool dock) {
  Form = form;
  // Screens free themselves when closed.
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Without a main window the screen simply becomes visible on its own, neither docked nor
  // focused.
  if (!MainForm) {
    form->show();
    return form;
  }
  if (dock)
    MainForm->dockScreen(form);
  else
    MainForm->floatScreen(form);
  // Shown after it has its place, and before the focus is requested.
  form->show();
  // Typing goes to the new screen without a click.
  MainForm->focusScreen(form);
  MainForm->update();
  return form;
}

} // namespace ld::fw
