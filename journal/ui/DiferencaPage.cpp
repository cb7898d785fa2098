/*
 * Gathers a date range and an optional batch range, has the difference finder compute the totals,
 * and lists them in three grids by day, user and group. build() creates the controls and models
 * once, RunDifferences() turns the edits into a request, and showResult() keeps the answer in
 * m_result while writing it out as text rows. Activating a row goes back to m_result by row
 * number, so grid and result must stay in the same order. The activation methods emit
 * searchPageRequested() first and then fill the search page, and they do nothing until
 * setSearchPage() has been given one. ConsultarDiferenca() reaches the same search page through a
 * modal dialog instead of the grids.
 */
#include "journal/ui/DiferencaPage.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/ConsultaPage.h"
#include "journal/ui/DlgViewDiferenca.h"
#include "journal/ui/PageWidgets.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ld::journal {

namespace {

// Amounts in the three grids go through here, so they share two decimals and the comma and point
// as separators.
QString moneyText(const Money& m) {
  return m.toString(2, QLatin1Char(','), QLatin1Char('.'));
}

// The alignment set here replaces the item's whole alignment, so AlignVCenter has to be named
// again beside AlignRight. The item has no owner until appendRow() hands it to a model.
QStandardItem* rightAligned(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The view does not take ownership of the model; the models are children of the page and outlive a
// rebuilt view. Editing is switched off so that a double-click or Enter can only mean activating
// the row, and single row selection keeps that row unambiguous.
QTableView* grid(QStandardItemModel* model, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(20);
  // The day, the user or the group takes the room the amounts leave.
  view->horizontalHeader()->setStretchLastSection(false);
  // A resize mode can only be set on a column that exists, so the model must be attached before
  // this and must come with its columns, even while it has no rows.
  view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  return view;
}

// The format is the one showResult() uses for the day column, so a day reads the same in the edits
// and in the grid.
QDateEdit* differenceDateEdit(QWidget* parent) {
  auto* e = new QDateEdit(parent);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return e;
}

} // namespace

DiferencaPage::DiferencaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, QWidget* parent)
    : DiferencaPage(modules, ctx, currentMessagePresenter(), parent) {}

DiferencaPage::DiferencaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
                             QWidget* parent)
    : QWidget(parent), m_modules(modules), m_ctx(ctx), m_presenter(presenter), m_finder(modules, presenter) {
  // The controls must exist before setDates() and pageShown(), which use their pointers without a
  // check.
  build();
  const QDate start = m_modules.control().GetPeriodStart();
  // The range runs to the day before the same day of the next month: a start of 01/03 gives 01/04
  // and then 31/03. Without a valid period start the edits keep their own initial dates.
  if (start.isValid()) setDates(start, start.addMonths(1).addDays(-1));
  pageShown();
}

DiferencaPage::~DiferencaPage() = default;

void DiferencaPage::build() {
  auto* top = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Localizar Diferença"), this);
  auto* row = new QHBoxLayout(box);
  edtLoteInicial = new QLineEdit(box);
  edtLoteFinal = new QLineEdit(box);
  for (QLineEdit* e : {edtLoteInicial, edtLoteFinal}) {
    e->setMaximumWidth(90);
    e->setAlignment(Qt::AlignRight);
  }
  lblLoteInicial = new QLabel(QStringLiteral("Lote Inicial"), box);
  lblLoteInicial->setBuddy(edtLoteInicial);
  lblLoteFinal = new QLabel(QStringLiteral("Lote Final"), box);
  lblLoteFinal->setBuddy(edtLoteFinal);
  edtDataInicial = differenceDateEdit(box);
  edtDataFinal = differenceDateEdit(box);
  auto* lblDataInicial = new QLabel(QStringLiteral("Data Inical"), box);
  lblDataInicial->setBuddy(edtDataInicial);
  auto* lblDataFinal = new QLabel(QStringLiteral("Data Final"), box);
  lblDataFinal->setBuddy(edtDataFinal);
  btnExecutar = new QPushButton(QStringLiteral("Pesquisar"), box);
  btnExecutar->setToolTip(QStringLiteral("Executar consulta"));
  // The casts give the list one element type, which the loop needs to deduce it from labels, edits
  // and a button. The order of the list is the order from left to right on the page.
  for (QWidget* w : {static_cast<QWidget*>(lblLoteInicial), static_cast<QWidget*>(edtLoteInicial),
                     static_cast<QWidget*>(lblLoteFinal), static_cast<QWidget*>(edtLoteFinal),
                     static_cast<QWidget*>(lblDataInicial), static_cast<QWidget*>(edtDataInicial),
                     static_cast<QWidget*>(lblDataFinal), static_cast<QWidget*>(edtDataFinal),
                     static_cast<QWidget*>(btnExecutar)})
    row->addWidget(w);
  row->addStretch();
  top->addWidget(box);

  // The day grid has credit before debit, while the user and group grids have debit first.
  // showResult() fills the cells by position, so a change of order here must be made there too.
  m_days = new QStandardItemModel(0, 4, this);
  m_days->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Crédito"),
                                     QStringLiteral("Débito"), QStringLiteral("Diferença")});
  m_users = new QStandardItemModel(0, 4, this);
  m_users->setHorizontalHeaderLabels({QStringLiteral("Usuário"), QStringLiteral("Débito"),
                                      QStringLiteral("Crédito"), QStringLiteral("Diferença")});
  m_groups = new QStandardItemModel(0, 4, this);
  m_groups->setHorizontalHeaderLabels({QStringLiteral("Grupo"), QStringLiteral("Débito"),
                                       QStringLiteral("Crédito"), QStringLiteral("Valor")});

  // One above the other: each grid shows its amounts in full, side by side
  // they would not fit the page.
  auto* grids = new QVBoxLayout;
  // Builds one titled grid and installs the page as its event filter, which is how Enter on a row
  // reaches eventFilter().
  const auto titled = [&](const QString& title, QStandardItemModel* model) {
    auto* g = new QGroupBox(title, this);
    auto* l = new QVBoxLayout(g);
    QTableView* view = grid(model, g);
    l->addWidget(view);
    grids->addWidget(g);
    view->installEventFilter(this);
    return view;
  };
  grdDia = titled(QStringLiteral("Diferença por dia"), m_days);
  grdUsuario = titled(QStringLiteral("Diferença por usuário"), m_users);
  grdGrupo = titled(QStringLiteral("Diferença por Grupo"), m_groups);
  top->addLayout(grids, 1);
  // The day column takes the spare room too, never less than a date.
  fitColumns(grdDia, {0}, widestDate());
  // The minimum belongs to the whole header, so the amount columns of this grid cannot get
  // narrower than a date either. The width is read before Stretch is set, because a stretched
  // column takes its width from the view.
  grdDia->horizontalHeader()->setMinimumSectionSize(grdDia->columnWidth(0));
  grdDia->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  fitAmounts();

  connect(btnExecutar, &QPushButton::clicked, this, &DiferencaPage::RunDifferences);
  connect(grdDia, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { dayActivated(i.row()); });
  connect(grdUsuario, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { userActivated(i.row()); });
  connect(grdGrupo, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { groupActivated(i.row()); });
  edtDataFinal->installEventFilter(this);
}

// Enter is consumed once it has been acted on, so the grid or date edit does not handle it as
// well; other keys return false and go on to the control. A grid without a current row gives row
// -1, which the activation methods reject.
bool DiferencaPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if (watched == edtDataFinal)
    RunDifferences();
  else if (watched == grdDia)
    dayActivated(grdDia->currentIndex().row());
  else if (watched == grdUsuario)
    userActivated(grdUsuario->currentIndex().row());
  else if (watched == grdGrupo)
    groupActivated(grdGrupo->currentIndex().row());
  else
    return false;
  return true;
}

// Hidden batch edits keep their text; request() looks at the same UseBatches switch and sends 0
// for both ends instead.
void DiferencaPage::pageShown() {
  for (QWidget* w : {static_cast<QWidget*>(lblLoteInicial), static_cast<QWidget*>(edtLoteInicial),
                     static_cast<QWidget*>(lblLoteFinal), static_cast<QWidget*>(edtLoteFinal)})
    w->setVisible(m_ctx.UseBatches);
}

void DiferencaPage::setDates(const QDate& from, const QDate& to) {
  edtDataInicial->setDate(from);
  edtDataFinal->setDate(to);
}

// Text that is empty or not a whole number becomes batch 0: " 12 " gives 12, "abc" gives 0.
DifferenceRequest DiferencaPage::request() const {
  DifferenceRequest r;
  r.batchFrom = m_ctx.UseBatches ? edtLoteInicial->text().trimmed().toInt() : 0;
  r.batchTo = m_ctx.UseBatches ? edtLoteFinal->text().trimmed().toInt() : 0;
  r.from = edtDataInicial->date();
  r.to = edtDataFinal->date();
  return r;
}

// A refusal may ask for the focus to go to the initial batch. Without a result the grids and
// m_result stay as the last successful run left them, still matching each other.
void DiferencaPage::RunDifferences() {
  std::optional<DifferenceRefusal> refusal;
  const std::optional<DifferenceResult> result = m_finder.run(request(), m_ctx, &refusal);
  if (refusal && refusal->focusInitialBatch) edtLoteInicial->setFocus();
  if (result) showResult(*result);
}

// m_result is replaced together with the rows, because row n of a grid is looked up as element n
// of its list. Sorting a grid or skipping an element here would make a double-click open the wrong
// entries. setRowCount(0) drops the rows but keeps the column titles.
void DiferencaPage::showResult(const DifferenceResult& result) {
  m_result = result;
  m_days->setRowCount(0);
  for (const DayDifference& d : result.days)
    m_days->appendRow({new QStandardItem(d.day.toString(QStringLiteral("dd/MM/yyyy"))),
                       rightAligned(moneyText(d.credit)), rightAligned(moneyText(d.debit)),
                       rightAligned(moneyText(d.difference))});
  m_users->setRowCount(0);
  for (const UserDifference& u : result.users)
    m_users->appendRow({new QStandardItem(u.name), rightAligned(moneyText(u.debit)),
                        rightAligned(moneyText(u.credit)), rightAligned(moneyText(u.difference))});
  m_groups->setRowCount(0);
  // Entries taken out of their group come back as one row without a number.
  for (const GroupDifference& g : result.groups)
    m_groups->appendRow({rightAligned(g.group > 0 ? QString::number(g.group) : QString()),
                         rightAligned(moneyText(g.debit)), rightAligned(moneyText(g.credit)),
                         rightAligned(moneyText(g.difference))});
  fitAmounts();
}

// Column 0 is left out because it stretches over the room that the amounts leave.
void DiferencaPage::fitAmounts() {
  for (QTableView* grid : {grdDia, grdUsuario, grdGrupo})
    fitColumns(grid, {1, 2, 3}, widestAmount());
}

// The day is copied out of m_result before the signal, so slots that run in between cannot change
// it. An invalid day opens nothing.
void DiferencaPage::dayActivated(int row) {
  if (!m_search || row < 0 || row >= static_cast<int>(m_result.days.size())) return;
  const QDate day = m_result.days[static_cast<size_t>(row)].day;
  if (!day.isValid()) return;
  emit searchPageRequested();
  m_search->searchDay(day);
}

// Rows without a positive user number cannot be searched and are ignored. The range comes from
// request(), thus from what the edits hold at this moment, and travels inside the call, so the
// search page's own period is switched off.
void DiferencaPage::userActivated(int row) {
  if (!m_search || row < 0 || row >= static_cast<int>(m_result.users.size())) return;
  const int user = m_result.users[static_cast<size_t>(row)].user;
  if (user <= 0) return;
  const DifferenceRequest r = request();
  emit searchPageRequested();
  m_search->setField(SearchField::Account);
  m_search->setPeriodChecked(false);
  m_search->showCall(UserEntriesCall(user, r.from, r.to, r.batchFrom, r.batchTo, m_ctx),
                     DifferenceFinder::failureText());
  // Asked for last, so the rebuild is left for a later pageShown() and not used up by one that the
  // signal above sets off.
  m_search->requestFieldListRebuild();
}

// Works as userActivated() does, with the group number as the key. The row shown without a number
// has a group of 0 or less and stops at the check below.
void DiferencaPage::groupActivated(int row) {
  if (!m_search || row < 0 || row >= static_cast<int>(m_result.groups.size())) return;
  const int group = m_result.groups[static_cast<size_t>(row)].group;
  if (group <= 0) return;
  const DifferenceRequest r = request();
  emit searchPageRequested();
  m_search->setField(SearchField::Account);
  m_search->setPeriodChecked(false);
  m_search->showCall(GroupEntriesCall(group, r.from, r.to, r.batchFrom, r.batchTo, m_ctx),
                     DifferenceFinder::failureText());
  m_search->requestFieldListRebuild();
}

// The dates are set before the dialog opens, so they stay on the working year even when it is
// cancelled: for 2024, 01/01/2024 to 31/12/2024.
void DiferencaPage::ConsultarDiferenca(int currentBatch) {
  const QDate first(m_ctx.WorkingYear, 1, 1);
  const QDate last(m_ctx.WorkingYear, 12, 31);
  setDates(first, last);
  TsysDlgViewDiferenca dialog(m_modules, this);
  if (!dialog.execute(currentBatch, currentBatch, first, last)) return;
  // The dialog has closed but the object still lives, so its grid and its list of days can be
  // read. The row number indexes the list directly, and -1 means that no row was current.
  const int row = dialog.grdDiferenca->currentRow();
  const std::vector<PeriodDifferenceDay>& days = dialog.difference().days;
  if (row < 0 || row >= static_cast<int>(days.size()) || !m_search) return;
  const QDate day = days[static_cast<size_t>(row)].date;
  emit searchPageRequested();
  if (m_ctx.UseBatches) {
    // These two calls only set the controls; the rows come from showCall(), which covers the batch
    // over the whole year and not just the picked day.
    m_search->setDataDates(day, day);
    m_search->setField(SearchField::Date);
    m_search->showCall(BatchEntriesCall(currentBatch, first, last, m_ctx), DifferenceFinder::failureText());
  } else {
    m_search->searchDay(day);
  }
}

} // namespace ld::journal
