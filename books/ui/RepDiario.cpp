/*
 * Runs the journal book's dialog over a JournalBookReport, which is handed to the base form and
 * reached through journal(). Values go from the report to the controls once, at the end of
 * construction, and come back through copyToEditor() before each print or preview. The branch and
 * cost centre fields also talk to the report while the user moves through them, by way of the
 * event filter. The destructor stores the settings, unless creation failed and the form is closing
 * itself.
 */
#include "books/ui/RepDiario.h"

#include "books/ReportFonts.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/Fonts.h"
#include "ui_RepDiario.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace ld::books {

TsysRepDiario::TsysRepDiario(QWidget* parent)
    : TsysRepDiario(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepDiario::TsysRepDiario(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<JournalBookReport>(session, modules), parent),
      m_ui(std::make_unique<Ui::RepDiario>()) {
  setObjectName(QStringLiteral("sysRepDiario"));
  setWindowTitle(QString::fromUtf8("Livro Diário"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Livro Diário"));
  def_labDescComentario->setText(QString::fromUtf8("Selecione o Período e clique em Imprimir"));
  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  // The page object owns no widgets: the pointers copied below refer to children of page and stay
  // valid as long as that widget lives. They must be set before the range setup, the signal
  // connections and copyToEditor(), which all use them.
  Ui::RepDiario& ui = *m_ui;
  def_datInicial = ui.def_datInicial;
  def_datFinal = ui.def_datFinal;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  chkValorZero = ui.chkValorZero;
  def_cheSaldosEncerrados = ui.def_cheSaldosEncerrados;
  def_cheImpSaldosCorrigidosDep = ui.def_cheImpSaldosCorrigidosDep;
  CkDataAbertura = ui.CkDataAbertura;
  chkNaoUsarQuebra = ui.chkNaoUsarQuebra;
  def_edtcodFilialInicial = ui.def_edtcodFilialInicial;
  def_codFilialFinal = ui.def_codFilialFinal;
  def_edtCodCustoInicial = ui.def_edtCodCustoInicial;
  def_edtCodCustoFinal = ui.def_edtCodCustoFinal;
  def_edtNomeFilialInicial = ui.def_edtNomeFilialInicial;
  def_edtNomeFilialFinal = ui.def_edtNomeFilialFinal;
  def_edtNomeCustoInicial = ui.def_edtNomeCustoInicial;
  def_edtNomeCustoFinal = ui.def_edtNomeCustoFinal;
  labFonteLancamentos = ui.labFonteLancamentos;
  RGImpressao = new QButtonGroup(ui.RGImpressao);
  // Each button id is the numeric value of its AccountCodeStyle, so copyToEditor() can cast
  // checkedId() straight back to the enum.
  RGImpressao->addButton(ui.rbCodigoReduzido, static_cast<int>(AccountCodeStyle::Reduced));
  RGImpressao->addButton(ui.rbCodigoOrdenado, static_cast<int>(AccountCodeStyle::Ordered));
  RGImpressao->addButton(ui.rbCodigoPersonalizado, static_cast<int>(AccountCodeStyle::Custom));

  const std::pair<QLineEdit*, RangeEdit> edits[] = {{def_edtcodFilialInicial, RangeEdit::InitialBranch},
                                                    {def_codFilialFinal, RangeEdit::FinalBranch},
                                                    {def_edtCodCustoInicial, RangeEdit::InitialCostCentre},
                                                    {def_edtCodCustoFinal, RangeEdit::FinalCostCentre}};
  for (const auto& edit : edits) {
    // This property marks the edit as a range field and tells eventFilter() which one it is, so it
    // is set before the filter is installed.
    edit.first->setProperty("rangeEdit", static_cast<int>(edit.second));
    edit.first->installEventFilter(this);
  }
  for (QLineEdit* e :
       {def_edtNomeFilialInicial, def_edtNomeFilialFinal, def_edtNomeCustoInicial, def_edtNomeCustoFinal}) {
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    e->setPalette(pal);
  }
  connect(labFonteLancamentos, &QLabel::linkActivated, this, [this] { labFonteLancamentosClick(); });
  // A cancelled dialog gives nullopt, which keeps "no choice" apart from choosing the current font
  // again.
  askFont = [this](const QFont& current) -> std::optional<QFont> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    if (!ok) return std::nullopt;
    return chosen;
  };

  // Connections from these two buttons to this form are dropped first, so that a click runs just
  // the handlers connected below. Those copy the controls before calling the base; a handler left
  // over would start a run of its own.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  disconnect(def_btnVisualizar, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysRepDiario::printClicked);
  connect(def_btnVisualizar, &QToolButton::clicked, this, [this] {
    copyToEditor();
    TsysFormReport::def_btnVisualizarClick();
  });
  setTextModeVisible(true);

  JournalBookReport& r = journal();
  // Starts as false, so a FormCreate() that returns false, or does not complete inside runGuarded,
  // counts as a failed creation.
  bool created = false;
  runGuarded([&] { created = r.FormCreate(); });
  if (!created) {
    m_closedOnCreate = true;
    // The constructor is still running, so the close is queued for the event loop. The early
    // return leaves the controls unfilled, and m_closedOnCreate keeps the destructor from storing
    // them.
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  for (QWidget* w :
       {static_cast<QWidget*>(ui.labFilialInicial), static_cast<QWidget*>(ui.labFilialFinal),
        static_cast<QWidget*>(def_edtcodFilialInicial), static_cast<QWidget*>(def_codFilialFinal)})
    w->setEnabled(r.UseBranches);
  for (QWidget* w :
       {static_cast<QWidget*>(ui.labCustoInicial), static_cast<QWidget*>(ui.labCustoFinal),
        static_cast<QWidget*>(def_edtCodCustoInicial), static_cast<QWidget*>(def_edtCodCustoFinal)})
    w->setEnabled(r.UseCostCentres);
  // The report's values are read only after FormCreate() has succeeded. An invalid date is
  // skipped, and the edit keeps the date it already shows.
  if (r.def_datInicial.isValid()) def_datInicial->setDate(r.def_datInicial);
  if (r.def_datFinal.isValid()) def_datFinal->setDate(r.def_datFinal);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
  chkNaoUsarQuebra->setChecked(r.chkNaoUsarQuebra);
}

TsysRepDiario::~TsysRepDiario() {
  if (!m_closedOnCreate) {
    // Only this option is taken from the controls here, because the user may have changed it
    // without running the report. After a failed creation nothing is stored, as the check box
    // never received the report's value.
    journal().chkNaoUsarQuebra = chkNaoUsarQuebra->isChecked();
    journal().saveSettings();
  }
}

QLineEdit* TsysRepDiario::rangeNameEdit(RangeEdit which) const {
  switch (which) {
  case RangeEdit::InitialBranch:
    return def_edtNomeFilialInicial;
  case RangeEdit::FinalBranch:
    return def_edtNomeFilialFinal;
  case RangeEdit::InitialCostCentre:
    return def_edtNomeCustoInicial;
  case RangeEdit::FinalCostCentre:
    return def_edtNomeCustoFinal;
  }
  // Reached only by a value outside the four enumerators. The caller uses the result without
  // testing it, so a new RangeEdit needs its own case.
  return nullptr;
}

// Passes a range field's text to the report on entry, and again on leaving or on Return or Enter.
// It returns false for these fields, so the edit still handles the event itself. Pressing Enter
// and then moving away calls exitRangeEdit() twice, once for the key and once for the focus
// change.
bool TsysRepDiario::eventFilter(QObject* watched, QEvent* event) {
  const QVariant rangeProperty = watched->property("rangeEdit");
  if (!rangeProperty.isValid()) return TsysFormReport::eventFilter(watched, event);
  // The cast relies on "rangeEdit" being set on QLineEdit objects only, as the constructor does.
  auto* edit = static_cast<QLineEdit*>(watched);
  const auto which = static_cast<RangeEdit>(rangeProperty.toInt());
  const auto leave = [&] {
    runGuarded([&] {
      // The name beside the field is rewritten only when exitRangeEdit() returns true; otherwise
      // the old name stays.
      if (journal().exitRangeEdit(which, edit->text()))
        rangeNameEdit(which)->setText(journal().rangeName(which));
    });
  };
  if (event->type() == QEvent::FocusIn) journal().enterRangeEdit(which, edit->text());
  if (event->type() == QEvent::FocusOut) leave();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) leave();
  }
  return false;
}

void TsysRepDiario::copyToEditor() {
  JournalBookReport& r = journal();
  r.def_datInicial = def_datInicial->date();
  r.def_datFinal = def_datFinal->date();
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  // With no button checked checkedId() is -1, which max() raises to 0, so the style with value 0
  // is used.
  r.RGImpressao = static_cast<AccountCodeStyle>(std::max(0, RGImpressao->checkedId()));
  r.chkValorZero = chkValorZero->isChecked();
  r.def_cheSaldosEncerrados = def_cheSaldosEncerrados->isChecked();
  r.def_cheImpSaldosCorrigidosDep = def_cheImpSaldosCorrigidosDep->isChecked();
  r.CkDataAbertura = CkDataAbertura->isChecked();
  r.chkNaoUsarQuebra = chkNaoUsarQuebra->isChecked();
  // The texts are read again here because a tool button does not take focus on a click by default:
  // the field being typed in may not have had its FocusOut yet.
  r.setRangeText(RangeEdit::InitialBranch, def_edtcodFilialInicial->text());
  r.setRangeText(RangeEdit::FinalBranch, def_codFilialFinal->text());
  r.setRangeText(RangeEdit::InitialCostCentre, def_edtCodCustoInicial->text());
  r.setRangeText(RangeEdit::FinalCostCentre, def_edtCodCustoFinal->text());
}

void TsysRepDiario::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

void TsysRepDiario::labFonteLancamentosClick() {
  // The report's own font is passed in, which is why copyToEditor() has no font to copy.
  chooseReportFont(askFont, journal().entriesFont);
}

} // namespace ld::books
