#pragma once

#include "journal/LedgerPage.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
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
class BalancetePage;
} // namespace Ui

namespace ld::journal {

struct WorkbenchContext;

// The workbench's trial-balance page ("Balancete") over a range of
// accounts, a date range and a branch or cost-centre range. Double-click or
// Enter on an analytic account's row asks the window for its ledger with
// the same dates and ranges (ledgerRequested).
class BalancetePage : public QWidget {
  Q_OBJECT

public:
  BalancetePage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
                QWidget* parent = nullptr);
  ~BalancetePage() override;

  // The page is shown: the range edits follow the switches; the first time
  // the account lists are read and the range spans the whole chart.
  void pageShown();
  void setDates(const QDate& from, const QDate& to);
  // Re-reads the account lists ("Atualizar").
  void reloadAccounts();
  // The run button.
  void RunTrialBalance();
  TrialBalanceRequest request() const;
  // Double-click or Enter on a row.
  void rowActivated(int row);
  const TrialBalanceResult& result() const { return m_result; }

  // The colour of the analytic accounts' rows.
  static QColor analyticColour();

  QLineEdit* edtContaInicial = nullptr;
  QComboBox* cboContaInicial = nullptr;
  QLineEdit* edtContaFinal = nullptr;
  QComboBox* cboContaFinal = nullptr;
  QDateEdit* edtDataInicial = nullptr;
  QDateEdit* edtDataFinal = nullptr;
  QLineEdit* edtFilialInicial = nullptr;
  QLineEdit* edtFilialFinal = nullptr;
  QLineEdit* edtCustoInicial = nullptr;
  QLineEdit* edtCustoFinal = nullptr;
  QPushButton* btnExecutar = nullptr;
  QTableView* grdBalancete = nullptr;

signals:
  void ledgerRequested(int account, const QDate& from, const QDate& to,
                       const ld::journal::BalanceRanges& ranges);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void fillLists(const std::vector<LedgerAccount>& accounts);
  void showResult(const TrialBalanceResult& result);
  void accountChosen(QLineEdit* code, QComboBox* list, int index);
  void codeLeft(QLineEdit* code, QComboBox* list);
  void selectAccount(QComboBox* list, int account);

  std::unique_ptr<Ui::BalancetePage> m_ui;
  fw::TsysDataModules& m_modules;
  WorkbenchContext& m_ctx;
  MessagePresenter& m_presenter;
  LedgerPage m_logic;
  TrialBalanceResult m_result;
  QStandardItemModel* m_rows = nullptr;
};

} // namespace ld::journal
