#pragma once

#include "books/PeriodicBalanceListings.h"
#include "framework/report/ui/SysFormReport.h"

class QButtonGroup;
class QDateEdit;
class QRadioButton;
class QSpinBox;

namespace ld::books {

// What the two balance check listings' dialogs share: the dates, "Página
// Inicial" and "Tipo Visualização", copied into the listing before each run.
// Each dialog lays its controls out in its own Designer file and hands them
// over with bindControls().
class TPeriodicListingForm : public fw::TsysFormReport {
  Q_OBJECT

public:
  PeriodicBalanceListing& listing() const { return static_cast<PeriodicBalanceListing&>(editor()); }

  // The controls' values into the listing.
  void copyToListing();
  void printClicked();
  void previewClicked();

  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QButtonGroup* rdgTipoListagem = nullptr;

protected:
  TPeriodicListingForm(PeriodicListingKind kind, fw::TsysControl& session, fw::TsysDataModules& modules,
                       QWidget* parent);
  // Takes the controls, reads the company's values and presets them.
  void bindControls(QWidget* page, QDateEdit* initial, QDateEdit* final, QSpinBox* firstPage,
                    QRadioButton* view0, QRadioButton* view1);
};

} // namespace ld::books
