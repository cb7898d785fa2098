/*
 * Shows the ledger of one account for a period, with optional branch and cost centre ranges.
 * request() reads the widgets, m_logic runs the query, and showResult() fills the totals and the
 * grid and keeps the result in m_result, from which rowActivated() later finds the entry to open.
 * The account can be given as a code or picked from the list; accountChosen() and selectAccount()
 * carry a change from one to the other. showAccount() fills the same widgets from outside and
 * takes the same path.
 */
#include "journal/ui/RazaoPage.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ChoiceLists.h"
#include "journal/EntryTotals.h"
#include "journal/WorkbenchContext.h"
#include "journal/ui/CodeEditFilter.h"
#include "journal/ui/PageWidgets.h"
#include "journal/ui/SearchResultModel.h"
#include "masterdata/AccountCodes.h"
#include "ui_RazaoPage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>

namespace ld::journal {

namespace {

// The order must match the header labels in build() and the cell list in showResult(), as both are
// filled by position.
enum LedgerColumn {
  RazaoColLote,
  RazaoColItem,
  RazaoColHistorico,
  RazaoColData,
  RazaoColDebito,
  RazaoColCredito,
  RazaoColSaldo,
  RazaoColumnCount
};

// A null amount gives an empty cell, which keeps it distinct from a stored zero.
QString moneyOrBlank(const db::Row& row, const QString& name) {
  const db::Value& v = row.value(name);
  return v.isNull() ? QString() : FormatTotal(v.toMoney());
}

} // namespace

RazaoPage::RazaoPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
                     QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::RazaoPage>()), m_modules(modules), m_ctx(ctx),
      m_presenter(presenter), m_logic(modules, presenter) {
  build();
  const QDate start = m_modules.control().GetPeriodStart();
  // Covers the whole month: a start of 2024-02-01 goes to 2024-03-01 and back one day to
  // 2024-02-29. With no valid period the date edits are left alone.
  if (start.isValid()) setDates(start, start.addMonths(1).addDays(-1));
}

RazaoPage::~RazaoPage() = default;

void RazaoPage::build() {
  m_ui->setupUi(this);
  edtConta = m_ui->edtConta;
  cboConta = m_ui->cboConta;
  lblContaPai = m_ui->lblContaPai;
  edtDataInicial = m_ui->edtDataInicial;
  edtDataFinal = m_ui->edtDataFinal;
  edtFilialInicial = m_ui->edtFilialInicial;
  edtFilialFinal = m_ui->edtFilialFinal;
  edtCustoInicial = m_ui->edtCustoInicial;
  edtCustoFinal = m_ui->edtCustoFinal;
  btnExecutar = m_ui->btnExecutar;
  grdRazao = m_ui->grdRazao;
  lblTotalDebito = m_ui->lblTotalDebito;
  lblTotalCredito = m_ui->lblTotalCredito;
  lblSaldoAnterior = m_ui->lblSaldoAnterior;
  lblSaldoAtual = m_ui->lblSaldoAtual;
  for (QLineEdit* e : {edtConta, edtFilialInicial, edtFilialFinal, edtCustoInicial, edtCustoFinal})
    CodeEditFilter::install(e);

  m_rows = new QStandardItemModel(0, RazaoColumnCount, this);
  m_rows->setHorizontalHeaderLabels(
      {QStringLiteral("Lote"), QStringLiteral("Item"), QStringLiteral("Histórico"), QStringLiteral("Data"),
       QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Saldo Atual")});
  // The model comes before the header settings, because a resize mode for a single column needs
  // that column to exist.
  grdRazao->setModel(m_rows);
  grdRazao->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grdRazao->horizontalHeader()->setSectionResizeMode(RazaoColHistorico, QHeaderView::Stretch);
  // Runs after the general ResizeToContents mode is set, since fitColumns() switches its columns
  // to Interactive and the general call would undo that.
  fitDatesAndAmounts();

  connect(btnExecutar, &QPushButton::clicked, this, [this] { RunLedger(); });
  connect(cboConta, &QComboBox::activated, this, &RazaoPage::accountChosen);
  connect(grdRazao, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { rowActivated(i.row()); });
  for (QWidget* w : {static_cast<QWidget*>(edtConta), static_cast<QWidget*>(cboConta),
                     static_cast<QWidget*>(edtDataFinal), static_cast<QWidget*>(edtFilialInicial),
                     static_cast<QWidget*>(edtFilialFinal), static_cast<QWidget*>(edtCustoInicial),
                     static_cast<QWidget*>(edtCustoFinal), static_cast<QWidget*>(grdRazao)})
    w->installEventFilter(this);
}

// Leaving the code edit syncs the account list, and the focus event still goes on to the widget.
// Enter in the code edit runs the ledger with its own trigger; in the list, the final date or the
// last cost centre it runs normally; in the other range edits it moves the focus on; in the grid
// it opens the current row.
bool RazaoPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtConta && event->type() == QEvent::FocusOut) codeLeft();
  if (!isEnter(event)) return QWidget::eventFilter(watched, event);
  if (watched == edtConta)
    RunLedger(LedgerTrigger::CodeEnter);
  else if (watched == cboConta || watched == edtDataFinal || watched == edtCustoFinal)
    RunLedger();
  else if (watched == edtFilialInicial || watched == edtFilialFinal || watched == edtCustoInicial)
    focusNextChild();
  else if (watched == grdRazao)
    rowActivated(grdRazao->currentIndex().row());
  else
    return false;
  // A handled Enter stops here and does not reach the widget.
  return true;
}

// Applies the company's settings each time the page is shown. A disabled range edit counts as 0 in
// request() even if it still holds text.
void RazaoPage::pageShown() {
  edtFilialInicial->setEnabled(m_ctx.UseBranches);
  edtFilialFinal->setEnabled(m_ctx.UseBranches);
  edtCustoInicial->setEnabled(m_ctx.UseCostCentres);
  edtCustoFinal->setEnabled(m_ctx.UseCostCentres);
  grdRazao->setColumnHidden(RazaoColLote, !m_ctx.UseBatches);
  // An empty list is loaded on showing, so a load that failed is tried again the next time.
  if (cboConta->count() == 0) reloadAccounts();
}

void RazaoPage::reloadAccounts() {
  try {
    // The accounts are read before fillAccountList() clears the list, so a failed read leaves the
    // old items in place.
    fillAccountList(cboConta, readLastGradeAccounts(m_modules.VantorServer(), m_ctx.Company, m_ctx.LastGrau),
                    false);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
}

void RazaoPage::setDates(const QDate& from, const QDate& to) {
  edtDataInicial->setDate(from);
  edtDataFinal->setDate(to);
}

LedgerRequest RazaoPage::request() const {
  return {edtConta->text(),
          edtDataInicial->date(),
          edtDataFinal->date(),
          {numberOf(edtFilialInicial), numberOf(edtFilialFinal), numberOf(edtCustoInicial),
           numberOf(edtCustoFinal)}};
}

// Resets the labels; the grid rows and m_result are not touched.
void RazaoPage::clearTotals() {
  for (QLabel* l : {lblTotalDebito, lblTotalCredito, lblSaldoAnterior, lblSaldoAtual})
    l->setText(QStringLiteral("0,00"));
  lblContaPai->clear();
}

void RazaoPage::RunLedger(LedgerTrigger trigger) {
  const LedgerOutcome outcome = m_logic.RunLedger(request(), m_ctx, trigger);
  // Clearing comes before showing, otherwise it would wipe the figures of a result delivered in
  // the same outcome.
  if (outcome.cleared) clearTotals();
  if (outcome.result) showResult(*outcome.result);
  if (outcome.result) selectAccount(outcome.result->account.id);
}

// Writes the arguments into the widgets and then runs as the button does, so the page displays
// exactly the choices that request() reads back. A range value of 0 becomes an empty edit, which
// numberOf() reads as 0 again.
void RazaoPage::showAccount(int account, const QDate& from, const QDate& to, const BalanceRanges& ranges) {
  edtConta->setText(masterdata::ReducedCodeText(account, m_ctx.CheckDigitEntry));
  setDates(from, to);
  const auto put = [](QLineEdit* e, int value) {
    e->setText(value != 0 ? QString::number(value) : QString());
  };
  put(edtFilialInicial, ranges.branchFrom);
  put(edtFilialFinal, ranges.branchTo);
  put(edtCustoInicial, ranges.costFrom);
  put(edtCustoFinal, ranges.costTo);
  RunLedger();
}

void RazaoPage::showResult(const LedgerResult& result) {
  // The copy is kept for rowActivated(): grid row n stands for m_result.rows[n], so rows must be
  // appended in this order and none skipped.
  m_result = result;
  lblTotalDebito->setText(FormatTotal(result.totalDebit));
  lblTotalCredito->setText(FormatTotal(result.totalCredit));
  lblSaldoAnterior->setText(FormatTotal(result.previousBalance));
  lblSaldoAtual->setText(FormatTotal(result.currentBalance));
  lblContaPai->setText(result.parentName);
  // setRowCount(0) removes the rows but keeps the header labels, which clear() would drop.
  m_rows->setRowCount(0);
  const QColor windowText = palette().color(QPalette::WindowText);
  for (const db::Row& row : result.rows) {
    const db::Value& batch = row.value(QStringLiteral("ID_LANCAMENTO"));
    const db::Value& item = row.value(QStringLiteral("ID_ITEM"));
    const QDate date = row.value(QStringLiteral("IT_DATA")).toDate();
    QList<QStandardItem*> cells{
        cell(batch.isNull() ? QString() : batch.toString(), true),
        cell(item.isNull() ? QString() : item.toString(), true),
        cell(row.value(QStringLiteral("IT_HISTORICO")).toString()),
        cell(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString()),
        cell(moneyOrBlank(row, QStringLiteral("IT_DEBITO")), true),
        cell(moneyOrBlank(row, QStringLiteral("IT_CREDITO")), true),
        cell(moneyOrBlank(row, QStringLiteral("IT_SALDO_ATUAL")), true)};
    // Red from LedgerRowInRed() takes precedence over the row's own colour.
    const QColor colour = LedgerRowInRed(result.account.name, row)
                              ? QColor(Qt::red)
                              : SearchResultModel::colourOf(SearchResultModel::rowColour(row), windowText);
    for (QStandardItem* c : cells)
      c->setForeground(colour);
    // The model takes ownership of the cells.
    m_rows->appendRow(cells);
  }
  // Fitted again because the widths also depend on the cells now shown.
  fitDatesAndAmounts();
}

// The balance column is not listed, so it keeps resizing to its contents.
void RazaoPage::fitDatesAndAmounts() {
  fitColumns(grdRazao, {RazaoColData}, widestDate());
  fitColumns(grdRazao, {RazaoColDebito, RazaoColCredito}, widestAmount());
}

void RazaoPage::rowActivated(int row) {
  // Row -1 arrives when Enter is pressed in a grid without a current cell.
  if (row < 0 || row >= static_cast<int>(m_result.rows.size())) return;
  const db::Row& r = m_result.rows[static_cast<size_t>(row)];
  const db::Value& batch = r.value(QStringLiteral("ID_LANCAMENTO"));
  const db::Value& item = r.value(QStringLiteral("ID_ITEM"));
  // A row lacking a batch or item number points to no entry, so nothing is emitted.
  if (batch.isNull() || item.isNull()) return;
  emit entryRequested(static_cast<int>(batch.toInt()), static_cast<int>(item.toInt()));
}

// Copies the chosen account into the code edit without running the ledger; Enter in the list or
// the button does that. Text that already stands for this account with a valid check digit is kept
// as typed.
void RazaoPage::accountChosen(int index) {
  const int account = cboConta->itemData(index).toInt();
  if (account <= 0) return;
  if (LedgerPage::ReducedCode(edtConta->text(), m_ctx.CheckDigitEntry) == account &&
      LedgerPage::CheckDigitOk(edtConta->text(), m_ctx.CheckDigitEntry))
    return;
  edtConta->setText(masterdata::ReducedCodeText(account, m_ctx.CheckDigitEntry));
}

// Moves the list to the typed account if the lookup finds it; otherwise the list keeps its
// selection.
void RazaoPage::codeLeft() {
  if (m_logic.LedgerAccountName(edtConta->text(), m_ctx))
    selectAccount(LedgerPage::ReducedCode(edtConta->text(), m_ctx.CheckDigitEntry));
}

// An account that is not in the list leaves the current choice unchanged. Signals are blocked so
// that this sync is not taken for a new choice.
void RazaoPage::selectAccount(int account) {
  const int index = cboConta->findData(account);
  if (index >= 0) {
    const QSignalBlocker block(cboConta);
    cboConta->setCurrentIndex(index);
  }
}

} // namespace ld::journal
