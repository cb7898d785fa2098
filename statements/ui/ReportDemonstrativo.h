#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "statements/StatementPrintReport.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;

namespace Ui {
class ReportDemonstrativo;
}

namespace ld::statements {

// "Relatório de Demonstrações Contábeis": a user-defined statement (code
// and name combos kept in step), the period, the first page and the two
// entry-kind boxes; "Imprimir" checks them, computes the statement and its
// appended statement and prints them through the statement's template.
class TsysReportDemonstrativo : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysReportDemonstrativo(QWidget* parent = nullptr);
  TsysReportDemonstrativo(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysReportDemonstrativo() override;

  StatementPrintReport& statement() const { return static_cast<StatementPrintReport&>(editor()); }

  // The controls' values into the report.
  void copyToEditor();
  // "Imprimir": the controls and their checks, then the report's own click.
  void printClicked();
  // The statement list read again (after a save in the statement editor).
  void reloadStatements();

  QComboBox* ComboIdDemonstrativo = nullptr;
  QComboBox* ComboNomeDemonstrativo = nullptr;
  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QCheckBox* def_cheImpSaldosCorrigidosDep = nullptr;
  QCheckBox* def_cheSaldosEncerrados = nullptr;

private:
  // Either combo moved: the other shows the same statement.
  void comboChanged(int index);
  void fillStatementCombos();

  std::unique_ptr<Ui::ReportDemonstrativo> m_ui;
};

} // namespace ld::statements
