/*
 * Builds the register screen for countries from three edits bound by field name and laid out on
 * the main tab. The first constructor creates the editor and delegates to the second, which takes
 * ownership of the editor it is given and passes it to the base before an edit is bound.
 */
#include "masterdata/ui/DlgCadPais.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/SimpleRegisterLayout.h"

namespace ld::masterdata {

TDlgCadPais::TDlgCadPais(const fw::SecuredItem* menuItem, QWidget* parent)
    : TDlgCadPais(
          std::make_unique<PaisEditor>(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

TDlgCadPais::TDlgCadPais(std::unique_ptr<PaisEditor> editor, const fw::SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent) {
  setObjectName(QStringLiteral("DlgCadPais"));
  setWindowTitle(QStringLiteral("Cadastro de Países"));
  edtId = addFieldEdit(QStringLiteral("ID_PAIS"));
  edtCodigo = addFieldEdit(QStringLiteral("PA_CODIGO"));
  edtDescricao = addFieldEdit(QStringLiteral("PA_DESCRICAO"));
  layOutRegister(tabMain, QStringLiteral("País"),
                 {{"Id", edtId, true}, {"Código", edtCodigo, true}, {"Descrição", edtDescricao, false}});
}

} // namespace ld::masterdata
