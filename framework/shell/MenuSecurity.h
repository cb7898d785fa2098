#pragma once

#include "framework/shell/MenuSecurityOptions.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// The main menu as data: items, the actions they may be bound to, and the
// secured items (`TMenuSecurity`) that carry the logged-in user's rights and
// the command they run. The main window draws these objects as its menu bar,
// toolbars and side-panel trees and follows their changes; the rights builder,
// the command dispatcher, the record-maintenance screens and the users form
// work on the objects themselves, without any widget.
namespace ld::fw {

// An action of the main window's action list: caption, shortcut and handler
// shared by the menu entry, toolbar buttons and side-panel nodes bound to it.
class MenuAction : public QObject {
  Q_OBJECT

public:
  using Handler = std::function<void(MenuAction&)>;

  // `name` is the component name (error texts name it).
  MenuAction(const QString& name, const QString& caption, QObject* parent = nullptr);

  const QString& caption() const { return m_caption; }
  void setCaption(const QString& caption);
  const QString& hint() const { return m_hint; }
  void setHint(const QString& hint);
  // The right number of every item bound to this action (16 bits).
  int Tag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }
  // Portable key text ("Ctrl+Alt+U"); empty for none.
  const QString& shortcut() const { return m_shortcut; }
  void setShortcut(const QString& shortcut);

  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled);
  bool isVisible() const { return m_visible; }
  void setVisible(bool visible);
  bool isCheckable() const { return m_checkable; }
  void setCheckable(bool checkable);
  bool isChecked() const { return m_checked; }
  void setChecked(bool checked);

  bool hasHandler() const { return static_cast<bool>(m_handler); }
  void setHandler(Handler handler) { m_handler = std::move(handler); }
  // Runs the handler when the action is enabled and has one; true when it
  // ran. Exceptions of the handler pass to the caller.
  bool execute();

signals:
  void changed();

private:
  QString m_caption;
  QString m_hint;
  QString m_shortcut;
  int m_tag = 0;
  bool m_enabled = true;
  bool m_visible = true;
  bool m_checkable = false;
  bool m_checked = false;
  Handler m_handler;
};

// A menu entry: a caption with sub-entries, a separator, or a command. An
// entry bound to an action shows and runs that action.
class MenuItem : public QObject {
  Q_OBJECT

public:
  using Handler = std::function<void(MenuItem&)>;

  explicit MenuItem(const QString& caption = QString(), MenuItem* parent = nullptr);
  ~MenuItem() override;

  // --- Tree -----------------------------------------------------------
  MenuItem* parentItem() const { return m_parent; }
  const std::vector<MenuItem*>& items() const { return m_items; }
  int count() const { return static_cast<int>(m_items.size()); }
  MenuItem* item(int index) const { return m_items.at(static_cast<size_t>(index)); }
  // Appends the entry as the last sub-entry and takes ownership of it.
  void add(MenuItem* child);
  MenuItem* addSeparator(const QString& name = QString());
  // Deletes every sub-entry.
  void clear();
  // The first sub-entry, at any depth, with that component name.
  MenuItem* findByName(const QString& name) const;
  // The first sub-entry, at any depth, with that caption ("&" included).
  MenuItem* findByCaption(const QString& caption) const;
  bool hasVisibleChild() const;

  // --- Properties -----------------------------------------------------
  const QString& caption() const { return m_caption; }
  void setCaption(const QString& caption);
  const QString& hint() const { return m_hint; }
  void setHint(const QString& hint) { m_hint = hint; }
  int Tag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }
  const QString& shortcut() const { return m_shortcut; }
  void setShortcut(const QString& shortcut);
  bool isSeparator() const { return m_separator; }
  void setSeparator(bool separator) { m_separator = separator; }

  bool isVisible() const { return m_visible; }
  void setVisible(bool visible);
  virtual bool isEnabled() const { return m_enabled; }
  virtual void setEnabled(bool enabled);

  // Shown in the side panel instead of the menu bar (wide layout); only
  // top-level entries use it.
  bool isMovedToSidePanel() const { return m_movedToSidePanel; }
  void setMovedToSidePanel(bool moved);

  MenuAction* action() const { return m_action; }
  void setAction(MenuAction* action);

  // Runs the entry: its action when it has one, else its handler.
  // Exceptions pass to the caller.
  void click();
  bool hasHandler() const { return static_cast<bool>(m_handler); }
  void setHandler(Handler handler) { m_handler = std::move(handler); }

  virtual bool isSecured() const { return false; }

signals:
  // A property that the drawing shows changed.
  void changed();
  // Sub-entries were added.
  void itemsChanged();

protected:
  void setEnabledState(bool enabled);

private:
  MenuItem* m_parent = nullptr;
  std::vector<MenuItem*> m_items;
  QString m_caption;
  QString m_hint;
  QString m_shortcut;
  int m_tag = 0;
  bool m_separator = false;
  bool m_visible = true;
  bool m_enabled = true;
  bool m_movedToSidePanel = false;
  MenuAction* m_action = nullptr;
  Handler m_handler;
};

enum class TTypeSecurity { tsOption, tsDatabase };
enum class TStyleItem { stNormal, stRestricted };

// A menu entry that a right grants or denies. It is created disabled and is
// enabled only while its options hold taBrowse or taPartial.
class TMenuSecurity : public MenuItem, public SecuredItem {
  Q_OBJECT

public:
  explicit TMenuSecurity(const QString& caption = QString(), MenuItem* parent = nullptr);

  TTypeSecurity TypeAcess = TTypeSecurity::tsOption;
  TStyleItem StyleItem = TStyleItem::stNormal;

  TSecurityOptions Options() const override { return m_options; }
  // Stores the set, enables the entry exactly when it grants browse or
  // partial access and gives a bound action the same state.
  void SetOptions(TSecurityOptions options);

  // True takes effect only when the options grant access; false always
  // disables. A value equal to the current state changes nothing.
  void SetEnabled(bool enabled);
  bool GetEnabled() const { return isEnabled(); }
  void setEnabled(bool enabled) override { SetEnabled(enabled); }

  // The plug-in file is only named in the dispatcher's error text.
  QString PluginFile() const { return m_pluginFile; }
  void setPluginFile(const QString& value) { m_pluginFile = value.left(255); }
  QString PluginID() const { return m_pluginId; }
  void setPluginID(const QString& value) { m_pluginId = value.left(255); }
  QString CommandID() const { return m_commandId; }
  void setCommandID(const QString& value) { m_commandId = value.left(255); }

  // The name of the right in the rights editor: DisplayName, or the caption
  // ("&" included) when it is empty.
  QString GetDisplayName() const;
  QString DisplayName() const { return m_displayName; }
  void setDisplayName(const QString& value) { m_displayName = value.left(255); }

  // The right number: the bound action's Tag, else the entry's own Tag,
  // taken as 16 bits.
  int accessId() const;

  bool isSecured() const override { return true; }

signals:
  void optionsChanged();

private:
  TSecurityOptions m_options;
  QString m_pluginFile;
  QString m_pluginId;
  QString m_commandId;
  QString m_displayName;
};

// --- Walking the secured entries ----------------------------------------

// Calls `visit` for every secured top-level entry of the menu and, depth
// first in menu order, for every secured sub-entry of a secured entry.
// Entries that are not secured are neither visited nor entered.
void forEachSecuredItem(const MenuItem& menu, const std::function<void(TMenuSecurity&)>& visit);

// The first secured entry (in the order above) bound to the action.
TMenuSecurity* findSecuredItemForAction(const MenuItem& menu, const MenuAction* action);

// Gives every secured entry of normal style the options that `accessFor`
// returns for its right number; restricted entries keep theirs. A null menu
// throws std::invalid_argument "BuildAcess [parametro nulo]".
void ApplyMenuAccess(MenuItem* menu, const std::function<TSecurityOptions(int accessId)>& accessFor);

// Shows exactly the secured entries for which `anyAccess` is true for their
// right number; an entry so shown becomes of normal style. A null menu throws
// std::invalid_argument "BuildAcessValidated [parametro nulo]".
void ApplyMenuVisibility(MenuItem* menu, const std::function<bool(int accessId)>& anyAccess);

// Every secured entry loses its rights (nobody logged in).
void ClearMenuAccess(MenuItem& menu);

// --- The side panel's trees ------------------------------------------------

// One node of a side-panel tree: a group (no item) or a command entry.
struct OutlookNode {
  QString caption;
  TMenuSecurity* item = nullptr;
  std::vector<OutlookNode> children;
};

// The tree of a top-level secured entry: its visible and enabled secured
// sub-entries in menu order; an entry with a visible sub-entry becomes a group
// holding its own sub-entries, any other a leaf. Captions lose their first
// "&".
std::vector<OutlookNode> BuildOutlookNodes(const MenuItem& topItem);

// The caption without its first "&".
QString stripFirstAmpersand(const QString& caption);

} // namespace ld::fw
