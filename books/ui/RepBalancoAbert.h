#pragma once

#include "books/ui/RepBalancoEncerramento.h"

namespace ld::books {

// "Balanço Abertura": the opening balance sheet's dialog. One date, captioned
// "Data Abertura" (the final date is hidden and follows it); the base's
// display switches are shown with their own captions.
class TsysRepBalancoAbert : public TsysRepBalancoEncerramento {
  Q_OBJECT

public:
  explicit TsysRepBalancoAbert(QWidget* parent = nullptr);
  TsysRepBalancoAbert(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  void copyToEditor() override;
};

} // namespace ld::books
