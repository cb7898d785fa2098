#pragma once

#include <QFrame>
#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace ld::fw {

class MenuItem;
struct OutlookNode;

// The side panel of the main window (wide layout): the outlook bar with one
// tree per secured top-level menu, the user panel ("Conectado Como", the login,
// the links "Login/Logout" | "Selecionar Empresa") and the company panel (the
// period and the company).
class SidePanel : public QFrame {
  Q_OBJECT

public:
  explicit SidePanel(QWidget* parent = nullptr);

  QToolBox* outlookBar() const { return m_outlookBar; }
  QLabel* userLabel() const { return m_userLabel; }       // def_lab_usrs
  QLabel* periodLabel() const { return m_periodLabel; }   // def_lab_periodo
  QLabel* companyLabel() const { return m_companyLabel; } // def_lab_nome_empresa
  QLabel* loginLink() const { return m_loginLink; }
  QLabel* selectCompanyLink() const { return m_selectLink; }

  // The links are off while a screen is docked.
  void setDesktopLinksEnabled(bool enabled);
  // Adds a widget below the panels (the accounting window's SPED button).
  void addBottomWidget(QWidget* widget);

signals:
  void loginLogoutRequested();
  void selectCompanyRequested();

private:
  QToolBox* m_outlookBar = nullptr;
  QLabel* m_userLabel = nullptr;
  QLabel* m_periodLabel = nullptr;
  QLabel* m_companyLabel = nullptr;
  QLabel* m_loginLink = nullptr;
  QLabel* m_selectLink = nullptr;
  QVBoxLayout* m_layout = nullptr;
};

// Fills the outlook bar from the main menu. Every secured top-level entry has
// a header ("def_Header_<n>") with a tree ("def_Treeview_<n>"): the tree of an
// enabled entry holds its sub-entries and the entry leaves the menu bar; a
// disabled (or hidden) entry keeps an empty header and stays in the menu bar.
// Headers are created once and reused by name.
class TOutlookTreeView {
public:
  using ClickHandler = std::function<void(MenuItem&)>;

  TOutlookTreeView(QToolBox* outlookBar, QIcon nodeIcon, ClickHandler onClick);

  void BuildMenuTree(MenuItem& mainMenu);

  int headerCount() const { return static_cast<int>(m_headers.size()); }
  QString headerName(int index) const;
  QString headerCaption(int index) const;
  QTreeWidget* tree(int index) const;
  QTreeWidget* treeOfHeader(const QString& caption) const;

private:
  struct Header {
    QString name;
    QTreeWidget* tree = nullptr;
  };
  QTreeWidget* takeHeader(const QString& caption, bool& created);
  void fill(QTreeWidget* tree, const std::vector<OutlookNode>& nodes, QTreeWidgetItem* parent);

  QToolBox* m_bar;
  QIcon m_nodeIcon;
  ClickHandler m_onClick;
  std::vector<Header> m_headers;
  int m_counter = 0;
};

} // namespace ld::fw
