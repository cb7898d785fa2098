#include "journal/ui/RazaoPage.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ChoiceLists.h"
#include "journal/WorkbenchContext.h"
#include "journal/ui/CodeEditFilter.h"
#include "journal/ui/SearchResultModel.h"
#include "masterdata/AccountCodes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ld::journal {

namespace {

enum Column { ColLote, ColItem, ColHistorico, ColData, ColDebito, ColCredito, ColSaldo, ColumnCount };

QString moneyText(const Money& m) {
  return m.toString(2, QLatin1Char(','), QLatin1Char('.'));
}

QString moneyOrBlank(const db::Row& row, const QString& name) {
  const db::Value& v = row.value(name);
  return v.isNull() ? QString() : moneyText(v.toMoney());
}

QStandardItem* cell(const QString& text, bool right = false) {
  auto* item = new QStandardItem(text);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QLabel* totalLabel(QWidget* parent) {
  auto* l = new QLabel(QStringLiteral("0,00"), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(110);
  l->setFrameShape(QFrame::StyledPanel);
  return l;
}

QDateEdit* dateEdit(QWidget* parent) {
  auto* e = new QDateEdit(parent);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return e;
}

QLineEdit* numberEdit(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setMaximumWidth(70);
  e->setAlignment(Qt::AlignRight);
  CodeEditFilter::install(e);
  return e;
}

int numberOf(const QLineEdit* e) {
  return e->isEnabled() ? e->text().trimmed().toInt() : 0;
}

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

RazaoPage::RazaoPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
                     QWidget* parent)
    : QWidget(parent), m_modules(modules), m_ctx(ctx), m_presenter(presenter), m_logic(modules, presenter) {
  build();
  const QDate start = m_modules.control().GetPeriodStart();
  if (start.isValid()) setDates(start, start.addMonths(1).addDays(-1));
}

RazaoPage::~RazaoPage() = default;

void RazaoPage::build() {
  auto* top = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Livro Razão"), this);
  auto* g = new QGridLayout(box);
  edtConta = new QLineEdit(box);
  edtConta->setMaximumWidth(110);
  edtConta->setAlignment(Qt::AlignRight);
  CodeEditFilter::install(edtConta);
  cboConta = new QComboBox(box);
  cboConta->setMinimumWidth(320);
  lblContaPai = new QLabel(box);
  lblContaPai->setObjectName(QStringLiteral("lblContaPai"));
  edtDataInicial = dateEdit(box);
  edtDataFinal = dateEdit(box);
  edtFilialInicial = numberEdit(box);
  edtFilialFinal = numberEdit(box);
  edtCustoInicial = numberEdit(box);
  edtCustoFinal = numberEdit(box);
  btnExecutar = new QPushButton(QStringLiteral("Executar"), box);
  btnExecutar->setToolTip(QStringLiteral("Executar consulta"));

  const auto label = [box](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, box);
    l->setBuddy(buddy);
    return l;
  };
  g->addWidget(label(QStringLiteral("Conta"), edtConta), 0, 0);
  g->addWidget(edtConta, 1, 0);
  g->addWidget(label(QStringLiteral("Nome da Conta"), cboConta), 0, 1, 1, 4);
  g->addWidget(cboConta, 1, 1, 1, 4);
  g->addWidget(lblContaPai, 2, 1, 1, 4);
  g->addWidget(label(QStringLiteral("Data Inical"), edtDataInicial), 0, 5);
  g->addWidget(edtDataInicial, 1, 5);
  g->addWidget(label(QStringLiteral("Data Final"), edtDataFinal), 0, 6);
  g->addWidget(edtDataFinal, 1, 6);
  g->addWidget(label(QStringLiteral("Filial Inicial"), edtFilialInicial), 3, 0);
  g->addWidget(edtFilialInicial, 4, 0);
  g->addWidget(label(QStringLiteral("Filial Final"), edtFilialFinal), 3, 1);
  g->addWidget(edtFilialFinal, 4, 1);
  g->addWidget(label(QStringLiteral("Custo Inicial"), edtCustoInicial), 3, 2);
  g->addWidget(edtCustoInicial, 4, 2);
  g->addWidget(label(QStringLiteral("Custo Final"), edtCustoFinal), 3, 3);
  g->addWidget(edtCustoFinal, 4, 3);
  g->addWidget(btnExecutar, 4, 6);
  g->setColumnStretch(4, 1);
  top->addWidget(box);

  m_rows = new QStandardItemModel(0, ColumnCount, this);
  m_rows->setHorizontalHeaderLabels(
      {QStringLiteral("Lote"), QStringLiteral("Item"), QStringLiteral("Histórico"), QStringLiteral("Data"),
       QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Saldo Atual")});
  grdRazao = new QTableView(this);
  grdRazao->setObjectName(QStringLiteral("grdRazao"));
  grdRazao->setModel(m_rows);
  grdRazao->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRazao->setSelectionMode(QAbstractItemView::SingleSelection);
  grdRazao->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRazao->verticalHeader()->hide();
  grdRazao->verticalHeader()->setDefaultSectionSize(20);
  grdRazao->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grdRazao->horizontalHeader()->setSectionResizeMode(ColHistorico, QHeaderView::Stretch);
  top->addWidget(grdRazao, 1);

  auto* totals = new QHBoxLayout;
  lblTotalDebito = totalLabel(this);
  lblTotalCredito = totalLabel(this);
  lblSaldoAnterior = totalLabel(this);
  lblSaldoAtual = totalLabel(this);
  lblTotalDebito->setObjectName(QStringLiteral("lblTotalDebito"));
  lblTotalCredito->setObjectName(QStringLiteral("lblTotalCredito"));
  lblSaldoAnterior->setObjectName(QStringLiteral("lblSaldoAnterior"));
  lblSaldoAtual->setObjectName(QStringLiteral("lblSaldoAtual"));
  totals->addStretch(1);
  for (const auto& [caption, value] : {std::pair{QStringLiteral("Total Débito"), lblTotalDebito},
                                       std::pair{QStringLiteral("Total Crédito"), lblTotalCredito},
                                       std::pair{QStringLiteral("Saldo Anterior"), lblSaldoAnterior},
                                       std::pair{QStringLiteral("Saldo Atual"), lblSaldoAtual}}) {
    totals->addWidget(new QLabel(caption, this));
    totals->addWidget(value);
  }
  top->addLayout(totals);

  setTabOrder(edtConta, cboConta);
  setTabOrder(cboConta, edtDataInicial);
  setTabOrder(edtDataInicial, edtDataFinal);
  setTabOrder(edtDataFinal, edtFilialInicial);
  setTabOrder(edtFilialInicial, edtFilialFinal);
  setTabOrder(edtFilialFinal, edtCustoInicial);
  setTabOrder(edtCustoInicial, edtCustoFinal);
  setTabOrder(edtCustoFinal, btnExecutar);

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
  return true;
}

void RazaoPage::pageShown() {
  edtFilialInicial->setEnabled(m_ctx.UseBranches);
  edtFilialFinal->setEnabled(m_ctx.UseBranches);
  edtCustoInicial->setEnabled(m_ctx.UseCostCentres);
  edtCustoFinal->setEnabled(m_ctx.UseCostCentres);
  grdRazao->setColumnHidden(ColLote, !m_ctx.UseBatches);
  if (cboConta->count() == 0) reloadAccounts();
}

void RazaoPage::reloadAccounts() {
  try {
    const std::vector<IdName> accounts =
        readLastGradeAccounts(m_modules.VantorServer(), m_ctx.Company, m_ctx.LastGrau);
    const int current = cboConta->currentData().toInt();
    const QSignalBlocker block(cboConta);
    cboConta->clear();
    for (const IdName& a : accounts)
      cboConta->addItem(a.name, a.id);
    cboConta->setCurrentIndex(cboConta->findData(current));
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

void RazaoPage::clearTotals() {
  for (QLabel* l : {lblTotalDebito, lblTotalCredito, lblSaldoAnterior, lblSaldoAtual})
    l->setText(QStringLiteral("0,00"));
  lblContaPai->clear();
}

void RazaoPage::RunLedger(LedgerTrigger trigger) {
  const LedgerOutcome outcome = m_logic.RunLedger(request(), m_ctx, trigger);
  if (outcome.cleared) clearTotals();
  if (outcome.result) showResult(*outcome.result);
  if (outcome.result) selectAccount(outcome.result->account.id);
}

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
  m_result = result;
  lblTotalDebito->setText(moneyText(result.totalDebit));
  lblTotalCredito->setText(moneyText(result.totalCredit));
  lblSaldoAnterior->setText(moneyText(result.previousBalance));
  lblSaldoAtual->setText(moneyText(result.currentBalance));
  lblContaPai->setText(result.parentName);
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
    const QColor colour = LedgerRowInRed(result.account.name, row)
                              ? QColor(Qt::red)
                              : SearchResultModel::colourOf(SearchResultModel::rowColour(row), windowText);
    for (QStandardItem* c : cells)
      c->setForeground(colour);
    m_rows->appendRow(cells);
  }
}

void RazaoPage::rowActivated(int row) {
  if (row < 0 || row >= static_cast<int>(m_result.rows.size())) return;
  const db::Row& r = m_result.rows[static_cast<size_t>(row)];
  const db::Value& batch = r.value(QStringLiteral("ID_LANCAMENTO"));
  const db::Value& item = r.value(QStringLiteral("ID_ITEM"));
  if (batch.isNull() || item.isNull()) return;
  emit entryRequested(static_cast<int>(batch.toInt()), static_cast<int>(item.toInt()));
}

void RazaoPage::accountChosen(int index) {
  const int account = cboConta->itemData(index).toInt();
  if (account <= 0) return;
  if (LedgerPage::ReducedCode(edtConta->text(), m_ctx.CheckDigitEntry) == account &&
      LedgerPage::CheckDigitOk(edtConta->text(), m_ctx.CheckDigitEntry))
    return;
  edtConta->setText(masterdata::ReducedCodeText(account, m_ctx.CheckDigitEntry));
}

void RazaoPage::codeLeft() {
  if (m_logic.LedgerAccountName(edtConta->text(), m_ctx))
    selectAccount(LedgerPage::ReducedCode(edtConta->text(), m_ctx.CheckDigitEntry));
}

void RazaoPage::selectAccount(int account) {
  const int index = cboConta->findData(account);
  if (index >= 0) {
    const QSignalBlocker block(cboConta);
    cboConta->setCurrentIndex(index);
  }
}

} // namespace ld::journal
