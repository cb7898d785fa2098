/*
 * Builds the print form of the D.O.A.R. statement around the DoarReport reached through editor().
 * The constructor creates the controls, runs FormCreate and shows the period and first page found
 * in the report. On a click the controls are copied back before the base class takes over the
 * printing.
 */
#include "statements/ui/ReportDOAR.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "ui_ReportDOAR.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ld::statements {

TsysReportDOAR::TsysReportDOAR(QWidget* parent)
    : TsysReportDOAR(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysReportDOAR::TsysReportDOAR(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<DoarReport>(session, modules), parent),
      m_ui(std::make_unique<Ui::ReportDOAR>()) {
  setObjectName(QStringLiteral("sysRepDOAR"));
  setWindowTitle(QStringLiteral("Relatório D.O.A.R."));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Demonstração das Origens e Aplicações de Recursos"));
  def_labDescComentario->setText(QStringLiteral("Informe o período e em seguida clique em imprimir"));

  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  def_datInicial = m_ui->def_datInicial;
  def_datFinal = m_ui->def_datFinal;
  def_edtZodadInicial = m_ui->def_edtZodadInicial;
  def_cheImpSaldosCorrigidosDep = m_ui->def_cheImpSaldosCorrigidosDep;
  def_cheSaldosEncerrados = m_ui->def_cheSaldosEncerrados;

  // Leaves printClicked as the one handler of this form on the button, so a print cannot start
  // ahead of the copy.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysReportDOAR::printClicked);
  setPreviewButtonVisible(false);
  // Only the template prints this statement: the text-mode box shows, off.
  setTextModeVisible(true);
  chkModoTexto->setChecked(false);
  chkModoTexto->setEnabled(false);

  DoarReport& r = doar();
  // The result is not examined: the form stays open and shows whatever values the report holds
  // afterwards.
  runGuarded([&] { r.FormCreate(); });
  // A date the report left invalid does not replace the one already in the edit.
  if (r.def_datInicial.isValid()) def_datInicial->setDate(r.def_datInicial);
  if (r.def_datFinal.isValid()) def_datFinal->setDate(r.def_datFinal);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
}

TsysReportDOAR::~TsysReportDOAR() = default;

void TsysReportDOAR::copyToEditor() {
  DoarReport& r = doar();
  r.def_datInicial = def_datInicial->date();
  r.def_datFinal = def_datFinal->date();
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  // The constructor does not load the two boxes from the report; they start as setupUi left them,
  // and that state overwrites the report's here.
  r.def_cheImpSaldosCorrigidosDep = def_cheImpSaldosCorrigidosDep->isChecked();
  r.def_cheSaldosEncerrados = def_cheSaldosEncerrados->isChecked();
}

void TsysReportDOAR::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::statements
