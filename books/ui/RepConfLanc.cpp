/*
 * Drives the dialog that collects the search criteria of the accounting entry listing. The
 * constructor lets the listing initialise itself, fills the controls from it and only then
 * connects the search handlers. From there the listing decides which criteria page shows and
 * whether the period controls are enabled, and the handlers mirror its answers onto the widgets.
 * Print and preview both go through copyToEditor, which moves the control values into the listing
 * before the base form runs it.
 */
#include "books/ui/RepConfLanc.h"

#include "framework/record/FieldInput.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/record/NumberValidator.h"
#include "platform/report/ReportFormat.h"
#include "ui_RepConfLanc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <optional>

namespace ld::books {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

// The value edits take amounts of two decimals.
fw::NumberRule valueRule() {
  fw::NumberRule rule;
  rule.integer = false;
  rule.decimals = 2;
  return rule;
}

// A value edit's text read as its validator reads it ("1.234,56", "100.5"),
// so the amount searched is the one the edit accepted; blank or unreadable: 0.
Money moneyOfEdit(const QLineEdit* edit) {
  const std::optional<db::Value> value = fw::numberValue(valueRule(), edit->text());
  return value && !value->isNull() ? value->toMoney() : Money();
}

// The value edits show their amounts as ",0.00".
void prepareValueEdit(QLineEdit* edit) {
  edit->setValidator(new fw::NumberValidator(valueRule(), edit));
  QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
    // The text is rewritten from the same reading that copyToEditor uses, so the edit shows the
    // amount that will be searched.
    edit->setText(report::formatMoney(moneyOfEdit(edit), QStringLiteral(",0.00"), report::FormatSettings()));
  });
}

// The account look-up: "Conta Analítica" and "Conta Sintética" side by side.
void prepareAccountLookup(QComboBox* box) {
  auto* list = new QStandardItemModel(0, 2, box);
  list->setHorizontalHeaderLabels(
      {QString::fromUtf8("Conta Analítica"), QString::fromUtf8("Conta Sintética")});
  box->setModel(list);
  auto* view = new QTreeView(box);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->header()->setStretchLastSection(true);
  box->setView(view);
  const int charWidth = box->fontMetrics().averageCharWidth();
  // The view has columns only once setView has attached the model, so the width is set after it.
  // With an average character of 7 pixels the first column gets 280 of the 560 minimum, and the
  // stretched last column takes the rest.
  view->setColumnWidth(0, 40 * charWidth);
  view->setMinimumWidth(80 * charWidth);
  box->setMaxVisibleItems(12);
}

} // namespace

TsysRepConfLanc::TsysRepConfLanc(QWidget* parent)
    : TsysRepConfLanc(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepConfLanc::TsysRepConfLanc(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<EntryCheckListing>(session, modules), parent),
      m_ui(std::make_unique<Ui::RepConfLanc>()) {
  setObjectName(QStringLiteral("sysRepConfLanc"));
  setWindowTitle(QString::fromUtf8("Conferência de Lançamentos Contábeis"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Imprime uma listagem para conferência de lançamentos"));
  def_labDescComentario->setText(QString::fromUtf8("Selecione uma faixa para impressão"));
  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::RepConfLanc& ui = *m_ui;
  // These members only alias the widgets that setupUi created. The page owns the widgets through
  // Qt parenting; m_ui holds just the pointers.
  def_edtZodadInicial = ui.def_edtZodadInicial;
  cboFieldLocate = ui.cboFieldLocate;
  chkPeriodo = ui.chkPeriodo;
  DataInicial = ui.DataInicial;
  DataFinal = ui.DataFinal;
  labA = ui.labA;
  ntbPesquisa = ui.ntbPesquisa;
  cboPlano = ui.cboPlano;
  edtValorInicial = ui.edtValorInicial;
  edtValorFinal = ui.edtValorFinal;
  EditLocate = ui.EditLocate;
  rbIniciado = ui.rbIniciado;
  rbContendo = ui.rbContendo;
  rbSomente = ui.rbSomente;
  edtLancamentoInicial = ui.edtLancamentoInicial;
  edtLancamentoFinal = ui.edtLancamentoFinal;
  edtNumLote = ui.edtNumLote;
  edtNumLoteFinal = ui.edtNumLoteFinal;
  edtNumLoteInicial = ui.edtNumLoteInicial;
  edtLancamentoInicialCL = ui.edtLancamentoInicialCL;
  edtLancamentoFinalCL = ui.edtLancamentoFinalCL;
  prepareValueEdit(edtValorInicial);
  prepareValueEdit(edtValorFinal);
  prepareAccountLookup(cboPlano);

  // Drops every connection from the two buttons to this dialog, so that a click runs only the
  // handlers connected below, which copy the controls first.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  disconnect(def_btnVisualizar, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysRepConfLanc::printClicked);
  connect(def_btnVisualizar, &QToolButton::clicked, this, [this] {
    copyToEditor();
    TsysFormReport::def_btnVisualizarClick();
  });
  // The listing has no text mode.
  setTextModeVisible(false);

  EntryCheckListing& l = listing();
  // FormCreate comes before the captions, accounts, dates and field position are read from the
  // listing below.
  runGuarded([&l] { l.FormCreate(); });
  cboFieldLocate->addItems(l.fieldCaptions());
  fillAccountList();
  if (l.DataInicial.isValid()) DataInicial->setDate(l.DataInicial);
  if (l.DataFinal.isValid()) DataFinal->setDate(l.DataFinal);
  def_edtZodadInicial->setValue(l.def_edtZodadInicial);
  // The position in the combo depends on whether batches are in use, so the listing's field is
  // translated rather than used as an index.
  cboFieldLocate->setCurrentIndex(EntryCheckListing::fieldPosition(l.cboFieldLocate, l.UseBatches));
  // Called by hand because the signal is not connected yet; connecting later also keeps addItems
  // and setCurrentIndex from running the handler during set-up.
  cboFieldLocateChange();
  connect(cboFieldLocate, &QComboBox::currentIndexChanged, this, &TsysRepConfLanc::cboFieldLocateChange);
  connect(chkPeriodo, &QCheckBox::clicked, this, &TsysRepConfLanc::chkPeriodoClick);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// forward-declares it.
TsysRepConfLanc::~TsysRepConfLanc() = default;

void TsysRepConfLanc::fillAccountList() {
  auto* list = qobject_cast<QStandardItemModel*>(cboPlano->model());
  const std::vector<EntryCheckAccount>& accounts = listing().accounts();
  for (const EntryCheckAccount& a : accounts) {
    auto* name = new QStandardItem(a.name);
    name->setData(a.id, kIdRole);
    list->appendRow({name, new QStandardItem(a.parentName)});
  }
  // A combo may select its first row when rows arrive, so the selection is cleared; copyToEditor
  // reads -1 as no account.
  cboPlano->setCurrentIndex(-1);
}

void TsysRepConfLanc::showNotebookPage(const QString& caption) {
  // Pages are found by their window title. When none matches, the current page stays.
  for (int i = 0; i < ntbPesquisa->count(); ++i)
    if (ntbPesquisa->widget(i)->windowTitle() == caption) ntbPesquisa->setCurrentIndex(i);
}

void TsysRepConfLanc::cboFieldLocateChange() {
  EntryCheckListing& l = listing();
  // The listing is told first, because the page, the visibility and the period state read below
  // are its answers to the new field.
  l.cboFieldLocateChange(cboFieldLocate->currentIndex());
  if (l.notebookVisible()) showNotebookPage(l.notebookPage());
  ntbPesquisa->setVisible(l.notebookVisible());
  chkPeriodo->setChecked(l.chkPeriodo);
  chkPeriodo->setEnabled(l.periodCheckEnabled());
  // setChecked does not emit clicked, so the dates are brought into line with an explicit call.
  chkPeriodoClick();
}

void TsysRepConfLanc::chkPeriodoClick() {
  EntryCheckListing& l = listing();
  // Stored before the listing is asked about the dates and the notebook, so that its answers can
  // take the new state into account.
  l.chkPeriodo = chkPeriodo->isChecked();
  for (QWidget* w :
       {static_cast<QWidget*>(DataInicial), static_cast<QWidget*>(DataFinal), static_cast<QWidget*>(labA)})
    w->setEnabled(l.periodDatesEnabled());
  ntbPesquisa->setVisible(l.notebookVisible());
}

void TsysRepConfLanc::copyToEditor() {
  EntryCheckListing& l = listing();
  l.def_edtZodadInicial = def_edtZodadInicial->value();
  // Comes before chkPeriodo is copied: choosing a field can change the listing's own period flag,
  // and the state of the check box has to be the one that remains.
  l.cboFieldLocateChange(cboFieldLocate->currentIndex());
  l.chkPeriodo = chkPeriodo->isChecked();
  l.DataInicial = DataInicial->date();
  l.DataFinal = DataFinal->date();
  const int row = cboPlano->currentIndex();
  // With no row selected the id is 0 and the text empty. The id sits on the first column's item,
  // the one itemData reads.
  l.cboPlano = row < 0 ? 0 : cboPlano->itemData(row, kIdRole).toInt();
  l.cboPlanoText = row < 0 ? QString() : cboPlano->currentText();
  l.edtValorInicial = moneyOfEdit(edtValorInicial);
  l.edtValorFinal = moneyOfEdit(edtValorFinal);
  l.EditLocate = EditLocate->text();
  // StartingWith is the fallback, so rbIniciado needs no test of its own.
  l.historyMatch = rbContendo->isChecked()  ? HistoryMatchKind::Containing
                   : rbSomente->isChecked() ? HistoryMatchKind::Exactly
                                            : HistoryMatchKind::StartingWith;
  // The number edits are copied whichever notebook page is showing.
  l.edtLancamentoInicial = edtLancamentoInicial->value();
  l.edtLancamentoFinal = edtLancamentoFinal->value();
  l.edtNumLote = edtNumLote->value();
  l.edtNumLoteFinal = edtNumLoteFinal->value();
  l.edtNumLoteInicial = edtNumLoteInicial->value();
  l.edtLancamentoInicialCL = edtLancamentoInicialCL->value();
  l.edtLancamentoFinalCL = edtLancamentoFinalCL->value();
}

void TsysRepConfLanc::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::books
