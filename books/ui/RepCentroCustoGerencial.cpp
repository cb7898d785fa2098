/*
 * Adapts the account-range dialog to the managerial cost-centre result: the base constructor
 * builds and fills the controls, then this one relabels and hides some.
 */
#include "books/ui/RepCentroCustoGerencial.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QCheckBox>
#include <QLabel>

namespace ld::books {

TsysRepCentroCustoGerencial::TsysRepCentroCustoGerencial(QWidget* parent)
    : TsysRepCentroCustoGerencial(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepCentroCustoGerencial::TsysRepCentroCustoGerencial(fw::TsysControl& session,
                                                         fw::TsysDataModules& modules, QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<CostCentreResultReport>(session, modules), parent) {
  setObjectName(QStringLiteral("sysRepCustoGerencial"));
  setWindowTitle(QStringLiteral("Centro de Custo Gerencial"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Centro de Custo Gerencial"));
  // Reverses the setTextModeVisible(true) of the base constructor.
  setTextModeVisible(false);
  // Hiding leaves the checked state as it is, and copyToEditor still copies it.
  chkAnalitico->hide();
}

TsysRepCentroCustoGerencial::~TsysRepCentroCustoGerencial() = default;

} // namespace ld::books
