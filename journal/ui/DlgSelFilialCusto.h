#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/ChoiceLists.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// "Fixar Filial / Centro Custo": the branch or the cost centre that the
// entry page proposes for every side. One list is enabled, the other
// disabled. The code edit beside a list takes digits, Backspace and Enter;
// each change looks the code up ("Código não encontrado" clears the list
// and the edit).
class TsysDlgSelFilialCusto : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  enum class Kind { Branch, CostCentre };

  // Over the lists given (the other list stays empty and disabled); the
  // list starts on `current`.
  TsysDlgSelFilialCusto(Kind kind, std::vector<IdName> items, int current, QWidget* parent = nullptr);
  ~TsysDlgSelFilialCusto() override;

  // The id of the list's current row on OK (0 when the list is empty), else
  // the value passed in.
  int result(bool accepted) const;

  // The entry points: the session company's branches (cost centres),
  // returning the chosen id on OK, `current` otherwise.
  static int SelectBranch(fw::TsysDataModules& modules, int current, QWidget* parent = nullptr);
  static int SelectCostCentre(fw::TsysDataModules& modules, int current, QWidget* parent = nullptr);

  QLineEdit* edtFilial = nullptr;
  QComboBox* cboFilial = nullptr;
  QLineEdit* edtCusto = nullptr;
  QComboBox* cboCusto = nullptr;
  QPushButton* btnOk = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void codeChanged(QLineEdit* edit, QComboBox* list, const QString& text);

  Kind m_kind;
  std::vector<IdName> m_items;
  int m_current;
};

} // namespace ld::journal
