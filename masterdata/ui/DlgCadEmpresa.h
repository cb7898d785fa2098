#pragma once

#include "framework/shell/CommandLedgerex.h"
#include "framework/ui/record/DlgDefault.h"
#include "masterdata/CadEmpresa.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;
class QToolButton;

namespace Ui {
class DlgCadEmpresa;
} // namespace Ui

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {

class FieldBinder;
class TsysCadDlgFilial;

// "Cadastro de Empresas/Filiais": the company, its switches and the grid of
// its branches, which the branch dialog edits.
class TDlgCadEmpresa : public fw::TDlgDefault {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 1;

  explicit TDlgCadEmpresa(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  TDlgCadEmpresa(std::unique_ptr<EmpresaEditor> editor, const fw::SecuredItem* menuItem,
                 QWidget* parent = nullptr);
  ~TDlgCadEmpresa() override;

  EmpresaEditor& companies() const { return static_cast<EmpresaEditor&>(editor()); }

  // Opens the branch dialog modally (only while the company is edited or
  // inserted); `show` false builds it without running it (tests).
  TsysCadDlgFilial* openBranchDialog(bool show = true);
  // How the payroll company tool is started (tests replace it).
  void setProgramStarter(fw::ProgramStarter starter) { m_starter = std::move(starter); }
  void startPayrollTool();

  fw::TDBEdit* edtCodigo = nullptr;
  fw::TDBEdit* edtNome = nullptr;
  fw::TDBEdit* edtFantasia = nullptr;
  QLineEdit* edtExercicio = nullptr;
  QCheckBox* chkFiliais = nullptr;
  QCheckBox* chkCentroCusto = nullptr;
  QCheckBox* chkAutomatizar = nullptr;
  QCheckBox* chkLote = nullptr;
  QCheckBox* chkAssinatura = nullptr;
  QComboBox* cboPesquisa = nullptr;
  QComboBox* cboGrau = nullptr;
  QComboBox* cboSinalMoeda = nullptr;
  QComboBox* cboContador = nullptr;
  QComboBox* cboEntidade = nullptr;
  QComboBox* cboSituacao = nullptr;
  QLineEdit* edtMoeda = nullptr;
  QLineEdit* edtValorMoeda = nullptr;
  QLineEdit* edtMascara = nullptr;
  QLineEdit* edtDataAbertura = nullptr;
  QTableView* dbgFiliais = nullptr;
  QToolButton* btnZodad = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildMainPage();
  void refreshControls();
  void refreshAccountants();

  std::unique_ptr<Ui::DlgCadEmpresa> m_ui; // the main page, from DlgCadEmpresa.ui
  FieldBinder* m_binder = nullptr;
  fw::ProgramStarter m_starter;
};

} // namespace ld::masterdata
