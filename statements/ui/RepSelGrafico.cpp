/*
 * Turns the account-range dialog of the base class into a selector for a chart: it hides the
 * controls that are not needed, puts a statement choice on top and adds its own two buttons below.
 * The ChartSelectionReport behind editor() supplies the statements and initial switches and later
 * receives the controls' values. The confirm button copies, validates and emits finished(true) on
 * success, while selection() copies and returns the values without validating.
 */
#include "statements/ui/RepSelGrafico.h"

#include "ui_RepSelGrafico.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace ld::statements {

TsysRepSelGrafico::TsysRepSelGrafico(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : books::TsysRepDefPlanoContas(std::make_unique<ChartSelectionReport>(session, modules), parent),
      m_sel(std::make_unique<Ui::RepSelGrafico>()) {
  setObjectName(QStringLiteral("sysSelGrafico"));
  setWindowTitle(QString::fromUtf8("Seleção de gráfico"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Seleção de gráfico"));
  def_labDescComentario->setText(QString::fromUtf8(
      "Selecione o Período ( Data Inicial e Data Final ); Centro de custo e Filiais e outros "
      "detalhes para impressão. E em seguida clique em Imprimir"));

  // Only the period, the ranges and the switches of the base stay.
  def_Toolbar3->hide();
  setTextModeVisible(false);
  // These widgets are reached by object name, and a name that is not found is skipped. The search
  // runs before the new page exists, so a widget of that page cannot match.
  for (const char* name : {"grpFaixaInicial", "grpFaixaFinal", "labPaginaInicial"})
    if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) w->hide();
  grpRptName->hide();
  def_edtZodadInicial->hide();
  def_cheSaldosZerados->hide();
  def_cheValorZero->hide();
  chkAnalitico->hide();

  auto* page = new QWidget(clientArea());
  m_sel->setupUi(page);
  clientLayout()->insertWidget(0, page);
  cboCodigo = m_sel->cboCodigo;
  cboNome = m_sel->cboNome;

  auto* buttons = new QWidget(clientArea());
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  btnOk = new QPushButton(QStringLiteral("&Ok"), buttons);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), buttons);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  row->addWidget(btnOk);
  row->addWidget(btnFechar);
  clientLayout()->addWidget(buttons);

  const ChartSelectionReport& s = selector();
  def_cheImpSaldosCorrigidosDep->setChecked(s.def_cheImpSaldosCorrigidosDep);
  def_cheSaldosEncerrados->setChecked(s.def_cheSaldosEncerrados);
  def_cheContasSemMovimento->setChecked(s.def_cheContasSemMovimento);
  // This box and the next are hidden, yet they still take the report's values, so code that reads
  // them does not pick up the layout's defaults.
  def_cheSaldosZerados->setChecked(s.def_cheSaldosZerados);
  def_cheValorZero->setChecked(s.def_cheValorZero);
  // Filled before the connections below exist, so clearing and adding rows does not make the
  // combos drive each other.
  fillStatementCombos();

  // Each combo follows the other.
  connect(cboCodigo, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (cboNome->currentIndex() != index) cboNome->setCurrentIndex(index);
  });
  connect(cboNome, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (cboCodigo->currentIndex() != index) cboCodigo->setCurrentIndex(index);
  });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
}

TsysRepSelGrafico::~TsysRepSelGrafico() = default;

void TsysRepSelGrafico::fillStatementCombos() {
  cboCodigo->clear();
  cboNome->clear();
  for (const StatementChoice& c : selector().statements()) {
    // Both combos receive their rows in the same pass, so one index means the same statement in
    // each.
    cboCodigo->addItem(QString::number(c.id), c.id);
    cboNome->addItem(c.name, c.id);
  }
  // Adding the first row to an empty combo selects it, so the selection is cleared to make the
  // user choose a statement.
  cboCodigo->setCurrentIndex(-1);
  cboNome->setCurrentIndex(-1);
}

void TsysRepSelGrafico::copyToEditor() {
  books::TsysRepDefPlanoContas::copyToEditor();
  ChartSelectionReport& s = selector();
  // With no statement chosen the index passed is -1.
  s.choose(cboCodigo->currentIndex());
  // The texts as the combos show them: an empty one is "not informed".
  s.codeText = cboCodigo->currentText();
  s.nameText = cboNome->currentText();
}

ChartSelection TsysRepSelGrafico::selection() {
  copyToEditor();
  return selector().selection();
}

bool TsysRepSelGrafico::btnOkClick() {
  copyToEditor();
  bool passed = false;
  runGuarded([&] { passed = selector().ValidateParameters(); });
  // A failed check emits nothing, so whoever listens for finished hears only of a valid selection
  // or of a cancel.
  if (passed) emit finished(true);
  return passed;
}

void TsysRepSelGrafico::btnFecharClick() {
  // Nothing is copied here, so the report keeps the values of the last copy.
  emit finished(false);
}

} // namespace ld::statements
