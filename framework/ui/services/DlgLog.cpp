/*
 * Lets a user with the right to it search the audit log by period, user and table. NewDlgLog
 * checks the right before making the window, and the window takes over the same access object to
 * ask for the user's companies at each search. The filter controls are gathered by filter(), the
 * query's rows go into the model, and a sort proxy stands between model and grid. Database errors
 * are shown as messages and leave the window usable.
 */
#include "framework/ui/services/DlgLog.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/services/DlgLogModel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace ld::fw {

namespace {

const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

QDateTimeEdit* dateTimePicker(QWidget* parent) {
  auto* edit = new QDateTimeEdit(parent);
  edit->setDisplayFormat(kDateTimeFormat);
  edit->setCalendarPopup(true);
  return edit;
}

} // namespace

TsysDlgLOG::TsysDlgLOG(TsysDataModules& modules, TsysControl& control, std::unique_ptr<AuditLogAccess> access,
                       QDate today, QWidget* parent)
    : QWidget(parent), m_modules(modules), m_control(control), m_access(std::move(access)) {
  setWindowTitle(log_texts::Caption);
  setObjectName(QStringLiteral("sysDlgLOG"));

  auto* layout = new QVBoxLayout(this);
  auto* filters = new QGroupBox(this);
  auto* grid = new QGridLayout(filters);

  m_start = dateTimePicker(filters);
  m_end = dateTimePicker(filters);
  m_user = new QComboBox(filters);
  m_user->setMinimumWidth(220);
  m_table = new QLineEdit(filters);
  m_table->setMinimumWidth(160);
  m_search = new QPushButton(QStringLiteral("Pesquisar"), filters);
  m_close = new QPushButton(QStringLiteral("&Fechar"), filters);

  grid->addWidget(new QLabel(QStringLiteral("Data/Hora Inicial"), filters), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Data/Hora Final"), filters), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Usuário"), filters), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Tabela"), filters), 0, 3);
  grid->addWidget(m_start, 1, 0);
  grid->addWidget(m_end, 1, 1);
  grid->addWidget(m_user, 1, 2);
  grid->addWidget(m_table, 1, 3);
  grid->addWidget(m_search, 1, 4);

  auto* order = new QGroupBox(QStringLiteral("Ordem"), filters);
  auto* orderLayout = new QHBoxLayout(order);
  // The position of each button is its AuditLogOrder value for orderButton, and filter() tests
  // positions 1 and 2, so the three must be changed together.
  const QString orderTexts[3] = {QStringLiteral("Inclusão"), QStringLiteral("Data/Hora"),
                                 QStringLiteral("Usuário")};
  for (int i = 0; i < 3; ++i) {
    m_orders[i] = new QRadioButton(orderTexts[i], order);
    orderLayout->addWidget(m_orders[i]);
  }
  m_orders[0]->setChecked(true);
  grid->addWidget(order, 0, 5, 2, 1);
  grid->addWidget(m_close, 1, 6);
  grid->setColumnStretch(3, 1);
  layout->addWidget(filters);

  m_model = new AuditLogModel(this);
  m_proxy = new QSortFilterProxyModel(this);
  m_proxy->setSourceModel(m_model);
  // Header clicks sort by the model's UserRole data and not by the displayed text.
  m_proxy->setSortRole(Qt::UserRole);
  m_grid = new QTableView(this);
  m_grid->setModel(m_proxy);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setAlternatingRowColors(true);
  m_grid->verticalHeader()->setVisible(false);
  m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
  m_grid->setWordWrap(false);
  // No sorting until a header is clicked: the rows come in the chosen order.
  m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  m_grid->setSortingEnabled(true);
  m_grid->horizontalHeader()->setStretchLastSection(false);
  m_grid->setColumnWidth(AuditLogModel::ColUsuario, 60);
  m_grid->setColumnWidth(AuditLogModel::ColDataMaq, 140);
  m_grid->setColumnWidth(AuditLogModel::ColTabela, 140);
  m_grid->setColumnWidth(AuditLogModel::ColEmpresa, 60);
  m_grid->setColumnWidth(AuditLogModel::ColFilial, 60);
  m_grid->horizontalHeader()->setSectionResizeMode(AuditLogModel::ColHistorico, QHeaderView::Stretch);
  layout->addWidget(m_grid, 1);

  // An invalid date stands for the current day; a valid one lets the caller fix the default
  // period.
  const AuditLogFilter defaults = AuditLogFilter::defaults(today.isValid() ? today : QDate::currentDate());
  m_start->setDateTime(defaults.start);
  m_end->setDateTime(defaults.end);

  connect(m_search, &QPushButton::clicked, this, &TsysDlgLOG::search);
  connect(m_close, &QPushButton::clicked, this, &QWidget::close);

  loadUsers();
}

TsysDlgLOG::~TsysDlgLOG() = default;

void TsysDlgLOG::loadUsers() {
  auto* lookup = new QStandardItemModel(0, 3, m_user);
  lookup->setHorizontalHeaderLabels(
      {QStringLiteral("login"), QStringLiteral("Nome Usuário"), QStringLiteral("Código")});
  // The first, empty entry: every user.
  lookup->appendRow({new QStandardItem(), new QStandardItem(), new QStandardItem()});
  // If the users cannot be read, the list keeps just its empty entry, and the log can still be
  // searched for every user.
  try {
    m_users = ListAuditLogUsers(m_modules);
  } catch (const std::exception& e) {
    m_users.clear();
    ShowErrorMessage(db::errorMessage(e));
  }
  for (const AuditLogUser& user : m_users) {
    auto* code = new QStandardItem(AuditLogModel::codeText(user.id));
    code->setData(user.id, Qt::UserRole);
    lookup->appendRow({new QStandardItem(user.login), new QStandardItem(user.name), code});
  }
  auto* view = new QTableView(m_user);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->verticalHeader()->setVisible(false);
  view->horizontalHeader()->setStretchLastSection(true);
  view->setMinimumWidth(360);
  m_user->setModel(lookup);
  m_user->setView(view);
  m_user->setModelColumn(0);
  // The view has its model only after the combo box has taken it, so the columns are sized here
  // and not where the view is made.
  view->resizeColumnsToContents();
  m_user->setCurrentIndex(0);
}

bool TsysDlgLOG::selectUser(std::optional<int> userId) {
  if (!userId) {
    m_user->setCurrentIndex(0);
    return true;
  }
  for (size_t i = 0; i < m_users.size(); ++i) {
    if (m_users[i].id == *userId) {
      // The empty entry takes index 0, so m_users[2] is entry 3. filter() subtracts the same 1 on
      // the way back.
      m_user->setCurrentIndex(static_cast<int>(i) + 1);
      return true;
    }
  }
  // An unknown user leaves the current selection unchanged.
  return false;
}

QRadioButton* TsysDlgLOG::orderButton(AuditLogOrder order) const {
  return m_orders[static_cast<int>(order)];
}

AuditLogFilter TsysDlgLOG::filter() const {
  AuditLogFilter f;
  f.start = m_start->dateTime();
  f.end = m_end->dateTime();
  const int index = m_user->currentIndex();
  // Index 0, the empty entry, and -1, no selection, both leave userId unset, so the search is not
  // limited to one user.
  if (index > 0 && static_cast<size_t>(index) <= m_users.size())
    f.userId = m_users[static_cast<size_t>(index) - 1].id;
  f.table = m_table->text();
  // With the first button checked, the order stays as AuditLogFilter sets it by default.
  if (m_orders[1]->isChecked())
    f.order = AuditLogOrder::DataHora;
  else if (m_orders[2]->isChecked())
    f.order = AuditLogOrder::Usuario;
  return f;
}

void TsysDlgLOG::search() {
  std::vector<AuditLogRow> rows;
  try {
    // The companies are asked for at each search, inside the try, so a failure there is reported
    // like one of the query itself.
    rows = SearchAuditLog(m_modules, filter(), m_access->companies(m_control.UserId));
  } catch (const std::exception& e) {
    // The old rows are removed, so the grid does not show results that do not belong to the
    // present filter.
    m_model->setRows({});
    ShowErrorMessage(db::errorMessage(e));
    return;
  }
  // The rows in the order of the query until a header is clicked again.
  m_proxy->sort(-1);
  m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  m_model->setRows(std::move(rows));
}

void TsysDlgLOG::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A close that was refused emits nothing.
  if (event->isAccepted()) emit closed();
}

// Returns nullptr, after a message, when the right is missing or cannot be read, so the caller
// must test the result. The window is returned without being shown.
TsysDlgLOG* NewDlgLog(QWidget* parent, std::unique_ptr<AuditLogAccess> access, QDate today) {
  TsysDataModules& modules = sysDataModules();
  TsysControl& control = sysControl();
  if (!access) access = std::make_unique<DatabaseAuditLogAccess>(modules);
  bool allowed = false;
  try {
    allowed = access->mayOpen(control.UserId);
  } catch (const std::exception& e) {
    ShowErrorMessage(db::errorMessage(e));
    return nullptr;
  }
  if (!allowed) {
    ShowErrorMessage(log_texts::AccessDenied);
    return nullptr;
  }
  auto* window = new TsysDlgLOG(modules, control, std::move(access), today, parent);
  // The window deletes itself once closed, so a pointer to it must not be used after that.
  window->setAttribute(Qt::WA_DeleteOnClose);
  return window;
}

} // namespace ld::fw
