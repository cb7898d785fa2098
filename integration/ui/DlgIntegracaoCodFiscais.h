#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "integration/FiscalCodeRules.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace Ui {
class DlgIntegracaoCodFiscais;
} // namespace Ui

namespace ld::integration {

class FiscalCodeRulesModel;

// "Alterar configurações para código fiscal": every document rule of one
// fiscal code in a grid. A changed cell is checked with its row before it
// reaches the cache; Delete removes the row; "&Confirmar" writes all of the
// changes at once and "&Cancelar" discards them.
class TsysDlgIntegracaoCodFiscais : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Reads the code's rules for the session's company.
  TsysDlgIntegracaoCodFiscais(fw::TsysDataModules& modules, fw::TsysControl& session,
                              MessagePresenter& presenter, const QString& fiscalCode,
                              QWidget* parent = nullptr);
  ~TsysDlgIntegracaoCodFiscais() override;

  FiscalCodeRules& rules() { return m_rules; }
  bool opened() const { return m_opened; }

  QLabel* edtCodigo = nullptr;
  QTableView* wwDBGrid1 = nullptr;
  QPushButton* btnGravar = nullptr;

  // "&Confirmar": writes the changes and closes with OK, or stays open.
  void btnGravarClick();
  // Cancel and closing the window discard every change.
  void reject() override;
  // The grid shows the cache again and the button follows its state.
  void refresh();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::unique_ptr<Ui::DlgIntegracaoCodFiscais> m_ui;
  FiscalCodeRules m_rules;
  FiscalCodeRulesModel* m_model = nullptr;
  bool m_opened = false;
};

// Shows the grid of a fiscal code modally for the running session; true
// when it was confirmed. `rightsCheck` runs when the changes are written.
bool OpenIntegrationCodeGrid(QWidget* parent, const QString& fiscalCode,
                             const std::function<void(bool deletes)>& rightsCheck = {});

} // namespace ld::integration
