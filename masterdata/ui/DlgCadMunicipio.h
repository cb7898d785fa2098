#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/CadMunicipio.h"

class QComboBox;

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {

class FieldBinder;

// "Cadastro de Municípios": municipalities with their state, chosen from
// the states, which are read only.
class TDlgCadMunicipio : public fw::TDlgDefault {
  Q_OBJECT

public:
  explicit TDlgCadMunicipio(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  TDlgCadMunicipio(std::unique_ptr<MunicipioEditor> editor, const fw::SecuredItem* menuItem,
                   QWidget* parent = nullptr);

  MunicipioEditor& municipalities() const { return static_cast<MunicipioEditor&>(editor()); }

  fw::TDBEdit* edtId = nullptr;
  QComboBox* cboUF = nullptr;
  fw::TDBEdit* edtDescricao = nullptr;
  fw::TDBEdit* edtCodigo = nullptr;

private:
  FieldBinder* m_binder = nullptr;
};

} // namespace ld::masterdata
