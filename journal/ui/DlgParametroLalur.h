#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/EntryLalurFCont.h"

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ld::journal {

// "Parametrização L.A.L.U.R.": whether the entry's debit or credit account
// enters the LALUR as an addition or an exclusion, with a complement
// history.
class TsysDlgParametroLalur : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Opens with the item `index` chosen (none when -1) and the complement.
  TsysDlgParametroLalur(int index, const QString& complement, QWidget* parent = nullptr);
  ~TsysDlgParametroLalur() override;

  // The chosen item (-1 when none) and the complement typed.
  LalurChoice choice() const;

  QGroupBox* rgLalur = nullptr; // "Parametrização do L.A.L.U.R."
  QButtonGroup* grpLalur = nullptr;
  QLineEdit* edtHistoricoComplementar = nullptr;
  QPushButton* btnOk = nullptr;

  QRadioButton* item(int index) const;
};

} // namespace ld::journal
