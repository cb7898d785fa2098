#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/AccountLinkChoice.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ld::fw {
class TsysDataModules;
}
namespace ld::masterdata {
class AccountTreeView;
}

namespace ld::journal {

// "Selecione um item": the branch, cost centre or asset of one side of an
// entry. Typing in the name edit goes to the first row whose name starts
// with the text; the code edit takes digits, Backspace and Enter, and Enter
// goes to the row of that code ("Código não encontrado!" otherwise). Enter
// or a double click in the grid, Enter in the name edit or "&OK" choose; Esc
// cancels.
class TDlgSelectConta : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  TDlgSelectConta(const AccountLinkList& list, std::vector<AccountLinkRow> rows, const QString& prompt,
                  QWidget* parent = nullptr);
  ~TDlgSelectConta() override;

  // The row chosen (-1 before a choice).
  int chosenRow() const { return m_chosen; }
  // The grid's current row.
  int currentRow() const;

  // The side's entry point: -1 cancelled (or no link at all), 0 no choice
  // needed, 1 chosen; the nodes of the choice are added under the tree's
  // current node (the account, whose codes are given). `prompt` is the
  // account's description.
  static int Execute(fw::TsysDataModules& modules, masterdata::AccountTreeView* tree,
                     const AccountLinkRequest& request, const QString& parentCode, const QString& code,
                     const QString& prompt, QWidget* parent = nullptr);

  QLabel* labPrompt = nullptr;
  QLabel* labDescricao = nullptr;
  QLineEdit* edtNome = nullptr;
  QLineEdit* edtCodigo = nullptr;
  QTableWidget* grdItens = nullptr;
  QPushButton* btnOk = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void choose();
  void locateName(const QString& text);
  void enterCode();

  std::vector<AccountLinkRow> m_rows;
  QStringList m_columns;
  int m_chosen = -1;
};

} // namespace ld::journal
