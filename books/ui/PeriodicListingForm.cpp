/*
 * Carries the shared behaviour of the balance listing dialogs. A derived dialog builds its page
 * and passes it to bindControls(), which stores the controls, rewires the buttons and presets the
 * values from the listing. Each print or preview then copies the controls back through
 * copyToListing() before the base's handler runs.
 */
#include "books/ui/PeriodicListingForm.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace ld::books {

TPeriodicListingForm::TPeriodicListingForm(PeriodicListingKind kind, fw::TsysControl& session,
                                           fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<PeriodicBalanceListing>(kind, session, modules), parent) {
  setWindowTitle(PeriodicBalanceListing::captionOf(kind));
  def_labComentario->setText(QString::fromUtf8("Impirme um Conferência dos Códigos de Aglutinação"));
  def_labDescComentario->setText(QString::fromUtf8(
      "Imprime uma pré-visualização para o programa SPED. Lista Balanço Patrimonial e DRE."));
}

// Has to run before copyToListing() or either button handler: until then the control pointers are
// null. It also calls FormCreate(), which waits until here because its results go straight into
// the controls.
void TPeriodicListingForm::bindControls(QWidget* page, QDateEdit* initial, QDateEdit* final,
                                        QSpinBox* firstPage, QRadioButton* view0, QRadioButton* view1) {
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  def_datInicial = initial;
  def_datFinal = final;
  def_edtZodadInicial = firstPage;
  rdgTipoListagem = new QButtonGroup(this);
  // The ids 0 and 1 are the values copyToListing() stores, so the order of view0 and view1
  // matters.
  rdgTipoListagem->addButton(view0, 0);
  rdgTipoListagem->addButton(view1, 1);
  view0->setChecked(true);

  // Without this, a base connection to the same buttons would also fire, and could run the report
  // on values not yet copied.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  disconnect(def_btnVisualizar, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TPeriodicListingForm::printClicked);
  connect(def_btnVisualizar, &QToolButton::clicked, this, &TPeriodicListingForm::previewClicked);

  PeriodicBalanceListing& l = listing();
  runGuarded([&l] { l.FormCreate(); });
  if (l.def_datInicial.isValid()) def_datInicial->setDate(l.def_datInicial);
  if (l.def_datFinal.isValid()) def_datFinal->setDate(l.def_datFinal);
  def_edtZodadInicial->setValue(l.def_edtZodadInicial);
}

void TPeriodicListingForm::copyToListing() {
  PeriodicBalanceListing& l = listing();
  l.def_datInicial = def_datInicial->date();
  l.def_datFinal = def_datFinal->date();
  l.def_edtZodadInicial = def_edtZodadInicial->value();
  // checkedId() is -1 when no button is checked; that counts as 0, as does view0.
  l.rdgTipoListagem = rdgTipoListagem->checkedId() == 1 ? 1 : 0;
}

void TPeriodicListingForm::printClicked() {
  copyToListing();
  TsysFormReport::def_btnPrinterClick();
}

void TPeriodicListingForm::previewClicked() {
  copyToListing();
  TsysFormReport::def_btnVisualizarClick();
}

} // namespace ld::books
