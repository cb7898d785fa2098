/*
 * Declares a register dialog with two ways in: one constructor builds its own editor, the other
 * takes ownership of the caller's; the edit pointers are null until the constructor body binds
 * them.
 */
#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/CadPais.h"

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {

// "Cadastro de Países".
class TDlgCadPais : public fw::TDlgDefault {
  Q_OBJECT

public:
  explicit TDlgCadPais(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  TDlgCadPais(std::unique_ptr<PaisEditor> editor, const fw::SecuredItem* menuItem, QWidget* parent = nullptr);

  fw::TDBEdit* edtId = nullptr;
  fw::TDBEdit* edtCodigo = nullptr;
  fw::TDBEdit* edtDescricao = nullptr;
};

} // namespace ld::masterdata
