/*
 * Holds the bodies of the plug-in classes and the dispatch that turns a menu event into a command
 * call. A sender is first resolved to a secured entry, whose PluginID then picks plug-ins and
 * whose CommandID picks a command in their lists. Failures to resolve either leave as
 * ECommandError, while exceptions of the command itself pass through.
 */
#include "framework/shell/Plugin.h"

#include "framework/shell/MenuSecurity.h"

namespace ld::fw {

ECommandError::ECommandError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

// --- Commands ---------------------------------------------------------------

QString TuilPluginCommand::displayName() const {
  return Name.isEmpty() ? QStringLiteral("TuilPluginCommand") : Name;
}

TuilPluginCommands& TuilPluginCommands::operator=(const TuilPluginCommands& other) {
  // m_owner stays as it is, so a list filled through SetCommands still reports the receiving
  // plug-in as its owner.
  if (this != &other) m_items = other.m_items;
  return *this;
}

// The reference points into a vector: a later add() may reallocate and leave it dangling, so
// finish filling one command before adding the next.
TuilPluginCommand& TuilPluginCommands::add() {
  m_items.emplace_back();
  return m_items.back();
}

TuilPluginCommand& TuilPluginCommands::add(const QString& name, TuilPluginCommand::Handler handler) {
  TuilPluginCommand& command = add();
  command.Name = name;
  command.OnExecute = std::move(handler);
  return command;
}

const TuilPluginCommand* TuilPluginCommands::find(const QString& name) const {
  for (const TuilPluginCommand& command : m_items)
    if (command.Name.compare(name, Qt::CaseInsensitive) == 0) return &command;
  return nullptr;
}

// --- Plug-in ----------------------------------------------------------------

TuilPlugin::TuilPlugin(QObject* parent) : QObject(parent) {}

TuilPlugin::~TuilPlugin() = default;

void TuilPlugin::SetCommands(const TuilPluginCommands& commands) {
  m_commands = commands;
}

void TuilPlugin::DoPluginMessage(int msg, const QString& text) {
  if (OnPluginMessage) OnPluginMessage(*this, msg, text);
}

void TuilPlugin::DoInitialize(bool& allowLoad) {
  if (OnInitialize) OnInitialize(*this, allowLoad);
}

void TuilPlugin::DoConfigure() {
  if (OnConfigure) OnConfigure(*this);
}

void TuilPlugin::Configure() {
  DoConfigure();
}

bool TuilPlugin::InitializePlugin(TuilPluginManager* manager, QObject* application, QObject* session,
                                  const QString& fileName) {
  m_manager = manager;
  m_application = application;
  m_session = session;
  m_fileName = fileName;
  // The fields above are set first so that OnInitialize can read them through the accessors; they
  // stay set even when it refuses the load.
  bool allowLoad = true;
  DoInitialize(allowLoad);
  return allowLoad;
}

// --- Manager ----------------------------------------------------------------

TuilPluginManager::TuilPluginManager(QObject* parent) : QObject(parent) {}

void TuilPluginManager::setExtension(const QString& extension) {
  // The check precedes the assignment, so a rejected value leaves the previous extension in place.
  if (extension.isEmpty() || extension.size() > 3)
    throw std::invalid_argument("Extension must be between 1 and 3 characters");
  m_extension = extension;
}

// --- Dispatch ---------------------------------------------------------------

namespace {

// A null sender fails both casts in the dispatcher and reaches this function, giving "Evento
// errado []!".
QString componentName(const QObject* object) {
  return object ? object->objectName() : QString();
}

} // namespace

void DispatchMenuCommand(QObject* sender, const MenuItem& mainMenu, const std::vector<TuilPlugin*>& plugins) {
  TMenuSecurity* item = nullptr;
  if (auto* action = qobject_cast<MenuAction*>(sender)) {
    item = findSecuredItemForAction(mainMenu, action);
    if (!item)
      throw ECommandError(
          QStringLiteral("Comando não encontrado para o evento [%1]!").arg(componentName(action)));
  } else {
    item = qobject_cast<TMenuSecurity*>(sender);
    if (!item) throw ECommandError(QStringLiteral("Evento errado [%1]!").arg(componentName(sender)));
  }

  for (TuilPlugin* plugin : plugins) {
    if (!plugin || plugin->PluginID != item->PluginID()) continue;
    const TuilPluginCommand* command = plugin->GetCommands().find(item->CommandID());
    // A matching plug-in without the command does not end the search, since a later one may share
    // its PluginID.
    if (!command) continue;
    // Copy the handler: the command may change the plug-in's list.
    TuilPluginCommand::Handler handler = command->OnExecute;
    if (handler) handler(item);
    return;
  }
  // The two-argument arg() fills both places in one pass, so a "%2" inside CommandID is not
  // expanded.
  throw ECommandError(
      QStringLiteral("Comando não executado [%1] [%2] ").arg(item->CommandID(), item->PluginFile()));
}

} // namespace ld::fw
