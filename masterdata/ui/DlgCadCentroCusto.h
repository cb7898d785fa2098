#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/CentroCusto.h"

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {

// "Cadastro de Centro de Custos": the cost-centre register on the base
// record-maintenance form.
class TDlgCadCentroCusto : public fw::TDlgDefault {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 3;

  // On the process-wide data module, session and message presenter.
  explicit TDlgCadCentroCusto(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCadCentroCusto(std::unique_ptr<CentroCustoEditor> editor, const fw::SecuredItem* menuItem,
                     QWidget* parent = nullptr);

  CentroCustoEditor& costCentres() const { return static_cast<CentroCustoEditor&>(editor()); }

  fw::TDBEdit* edtCodigo = nullptr;
  fw::TDBEdit* edtDescricao = nullptr;
  fw::TDBEdit* edtObservacao = nullptr;
  fw::TDBEdit* edtCodigoZodad = nullptr;

  // Opens the cost-centre link dialog modally on "&Todas" (after a new cost
  // centre, when the user asked for it).
  void openLinkDialog();

private:
  void buildMainPage();
};

} // namespace ld::masterdata
