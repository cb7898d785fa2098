/*
 * Shows a user or group record on a bound main page and mirrors the editor's rights and company
 * trees, plus a list of groups with their members, in tree widgets. Control starts with the
 * dataset's signals, which refresh the main page, and with tab or record changes, which fill the
 * tree page on show. A click on a tick goes to UsuarioEditor first, and then the ticks are written
 * again from the editor's tree, so the widgets hold no rights of their own. m_filling marks
 * changes made by the form itself, and m_passwordEdited marks typed password text not yet handed
 * over.
 */
#include "masterdata/ui/DlgCadUsuario.h"

#include "framework/session/CommandHostRequest.h"
#include "framework/session/Login.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/FieldBinder.h"
#include "ui_DlgCadUsuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

// Item data role holding the node's index in the editor's tree; the click handlers and the tick
// refreshers use it to get from a widget item back to its node.
constexpr int kNodeRole = Qt::UserRole + 1;

// Inverse of rightsCheck. Leaving out a default case lets the compiler warn when a state is added
// to the enumeration.
Qt::CheckState qtState(RightsCheck check) {
  switch (check) {
  case RightsCheck::Checked:
    return Qt::Checked;
  case RightsCheck::Partial:
    return Qt::PartiallyChecked;
  case RightsCheck::Unchecked:
    break;
  }
  return Qt::Unchecked;
}

RightsCheck rightsCheck(Qt::CheckState state) {
  switch (state) {
  case Qt::Checked:
    return RightsCheck::Checked;
  case Qt::PartiallyChecked:
    return RightsCheck::Partial;
  case Qt::Unchecked:
    break;
  }
  return RightsCheck::Unchecked;
}

// Maps the picture number of a group tree node to a standard icon of the current style; a number
// other than 1, 2 or 3 gets the plain file icon.
QIcon pictureOf(int picture) {
  QStyle* s = QApplication::style();
  switch (picture) {
  case 3:
    return s->standardIcon(QStyle::SP_DirIcon);
  case 1:
    return s->standardIcon(QStyle::SP_DirClosedIcon);
  case 2:
    return s->standardIcon(QStyle::SP_FileDialogInfoView);
  default:
    return s->standardIcon(QStyle::SP_FileIcon);
  }
}

} // namespace

TDlgCadUsuario::TDlgCadUsuario(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadUsuario(
          std::make_unique<UsuarioEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

TDlgCadUsuario::TDlgCadUsuario(std::unique_ptr<UsuarioEditor> editor, const SecuredItem* menuItem,
                               QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::DlgCadUsuario>()) {
  setObjectName(QStringLiteral("DlgCadUsuario"));
  setWindowTitle(QStringLiteral("Cadastro de Usuário/Grupo"));
  setProperty("HelpContext", kHelpContext);
  // Needed before buildMainPage, which binds the check boxes and the group combo through it.
  m_binder = new FieldBinder(this);
  buildMainPage();
  buildTreePages();

  UsuarioEditor& e = users();
  // The editor is given the edit controls here because buildMainPage has just assigned them;
  // earlier the pointers would still be null.
  e.setConfirmationControl(edtConfirmaSenha);
  e.setPasswordControl(edtSenha);
  e.setGroupControl(cboGrupo);
  // editingFinished does not fire while the focus stays in the password edit, so the editor gets
  // this callback to collect text that is still waiting there.
  e.setPendingInput([this] { handOverPassword(); });
  TSysTable& t = e.defTable;
  connect(&t, &TDataSet::fieldChanged, this, &TDlgCadUsuario::refreshMainPage);
  connect(&t, &TDataSet::stateChanged, this, &TDlgCadUsuario::refreshMainPage);
  connect(&t, &TDataSet::recordsChanged, this, &TDlgCadUsuario::refreshMainPage);
  // A new record leaves the current tab as it is, so currentChanged stays silent; running
  // pageShown again brings the visible tree in line with the record.
  connect(&e, &RecordEditor::recordChanged, this, [this] { pageShown(PageControl->currentIndex()); });
  connect(&e, &UsuarioEditor::passwordFieldsCleared, this, [this] {
    // clear() emits textChanged but not textEdited, so emptying the edits does not start an edit
    // of the record. Dropping the flag keeps the emptied text from being handed over as a new
    // password.
    edtSenha->clear();
    edtConfirmaSenha->clear();
    m_passwordEdited = false;
  });
  connect(&e.qryGrupos, &TDataSet::stateChanged, this, &TDlgCadUsuario::refreshGroups);
  // This table's last change names ID_USUARIO_UPDATE, not the key.
  connect(&e, &RecordEditor::actionsChanged, this,
          [this] { LabelLast_Change->setToolTip(users().lastUpdateHint()); });
  connect(PageControl, &QTabWidget::currentChanged, this, &TDlgCadUsuario::pageShown);
  refreshGroups();
  refreshMainPage();

  // Anybody but a supervisor gets no page to work on.
  if (!e.sessionIsSupervisor()) {
    // Runs after buildTreePages, so the count includes the tree pages inserted there as well as
    // those of the base form.
    for (int i = 0; i < PageControl->count(); ++i)
      PageControl->setTabVisible(i, false);
    PageControl->setEnabled(false);
    def_Toolbar3->setEnabled(false);
  }
}

TDlgCadUsuario::~TDlgCadUsuario() = default;

void TDlgCadUsuario::Prepare() {
  prepareWith(hostMainMenu());
}

void TDlgCadUsuario::prepareWith(const MenuItem* mainMenu) {
  users().Prepare(mainMenu);
}

// --- "&Principal" ---------------------------------------------------------------------------

void TDlgCadUsuario::buildMainPage() {
  UsuarioEditor& e = users();
  m_ui->setupUi(tabMain);
  edtCodigo = bindFieldEdit(m_ui->edtID_USUARIO, QStringLiteral("ID_USUARIO"));
  edtNome = bindFieldEdit(m_ui->edtUS_NOME, QStringLiteral("US_NOME"));
  edtLogin = bindFieldEdit(m_ui->edtUS_LOGIN, QStringLiteral("US_LOGIN"));
  edtTentativas = bindFieldEdit(m_ui->edtUS_LOCKCOUNT, QStringLiteral("US_LOCKCOUNT"));
  edtDias = bindFieldEdit(m_ui->edtUS_DAYS, QStringLiteral("US_DAYS"));
  edtSenha = m_ui->edtSenha;
  edtConfirmaSenha = m_ui->edtConfirmaSenha;
  edtSenha->setMaxLength(kPasswordMaxLength);
  edtConfirmaSenha->setMaxLength(kPasswordMaxLength);
  cboGrupo = m_ui->cboGrupo;
  chkExpira = m_ui->chkExpira; // follows the number of days
  lblUltimaSenha = m_ui->lblUltimaSenha;
  lblUltimaConexao = m_ui->lblUltimaConexao;

  // Stores the control in the form's public member and binds it to one field, with a reader for
  // refreshes and a writer for clicks.
  auto check = [&](QCheckBox*& target, QCheckBox* control, const char* field) {
    target = control;
    m_binder->bindCheck(target, FieldBinder::recordReader(e, QString::fromLatin1(field)),
                        FieldBinder::recordWriter(e, QString::fromLatin1(field)));
  };
  check(chkSupervisor, m_ui->chkSupervisor, "US_SUPER");
  check(chkDuplicar, m_ui->chkDuplicar, "US_DUPLIC");
  check(chkBloquear, m_ui->chkBloquear, "US_LOCKUSER");
  check(chkForcarSenha, m_ui->chkForcarSenha, "US_FORCEPASS");
  check(chkBloqueado, m_ui->chkBloqueado, "US_LOCKED");
  check(chkMudarSenha, m_ui->chkMudarSenha, "US_CHANGEPASS");
  // Bound with no choices at first; refreshGroups supplies them, and does so again when the state
  // of the group query changes.
  m_binder->bindChoice(cboGrupo, {}, FieldBinder::recordReader(e, QStringLiteral("US_GRUPO")),
                       FieldBinder::recordWriter(e, QStringLiteral("US_GRUPO")));

  // The password: typed text is hashed when it is handed over (on leaving
  // the edit, or before a save); the confirmation goes over as typed.
  connect(edtSenha, &QLineEdit::textEdited, this, [this](const QString& text) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): starting the edit empties text
    const QString typed = text;
    // Typing in browse state has to start the edit first. With "a" typed, typed keeps "a",
    // starting the edit empties the control through passwordFieldsCleared, and the text is then
    // put back. If editing cannot start, the typed text is dropped.
    if (!FieldBinder::ensureEditing(users())) {
      edtSenha->clear();
      return;
    }
    if (edtSenha->text() != typed) edtSenha->setText(typed);
    // Set after ensureEditing, because the clearing it can trigger resets this flag.
    m_passwordEdited = true;
  });
  connect(edtSenha, &QLineEdit::editingFinished, this, &TDlgCadUsuario::handOverPassword);
  connect(edtConfirmaSenha, &QLineEdit::textEdited, this, [this](const QString& text) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): starting the edit empties it
    const QString typed = text;
    // Same steps as for the password, but the text reaches the editor on each keystroke, so no
    // flag or later handover is needed.
    if (!FieldBinder::ensureEditing(users())) {
      edtConfirmaSenha->clear();
      return;
    }
    if (edtConfirmaSenha->text() != typed) edtConfirmaSenha->setText(typed);
    users().setConfirmation(typed);
  });
}

// Reached from editingFinished and from the editor's pending input callback. The flag makes a
// second call without new typing do nothing, so an untouched empty edit does not replace the
// stored password.
void TDlgCadUsuario::handOverPassword() {
  if (!m_passwordEdited || !users().defTable.isEditing()) return;
  // Reset before setPassword, so that a loss of focus during that call, for instance to a message,
  // does not hand the same text over again.
  m_passwordEdited = false;
  const QString typed = edtSenha->text();
  // A refused password (the editor said why) is not kept in the edit, so
  // that what shows is what will be saved.
  if (!users().setPassword(typed)) {
    edtSenha->clear();
    edtSenha->setFocus();
  }
}

void TDlgCadUsuario::refreshGroups() {
  // The leading empty entry lets a record have no group. The others show name and number but store
  // the number: a group "Vendas" with id 7 reads "Vendas (7)" and stores "7".
  QList<ValueChoice> choices{{QString(), QString()}};
  for (const GroupChoice& g : users().groups())
    choices << ValueChoice{QStringLiteral("%1 (%2)").arg(g.name).arg(g.id), QString::number(g.id)};
  m_binder->setChoices(cboGrupo, choices);
}

void TDlgCadUsuario::refreshMainPage() {
  m_binder->refresh();
  const TSysTable& t = users().defTable;
  // An open table counts as having a record when a row is current or an edit is under way;
  // otherwise the two labels are blank and the expiry box is unticked.
  const bool active = t.isActive() && (t.isEditing() || t.currentIndex() >= 0);
  lblUltimaSenha->setText(active ? users().lastPasswordChangeText() : QString());
  lblUltimaConexao->setText(active ? users().lastLoginText() : QString());
  const TField* days = t.findField(QStringLiteral("US_DAYS"));
  // Derived from the number of days instead of being bound to a field: 30 days shows a tick, while
  // 0 or a missing field shows none.
  chkExpira->setChecked(active && days && days->asInteger() > 0);
  // With automatic editing the edits accept keys in browse state too, since the first key then
  // starts the edit through ensureEditing.
  const bool editable = t.isEditing() || users().autoEdit();
  edtSenha->setReadOnly(!editable);
  edtConfirmaSenha->setReadOnly(!editable);
}

// --- Trees --------------------------------------------------------------------------------------

void TDlgCadUsuario::buildTreePages() {
  auto makePage = [this](QWidget*& page, QTreeWidget*& tree, const char* pageName, const char* treeName,
                         const char* caption) {
    page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    auto* layout = new QVBoxLayout(page);
    tree = new QTreeWidget(page);
    tree->setObjectName(QString::fromLatin1(treeName));
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    // The position of tabLocate is looked up on each call, so the pages end up in the order of the
    // calls, all in front of it.
    PageControl->insertTab(PageControl->indexOf(tabLocate), page, QString::fromUtf8(caption));
  };
  makePage(tabAcesso, AcessList, "tabAcesso", "AcessList", "&Acesso");
  makePage(tabEmpresa, EmpList, "tabEmpresa", "EmpList", "Empresas/&Filiais");
  makePage(tabGrupo, GrupoList, "tabGrupo", "GrupoList", "Grupos");

  connect(AcessList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    // itemChanged also fires for text, flags and ticks set by code; without this guard, filling
    // the tree would be taken for clicks.
    if (m_filling) return;
    const int node = item->data(0, kNodeRole).toInt();
    const RightsCheck wanted = rightsCheck(item->checkState(0));
    // Only a new tick is a click: other changes of the item change no right.
    if (wanted == users().rightsTree().shownState(node)) return;
    try {
      users().AcessListChecked(node, wanted);
    } catch (const std::exception& e) {
      ShowErrorMessage(users().presenter(), db::errorMessage(e));
    }
    // Run after success and failure alike: a tick can change the state of other nodes, and a
    // refused one has to go back to what the editor holds.
    showRightsChecks();
  });
  connect(EmpList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (m_filling) return;
    const int node = item->data(0, kNodeRole).toInt();
    // Compared as Qt states, so a change of the item that leaves its tick equal to the editor's
    // state is ignored.
    if (qtState(users().companyTree().checkState(node)) == item->checkState(0)) return;
    try {
      users().EmpListChecked(node, item->checkState(0) == Qt::Checked);
    } catch (const std::exception& e) {
      ShowErrorMessage(users().presenter(), db::errorMessage(e));
    }
    showCompanyChecks();
  });
}

// Fills a tree when its page is shown or the record changes under it; other pages need nothing
// here. Errors end in a message, because an exception must not leave a slot called by Qt.
void TDlgCadUsuario::pageShown(int index) {
  if (!users().isPrepared()) return; // turned away, or not opened for work yet
  QWidget* page = PageControl->widget(index);
  try {
    if (page == tabAcesso)
      fillRightsTree();
    else if (page == tabEmpresa)
      fillCompanyTree();
    else if (page == tabGrupo)
      fillGroupTree();
  } catch (const std::exception& e) {
    ShowErrorMessage(users().presenter(), db::errorMessage(e));
  }
}

void TDlgCadUsuario::fillRightsTree() {
  UserRightsTree& tree = users().rightsTree();
  // Read before tabAcessoShow, to tell a tree that already had items from one built by that call.
  // Existing items are kept, with their expansion, and just get new ticks.
  const bool wasBuilt = tree.isBuilt();
  users().tabAcessoShow();
  if (!wasBuilt || AcessList->topLevelItemCount() == 0) {
    m_filling = true;
    AcessList->clear();
    // Items by node index, so that a child finds its parent's item: a node with parent 0 hangs
    // under items[0]. This relies on parents coming before their children in the tree.
    std::vector<QTreeWidgetItem*> items(static_cast<size_t>(tree.count()), nullptr);
    for (int i = 0; i < tree.count(); ++i) {
      const RightsNode& n = tree.node(i);
      auto* item = n.parent < 0 ? new QTreeWidgetItem(AcessList)
                                : new QTreeWidgetItem(items[static_cast<size_t>(n.parent)]);
      item->setText(0, stripFirstAmpersand(n.text));
      item->setData(0, kNodeRole, i);
      // Every node shows its state; the root ticks or clears the whole tree.
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
      // Lets a click on a menu with children step through the partial state as well. This flag
      // does not make Qt compute a parent's tick from its children; that state comes from the
      // editor's tree.
      if (n.kind == RightsNodeKind::Menu && !n.children.empty()) flags |= Qt::ItemIsUserTristate;
      item->setFlags(flags);
      items[static_cast<size_t>(i)] = item;
    }
    if (AcessList->topLevelItemCount() > 0) AcessList->topLevelItem(0)->setExpanded(true);
    m_filling = false;
  }
  if (QTreeWidgetItem* root = AcessList->topLevelItem(0)) {
    m_filling = true;
    // Set on each call, not just when the items are made, since the permission is asked again for
    // each show. Qt passes the disabled state on to the items below, and the flag change fires
    // itemChanged, hence the guard.
    root->setDisabled(!users().treeRootsEnabled());
    m_filling = false;
  }
  showRightsChecks();
}

// Writes the editor's states over all ticks in the widget. It leaves m_filling false at the end,
// so call it after a filling block, not inside one.
void TDlgCadUsuario::showRightsChecks() {
  m_filling = true;
  const UserRightsTree& tree = users().rightsTree();
  QTreeWidgetItemIterator it(AcessList);
  for (; *it; ++it) {
    (*it)->setCheckState(0, qtState(tree.shownState((*it)->data(0, kNodeRole).toInt())));
  }
  m_filling = false;
}

// Works like fillRightsTree: items are made when the tree is new or the widget empty, and parents
// must precede their children.
void TDlgCadUsuario::fillCompanyTree() {
  CompanyAccessTree& tree = users().companyTree();
  const bool wasBuilt = tree.isBuilt();
  users().tabEmpresaShow();
  if (!wasBuilt || EmpList->topLevelItemCount() == 0) {
    m_filling = true;
    EmpList->clear();
    std::vector<QTreeWidgetItem*> items(static_cast<size_t>(tree.count()), nullptr);
    for (int i = 0; i < tree.count(); ++i) {
      const AccessNode& n = tree.node(i);
      auto* item = n.parent < 0 ? new QTreeWidgetItem(EmpList)
                                : new QTreeWidgetItem(items[static_cast<size_t>(n.parent)]);
      item->setText(0, n.text);
      item->setData(0, kNodeRole, i);
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (n.kind != AccessNodeKind::Root) flags |= Qt::ItemIsUserCheckable;
      item->setFlags(flags);
      // Must follow setFlags, which would otherwise switch the item back to enabled.
      if (n.kind == AccessNodeKind::SelectAll) item->setDisabled(!users().treeRootsEnabled());
      items[static_cast<size_t>(i)] = item;
    }
    EmpList->expandAll();
    m_filling = false;
  }
  showCompanyChecks();
}

void TDlgCadUsuario::showCompanyChecks() {
  m_filling = true;
  const CompanyAccessTree& tree = users().companyTree();
  QTreeWidgetItemIterator it(EmpList);
  for (; *it; ++it) {
    (*it)->setCheckState(0, qtState(tree.checkState((*it)->data(0, kNodeRole).toInt())));
  }
  m_filling = false;
}

// Rebuilt from scratch on each call, two levels deep: groups, then their members. The items carry
// no node index, as nothing is ticked here.
void TDlgCadUsuario::fillGroupTree() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    GrupoList->clear();
    for (const GroupTreeNode& g : users().tabGrupoShow()) {
      auto* item = new QTreeWidgetItem(GrupoList, {g.text});
      item->setIcon(0, pictureOf(g.picture));
      for (const GroupTreeNode& m : g.members) {
        auto* member = new QTreeWidgetItem(item, {m.text});
        member->setIcon(0, pictureOf(m.picture));
      }
    }
    GrupoList->expandAll();
  } catch (...) {
    // Override cursors form a stack in Qt, so each one set must be taken off on the error path
    // too; the exception then goes on to pageShown, which reports it.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

} // namespace ld::masterdata
