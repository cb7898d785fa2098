/*
 * Runs the fixed-asset report from an account-range dialog whose branch and cost-centre controls
 * are switched off. The constructor gives the base an AssetControlReport, which is why
 * patrimonio() can cast editor() to that type without a check. A click on either check box passes
 * both states to the report and shows the template name found there afterwards.
 */
#include "books/ui/DlgRepContPatrimonio.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ld::books {

TSysDlgRepContPatrimonio::TSysDlgRepContPatrimonio(QWidget* parent)
    : TSysDlgRepContPatrimonio(fw::sysControl(), fw::sysDataModules(), parent) {}

TSysDlgRepContPatrimonio::TSysDlgRepContPatrimonio(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                   QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<AssetControlReport>(session, modules), parent) {
  setObjectName(QStringLiteral("SysRepContPatrimonio"));
  setWindowTitle(QString::fromUtf8("Controle de Patrimônio"));
  // Reads the title back, so it has to follow setWindowTitle().
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Controle de Patrimônio"));
  setTextModeVisible(false);

  // Each asset is read on its own branch and cost centre: no range to pick.
  for (QWidget* w : std::initializer_list<QWidget*>{
           labFilialInicial, labFilialFinal, def_edtcodFilialInicial, def_codFilialFinal,
           def_edtNomeFilialInicial, def_edtNomeFilialFinal, labCustoInicial, labCustoFinal,
           def_edtCodCustoInicial, def_edtCodCustoFinal, def_edtNomeCustoInicial, def_edtNomeCustoFinal})
    w->setEnabled(false);

  chkAnalitico->setChecked(false);
  chkExibirContaDep = new QCheckBox(QString::fromUtf8("Exibir conta de depreciação"), reportOptions);
  chkExibirContaDep->setObjectName(QStringLiteral("chkExibirContaDep"));
  // The cast is unchecked and relies on the base giving reportOptions a QVBoxLayout.
  static_cast<QVBoxLayout*>(reportOptions->layout())->addWidget(chkExibirContaDep);
  // clicked is not emitted by setChecked(), so code that presets a box must call
  // chkAnaliticoClick() itself if the report is to follow.
  connect(chkAnalitico, &QCheckBox::clicked, this, &TSysDlgRepContPatrimonio::chkAnaliticoClick);
  connect(chkExibirContaDep, &QCheckBox::clicked, this, &TSysDlgRepContPatrimonio::chkAnaliticoClick);
}

TSysDlgRepContPatrimonio::~TSysDlgRepContPatrimonio() = default;

void TSysDlgRepContPatrimonio::chkAnaliticoClick() {
  AssetControlReport& p = patrimonio();
  p.chkAnalitico = chkAnalitico->isChecked();
  p.chkExibirContaDep = chkExibirContaDep->isChecked();
  // The report's handler takes no arguments: both flags must be set before it, and RptName is read
  // only after it.
  p.chkAnaliticoClick();
  RptName->setText(p.RptName);
}

void TSysDlgRepContPatrimonio::copyToEditor() {
  TsysRepDefPlanoContas::copyToEditor();
  patrimonio().chkExibirContaDep = chkExibirContaDep->isChecked();
}

} // namespace ld::books
