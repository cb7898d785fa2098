#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "statements/CorrectionIndices.h"

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace Ui {
class DlgCorrecaoMonetaria;
}

namespace ld::fw {
class TMenuSecurity;
} // namespace ld::fw

namespace ld::statements {

class CorrectionIndexModel;

// "Correção Monetária": the daily indices of the chosen year in a grid
// ("Dia", "Valor"), "Gerar Índices" (a full year of 1.000) and "Excluir
// Índices" (the whole year). Cells change only with the edit right and rows
// are appended only with the insert right; a row is never deleted from the
// grid. Docked as a page of the main window.
class TDlgCorrecaoMonetaria : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // On the process-wide data module, session and message presenter.
  explicit TDlgCorrecaoMonetaria(QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCorrecaoMonetaria(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                        QWidget* parent = nullptr);
  ~TDlgCorrecaoMonetaria() override;

  CorrectionIndices& indices() { return m_indices; }

  // The command's secured menu item, called right after creation.
  Q_INVOKABLE void SetAccessRights(ld::fw::TMenuSecurity* item);
  // The same for any secured item (tests).
  void setRightsItem(const fw::SecuredItem* item);

  // Reads the chosen year into the grid and sets the buttons.
  void LoadYear();
  void cboAnoChange();
  void btnGerarIndicesClick();
  void btnExcluirIndicesClick();

  QComboBox* cboAno = nullptr;
  QTableView* dbgIndices = nullptr;
  QPushButton* btnGerarIndices = nullptr;
  QPushButton* btnExcluirIndices = nullptr;
  QLabel* labProgresso = nullptr;
  QProgressBar* prgProgresso = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void dstIndicesDataChange();

  std::unique_ptr<Ui::DlgCorrecaoMonetaria> m_ui;
  CorrectionIndices m_indices;
  CorrectionIndexModel* m_model = nullptr;
};

} // namespace ld::statements
