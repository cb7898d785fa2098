#pragma once

#include "books/ui/PeriodicListingForm.h"

#include <memory>

namespace Ui {
class RepListaAglutinacoes;
}

namespace ld::books {

// "Conferência Balanço e DRE (Códigos Aglutinação)": the dialog of the aggregation-code balance check
// listing.
class TRepListaAglutinacoes : public TPeriodicListingForm {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TRepListaAglutinacoes(QWidget* parent = nullptr);
  TRepListaAglutinacoes(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TRepListaAglutinacoes() override;

private:
  std::unique_ptr<Ui::RepListaAglutinacoes> m_ui;
};

} // namespace ld::books
