#pragma once

#include "journal/DifferenceFinder.h"
#include "journal/EntrySearch.h"
#include "journal/WorkbenchContext.h"

#include <QDate>
#include <QWidget>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QStandardItemModel;

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

class ConsultaPage;

// The workbench's difference page ("Diferenca"): for a date range (and a
// batch range with batches) the days whose debits and credits differ, each
// user's totals and the groups that do not balance. Double-click or Enter
// on a day, user or group asks the window to show those entries on the
// search page given by setSearchPage(); searchPageRequested() then asks the
// window to show that page.
class DiferencaPage : public QWidget {
  Q_OBJECT

public:
  DiferencaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, QWidget* parent = nullptr);
  DiferencaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
                QWidget* parent = nullptr);
  ~DiferencaPage() override;

  // The page is shown: the batch edits only with batches.
  void pageShown();
  // The run button (and Enter in "Data Final").
  void RunDifferences();
  DifferenceRequest request() const;
  void setDates(const QDate& from, const QDate& to);
  // The search page that double-clicks and "Consultar Diferença" fill.
  void setSearchPage(ConsultaPage* page) { m_search = page; }

  // "Consultar Diferença" of the entry page for the current batch: the
  // page's dates become the working year, the "Diferença por Período"
  // dialog lists the day differences and, when a day is picked, the search
  // page shows it: the day in its "Data" dates, and with batches the
  // batch's entries of the year, without batches that day's entries.
  void ConsultarDiferenca(int currentBatch);

  // Double-click or Enter on a row of each grid.
  void dayActivated(int row);
  void userActivated(int row);
  void groupActivated(int row);

  QLineEdit* edtLoteInicial = nullptr;
  QLineEdit* edtLoteFinal = nullptr;
  QLabel* lblLoteInicial = nullptr;
  QLabel* lblLoteFinal = nullptr;
  QDateEdit* edtDataInicial = nullptr;
  QDateEdit* edtDataFinal = nullptr;
  QPushButton* btnExecutar = nullptr;
  QTableView* grdDia = nullptr;
  QTableView* grdUsuario = nullptr;
  QTableView* grdGrupo = nullptr;

signals:
  // The search page was given rows to show (or a search to run): the window
  // shows it.
  void searchPageRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void showResult(const DifferenceResult& result);
  // The amount columns show any amount in full.
  void fitAmounts();

  fw::TsysDataModules& m_modules;
  WorkbenchContext& m_ctx;
  MessagePresenter& m_presenter;
  ConsultaPage* m_search = nullptr;
  DifferenceFinder m_finder;
  DifferenceResult m_result;
  QStandardItemModel* m_days = nullptr;
  QStandardItemModel* m_users = nullptr;
  QStandardItemModel* m_groups = nullptr;
};

} // namespace ld::journal
