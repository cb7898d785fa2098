/*
 * Edits a single row of account columns, showing each one as a typed code and a lookup bound to
 * the same column. The editor's signals drive the screen: a change of the account lists refills
 * the lookups and their id indexes, while a change of field, state or record only reselects the
 * current entries. A pick in a lookup goes the other way, through a field writer into the record,
 * and the lookups are then reselected from what the record holds. The flag m_showing keeps the
 * write's own signals from reselecting halfway through.
 */
#include "statements/ui/DlgParametroConta.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/FieldBinder.h"
#include "ui_DlgParametroConta.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTreeView>

namespace ld::statements {

using namespace ld::fw;

namespace {

// Carries the account id on the item of the first column; fillLookup stores it and
// chooseFromLookup reads it back.
constexpr int kParametroIdRole = Qt::UserRole + 1;

// A lookup of two columns, "Conta Analítica" (30 wide) and "Conta
// Sintética" (60 wide), dropping down ten rows.
void prepareParametroLookup(QComboBox* box) {
  auto* list = new QStandardItemModel(0, 2, box);
  list->setHorizontalHeaderLabels({QStringLiteral("Conta Analítica"), QStringLiteral("Conta Sintética")});
  box->setModel(list);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(12);
  auto* view = new QTreeView(box);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->header()->setStretchLastSection(true);
  // The view must receive the box's model before the widths are set, because a column width needs
  // an existing column.
  box->setView(view);
  const int charWidth = box->fontMetrics().averageCharWidth();
  view->setColumnWidth(0, 30 * charWidth);
  // 90 average characters less the 30 of the first column leave about 60 for the second, which
  // stretches as the last section.
  view->setMinimumWidth(90 * charWidth);
  box->setMaxVisibleItems(10);
}

} // namespace

TsysDlgParametroConta::TsysDlgParametroConta(const SecuredItem* menuItem, QWidget* parent)
    : TsysDlgParametroConta(
          std::make_unique<ParametroContaEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

TsysDlgParametroConta::TsysDlgParametroConta(std::unique_ptr<ParametroContaEditor> editor,
                                             const SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::DlgParametroConta>()) {
  setObjectName(QStringLiteral("DlgParametroConta"));
  setWindowTitle(QStringLiteral("Configuração para Depreciação, Correção e Encerramento"));

  m_ui->setupUi(tabMain);
  edtID_EMPRESA = bindFieldEdit(m_ui->edtID_EMPRESA, QStringLiteral("ID_EMPRESA"));
  // The controls are found by name, so setupUi must have run: a field X needs an edit named edtX
  // and a combo box named cboX in the form.
  for (const ParametroAccountField& f : ParametroContaEditor::accountFields()) {
    auto* code = tabMain->findChild<TDBEdit*>(QStringLiteral("edt") + f.field);
    auto* lookup = tabMain->findChild<QComboBox*>(QStringLiteral("cbo") + f.field);
    Q_ASSERT(code && lookup);
    bindFieldEdit(code, f.field);
    prepareParametroLookup(lookup);
    accountRows.append({f.field, f.allAccounts, code, lookup});
  }
  for (const QString& field : ParametroContaEditor::textFields()) {
    auto* edit = tabMain->findChild<TDBEdit*>(QStringLiteral("edt") + field);
    Q_ASSERT(edit);
    textEdits.append(bindFieldEdit(edit, field));
  }
  // The signal activated comes only from a user's choice, so the setCurrentIndex calls in
  // showLookup never write to the record. The lambda keeps its own copy of the row.
  for (const AccountRow& row : accountRows)
    connect(row.lookup, &QComboBox::activated, this,
            [this, row](int index) { chooseFromLookup(row, index); });

  // The screen always shows the company's row: no search.
  disconnect(acLocate, nullptr, nullptr, nullptr);
  acLocate->setEnabled(false);

  ParametroContaEditor& e = parameters();
  // Disabled again after each actionsChanged, so that an update of the actions does not bring the
  // search back.
  connect(&e, &RecordEditor::actionsChanged, this, [this] { acLocate->setEnabled(false); });
  connect(&e, &ParametroContaEditor::accountListsChanged, this, &TsysDlgParametroConta::fillLookups);
  connect(&e.defTable, &TDataSet::fieldChanged, this, &TsysDlgParametroConta::showLookups);
  connect(&e.defTable, &TDataSet::stateChanged, this, &TsysDlgParametroConta::showLookups);
  connect(&e.defTable, &TDataSet::recordsChanged, this, &TsysDlgParametroConta::showLookups);
  // Comes after the connections, so that an accountListsChanged raised here reaches fillLookups.
  e.RefreshAccountLists();
}

TsysDlgParametroConta::~TsysDlgParametroConta() = default;

void TsysDlgParametroConta::LoadCompanyRow() {
  repaint();
  parameters().LoadCompanyRow();
  showLookups();
}

const TsysDlgParametroConta::AccountRow* TsysDlgParametroConta::accountRow(const QString& field) const {
  // The pointer returned leads into accountRows and is good only while that list is unchanged.
  for (const AccountRow& row : accountRows)
    if (row.field == field) return &row;
  return nullptr;
}

void TsysDlgParametroConta::fillLookups() {
  // Maps each account id to its position: ids 7 and 12 give 7 to 0 and 12 to 1. If an id occurs
  // twice, the later position wins.
  const auto index = [](const QList<ParametroAccount>& accounts, QHash<int, int>& rows) {
    rows.clear();
    rows.reserve(accounts.size());
    for (int r = 0; r < accounts.size(); ++r)
      rows.insert(accounts.at(r).id, r);
  };
  index(parameters().lastGradeAccounts(), m_lastGradeRow);
  index(parameters().allAccounts(), m_allRow);
  for (const AccountRow& row : accountRows)
    fillLookup(row);
  showLookups();
}

void TsysDlgParametroConta::fillLookup(const AccountRow& row) {
  const ParametroContaEditor& e = parameters();
  const QList<ParametroAccount>& accounts = row.allAccounts ? e.allAccounts() : e.lastGradeAccounts();
  auto* list = static_cast<QStandardItemModel*>(row.lookup->model());
  // Emptying and refilling moves the box's current index, and Qt may select the first row by
  // itself. The signals are held back here, and fillLookups puts the right selection back
  // afterwards.
  const QSignalBlocker block(row.lookup);
  // Removing the rows, unlike clearing the model, keeps the two column headers.
  list->setRowCount(0);
  for (const ParametroAccount& a : accounts) {
    auto* name = new QStandardItem(a.name);
    name->setData(a.id, kParametroIdRole);
    list->appendRow({name, new QStandardItem(a.parentName)});
  }
}

void TsysDlgParametroConta::showLookups() {
  if (m_showing) return;
  for (const AccountRow& row : accountRows)
    showLookup(row);
}

// The lookup shows the account whose code the column holds (none for an
// empty or unknown code).
void TsysDlgParametroConta::showLookup(const AccountRow& row) {
  const db::Value value = masterdata::FieldBinder::recordReader(editor(), row.field)();
  const int id = value.isNull() ? 0 : static_cast<int>(value.toInt());
  const QHash<int, int>& rows = row.allAccounts ? m_allRow : m_lastGradeRow;
  const QSignalBlocker block(row.lookup);
  // A null column counts as id 0 and gives index -1, no selection, as does an id that is not in
  // the list.
  row.lookup->setCurrentIndex(id > 0 ? rows.value(id, -1) : -1);
}

void TsysDlgParametroConta::chooseFromLookup(const AccountRow& row, int index) {
  const int id = row.lookup->model()->index(index, 0).data(kParametroIdRole).toInt();
  {
    const QScopedValueRollback<bool> showing(m_showing, true);
    // A refused write puts the lookup back on the account the column holds. This calls showLookup
    // directly, since showLookups does nothing while m_showing is set.
    if (!masterdata::FieldBinder::recordWriter(editor(), row.field)(db::Value(id))) {
      showLookup(row);
      return;
    }
  }
  // Must stay outside the block above: m_showing has its old value again only once the rollback
  // object is gone.
  showLookups();
}

void TsysDlgParametroConta::keyReleaseEvent(QKeyEvent* event) {
  // F5 reads the last-grade accounts again.
  if (event->key() == Qt::Key_F5) {
    parameters().RefreshLastGradeAccounts();
    event->accept();
    return;
  }
  TDlgDefault::keyReleaseEvent(event);
}

} // namespace ld::statements
