/*
 * Lets the user choose the company's ratio accounts, each shown as a bound code field next to a
 * lookup of account names. The editor from config() owns the record and the account list, and the
 * form only mirrors them. A choice in a lookup is written to the record through FieldBinder, while
 * changes of the record come back through the signals of defTable and reset the lookups. When
 * accountsChanged arrives the lists are filled again, and m_row then maps an account id to its
 * row.
 */
#include "statements/ui/DlgAnaliseFinanceira.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/FieldBinder.h"
#include "ui_DlgAnaliseFinanceira.h"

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

// The account id sits under this role on the item in column 0, so it must be read from that
// column.
constexpr int kIdRole = Qt::UserRole + 1;

// Two columns, "Conta Analítica" (30 wide) and "Conta Sintética" (60 wide),
// ten rows dropped down, 400 pixels wide.
void prepareLookup(QComboBox* box) {
  auto* list = new QStandardItemModel(0, 2, box);
  list->setHorizontalHeaderLabels({QStringLiteral("Conta Analítica"), QStringLiteral("Conta Sintética")});
  box->setModel(list);
  auto* view = new QTreeView(box);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->header()->setStretchLastSection(true);
  box->setView(view);
  // The width is set after setView, which gives the view its model; before that the view has no
  // column to size.
  view->setColumnWidth(0, 30 * box->fontMetrics().averageCharWidth());
  view->setMinimumWidth(400);
  box->setMaxVisibleItems(10);
}

} // namespace

TsysDlgAnaliseFinanceira::TsysDlgAnaliseFinanceira(const SecuredItem* menuItem, QWidget* parent)
    : TsysDlgAnaliseFinanceira(std::make_unique<FinancialRatiosConfigEditor>(sysDataModules(), sysControl(),
                                                                             currentMessagePresenter()),
                               menuItem, parent) {}

// config() casts editor() to FinancialRatiosConfigEditor without a check, so the editor handed to
// the base must be of that type.
TsysDlgAnaliseFinanceira::TsysDlgAnaliseFinanceira(std::unique_ptr<FinancialRatiosConfigEditor> editor,
                                                   const SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::DlgAnaliseFinanceira>()) {
  setObjectName(QStringLiteral("sysDlgAnaliseFinanc"));
  setWindowTitle(QStringLiteral("Configuração para Analise Financeira"));
  m_ui->setupUi(tabMain);
  edtID_EMPRESA = bindFieldEdit(m_ui->edtID_EMPRESA, QStringLiteral("ID_EMPRESA"));
  for (const ParametroAccountField& f : FinancialRatiosConfigEditor::accountFields()) {
    // The widgets are found by name: a field X needs both edtX and cboX on the form, so a new
    // entry in accountFields() needs the two widgets as well.
    auto* code = tabMain->findChild<TDBEdit*>(QStringLiteral("edt") + f.field);
    auto* lookup = tabMain->findChild<QComboBox*>(QStringLiteral("cbo") + f.field);
    Q_ASSERT(code && lookup);
    bindFieldEdit(code, f.field);
    prepareLookup(lookup);
    accountRows.append({f.field, code, lookup});
  }
  for (const AccountRow& row : accountRows)
    connect(row.lookup, &QComboBox::activated, this,
            [this, row](int index) { chooseFromLookup(row, index); });

  disconnect(acLocate, nullptr, nullptr, nullptr);
  acLocate->setEnabled(false);

  FinancialRatiosConfigEditor& e = config();
  // The search is switched off again at each update of the actions. Qt calls slots in the order
  // they were connected, so this one runs after those connected by the base constructor.
  connect(&e, &RecordEditor::actionsChanged, this, [this] { acLocate->setEnabled(false); });
  connect(&e, &FinancialRatiosConfigEditor::accountsChanged, this, &TsysDlgAnaliseFinanceira::fillLookups);
  connect(&e.defTable, &TDataSet::fieldChanged, this, &TsysDlgAnaliseFinanceira::showLookups);
  connect(&e.defTable, &TDataSet::stateChanged, this, &TsysDlgAnaliseFinanceira::showLookups);
  connect(&e.defTable, &TDataSet::recordsChanged, this, &TsysDlgAnaliseFinanceira::showLookups);
  // Called after the connections are made, so that an accountsChanged raised here already reaches
  // fillLookups.
  e.RefreshAccounts(false);
}

TsysDlgAnaliseFinanceira::~TsysDlgAnaliseFinanceira() = default;

void TsysDlgAnaliseFinanceira::LoadCompanyRow() {
  repaint();
  config().LoadCompanyRow();
  showLookups();
}

void TsysDlgAnaliseFinanceira::fillLookups() {
  const QList<ParametroAccount>& accounts = config().accounts();
  // The lookups get the same rows in the same order, so one map serves them together: if account
  // 42 comes third, m_row holds 42 -> 2 for each combo.
  m_row.clear();
  m_row.reserve(accounts.size());
  for (int r = 0; r < accounts.size(); ++r)
    m_row.insert(accounts.at(r).id, r);
  for (const AccountRow& row : accountRows) {
    auto* list = static_cast<QStandardItemModel*>(row.lookup->model());
    // Only the combo's own signals are blocked. The model still reports its rows to the combo,
    // which therefore stays in step.
    const QSignalBlocker block(row.lookup);
    list->setRowCount(0);
    for (const ParametroAccount& a : accounts) {
      auto* name = new QStandardItem(a.name);
      name->setData(a.id, kIdRole);
      list->appendRow({name, new QStandardItem(a.parentName)});
    }
  }
  showLookups();
}

void TsysDlgAnaliseFinanceira::showLookups() {
  // While chooseFromLookup writes, the record's own change signals end here, and the refresh is
  // done once after the write.
  if (m_showing) return;
  for (const AccountRow& row : accountRows)
    showLookup(row);
}

void TsysDlgAnaliseFinanceira::showLookup(const AccountRow& row) {
  const db::Value value = masterdata::FieldBinder::recordReader(editor(), row.field)();
  // Null, zero and negative codes count as no account and leave the lookup blank. So does an id
  // that is not in the current list, though the field keeps its value.
  const int id = value.isNull() ? 0 : static_cast<int>(value.toInt());
  const QSignalBlocker block(row.lookup);
  row.lookup->setCurrentIndex(id > 0 ? m_row.value(id, -1) : -1);
}

void TsysDlgAnaliseFinanceira::chooseFromLookup(const AccountRow& row, int index) {
  const int id = row.lookup->model()->index(index, 0).data(kIdRole).toInt();
  {
    const QScopedValueRollback<bool> showing(m_showing, true);
    // When the write is refused, the lookup goes back to the value still in the record. It calls
    // showLookup directly, because showLookups does nothing while m_showing is set.
    if (!masterdata::FieldBinder::recordWriter(editor(), row.field)(db::Value(id))) {
      showLookup(row);
      return;
    }
  }
  showLookups();
}

void TsysDlgAnaliseFinanceira::keyReleaseEvent(QKeyEvent* event) {
  // F5: only the last-grade accounts.
  if (event->key() == Qt::Key_F5) {
    // An account left out of the shorter list shows a blank lookup, while its code stays in the
    // record.
    config().RefreshAccounts(true);
    event->accept();
    return;
  }
  TDlgDefault::keyReleaseEvent(event);
}

} // namespace ld::statements
