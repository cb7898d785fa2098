/*
 * Builds the side panel's widgets and mirrors the secured part of the main menu into the trees of
 * its outlook bar. The panel only turns link clicks into signals; the owner decides what they do.
 * For the trees, BuildMenuTree walks the top-level menu entries, takeHeader finds or creates a
 * page for each secured one, and fill copies the sub-entries into it. Each node with a command
 * carries a pointer to its menu item, which a click hands to the handler given at construction.
 * The menu can be rebuilt repeatedly, because pages are matched by a running number.
 */
#include "framework/ui/shell/SidePanel.h"

#include "framework/shell/MenuSecurity.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ld::fw {

namespace {

// Item data role that links a tree node to its menu item: fill writes it and the click handler in
// takeHeader reads it, so both must use the same type, QObject*.
constexpr int kItemRole = Qt::UserRole + 1;

QLabel* link(const QString& text, const char* name, QWidget* parent) {
  // The text is escaped because the label renders rich text, so an ampersand in a caption shows as
  // typed. The target "#" leads nowhere; it is there so that a click emits linkActivated.
  auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

QFrame* box(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setAutoFillBackground(true);
  QPalette palette = frame->palette();
  // Automatic filling paints with the Window colour, so that role is given the Base colour to make
  // the box look like a list background.
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  frame->setPalette(palette);
  return frame;
}

} // namespace

// --- SidePanel ----------------------------------------------------------------

SidePanel::SidePanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("def_SizePanel"));
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(2, 2, 2, 2);
  m_layout->setSpacing(4);

  m_outlookBar = new QToolBox(this);
  m_outlookBar->setObjectName(QStringLiteral("def_mx_OutlookBar"));
  m_outlookBar->setBackgroundRole(QPalette::Base);
  m_outlookBar->setAutoFillBackground(true);
  // Only the bar has a stretch factor, so it takes the spare height while the panels below keep
  // their own.
  m_layout->addWidget(m_outlookBar, 1);

  // The user panel.
  QFrame* user = box(this);
  user->setObjectName(QStringLiteral("def_pnl_usuario"));
  auto* userLayout = new QVBoxLayout(user);
  auto* heading = new QLabel(QStringLiteral("Conectado Como"), user);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* userRow = new QHBoxLayout;
  auto* picture = new QLabel(user);
  picture->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(24, 24));
  m_userLabel = new QLabel(user);
  m_userLabel->setObjectName(QStringLiteral("def_lab_usrs"));
  userRow->addWidget(picture);
  userRow->addWidget(m_userLabel, 1);
  auto* links = new QHBoxLayout;
  m_loginLink = link(QStringLiteral("Login/Logout"), "def_lab_login", user);
  m_selectLink = link(QStringLiteral("Selecionar Empresa"), "def_lab_sel_empresa", user);
  links->addWidget(m_loginLink);
  links->addWidget(new QLabel(QStringLiteral("|"), user));
  links->addWidget(m_selectLink);
  links->addStretch(1);
  userLayout->addWidget(heading);
  userLayout->addLayout(userRow);
  userLayout->addLayout(links);
  m_layout->addWidget(user);

  // The company panel.
  QFrame* company = box(this);
  company->setObjectName(QStringLiteral("def_pnl_empresa"));
  auto* companyLayout = new QVBoxLayout(company);
  m_periodLabel = new QLabel(company);
  m_periodLabel->setObjectName(QStringLiteral("def_lab_periodo"));
  m_periodLabel->setFont(bold);
  m_companyLabel = new QLabel(company);
  m_companyLabel->setObjectName(QStringLiteral("def_lab_nome_empresa"));
  m_companyLabel->setWordWrap(true);
  companyLayout->addWidget(m_periodLabel);
  companyLayout->addWidget(m_companyLabel);
  m_layout->addWidget(company);

  connect(m_loginLink, &QLabel::linkActivated, this, [this] { emit loginLogoutRequested(); });
  connect(m_selectLink, &QLabel::linkActivated, this, [this] { emit selectCompanyRequested(); });
}

void SidePanel::setDesktopLinksEnabled(bool enabled) {
  m_loginLink->setEnabled(enabled);
  m_selectLink->setEnabled(enabled);
}

void SidePanel::addBottomWidget(QWidget* widget) {
  // Appended at the end of the layout, so several widgets stack in call order. The layout also
  // makes the panel the widget's parent.
  m_layout->addWidget(widget);
}

// --- TOutlookTreeView -----------------------------------------------------------

TOutlookTreeView::TOutlookTreeView(QToolBox* outlookBar, QIcon nodeIcon, ClickHandler onClick)
    : m_bar(outlookBar), m_nodeIcon(std::move(nodeIcon)), m_onClick(std::move(onClick)) {}

QString TOutlookTreeView::headerName(int index) const {
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // as well.
  return m_headers.at(static_cast<size_t>(index)).name;
}

QString TOutlookTreeView::headerCaption(int index) const {
  QTreeWidget* t = tree(index);
  // The caption is kept only in the tool box, so it is looked up through the tree's page.
  return t ? m_bar->itemText(m_bar->indexOf(t)) : QString();
}

QTreeWidget* TOutlookTreeView::tree(int index) const {
  return m_headers.at(static_cast<size_t>(index)).tree;
}

QTreeWidget* TOutlookTreeView::treeOfHeader(const QString& caption) const {
  // The match is exact and case-sensitive; when two headers share a caption, the first one created
  // wins.
  for (const Header& h : m_headers)
    if (m_bar->itemText(m_bar->indexOf(h.tree)) == caption) return h.tree;
  return nullptr;
}

QTreeWidget* TOutlookTreeView::takeHeader(const QString& caption, bool& created) {
  // The name depends on the position among the secured entries and not on the caption. After the
  // reset in BuildMenuTree, the second secured entry asks for "def_Header_2" again, so a changed
  // caption reuses the page and only its text is replaced.
  ++m_counter;
  const QString name = QStringLiteral("def_Header_%1").arg(m_counter);
  created = false;
  for (Header& h : m_headers) {
    if (h.name == name) {
      h.tree->clear();
      m_bar->setItemText(m_bar->indexOf(h.tree), caption);
      return h.tree;
    }
  }
  auto* tree = new QTreeWidget(m_bar);
  tree->setObjectName(QStringLiteral("def_Treeview_%1").arg(m_counter));
  tree->setFrameShape(QFrame::NoFrame);
  tree->setHeaderHidden(true);
  tree->setCursor(Qt::PointingHandCursor);
  tree->setFocusPolicy(Qt::NoFocus);
  // The connection lasts as long as the tree, but the lambda uses this object, which must
  // therefore stay alive, at the same address, while the tree can be clicked.
  QObject::connect(tree, &QTreeWidget::itemClicked, tree, [this, tree](QTreeWidgetItem* node) {
    QPointer<QObject> item = node ? node->data(0, kItemRole).value<QObject*>() : nullptr;
    // A node without a menu item gives null here, so clicking it does nothing and keeps the
    // selection.
    if (auto* entry = qobject_cast<MenuItem*>(item.data())) {
      if (m_onClick) m_onClick(*entry);
      // Cleared so that the same node can be clicked again.
      tree->clearSelection();
      tree->setCurrentItem(nullptr);
    }
  });
  m_bar->addItem(tree, caption);
  m_headers.push_back({name, tree});
  created = true;
  return tree;
}

void TOutlookTreeView::fill(QTreeWidget* tree, const std::vector<OutlookNode>& nodes,
                            QTreeWidgetItem* parent) {
  for (const OutlookNode& node : nodes) {
    // A null parent means the top level of the tree; the recursion below passes the new node, so
    // the depth follows the nested children.
    auto* treeItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    treeItem->setText(0, node.caption);
    treeItem->setIcon(0, m_nodeIcon);
    // The node does not own the menu item, so the items must outlive the tree's contents.
    if (node.item) treeItem->setData(0, kItemRole, QVariant::fromValue<QObject*>(node.item));
    fill(tree, node.children, treeItem);
  }
}

void TOutlookTreeView::BuildMenuTree(MenuItem& mainMenu) {
  m_counter = 0;
  QTreeWidget* firstCreated = nullptr;
  for (MenuItem* top : mainMenu.items()) {
    auto* secured = qobject_cast<TMenuSecurity*>(top);
    // Skipped before takeHeader, so plain entries use up no number: with secured, plain, secured,
    // the headers are 1 and 2.
    if (!secured) continue;
    bool created = false;
    const QString caption = stripFirstAmpersand(secured->caption());
    QTreeWidget* tree = takeHeader(caption, created);
    if (created && !firstCreated) firstCreated = tree;
    // A hidden entry is treated as one without rights: its commands must
    // not be reachable from the panel either.
    if (secured->isEnabled() && secured->isVisible()) {
      fill(tree, BuildOutlookNodes(*secured), nullptr);
      secured->setMovedToSidePanel(true);
      tree->expandAll();
      // Selecting the first node from code does not emit itemClicked, so no command runs during a
      // build.
      if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
    } else {
      // takeHeader has already emptied a reused tree, so an entry that lost its rights since the
      // last build leaves no commands behind.
      secured->setMovedToSidePanel(false);
    }
  }
  // Only a build that adds pages changes the current one, to the first it created; a rebuild that
  // reuses them all leaves the user's page open.
  if (firstCreated) m_bar->setCurrentWidget(firstCreated);
}

} // namespace ld::fw
