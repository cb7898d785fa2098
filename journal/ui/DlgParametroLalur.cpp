/*
 * Lets the user pick one of the LalurTexts() items and type a complement history. The constructor
 * builds one radio button per text and presets both values; choice() reads them back from the
 * widgets, so it must be called while the dialog exists. OK accepts without checking, even when no
 * item is chosen.
 */
#include "journal/ui/DlgParametroLalur.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ld::journal {

TsysDlgParametroLalur::TsysDlgParametroLalur(int index, const QString& complement, QWidget* parent)
    : fw::TsysFormDialogo(parent) {
  setObjectName(QStringLiteral("DlgParametroLalur"));
  setWindowTitle(QStringLiteral("Parametrização L.A.L.U.R."));
  def_labComentario->setText(QStringLiteral("Parametrização L.A.L.U.R."));
  def_labDescComentario->setText(QStringLiteral("Selecione a opção desejada em seguida clique no botão Ok."));

  auto* layout = new QVBoxLayout(clientArea());
  layout->setContentsMargins(8, 8, 8, 8);
  rgLalur = new QGroupBox(QStringLiteral("Parametrização do L.A.L.U.R."), clientArea());
  rgLalur->setObjectName(QStringLiteral("rgLalur"));
  auto* items = new QVBoxLayout(rgLalur);
  grpLalur = new QButtonGroup(this);
  // No item is chosen until one is clicked (a mark may be empty).
  grpLalur->setExclusive(true);
  const QStringList& texts = LalurTexts();
  for (int i = 0; i < texts.size(); ++i) {
    auto* radio = new QRadioButton(texts.at(i), rgLalur);
    radio->setObjectName(QStringLiteral("rbLalur%1").arg(i));
    // The button's id is its position in LalurTexts(), so checkedId() gives the item index
    // directly, and -1 when none is checked.
    grpLalur->addButton(radio, i);
    items->addWidget(radio);
  }
  // An index outside the texts, -1 included, leaves all items unchecked; button() would return
  // null for it.
  if (index >= 0 && index < texts.size()) grpLalur->button(index)->setChecked(true);
  layout->addWidget(rgLalur);

  auto* labHistorico = new QLabel(QStringLiteral("Histórico Complementar"), clientArea());
  edtHistoricoComplementar = new QLineEdit(complement, clientArea());
  edtHistoricoComplementar->setObjectName(QStringLiteral("edtHistoricoComplementar"));
  // The limit also cuts the complement passed in: 120 characters would be shown, and returned, as
  // the first 100.
  edtHistoricoComplementar->setMaxLength(100);
  labHistorico->setBuddy(edtHistoricoComplementar);
  layout->addWidget(labHistorico);
  layout->addWidget(edtHistoricoComplementar);
  layout->addStretch(1);

  btnOk = addButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
  for (QPushButton* b : {btnOk, def_btnCancelar})
    b->setAutoDefault(false);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  resize(460, 330);
}

TsysDlgParametroLalur::~TsysDlgParametroLalur() = default;

// Null when no item has this index.
QRadioButton* TsysDlgParametroLalur::item(int index) const {
  return qobject_cast<QRadioButton*>(grpLalur->button(index));
}

LalurChoice TsysDlgParametroLalur::choice() const {
  return {grpLalur->checkedId(), edtHistoricoComplementar->text()};
}

} // namespace ld::journal
