#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "integration/IntegrationRuleEditor.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace Ui {
class CadIntegracao;
} // namespace Ui

namespace ld::masterdata {
class AccountPicker;
class AccountTreeModel;
class FieldBinder;
} // namespace ld::masterdata

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::integration {

// "Configuração para Importação": the mapping rules on the base
// record-maintenance form, an account picker for each side, the exporting
// system and the condition pages of each system and import type.
class TsysCadIntegracao : public fw::TDlgDefault {
  Q_OBJECT

public:
  // Opens the fiscal-code grid for a code; true when it was confirmed.
  using CodeGridOpener = std::function<bool(QWidget* parent, const QString& code)>;

  explicit TsysCadIntegracao(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  TsysCadIntegracao(std::unique_ptr<IntegrationRuleEditor> editor, const fw::SecuredItem* menuItem,
                    QWidget* parent = nullptr);
  ~TsysCadIntegracao() override;

  IntegrationRuleEditor& rules() const { return static_cast<IntegrationRuleEditor&>(editor()); }
  // Tests replace the modal grid.
  void setCodeGridOpener(CodeGridOpener opener) { m_openGrid = std::move(opener); }

  masterdata::AccountPicker* pickerDebito = nullptr;
  masterdata::AccountPicker* pickerCredito = nullptr;
  QLineEdit* edtCodigoDebito = nullptr;
  QLineEdit* edtCodigoCredito = nullptr;
  QComboBox* cboPlanoDebito = nullptr;
  QComboBox* cboPlanoCredito = nullptr;
  fw::TDBEdit* DBEdit3 = nullptr;
  fw::TDBEdit* edtHistoricoDebito = nullptr;
  QToolButton* btnAlterConfigCodFiscais = nullptr;
  QRadioButton* rdbFiscal = nullptr;
  QRadioButton* rdgZodad = nullptr;
  QStackedWidget* ntbCondicao = nullptr;
  QStackedWidget* ntbTipoFiscal = nullptr;
  QComboBox* cboCodigoFiscal = nullptr;
  QComboBox* cboFormaPagamento = nullptr;
  QComboBox* edtTipoImposto = nullptr;
  fw::TDBEdit* edtDetalhamento = nullptr;
  fw::TDBEdit* edtEspecie = nullptr;
  fw::TDBEdit* edtSerie = nullptr;
  fw::TDBEdit* DBEdit1 = nullptr;
  fw::TDBEdit* DBEdit7 = nullptr;

private:
  void bindControls();
  void bindPickers();
  void fillLists();
  void showRecord();
  void showState();
  void showDetails();
  void setTabOrder();

  std::unique_ptr<Ui::CadIntegracao> m_ui;
  masterdata::FieldBinder* m_binder = nullptr;
  masterdata::AccountTreeModel* m_treeDebito = nullptr;
  masterdata::AccountTreeModel* m_treeCredito = nullptr;
  CodeGridOpener m_openGrid;
  bool m_filling = false;
};

} // namespace ld::integration
