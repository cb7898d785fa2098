/*
 * Screen for choosing a statement and its print options, laid over the StatementPrintReport that
 * the constructor hands to the base form. Values flow from report to controls once, in the
 * constructor after FormCreate, and back through copyToEditor at each print click. The two combos
 * share one item order, so an index means the same statement in both. A click copies the controls,
 * runs the report's checks and only then enters the base print handler.
 */
#include "statements/ui/ReportDemonstrativo.h"

#include "framework/record/RecordEditor.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "ui_ReportDemonstrativo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ld::statements {

TsysReportDemonstrativo::TsysReportDemonstrativo(QWidget* parent)
    : TsysReportDemonstrativo(fw::sysControl(), fw::sysDataModules(), parent) {}

// statement() casts editor() to StatementPrintReport without a check, so the object passed to the
// base here must be of that type.
TsysReportDemonstrativo::TsysReportDemonstrativo(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                 QWidget* parent)
    : TsysFormReport(std::make_unique<StatementPrintReport>(session, modules), parent),
      m_ui(std::make_unique<Ui::ReportDemonstrativo>()) {
  setObjectName(QStringLiteral("sysReportDemonstrativo"));
  setWindowTitle(QStringLiteral("Relatório de Demonstrações Contábeis"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Relatório de Demonstrativos Fiscais e Gerenciais"));
  def_labDescComentario->setText(
      QStringLiteral("Este Formulário permite a Geração de Relatórios Fiscais e Gerenciais como : Desempenho "
                     "Empresarial, DOAR, DFC Direto e Indireto, DMPL e DLPA"));

  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::ReportDemonstrativo& ui = *m_ui;
  // The public pointers are aliases: page, a child of the client area, owns the widgets, and m_ui
  // holds only their addresses.
  ComboIdDemonstrativo = ui.ComboIdDemonstrativo;
  ComboNomeDemonstrativo = ui.ComboNomeDemonstrativo;
  def_datInicial = ui.def_datInicial;
  def_datFinal = ui.def_datFinal;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  def_cheImpSaldosCorrigidosDep = ui.def_cheImpSaldosCorrigidosDep;
  def_cheSaldosEncerrados = ui.def_cheSaldosEncerrados;

  // Drops what the base connected from this button to this object, so that one click does not also
  // start the base handler before the checks; printClicked calls that handler itself.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysReportDemonstrativo::printClicked);
  setPreviewButtonVisible(false);
  // No text layout exists for these statements.
  setTextModeVisible(false);

  StatementPrintReport& r = statement();
  // Has to precede the combo fill and the copying of dates and page number below, which read what
  // the report holds after it.
  runGuarded([&] { r.FormCreate(); });
  fillStatementCombos();
  connect(ComboIdDemonstrativo, &QComboBox::currentIndexChanged, this,
          &TsysReportDemonstrativo::comboChanged);
  connect(ComboNomeDemonstrativo, &QComboBox::currentIndexChanged, this,
          &TsysReportDemonstrativo::comboChanged);
  // An invalid date in the report leaves the control with the date it already has.
  if (r.def_datInicial.isValid()) def_datInicial->setDate(r.def_datInicial);
  if (r.def_datFinal.isValid()) def_datFinal->setDate(r.def_datFinal);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
  // A statement saved in its editor is offered at once.
  fw::RecordEditor::followSaves(this, [this] { reloadStatements(); });
}

// Defined here because deleting m_ui needs the complete Ui type, which the header only
// forward-declares.
TsysReportDemonstrativo::~TsysReportDemonstrativo() = default;

void TsysReportDemonstrativo::fillStatementCombos() {
  const QVariant shown = ComboIdDemonstrativo->currentData();
  // Without the blockers, clear() and the first addItem would call comboChanged while the two
  // lists differ in length.
  const QSignalBlocker blockId(ComboIdDemonstrativo);
  const QSignalBlocker blockName(ComboNomeDemonstrativo);
  ComboIdDemonstrativo->clear();
  ComboNomeDemonstrativo->clear();
  // The empty first item: no statement chosen.
  ComboIdDemonstrativo->addItem(QString());
  ComboNomeDemonstrativo->addItem(QString());
  for (const StatementChoice& s : statement().statements()) {
    ComboIdDemonstrativo->addItem(QString::number(s.id), s.id);
    ComboNomeDemonstrativo->addItem(s.name, s.id);
  }
  // The statement shown stays shown while the list still holds it.
  const int index = shown.isValid() ? std::max(0, ComboIdDemonstrativo->findData(shown)) : 0;
  // With ids 4 and 9 listed, a shown 9 is found at index 2; if 9 is gone, findData gives -1 and
  // max turns it into 0, the empty item.
  ComboIdDemonstrativo->setCurrentIndex(index);
  ComboNomeDemonstrativo->setCurrentIndex(index);
}

// The report's list is read again first, since the combos are filled from it.
void TsysReportDemonstrativo::reloadStatements() {
  statement().reloadStatements();
  fillStatementCombos();
}

// Sets both combos whichever one moved; for the sender it changes nothing. The blockers keep the
// other combo's move from calling this slot again.
void TsysReportDemonstrativo::comboChanged(int index) {
  const QSignalBlocker blockId(ComboIdDemonstrativo);
  const QSignalBlocker blockName(ComboNomeDemonstrativo);
  ComboIdDemonstrativo->setCurrentIndex(index);
  ComboNomeDemonstrativo->setCurrentIndex(index);
}

void TsysReportDemonstrativo::copyToEditor() {
  StatementPrintReport& r = statement();
  r.def_datInicial = def_datInicial->date();
  r.def_datFinal = def_datFinal->date();
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  r.def_cheImpSaldosCorrigidosDep = def_cheImpSaldosCorrigidosDep->isChecked();
  r.def_cheSaldosEncerrados = def_cheSaldosEncerrados->isChecked();
  // The empty first item carries no data, so its invalid QVariant becomes 0, which stands for no
  // statement.
  const QVariant code = ComboIdDemonstrativo->currentData();
  r.selectStatement(code.isValid() ? code.toInt() : 0);
}

// The copy comes first because ValidateParameters belongs to the report and sees the report's
// values, not the controls.
void TsysReportDemonstrativo::printClicked() {
  copyToEditor();
  // The checks come first even while an earlier preview is open, which the
  // base would only bring forward.
  if (!statement().ValidateParameters()) return;
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::statements
