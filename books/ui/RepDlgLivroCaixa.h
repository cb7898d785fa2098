#pragma once

#include "books/CashBookReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QAction;
class QCheckBox;
class QLabel;

namespace ld::books {

// "Livro Caixa": the cash book's dialog on the account-range base, preset to
// the cash account. Besides the base's controls: "Data Abertura", the
// entries-font link and, in the device menu, the two exports "CSV" and
// "Carnê Leão" (each runs at once).
class TsysRepDlgLivroCaixa : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepDlgLivroCaixa(QWidget* parent = nullptr);
  TsysRepDlgLivroCaixa(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepDlgLivroCaixa() override;

  CashBookReport& cashBook() const { return static_cast<CashBookReport&>(editor()); }

  void copyToEditor() override;

  QCheckBox* CkDataAbertura = nullptr;
  QLabel* labFonteLancamentos = nullptr;
  QAction* CSV1 = nullptr;
  QAction* Carneleo1 = nullptr;

  // The font dialog on the entries font (askFont answers it).
  void labFonteLancamentosClick();
  void CSV1Click();
  void Carneleo1Click();

private:
  void buildOptions();
};

} // namespace ld::books
