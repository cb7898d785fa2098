#pragma once

#include "books/ui/RepDefPlanoContas.h"
#include "statements/ChartSelectionReport.h"

#include <memory>

class QComboBox;
class QPushButton;

namespace Ui {
class RepSelGrafico;
}

namespace ld::statements {

// "Seleção de gráfico": the account-range dialog showing only the period,
// the branch and cost-centre ranges, two of the inclusion switches and the
// statement ("Demonstrativo", code and name kept in step). "&Ok" runs the
// checks and reports finished(true) when they pass; "&Fechar" reports
// finished(false). Closing does not free it: the chart form keeps it.
class TsysRepSelGrafico : public books::TsysRepDefPlanoContas {
  Q_OBJECT

public:
  TsysRepSelGrafico(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepSelGrafico() override;

  ChartSelectionReport& selector() const { return static_cast<ChartSelectionReport&>(editor()); }
  // The selection as the controls hold it.
  ChartSelection selection();

  void copyToEditor() override;
  // "&Ok": the controls into the editor and the checks; true when they pass.
  bool btnOkClick();
  void btnFecharClick();

  QComboBox* cboCodigo = nullptr;
  QComboBox* cboNome = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnFechar = nullptr;

signals:
  void finished(bool ok);

private:
  void fillStatementCombos();

  std::unique_ptr<Ui::RepSelGrafico> m_sel;
};

} // namespace ld::statements
