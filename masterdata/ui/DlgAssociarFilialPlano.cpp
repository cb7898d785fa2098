/*
 * Offers the account groups and hands the chosen one to AssociarPlano, which links the branches to
 * it. It reuses the radio group and button row of the cost-centre link dialog, but needs no
 * preparing call: its controls work as soon as it is constructed.
 */
#include "masterdata/ui/DlgAssociarFilialPlano.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/ui/DlgAssociarCustoPlano.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ld::masterdata {

TsysDlgAssociarFilialPlano::TsysDlgAssociarFilialPlano(QWidget* parent)
    : TsysDlgAssociarFilialPlano(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TsysDlgAssociarFilialPlano::TsysDlgAssociarFilialPlano(fw::TsysDataModules& modules, fw::TsysControl& session,
                                                       MessagePresenter& presenter, QWidget* parent)
    : TsysFormDialogo(parent), m_logic(std::make_unique<AssociarPlano>(modules, session, presenter)) {
  setObjectName(QStringLiteral("sysDlgAssociarFilialPlano"));
  setWindowTitle(QStringLiteral("Vincular Filiais ao Plano de Contas"));
  setProperty("HelpContext", kHelpContext);
  build();
}

TsysDlgAssociarFilialPlano::~TsysDlgAssociarFilialPlano() = default;

void TsysDlgAssociarFilialPlano::build() {
  def_labComentario->setText(QStringLiteral("Vincular Filiais"));
  def_labDescComentario->setText(QStringLiteral("Selecione as opções corretamente e clique em Vincular"));

  auto* layout = new QVBoxLayout(clientArea());
  layout->setContentsMargins(12, 8, 12, 8);
  // Fills rgContasButtons as well, which group() and setGroup() rely on.
  rgContas = buildAccountGroupBox(clientArea(), rgContasButtons);
  layout->addWidget(rgContas);

  btnVincular = addLinkButton(*this);
  btnFechar = def_btnCancelar;
  // The group is read at the click, so a later setGroup or a change by the user counts.
  connect(btnVincular, &QPushButton::clicked, this, [this] { m_logic->LinkBranches(group()); });
  setMinimumWidth(420);
}

void TsysDlgAssociarFilialPlano::setGroup(LinkAccountGroup group) {
  // The enum value is the button's id; checking one button unchecks the previous one, as the group
  // is exclusive.
  rgContasButtons->button(static_cast<int>(group))->setChecked(true);
}

LinkAccountGroup TsysDlgAssociarFilialPlano::group() const {
  return static_cast<LinkAccountGroup>(rgContasButtons->checkedId());
}

} // namespace ld::masterdata
