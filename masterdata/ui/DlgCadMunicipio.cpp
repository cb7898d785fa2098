/*
 * Builds the register screen for municipalities: three text edits bound by field name, and a combo
 * box for the state that goes through a FieldBinder, since it shows a longer text than the code it
 * stores. The first constructor makes the editor and delegates to the second, which takes a ready
 * one. Dataset signals then make the binder refresh, so the box follows the record.
 */
#include "masterdata/ui/DlgCadMunicipio.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/FieldBinder.h"
#include "masterdata/ui/SimpleRegisterLayout.h"

#include <QComboBox>

namespace ld::masterdata {

using namespace ld::fw;

TDlgCadMunicipio::TDlgCadMunicipio(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadMunicipio(
          std::make_unique<MunicipioEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

TDlgCadMunicipio::TDlgCadMunicipio(std::unique_ptr<MunicipioEditor> editor, const SecuredItem* menuItem,
                                   QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent) {
  setObjectName(QStringLiteral("DlgCadMunicipio"));
  setWindowTitle(QStringLiteral("Cadastro de Municípios"));
  m_binder = new FieldBinder(this);
  MunicipioEditor& e = municipalities();
  edtId = addFieldEdit(QStringLiteral("ID_MUNICIPIO"));
  edtDescricao = addFieldEdit(QStringLiteral("MU_DESCRICAO"));
  edtCodigo = addFieldEdit(QStringLiteral("MU_CODIGO"));
  cboUF = new QComboBox(tabMain);
  cboUF->setObjectName(QStringLiteral("cboUF"));
  QList<ValueChoice> states;
  // The choices are read once, here. With code SP and name São Paulo the box lists "SP - São
  // Paulo" and writes SP to ID_UF.
  for (const StateChoice& s : e.states())
    states << ValueChoice{s.code + QStringLiteral(" - ") + s.name, s.code};
  m_binder->bindChoice(cboUF, states, FieldBinder::recordReader(e, QStringLiteral("ID_UF")),
                       FieldBinder::recordWriter(e, QStringLiteral("ID_UF")));
  // The state's rule points the message list at the box.
  const int rule = e.defTable.Commands.IndexOfField(&e.defTable, QStringLiteral("ID_UF"));
  // A negative index means that no rule covers ID_UF, so at() is skipped.
  if (rule >= 0) e.defTable.Commands.at(rule).SetControl(cboUF);
  for (auto signal : {&TDataSet::stateChanged, &TDataSet::recordsChanged})
    connect(&e.defTable, signal, m_binder, &FieldBinder::refresh);
  connect(&e.defTable, &TDataSet::fieldChanged, m_binder, &FieldBinder::refresh);
  layOutRegister(tabMain, QStringLiteral("Município"),
                 {{"Id", edtId, true},
                  {"UF", cboUF, false},
                  {"Descrição", edtDescricao, false},
                  {"Código", edtCodigo, true}});
  cboUF->setFixedWidth(260);
}

} // namespace ld::masterdata
