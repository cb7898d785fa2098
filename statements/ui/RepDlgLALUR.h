#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "statements/LalurReport.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

namespace Ui {
class RepDlgLALUR;
}

namespace ld::statements {

// "Imprimir Livro de Apuração do Lucro Real (LALUR)": the year, the
// quarterly switch with its quarter, the first page and the parts to print;
// "Imprimir" prints Part A through rbLALUR.rtm.
class TsysRepDlgLALUR : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysRepDlgLALUR(QWidget* parent = nullptr);
  TsysRepDlgLALUR(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepDlgLALUR() override;

  LalurReport& lalur() const { return static_cast<LalurReport&>(editor()); }

  void copyToEditor();
  void printClicked();
  void chkTrimestralClick();

  QComboBox* cboAno = nullptr;
  QCheckBox* chkTrimestral = nullptr;
  QGroupBox* rdgTrimestre = nullptr;
  QButtonGroup* trimestres = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QCheckBox* chkImprimirA = nullptr;
  QCheckBox* chkImprimirB = nullptr;
  QCheckBox* chkImprimirContSocial = nullptr;

private:
  std::unique_ptr<Ui::RepDlgLALUR> m_ui;
};

} // namespace ld::statements
