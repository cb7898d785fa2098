#pragma once

#include "books/LedgerReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QButtonGroup;
class QGroupBox;

namespace ld::books {

// "Livro Razão": the general ledger's dialog on the account-range form, with
// the opening-date switch, "Mostrar Código" and the entries font.
class TsysRepRazao : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepRazao(QWidget* parent = nullptr);
  TsysRepRazao(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepRazao() override;

  LedgerReport& ledger() const { return static_cast<LedgerReport&>(editor()); }

  void copyToEditor() override;
  // "[Alterar Fonte Lançamentos]": the font dialog (askFont) over the
  // entries font; its colour stays, a cancel changes nothing.
  void labFonteLancamentosClick();

  QCheckBox* CkDataAbertura = nullptr;
  QGroupBox* rdgVisualizarCodigo = nullptr;
  QButtonGroup* rdgVisualizarCodigoItems = nullptr;
  QLabel* labFonteLancamentos = nullptr;

private:
  void buildOptions();
};

} // namespace ld::books
