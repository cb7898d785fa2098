#pragma once

#include "books/ui/PeriodicListingForm.h"

#include <memory>

namespace Ui {
class RepListaSaldosPeriodicos;
}

namespace ld::books {

// "Conferência Saldos Periódicos": the dialog of the periodic-balance check
// listing.
class TRepListaSaldosPeriodicos : public TPeriodicListingForm {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TRepListaSaldosPeriodicos(QWidget* parent = nullptr);
  TRepListaSaldosPeriodicos(fw::TsysControl& session, fw::TsysDataModules& modules,
                            QWidget* parent = nullptr);
  ~TRepListaSaldosPeriodicos() override;

private:
  std::unique_ptr<Ui::RepListaSaldosPeriodicos> m_ui;
};

} // namespace ld::books
