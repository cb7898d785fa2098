/*
 * Builds a dialog that turns the chosen account group and the head-office check box into one call
 * of AssociarPlano, which does the linking. The constructor builds the controls disabled and has
 * the logic look for the head office; Prepare has to run afterwards, or they stay disabled. The
 * two free functions at the top make the radio group and the button row, and the branch link
 * dialog uses them too.
 */
#include "masterdata/ui/DlgAssociarCustoPlano.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace ld::masterdata {

QGroupBox* buildAccountGroupBox(QWidget* parent, QButtonGroup*& buttons) {
  auto* box = new QGroupBox(QStringLiteral("Contas do Plano"), parent);
  box->setObjectName(QStringLiteral("rgContas"));
  auto* layout = new QVBoxLayout(box);
  buttons = new QButtonGroup(box);
  // A caption's index becomes its button's id, and group() and setGroup() cast between that id and
  // LinkAccountGroup, so the captions must keep the order of the enum's values.
  const QStringList& captions = linkAccountGroupCaptions();
  for (int i = 0; i < captions.size(); ++i) {
    auto* radio = new QRadioButton(captions[i], box);
    radio->setObjectName(QStringLiteral("rbGrupo%1").arg(i));
    buttons->addButton(radio, i);
    layout->addWidget(radio);
  }
  buttons->button(static_cast<int>(LinkAccountGroup::ImobilizadoResultado))->setChecked(true);
  return box;
}

QPushButton* addLinkButton(fw::TsysFormDialogo& dialog) {
  dialog.def_btnCancelar->setText(QStringLiteral("&Fechar"));
  auto* button = new QPushButton(QStringLiteral("&Vincular"), dialog.buttonRow());
  button->setObjectName(QStringLiteral("btnVincular"));
  button->setDefault(true);
  // The cast is unchecked: the base's button row must have a box layout.
  auto* row = static_cast<QBoxLayout*>(dialog.buttonRow()->layout());
  row->insertWidget(row->indexOf(dialog.def_btnCancelar), button);
  return button;
}

TsysDlgAssociarCustoPlano::TsysDlgAssociarCustoPlano(QWidget* parent)
    : TsysDlgAssociarCustoPlano(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TsysDlgAssociarCustoPlano::TsysDlgAssociarCustoPlano(fw::TsysDataModules& modules, fw::TsysControl& session,
                                                     MessagePresenter& presenter, QWidget* parent)
    : TsysFormDialogo(parent), m_logic(std::make_unique<AssociarPlano>(modules, session, presenter)) {
  setObjectName(QStringLiteral("sysDlgAssociarCustoPlano"));
  setWindowTitle(QStringLiteral("Vincular Centros de Custos ao Plano de Contas"));
  setProperty("HelpContext", kHelpContext);
  build();
  m_logic->CheckHeadOffice();
}

TsysDlgAssociarCustoPlano::~TsysDlgAssociarCustoPlano() = default;

void TsysDlgAssociarCustoPlano::build() {
  def_labComentario->setText(QStringLiteral("Vincular Centros de Custos"));
  def_labDescComentario->setText(QStringLiteral("Selecione as opções corretamente e clique em Vincular"));

  auto* layout = new QVBoxLayout(clientArea());
  layout->setContentsMargins(12, 8, 12, 8);
  rgContas = buildAccountGroupBox(clientArea(), rgContasButtons);
  layout->addWidget(rgContas);
  chkMatriz = new QCheckBox(QStringLiteral("Vincular somente para &Matriz"), clientArea());
  chkMatriz->setObjectName(QStringLiteral("chkMatriz"));
  layout->addWidget(chkMatriz);

  btnVincular = addLinkButton(*this);
  btnFechar = def_btnCancelar;
  connect(btnVincular, &QPushButton::clicked, this, &TsysDlgAssociarCustoPlano::btnVincularClick);

  // Until Prepare has read the company's switches.
  chkMatriz->setEnabled(false);
  rgContas->setEnabled(false);
  btnVincular->setEnabled(false);
  setMinimumWidth(420);
}

// The logic reads the switches first, as the three calls below take their answers from it. Without
// cost-centre control the link button stays disabled.
void TsysDlgAssociarCustoPlano::Prepare() {
  m_logic->Prepare();
  chkMatriz->setEnabled(m_logic->branchControl());
  rgContas->setEnabled(m_logic->costCentreControl());
  btnVincular->setEnabled(m_logic->costCentreControl());
}

void TsysDlgAssociarCustoPlano::setGroup(LinkAccountGroup group) {
  rgContasButtons->button(static_cast<int>(group))->setChecked(true);
}

LinkAccountGroup TsysDlgAssociarCustoPlano::group() const {
  // checkedId() would give -1 with nothing checked, but the group is exclusive and starts with one
  // button checked.
  return static_cast<LinkAccountGroup>(rgContasButtons->checkedId());
}

// The zero timer closes the dialog from the event loop, once the show has finished, instead of
// inside its own show event.
void TsysDlgAssociarCustoPlano::showEvent(QShowEvent* event) {
  TsysFormDialogo::showEvent(event);
  // The error box was shown when the dialog was created.
  if (!hasHeadOffice()) QTimer::singleShot(0, this, &QWidget::close);
}

void TsysDlgAssociarCustoPlano::btnVincularClick() {
  // A disabled check box can still be checked, so the mark counts only while the box is enabled.
  m_logic->LinkCostCentres(group(), chkMatriz->isEnabled() && chkMatriz->isChecked());
}

} // namespace ld::masterdata
