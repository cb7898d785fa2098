/*
 * Collects an account range, dates, branches and cost centres, has m_logic compute the trial
 * balance and shows it in a table. Account codes and their combo boxes are kept in step both ways:
 * leaving a code field selects the account in the list, and choosing from the list writes the
 * code. The last result is kept beside the table model, row for row, so that activating a row can
 * find its account and emit ledgerRequested with the current dates and ranges. pageShown should
 * run before use, since it fills the lists and enables the fields the context allows.
 */
#include "journal/ui/BalancetePage.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/EntryTotals.h"
#include "journal/WorkbenchContext.h"
#include "journal/ui/CodeEditFilter.h"
#include "journal/ui/PageWidgets.h"
#include "masterdata/AccountCodes.h"
#include "ui_BalancetePage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>

namespace ld::journal {

namespace {

// The order must match both the header labels in build() and the cell list in showResult(), which
// are positional. BalColumnCount stays last because it gives the model its width.
enum BalanceteColumn {
  BalColCodigo,
  BalColConta,
  BalColGrau,
  BalColSinal,
  BalColAnterior,
  BalColDebito,
  BalColCredito,
  BalColAtual,
  BalColumnCount
};

} // namespace

BalancetePage::BalancetePage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
                             QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::BalancetePage>()), m_modules(modules), m_ctx(ctx),
      m_presenter(presenter), m_logic(modules, presenter) {
  // The widgets must exist before setDates touches them. The range becomes one month from the
  // period start: 2024-02-01 goes to 2024-03-01, less one day, giving 2024-02-29. An invalid start
  // leaves the dates from the form.
  build();
  const QDate start = m_modules.control().GetPeriodStart();
  if (start.isValid()) setDates(start, start.addMonths(1).addDays(-1));
}

BalancetePage::~BalancetePage() = default;

QColor BalancetePage::analyticColour() {
  return {61, 115, 167};
}

void BalancetePage::build() {
  m_ui->setupUi(this);
  edtContaInicial = m_ui->edtContaInicial;
  cboContaInicial = m_ui->cboContaInicial;
  edtContaFinal = m_ui->edtContaFinal;
  cboContaFinal = m_ui->cboContaFinal;
  edtDataInicial = m_ui->edtDataInicial;
  edtDataFinal = m_ui->edtDataFinal;
  edtFilialInicial = m_ui->edtFilialInicial;
  edtFilialFinal = m_ui->edtFilialFinal;
  edtCustoInicial = m_ui->edtCustoInicial;
  edtCustoFinal = m_ui->edtCustoFinal;
  btnExecutar = m_ui->btnExecutar;
  grdBalancete = m_ui->grdBalancete;
  for (QLineEdit* e :
       {edtContaInicial, edtContaFinal, edtFilialInicial, edtFilialFinal, edtCustoInicial, edtCustoFinal})
    CodeEditFilter::install(e);

  // The page is the model's parent and deletes it; the view only refers to it.
  m_rows = new QStandardItemModel(0, BalColumnCount, this);
  m_rows->setHorizontalHeaderLabels({QStringLiteral("Cód"), QStringLiteral("Conta"), QStringLiteral("Grau"),
                                     QStringLiteral("Sinal"), QStringLiteral("Saldo Anterior"),
                                     QStringLiteral("Débito"), QStringLiteral("Crédito"),
                                     QStringLiteral("Saldo Atual")});
  grdBalancete->setModel(m_rows);
  grdBalancete->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grdBalancete->horizontalHeader()->setSectionResizeMode(BalColConta, QHeaderView::Stretch);
  // Wide enough for a code with its check digit.
  grdBalancete->horizontalHeader()->setSectionResizeMode(BalColCodigo, QHeaderView::Fixed);
  grdBalancete->setColumnWidth(BalColCodigo,
                               fontMetrics().horizontalAdvance(QStringLiteral("00000000-0")) + 16);

  connect(btnExecutar, &QPushButton::clicked, this, &BalancetePage::RunTrialBalance);
  // activated fires on a user's choice but not on setCurrentIndex, so selecting an account from
  // code does not write back into the code field.
  connect(cboContaInicial, &QComboBox::activated, this,
          [this](int index) { accountChosen(edtContaInicial, cboContaInicial, index); });
  connect(cboContaFinal, &QComboBox::activated, this,
          [this](int index) { accountChosen(edtContaFinal, cboContaFinal, index); });
  connect(grdBalancete, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { rowActivated(i.row()); });
  for (QWidget* w : {static_cast<QWidget*>(edtContaInicial), static_cast<QWidget*>(edtContaFinal),
                     static_cast<QWidget*>(cboContaFinal), static_cast<QWidget*>(edtDataFinal),
                     static_cast<QWidget*>(edtCustoFinal), static_cast<QWidget*>(grdBalancete)})
    w->installEventFilter(this);
}

// Losing focus resolves a typed code but is not consumed, as the field needs that event too. Enter
// is consumed once handled: in an account field it moves on, which itself triggers the focus-out
// lookup; in the fields that end a range it runs the balance; in the table it opens the row's
// ledger.
bool BalancetePage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == edtContaInicial) codeLeft(edtContaInicial, cboContaInicial);
    if (watched == edtContaFinal) codeLeft(edtContaFinal, cboContaFinal);
  }
  if (!isEnter(event)) return QWidget::eventFilter(watched, event);
  if (watched == edtContaInicial || watched == edtContaFinal)
    focusNextChild();
  else if (watched == cboContaFinal || watched == edtDataFinal || watched == edtCustoFinal)
    RunTrialBalance();
  else if (watched == grdBalancete)
    rowActivated(grdBalancete->currentIndex().row());
  else
    return false;
  return true;
}

void BalancetePage::pageShown() {
  edtFilialInicial->setEnabled(m_ctx.UseBranches);
  edtFilialFinal->setEnabled(m_ctx.UseBranches);
  edtCustoInicial->setEnabled(m_ctx.UseCostCentres);
  edtCustoFinal->setEnabled(m_ctx.UseCostCentres);
  // The enabled states above follow the context on each call, but filled lists mean the page has
  // been set up already, so the user's range is kept.
  if (cboContaInicial->count() > 0) return;
  // The range opens on the whole chart.
  try {
    LedgerAccount first;
    LedgerAccount last;
    fillLists(m_logic.Accounts(m_ctx, &first, &last));
    for (const auto& [edit, list, account] : {std::tuple{edtContaInicial, cboContaInicial, first},
                                              std::tuple{edtContaFinal, cboContaFinal, last}}) {
      // An id of zero or less means that no account was found for this end of the range, and its
      // field stays as it is.
      if (account.id <= 0) continue;
      edit->setText(masterdata::ReducedCodeText(account.id, m_ctx.CheckDigitEntry));
      selectAccount(list, account.id);
    }
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
}

void BalancetePage::reloadAccounts() {
  try {
    // Only the lists are renewed; the typed codes stay, unlike in pageShown, which also sets the
    // range.
    fillLists(m_logic.Accounts(m_ctx));
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
}

void BalancetePage::fillLists(const std::vector<LedgerAccount>& accounts) {
  for (QComboBox* list : {cboContaInicial, cboContaFinal}) {
    // The chosen account is read before clear() loses it and is looked up again by id, since its
    // position may have moved. If it is gone, findData gives -1 and the list shows no selection.
    const int current = list->currentData().toInt();
    const QSignalBlocker block(list);
    list->clear();
    for (const LedgerAccount& a : accounts)
      list->addItem(a.name, a.id);
    list->setCurrentIndex(list->findData(current));
  }
}

void BalancetePage::setDates(const QDate& from, const QDate& to) {
  edtDataInicial->setDate(from);
  edtDataFinal->setDate(to);
}

TrialBalanceRequest BalancetePage::request() const {
  // The initialisers are positional: codes as typed, then dates, then the ranges as first and last
  // branch, first and last cost centre.
  return {edtContaInicial->text(),
          edtContaFinal->text(),
          edtDataInicial->date(),
          edtDataFinal->date(),
          {numberOf(edtFilialInicial), numberOf(edtFilialFinal), numberOf(edtCustoInicial),
           numberOf(edtCustoFinal)}};
}

void BalancetePage::RunTrialBalance() {
  // The names and the result are tested separately: an end that was resolved is selected in its
  // list even if no result follows. Without a result the table keeps its previous rows.
  const TrialBalanceOutcome outcome = m_logic.RunTrialBalance(request(), m_ctx);
  if (outcome.firstName)
    selectAccount(cboContaInicial, LedgerPage::ReducedCode(edtContaInicial->text(), m_ctx.CheckDigitEntry));
  if (outcome.lastName)
    selectAccount(cboContaFinal, LedgerPage::ReducedCode(edtContaFinal->text(), m_ctx.CheckDigitEntry));
  if (outcome.result) showResult(*outcome.result);
}

void BalancetePage::showResult(const TrialBalanceResult& result) {
  // Stored together with the new rows because rowActivated uses the table row as an index into
  // these lines. setRowCount(0) removes the old items but keeps the headers.
  m_result = result;
  m_rows->setRowCount(0);
  const QColor windowText = palette().color(QPalette::WindowText);
  for (const TrialBalanceLine& line : result.lines) {
    QList<QStandardItem*> cells{cell(TrialBalanceCodeText(line.account, m_ctx.CheckDigitEntry), true),
                                cell(line.name),
                                cell(QString::number(line.grade), true),
                                cell(line.sign),
                                cell(FormatTotal(line.previous), true),
                                cell(FormatTotal(line.debit), true),
                                cell(FormatTotal(line.credit), true),
                                cell(FormatTotal(line.current), true)};
    // Lines at the last grade, the ones rowActivated can open, stand out in colour; those of other
    // grades use the palette's text colour.
    const QColor colour = line.grade == m_ctx.LastGrau ? analyticColour() : windowText;
    for (QStandardItem* c : cells)
      c->setForeground(colour);
    m_rows->appendRow(cells);
  }
}

void BalancetePage::rowActivated(int row) {
  // The row is -1 when Enter is pressed with no current cell, and with 12 lines the highest valid
  // row is 11.
  if (row < 0 || row >= static_cast<int>(m_result.lines.size())) return;
  const TrialBalanceLine& line = m_result.lines[static_cast<size_t>(row)];
  // Only a last-grade line with a real account number leads to a ledger; other lines are ignored
  // silently.
  if (line.grade != m_ctx.LastGrau || line.account <= 0) return;
  emit ledgerRequested(line.account, edtDataInicial->date(), edtDataFinal->date(), request().ranges);
}

void BalancetePage::accountChosen(QLineEdit* code, QComboBox* list, int index) {
  const int account = list->itemData(index).toInt();
  if (account <= 0) return;
  // A code that already names this account with a valid check digit is left as the user typed it;
  // otherwise it is rewritten in the standard form.
  if (LedgerPage::ReducedCode(code->text(), m_ctx.CheckDigitEntry) == account &&
      LedgerPage::CheckDigitOk(code->text(), m_ctx.CheckDigitEntry))
    return;
  code->setText(masterdata::ReducedCodeText(account, m_ctx.CheckDigitEntry));
}

void BalancetePage::codeLeft(QLineEdit* code, QComboBox* list) {
  // The list follows only when the code yields an account name; otherwise it keeps its earlier
  // selection.
  if (m_logic.AccountName(code->text(), m_ctx))
    selectAccount(list, LedgerPage::ReducedCode(code->text(), m_ctx.CheckDigitEntry));
}

void BalancetePage::selectAccount(QComboBox* list, int account) {
  const int index = list->findData(account);
  // An account not in the list leaves the selection alone, where passing -1 on to setCurrentIndex
  // would clear it.
  if (index < 0) return;
  const QSignalBlocker block(list);
  list->setCurrentIndex(index);
}

} // namespace ld::journal
