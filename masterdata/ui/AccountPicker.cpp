/*
 * Keeps a code field, a name drop-down and an account tree on the same account. A typed code or
 * name goes through the model's ShowAccountPath, whose current node then supplies the caption and
 * grade; a node picked in the tree arrives in onTreeRecord and fills the two fields. While the
 * picker itself moves the tree, m_quiet makes onTreeRecord ignore the echo, and m_lastRecord drops
 * repeats of the record already taken. Until setTreeModel supplies a model, entry chooses nothing.
 */
#include "masterdata/ui/AccountPicker.h"

#include "masterdata/AccountCodes.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace ld::masterdata {

namespace {
constexpr int kIdRole = Qt::UserRole + 1;
} // namespace

AccountPicker::AccountPicker(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_group = new QGroupBox(this);
  outer->addWidget(m_group);
  auto* grid = new QGridLayout(m_group);

  m_codeLabel = new QLabel(QStringLiteral("Código"), m_group);
  m_code = new QLineEdit(m_group);
  m_code->setObjectName(QStringLiteral("edtCodigo"));
  m_code->setMaximumWidth(90);
  m_codeLabel->setBuddy(m_code);

  m_names = new QComboBox(m_group);
  m_names->setObjectName(QStringLiteral("cboPlano"));
  m_names->setEditable(true);
  m_names->setInsertPolicy(QComboBox::NoInsert);
  m_names->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_names->setMinimumContentsLength(20);
  auto* list = new QStandardItemModel(0, 2, m_names);
  list->setHorizontalHeaderLabels({QStringLiteral("Conta Analítica"), QStringLiteral("Conta Sintética")});
  m_names->setModel(list);
  auto* view = new QTreeView(m_names);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->header()->setStretchLastSection(true);
  view->setMinimumWidth(420);
  m_names->setView(view);
  // setView hands the list model to the view, and only then does the header have columns, so a
  // width set earlier would be lost.
  view->setColumnWidth(0, 220);

  m_tree = new AccountTreeView(m_group);
  m_tree->setObjectName(QStringLiteral("TreeViewPlano"));
  m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);

  grid->addWidget(m_codeLabel, 0, 0);
  grid->addWidget(m_code, 0, 1);
  grid->addWidget(m_names, 0, 2);
  grid->addWidget(m_tree, 1, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(1, 1);

  m_expandAll = new QAction(QStringLiteral("Expandir/Atualizar Todos"), this);
  m_expandSelected = new QAction(QStringLiteral("Expandir/Atualizar Selecionados"), this);
  m_collapseAll = new QAction(QStringLiteral("Restaurar Todos"), this);
  m_collapseSelected = new QAction(QStringLiteral("Restaurar Selecionados"), this);
  m_tree->addActions(treeActions());
  connect(m_expandAll, &QAction::triggered, this, &AccountPicker::expandAll);
  connect(m_expandSelected, &QAction::triggered, m_tree, &AccountTreeView::reloadCurrent);
  connect(m_collapseAll, &QAction::triggered, m_tree, &QTreeView::collapseAll);
  connect(m_collapseSelected, &QAction::triggered, this, [this] { collapseBelow(m_tree->currentIndex()); });
  connect(m_tree, &AccountTreeView::currentRecordChanged, this, &AccountPicker::onTreeRecord);

  m_code->installEventFilter(this);
  m_names->installEventFilter(this);
  m_tree->installEventFilter(this);
}

AccountPicker::~AccountPicker() = default;

QList<QAction*> AccountPicker::treeActions() const {
  return {m_expandAll, m_expandSelected, m_collapseAll, m_collapseSelected};
}

void AccountPicker::setTreeModel(AccountTreeModel* model) {
  m_model = model;
  m_tree->setAccountModel(model);
}

void AccountPicker::setAccounts(const QList<Entry>& accounts) {
  auto* list = static_cast<QStandardItemModel*>(m_names->model());
  const QString shown = m_names->currentText();
  m_quiet = true;
  list->setRowCount(0);
  for (const Entry& e : accounts) {
    auto* name = new QStandardItem(e.name);
    name->setData(e.id, kIdRole);
    list->appendRow({name, new QStandardItem(e.parentName)});
  }
  // A combo box that was empty makes its first new row current, so the selection is dropped and
  // the text that was showing is put back.
  m_names->setCurrentIndex(-1);
  m_names->setEditText(shown);
  m_quiet = false;
}

void AccountPicker::setTitle(const QString& title) {
  m_group->setTitle(title);
}

void AccountPicker::setUpSide(const QString& title, const QString& suffix) {
  setTitle(title);
  codeEdit()->setObjectName(QStringLiteral("edtCodigo") + suffix);
  nameBox()->setObjectName(QStringLiteral("cboPlano") + suffix);
  tree()->setObjectName(QStringLiteral("TreeViewPlano") + suffix);
}

// Text that is no number gives 0. Without check digits " 38 " gives 38 and "38-2" gives 0; "-5"
// gives -5, which enterCode refuses because it asks for an id above 0.
int AccountPicker::typedCode() const {
  const QString text = m_code->text();
  if (m_checkDigit) return TypedReducedCode(text).value_or(0);
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

void AccountPicker::showCode(int id) {
  m_code->setText(id > 0 ? ReducedCodeText(id, m_checkDigit) : QString());
}

// Searches by id and takes the first match. An account missing from the list gets no current row
// and its caption is written as plain text; that must follow setCurrentIndex(-1), which empties
// the edit. Quiet sections do not nest: this one ends with m_quiet false, so callers close their
// own before calling.
void AccountPicker::selectName(int id, const QString& caption) {
  m_quiet = true;
  const QAbstractItemModel* list = m_names->model();
  int row = -1;
  for (int r = 0; r < list->rowCount() && row < 0; ++r)
    if (list->index(r, 0).data(kIdRole).toInt() == id) row = r;
  m_names->setCurrentIndex(row);
  if (row < 0) m_names->setEditText(caption);
  m_quiet = false;
}

// Emptying the model can move the tree's current node, so it happens inside the quiet section. No
// signal is sent, and m_lastRecord is forgotten so that the next node picked is not taken for a
// repeat.
void AccountPicker::clear() {
  m_quiet = true;
  if (m_model) m_model->clear();
  m_code->clear();
  m_names->setCurrentIndex(-1);
  m_names->setEditText(QString());
  m_account = 0;
  m_lastRecord = nullptr;
  m_quiet = false;
}

void AccountPicker::showAccount(int id) {
  if (id <= 0 || !m_model) {
    clear();
    return;
  }
  m_quiet = true;
  // The false lets an account of any grade be shown, even when m_analyticOnly limits what can be
  // chosen.
  const bool shown = m_model->ShowAccountPath(id, false);
  m_quiet = false;
  if (!shown) {
    clear();
    return;
  }
  const TRecord* record = m_model->recordAt(m_model->currentIndex());
  m_lastRecord = record;
  m_account = id;
  showCode(id);
  selectName(id, m_model->currentIndex().data(Qt::DisplayRole).toString());
}

void AccountPicker::enterCode() {
  if (!m_choosing || !m_model) return;
  const int id = typedCode();
  m_quiet = true;
  // Without a positive id the model is not asked. On failure only the code field is emptied here;
  // m_account and the name stay as they were.
  const bool found = id > 0 && m_model->ShowAccountPath(id, m_analyticOnly);
  m_quiet = false;
  if (!found) {
    // A code that names no account chooses nothing.
    m_code->clear();
    return;
  }
  const QModelIndex current = m_model->currentIndex();
  m_lastRecord = m_model->recordAt(current);
  m_account = id;
  selectName(id, current.data(Qt::DisplayRole).toString());
  emit accountChosen(id, current.data(AccountTreeModel::GradeRole).toInt());
  emit advanced();
}

void AccountPicker::enterName() {
  if (!m_choosing || !m_model) return;
  const int row = m_names->findText(m_names->currentText(), Qt::MatchExactly);
  if (row < 0) return;
  m_names->setCurrentIndex(row);
  const int id = m_names->model()->index(row, 0).data(kIdRole).toInt();
  m_quiet = true;
  const bool found = m_model->ShowAccountPath(id, m_analyticOnly);
  m_quiet = false;
  if (!found) return;
  const QModelIndex current = m_model->currentIndex();
  m_lastRecord = m_model->recordAt(current);
  m_account = id;
  showCode(id);
  emit accountChosen(id, current.data(AccountTreeModel::GradeRole).toInt());
  emit advanced();
}

// Fills both fields from the record the tree reports. m_choosing is not asked and advanced is not
// sent, so browsing with the arrow keys changes the account but leaves the focus in the tree.
void AccountPicker::onTreeRecord(TRecord* record) {
  if (m_quiet || !record || record == m_lastRecord || !m_model) return;
  m_lastRecord = record;
  const QModelIndex index = m_model->indexOf(record);
  m_account = record->AccountId;
  showCode(record->AccountId);
  selectName(record->AccountId, index.data(Qt::DisplayRole).toString());
  emit accountChosen(record->AccountId, record->Grade);
}

void AccountPicker::expandAll() {
  if (!m_model) return;
  // Every level is read: a whole chart opens.
  QList<QModelIndex> pending;
  for (int r = 0; r < m_model->rowCount(); ++r)
    pending << m_model->index(r, 0);
  while (!pending.isEmpty()) {
    const QModelIndex index = pending.takeFirst();
    if (m_model->isPlaceholder(index)) continue;
    // Expanding runs AccountTreeView::onExpanded at once, which loads the children, so rowCount
    // must be read after it. Children join the end of the queue, so the tree opens level by level.
    m_tree->expand(index);
    for (int r = 0; r < m_model->rowCount(index); ++r)
      pending << m_model->index(r, 0, index);
  }
}

// Closes the node and the loaded nodes under it; collapse alone would leave the inner ones marked
// as open, and they would reappear open with their parent.
void AccountPicker::collapseBelow(const QModelIndex& index) {
  if (!index.isValid()) return;
  m_tree->collapse(index);
  for (int r = 0; r < m_model->rowCount(index); ++r)
    collapseBelow(m_model->index(r, 0, index));
}

bool AccountPicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_code && enter) {
      enterCode();
      // The key is swallowed even when nothing was chosen; passed on, Enter could press the
      // default button of a dialog around the picker.
      return true;
    }
    if (watched == m_names && enter) {
      enterName();
      return true;
    }
    if (watched == m_tree && key == Qt::Key_Delete) {
      clear();
      // clear sends no signal of its own, so the cleared choice is announced here.
      emit accountCleared();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace ld::masterdata
