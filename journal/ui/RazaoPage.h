#pragma once

#include "journal/LedgerPage.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace Ui {
class RazaoPage;
} // namespace Ui

namespace ld::journal {

struct WorkbenchContext;

// The workbench's ledger page ("Razao"): the entries of one analytic
// account in a date range (and a branch or cost-centre range) with the
// running balance and the period's totals. Double-click or Enter on an
// entry asks the window to load it (entryRequested).
class RazaoPage : public QWidget {
  Q_OBJECT

public:
  RazaoPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
            QWidget* parent = nullptr);
  ~RazaoPage() override;

  // The page is shown: the range edits follow the switches, the account
  // list is read the first time.
  void pageShown();
  void setDates(const QDate& from, const QDate& to);
  // Re-reads the list of analytic accounts ("Atualizar").
  void reloadAccounts();
  // The run button.
  void RunLedger(LedgerTrigger trigger = LedgerTrigger::RunButton);
  // Opens the ledger of an account for a trial balance's row: the code (as
  // the code edit takes it), the dates and the ranges, then runs it.
  void showAccount(int account, const QDate& from, const QDate& to, const BalanceRanges& ranges);
  LedgerRequest request() const;
  // Double-click or Enter on a row.
  void rowActivated(int row);
  const LedgerResult& result() const { return m_result; }

  QLineEdit* edtConta = nullptr;
  QComboBox* cboConta = nullptr;
  QLabel* lblContaPai = nullptr;
  QDateEdit* edtDataInicial = nullptr;
  QDateEdit* edtDataFinal = nullptr;
  QLineEdit* edtFilialInicial = nullptr;
  QLineEdit* edtFilialFinal = nullptr;
  QLineEdit* edtCustoInicial = nullptr;
  QLineEdit* edtCustoFinal = nullptr;
  QPushButton* btnExecutar = nullptr;
  QTableView* grdRazao = nullptr;
  QLabel* lblTotalDebito = nullptr;
  QLabel* lblTotalCredito = nullptr;
  QLabel* lblSaldoAnterior = nullptr;
  QLabel* lblSaldoAtual = nullptr;

signals:
  void entryRequested(int batch, int item);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void clearTotals();
  void showResult(const LedgerResult& result);
  // "Data", "Débito" and "Crédito" show any date and amount in full.
  void fitDatesAndAmounts();
  void accountChosen(int index);
  void codeLeft();
  void selectAccount(int account);

  std::unique_ptr<Ui::RazaoPage> m_ui;
  fw::TsysDataModules& m_modules;
  WorkbenchContext& m_ctx;
  MessagePresenter& m_presenter;
  LedgerPage m_logic;
  LedgerResult m_result;
  QStandardItemModel* m_rows = nullptr;
};

} // namespace ld::journal
