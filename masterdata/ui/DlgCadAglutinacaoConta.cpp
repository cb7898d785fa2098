/*
 * Sets up the base record form for the aggregation codes: the constructor creates one edit for
 * each column shown and lays them out on the main tab, while the editor given to the base does the
 * record work.
 */
#include "masterdata/ui/DlgCadAglutinacaoConta.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/SimpleRegisterLayout.h"

namespace ld::masterdata {

TDlgCadAglutinacaoConta::TDlgCadAglutinacaoConta(const fw::SecuredItem* menuItem, QWidget* parent)
    : TDlgCadAglutinacaoConta(std::make_unique<AglutinacaoContaEditor>(fw::sysDataModules(), fw::sysControl(),
                                                                       currentMessagePresenter()),
                              menuItem, parent) {}

// The editor moves into the base, which must have it before the body runs, because addFieldEdit
// ties each edit to a column by name.
TDlgCadAglutinacaoConta::TDlgCadAglutinacaoConta(std::unique_ptr<AglutinacaoContaEditor> editor,
                                                 const fw::SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent) {
  setObjectName(QStringLiteral("DlgCadAglutinacaoConta"));
  setWindowTitle(QStringLiteral("Cadastro de Aglutinação de Conta"));
  setProperty("HelpContext", kHelpContext);
  edtId = addFieldEdit(QStringLiteral("ID_AGLUTINACAO_CONTA"));
  edtDescricao = addFieldEdit(QStringLiteral("AC_DESCRICAO_AGLUTINACAO"));
  edtNivel = addFieldEdit(QStringLiteral("AC_NIVEL_AGLUTINACAO"));
  edtCodigo = addFieldEdit(QStringLiteral("AC_COD_AGLUTINACAO"));
  edtOrdem = addFieldEdit(QStringLiteral("AC_ORDEM"));
  // The edits must exist by now, since the list takes their pointers as they are.
  layOutRegister(tabMain, QStringLiteral("Aglutinação de Conta"),
                 {{"Id", edtId, true},
                  {"Descrição", edtDescricao, false},
                  {"Nível Aglutinacao", edtNivel, true},
                  {"Código", edtCodigo, true},
                  {"Ordem Aglutinação", edtOrdem, true}});
}

} // namespace ld::masterdata
