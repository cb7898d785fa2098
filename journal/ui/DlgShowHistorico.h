#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/ChoiceLists.h"

#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// "Histórico": choose one of the company's standard histories. Typing in
// the name edit goes to the first history that starts with the text; Down
// moves to the grid; Enter, a double click or "&Ok" choose; Esc cancels.
class TsysDlgShowHistorico : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // The histories of the session's company.
  explicit TsysDlgShowHistorico(fw::TsysDataModules& modules, QWidget* parent = nullptr);
  // Over a given list (tests, or a caller that already holds it).
  explicit TsysDlgShowHistorico(std::vector<IdName> histories, QWidget* parent = nullptr);
  ~TsysDlgShowHistorico() override;

  // What was chosen: the history's id and HI_DESCRICAO, or 0 and an empty
  // text when cancelled.
  struct Choice {
    int id = 0;
    QString description;
  };
  Choice choice() const { return m_choice; }

  // Shows the dialog modally and returns the choice.
  static Choice Execute(fw::TsysDataModules& modules, QWidget* parent = nullptr);

  QLineEdit* edtNome = nullptr;
  QTableWidget* grdHistorico = nullptr;
  QPushButton* btnOk = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void choose();

  std::vector<IdName> m_histories;
  Choice m_choice;
};

} // namespace ld::journal
