#pragma once

#include "books/AccountRangeReport.h"
#include "framework/report/ui/SysFormReport.h"

#include <QFont>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Ui {
class RepDefPlanoContas;
}

namespace ld::masterdata {
class AccountTreeView;
}
namespace ld::report {
struct FontSpec;
}

namespace ld::books {

// The account-range report dialog (TsysRepDefPlanoContas): the period, the
// account range in two read-only account trees with their code edits
// (confirmed with Enter) and name combos, the branch and cost-centre edits
// with the names beside them, "Página Inicial", the inclusion check boxes and
// the template file. Reports derive from it, add their own controls to
// clientLayout() and give it their editor (an AccountRangeReport). The
// controls are copied into the editor before every run (copyToEditor).
//
// Creating it runs the editor's FormCreate; a company without head office
// leaves it closed (closedOnCreate()). The command then calls
// InitAccountRange.
class TsysRepDefPlanoContas : public fw::TsysFormReport {
  Q_OBJECT

public:
  TsysRepDefPlanoContas(std::unique_ptr<AccountRangeReport> editor, QWidget* parent = nullptr);
  ~TsysRepDefPlanoContas() override;

  AccountRangeReport& range() const { return static_cast<AccountRangeReport&>(editor()); }
  // True when FormCreate refused the company (the form is closing).
  bool closedOnCreate() const { return m_closedOnCreate; }

  // The whole chart as the range, shown in both trees (the command calls it
  // by name after docking the form).
  Q_INVOKABLE void InitAccountRange();
  // The controls' values into the editor (dates, page, check boxes, the
  // branch and cost-centre texts, RptName).
  virtual void copyToEditor();
  // The editor's range back into the controls.
  void refreshRange();

  // --- Controls (tests and reports reach them) ----------------------------------------
  QLineEdit* def_edtCodPlanoInicial = nullptr;
  QLineEdit* def_edtcodPlanoFinal = nullptr;
  QComboBox* def_edtNomePlanoInicial = nullptr;
  QComboBox* def_edtNomePlanoFinal = nullptr;
  masterdata::AccountTreeView* def_trePlanoInicial = nullptr;
  masterdata::AccountTreeView* def_trePlanoFinal = nullptr;
  QLabel* labCodOrdemInicial = nullptr;
  QLabel* labCodOrdemFinal = nullptr;
  QLabel* labFilialInicial = nullptr;
  QLabel* labFilialFinal = nullptr;
  QLabel* labCustoInicial = nullptr;
  QLabel* labCustoFinal = nullptr;
  QLineEdit* def_edtcodFilialInicial = nullptr;
  QLineEdit* def_codFilialFinal = nullptr;
  QLineEdit* def_edtNomeFilialInicial = nullptr;
  QLineEdit* def_edtNomeFilialFinal = nullptr;
  QLineEdit* def_edtCodCustoInicial = nullptr;
  QLineEdit* def_edtCodCustoFinal = nullptr;
  QLineEdit* def_edtNomeCustoInicial = nullptr;
  QLineEdit* def_edtNomeCustoFinal = nullptr;
  QLabel* labDatInicial = nullptr;
  QLabel* labDatFinal = nullptr;
  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QCheckBox* def_cheImpSaldosCorrigidosDep = nullptr;
  QCheckBox* def_cheSaldosEncerrados = nullptr;
  QCheckBox* def_cheSaldosZerados = nullptr;
  QCheckBox* def_cheContasSemMovimento = nullptr;
  QCheckBox* def_cheValorZero = nullptr;
  QCheckBox* chkAnalitico = nullptr;
  QGroupBox* grpRptName = nullptr;
  QLineEdit* RptName = nullptr;
  // Where reports add their own controls (beside the check boxes).
  QWidget* reportOptions = nullptr;

  // "Imprimir" / "Visualizar" with the controls copied first.
  void printClicked();

  // --- The two line fonts of the reports that keep them -------------------------------
  // "[Alterar Fonte Conta Sintética]" and "[Alterar Fonte Conta Analítica]"
  // (created by createFontLinks, null otherwise).
  QLabel* labFonteSintetica1 = nullptr;
  QLabel* labFonteAnalitica1 = nullptr;
  // The font dialog of "[Alterar Fonte ...]" (tests answer it): given the
  // current font, the chosen one or nothing when cancelled.
  std::function<std::optional<QFont>(const QFont&)> askFont;
  // The dialog's family, size and style replace the font's; its colour
  // stays. Nothing changes when cancelled.
  void labFonteSintetica1Click();
  void labFonteAnalitica1Click();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The two font links in reportOptions (the report lays them out), over the
  // editor's two fonts.
  void createFontLinks(report::FontSpec& synthetic, report::FontSpec& analytic);
  // The "Impressão" radio group in reportOptions (the report lays it out):
  // the three code styles in AccountCodeStyle's order, the first checked.
  // Its button group goes to *items.
  QGroupBox* createCodeStyleGroup(QButtonGroup** items);

private:
  void build();
  void bindRangeEdit(QLineEdit* edit, RangeEdit which);
  void chooseFromCombo(QComboBox* combo, bool initial);
  void browseTemplate();
  QLineEdit* rangeNameEdit(RangeEdit which) const;
  void changeFont(report::FontSpec* font);

  std::unique_ptr<Ui::RepDefPlanoContas> m_ui; // the controls, from RepDefPlanoContas.ui
  bool m_closedOnCreate = false;
  report::FontSpec* m_syntheticFont = nullptr;
  report::FontSpec* m_analyticFont = nullptr;
};

} // namespace ld::books
