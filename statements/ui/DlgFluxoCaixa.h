#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "platform/report/Chart.h"
#include "statements/StatementChartBuilder.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableView;

namespace Ui {
class DlgFluxoCaixa;
}

namespace ld::report::ui {
class ChartView;
}

namespace ld::statements {

class ChartValueModel;
class TsysRepSelGrafico;

// "Gráfico Gerenciais": a "Graficos Gerenciais" statement drawn as a pie,
// columns, points and a line, with its value table beside the charts.
// "&Ativar Consulta" asks for the statement and the period in the
// selection dialog and rebuilds the table; only a supervisor may type over
// the table's values, and the charts follow the table.
class TsysDlgFluxoCaixa : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  explicit TsysDlgFluxoCaixa(QWidget* parent = nullptr);
  TsysDlgFluxoCaixa(fw::TsysDataModules& modules, fw::TsysControl& session, QWidget* parent = nullptr);
  ~TsysDlgFluxoCaixa() override;

  // "&Ativar Consulta": the selection, then the build when a statement was
  // chosen.
  void btnConsultaClick();
  // Builds the table and the charts for a selection; errors are shown as
  // "Ocorreu um erro na geração do gráfico." + the message.
  void buildCharts(const ChartSelection& selection);
  // "&Salvar": the visible chart as a Windows bitmap in the file chosen; in
  // multi-client mode only a file of the client's folder (else nothing,
  // after the framework's refusal text).
  void btnSalvarClick();
  // Writes the visible chart as it is drawn; false (after an error box
  // naming the file) when it cannot be written.
  bool saveVisibleChart(const QString& fileName);

  // The value table's rows and the chart of each page (0 pie, 1 columns,
  // 2 points, 3 lines) as drawn.
  const std::vector<ChartValueRow>& rows() const { return m_rows; }
  const report::ChartData& chart(int page) const;
  // The last selection (statement 0 when the dialog was left without "&Ok").
  const ChartSelection& lastSelection() const { return m_selection; }
  // Whether the user may type over the values.
  bool tableEditable() const { return m_editable; }

  // How the selection is asked: shows the dialog modally by default; tests
  // fill its controls and press its buttons. True when it ended with "&Ok".
  std::function<bool(TsysRepSelGrafico&)> runSelection;
  // The save dialog, given the folder it opens in (empty: anywhere): the
  // chosen file, or empty when cancelled.
  std::function<QString(const QString& folder)> askSaveFile;

  QComboBox* cboGraficos = nullptr;
  QTabWidget* pgcGraficos = nullptr;
  std::array<report::ui::ChartView*, 4> charts{};
  QTableView* wwdbgTabela = nullptr;
  QCheckBox* chk3D = nullptr;
  QScrollBar* scb3d = nullptr;
  QScrollBar* scbRotacao = nullptr;
  QScrollBar* scbElevacao = nullptr;
  QScrollBar* scbPerspectiva = nullptr;
  QCheckBox* chkOrtogonal = nullptr;
  QScrollBar* scbZoom = nullptr;
  QCheckBox* chkValores = nullptr;
  QPushButton* btnConsulta = nullptr;
  QPushButton* btnSalvar = nullptr;
  QPushButton* btnImprimir = nullptr;

private:
  void FormCreate();
  // The view controls and the table's rows into the four charts.
  void refreshCharts();
  TsysRepSelGrafico& selectionDialog();

  std::unique_ptr<Ui::DlgFluxoCaixa> m_ui;
  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  std::unique_ptr<StatementChartBuilder> m_builder;
  std::vector<ChartValueRow> m_rows;
  ChartValueModel* m_model = nullptr;
  ChartSelection m_selection;
  QString m_title = QStringLiteral("Grafico Gerencial");
  bool m_editable = false;
  QPointer<QDialog> m_selectionHolder;
  TsysRepSelGrafico* m_selectionForm = nullptr;
};

} // namespace ld::statements
