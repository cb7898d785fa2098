#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// Plug-ins and their commands. A secured menu entry names a plug-in
// (PluginID) and a command in it (CommandID); the main window's dispatcher
// finds the command in its plug-in list and runs it with the entry. The one
// plug-in of this system is the built-in command table; nothing is ever loaded
// from a plug-in folder.
namespace ld::fw {

class MenuItem;
class TuilPlugin;
class TuilPluginManager;

// A failure of the dispatcher; message() is the text for the user.
class ECommandError : public std::runtime_error {
public:
  explicit ECommandError(const QString& message);
  const QString& message() const { return m_message; }

private:
  QString m_message;
};

// One command of a plug-in.
class TuilPluginCommand {
public:
  // Sender is the secured menu entry that runs the command.
  using Handler = std::function<void(QObject* sender)>;

  QString Name;
  QString Caption;
  QString Hint;
  QString Data;
  Handler OnExecute;

  // Name, or the collection's default name when Name is empty.
  QString displayName() const;
};

// The commands of one plug-in, in order; the plug-in owns them.
class TuilPluginCommands {
public:
  explicit TuilPluginCommands(TuilPlugin* owner = nullptr) : m_owner(owner) {}
  TuilPluginCommands(const TuilPluginCommands& other) = default;
  // Copies the items (the owner stays).
  TuilPluginCommands& operator=(const TuilPluginCommands& other);

  TuilPlugin* owner() const { return m_owner; }
  int count() const { return static_cast<int>(m_items.size()); }
  const TuilPluginCommand& at(int index) const { return m_items.at(static_cast<size_t>(index)); }
  TuilPluginCommand& at(int index) { return m_items.at(static_cast<size_t>(index)); }
  TuilPluginCommand& add();
  TuilPluginCommand& add(const QString& name, TuilPluginCommand::Handler handler);
  // The first command whose Name equals `name` ignoring case.
  const TuilPluginCommand* find(const QString& name) const;

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

private:
  TuilPlugin* m_owner;
  std::vector<TuilPluginCommand> m_items;
};

class TuilPlugin : public QObject {
  Q_OBJECT

public:
  using InitializeHandler = std::function<void(TuilPlugin&, bool& allowLoad)>;
  using ConfigureHandler = std::function<void(TuilPlugin&)>;
  using MessageHandler = std::function<void(TuilPlugin&, int msg, const QString& text)>;

  explicit TuilPlugin(QObject* parent = nullptr);
  ~TuilPlugin() override;

  QString PluginID;
  QString Author;
  QString Description;
  InitializeHandler OnInitialize;
  ConfigureHandler OnConfigure;
  MessageHandler OnPluginMessage;

  // Always "5.0a1"; assignments are ignored.
  static QString Version() { return QStringLiteral("5.0a1"); }
  void setVersion(const QString&) {}

  virtual const TuilPluginCommands& GetCommands() const { return m_commands; }
  TuilPluginCommands& commands() { return m_commands; }
  // Copies the items of `commands`.
  virtual void SetCommands(const TuilPluginCommands& commands);
  virtual void DoPluginMessage(int msg, const QString& text);
  virtual void DoInitialize(bool& allowLoad);
  virtual void DoConfigure();
  virtual void Configure();
  // Keeps the manager, the application, the session and the file name,
  // fires OnInitialize with AllowLoad true and returns AllowLoad.
  virtual bool InitializePlugin(TuilPluginManager* manager, QObject* application, QObject* session,
                                const QString& fileName);

  TuilPluginManager* manager() const { return m_manager; }
  QObject* application() const { return m_application; }
  QObject* session() const { return m_session; }
  const QString& fileName() const { return m_fileName; }

private:
  TuilPluginCommands m_commands{this};
  TuilPluginManager* m_manager = nullptr;
  QObject* m_application = nullptr;
  QObject* m_session = nullptr;
  QString m_fileName;
};

// The plug-in manager of the main window. It keeps its settings; this system
// never scans the folder.
class TuilPluginManager : public QObject {
  Q_OBJECT

public:
  explicit TuilPluginManager(QObject* parent = nullptr);

  const QString& Extension() const { return m_extension; }
  // 1 to 3 characters; any other length throws std::invalid_argument
  // "Extension must be between 1 and 3 characters".
  void setExtension(const QString& extension);
  const QString& PluginFolder() const { return m_pluginFolder; }
  void setPluginFolder(const QString& folder) { m_pluginFolder = folder; }
  static QString Version() { return QStringLiteral("5.0a1"); }

private:
  QString m_extension = QStringLiteral("uil");
  QString m_pluginFolder;
};

// The dispatcher of every command-bound menu entry.
//
// `sender` is a secured entry, or an action bound to one (the first secured
// entry of `mainMenu` bound to it is taken). The plug-ins are searched in
// order; in each whose PluginID equals the entry's exactly, the first command
// whose Name equals the entry's CommandID ignoring case runs with the entry as
// sender. A command found without a handler does nothing.
//
// Throws ECommandError:
//   "Evento errado [%s]!"                     sender neither entry nor action
//   "Comando não encontrado para o evento [%s]!"  action bound to no entry
//   "Comando não executado [%s] [%s] "        no such plug-in or command
//                                             (CommandID, PluginFile)
// Exceptions of the command pass to the caller.
void DispatchMenuCommand(QObject* sender, const MenuItem& mainMenu, const std::vector<TuilPlugin*>& plugins);

} // namespace ld::fw
