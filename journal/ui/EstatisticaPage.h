#pragma once

#include "journal/EntryStatistics.h"
#include "journal/WorkbenchContext.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace Ui {
class EstatisticaPage;
} // namespace Ui

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::report::ui {
class ChartView;
} // namespace ld::report::ui

namespace ld::journal {

class TsysDlgRepGraficoEst;

// The workbench's statistics page ("Estatistica"): entries per period of a
// year, an account's movement per period, or entries per user between two
// dates, drawn as bars or a pie; "&Imprimir" prints the chart shown under
// the company header.
class EstatisticaPage : public QWidget {
  Q_OBJECT

public:
  EstatisticaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, MessagePresenter& presenter,
                  QWidget* parent = nullptr);
  ~EstatisticaPage() override;

  StatisticsMode mode() const { return m_mode; }
  StatisticsChart chartType() const;
  // A mode button's click: closes the period charts' data, enables the
  // account lookup in account mode, shows year and period or the two
  // dates, and the chart page of the mode and the chart list.
  void modeClicked(StatisticsMode mode);
  // "&Gerar".
  void Generate();
  // "&Imprimir": the chart shown, in a new print dialog (returned; nullptr
  // when it could not be made).
  TsysDlgRepGraficoEst* Print();
  // The chart page shown (0 "Barra", 1 "Pizza", 2 "BarraU", 3 "PizzaU").
  int chartPage() const;
  report::ui::ChartView* chart(int page) const;
  StatisticsRequest request() const;
  // Chooses an account in the lookup (0: none).
  void setAccount(int account);

  QToolButton* btnEstatisticaLanca = nullptr;
  QToolButton* btnEstatisticaConta = nullptr;
  QToolButton* btnEstatisticaUsuario = nullptr;
  QLabel* lblAno = nullptr;
  QLabel* lblTipo = nullptr;
  QLabel* lblConta = nullptr;
  QComboBox* cboAnoEstatistica = nullptr;
  QComboBox* cboTipo = nullptr;
  QListWidget* lstTipoGrafico = nullptr;
  QComboBox* cboEstatisticaConta = nullptr;
  QDateEdit* datEstatisticaInicial = nullptr;
  QDateEdit* datEstatisticaFinal = nullptr;
  QPushButton* btnGerar = nullptr;
  QPushButton* btnImprimir = nullptr;
  QStackedWidget* ntbGrafico = nullptr;

private:
  void build();
  void showChartPage();
  void loadAccounts();
  int lastGrau() const;

  std::unique_ptr<Ui::EstatisticaPage> m_ui;
  fw::TsysDataModules& m_modules;
  WorkbenchContext& m_ctx;
  MessagePresenter& m_presenter;
  EntryStatistics m_statistics;
  StatisticsMode m_mode = StatisticsMode::Entries;
  QButtonGroup* m_modeGroup = nullptr;
  report::ui::ChartView* m_charts[4] = {};
  bool m_accountsLoaded = false;
};

} // namespace ld::journal
