#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "statements/DoarReport.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QSpinBox;

namespace Ui {
class ReportDOAR;
}

namespace ld::statements {

// "Relatório D.O.A.R.": the period, the first page and the two entry-kind
// boxes; "Imprimir" computes the statement and prints it through
// rbDOAR_A1.rtm. Text mode is shown but not offered.
class TsysReportDOAR : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysReportDOAR(QWidget* parent = nullptr);
  TsysReportDOAR(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysReportDOAR() override;

  DoarReport& doar() const { return static_cast<DoarReport&>(editor()); }

  void copyToEditor();
  void printClicked();

  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QCheckBox* def_cheImpSaldosCorrigidosDep = nullptr;
  QCheckBox* def_cheSaldosEncerrados = nullptr;

private:
  std::unique_ptr<Ui::ReportDOAR> m_ui;
};

} // namespace ld::statements
