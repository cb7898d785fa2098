#include "books/ui/RepDefPlanoContas.h"

#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountTreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ld::books {

namespace {

void setDate(QDateEdit* edit, const QDate& date) {
  if (date.isValid()) edit->setDate(date);
}

} // namespace

TsysRepDefPlanoContas::TsysRepDefPlanoContas(std::unique_ptr<AccountRangeReport> editor, QWidget* parent)
    : TsysFormReport(std::move(editor), parent) {
  setObjectName(QStringLiteral("sysRepDefPlanoContas"));
  def_labComentario->setText(AccountRangeReport::heading());
  def_labDescComentario->setText(AccountRangeReport::explanation());
  build();

  // "Imprimir" and "Visualizar" copy the controls into the editor first.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  disconnect(def_btnVisualizar, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysRepDefPlanoContas::printClicked);
  connect(def_btnVisualizar, &QToolButton::clicked, this, [this] {
    copyToEditor();
    TsysFormReport::def_btnVisualizarClick();
  });
  setTextModeVisible(true);

  AccountRangeReport& r = range();
  bool created = false;
  runGuarded([&] { created = r.FormCreate(); });
  if (!created) {
    m_closedOnCreate = true;
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  RptName->setText(r.RptName);
  // Name combos or code edits take part in the tab order, by the company's
  // search switch.
  def_edtNomePlanoInicial->setFocusPolicy(r.SearchByCode ? Qt::ClickFocus : Qt::StrongFocus);
  def_edtNomePlanoFinal->setFocusPolicy(r.SearchByCode ? Qt::ClickFocus : Qt::StrongFocus);
  def_edtCodPlanoInicial->setFocusPolicy(r.SearchByCode ? Qt::StrongFocus : Qt::ClickFocus);
  def_edtcodPlanoFinal->setFocusPolicy(r.SearchByCode ? Qt::StrongFocus : Qt::ClickFocus);
  for (QWidget* w :
       {static_cast<QWidget*>(labFilialInicial), static_cast<QWidget*>(labFilialFinal),
        static_cast<QWidget*>(def_edtcodFilialInicial), static_cast<QWidget*>(def_codFilialFinal)})
    w->setEnabled(r.UseBranches);
  for (QWidget* w :
       {static_cast<QWidget*>(labCustoInicial), static_cast<QWidget*>(labCustoFinal),
        static_cast<QWidget*>(def_edtCodCustoInicial), static_cast<QWidget*>(def_edtCodCustoFinal)})
    w->setEnabled(r.UseCostCentres);
  setDate(def_datInicial, r.def_datInicial);
  setDate(def_datFinal, r.def_datFinal);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
  def_trePlanoInicial->setAccountModel(&r.initialTree());
  def_trePlanoFinal->setAccountModel(&r.finalTree());
}

TsysRepDefPlanoContas::~TsysRepDefPlanoContas() {
  // The views go before the editor's models.
  if (def_trePlanoInicial) def_trePlanoInicial->setAccountModel(nullptr);
  if (def_trePlanoFinal) def_trePlanoFinal->setAccountModel(nullptr);
}

void TsysRepDefPlanoContas::build() {
  QWidget* area = clientArea();
  auto* top = new QHBoxLayout;
  clientLayout()->addLayout(top);

  // The account range: two sides, each with its code, name, code label and tree.
  auto* ranges = new QHBoxLayout;
  const auto side = [&](const QString& title, QLineEdit*& code, QComboBox*& name, QLabel*& codeLabel,
                        masterdata::AccountTreeView*& tree, const char* codeName, const char* nameName,
                        const char* labelName, const char* treeName) {
    auto* box = new QGroupBox(title, area);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QString::fromUtf8("Código"), box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nome da Conta"), box), 0, 1);
    code = new QLineEdit(box);
    code->setObjectName(QLatin1String(codeName));
    code->setMaximumWidth(70);
    name = new QComboBox(box);
    name->setObjectName(QLatin1String(nameName));
    name->setEditable(true);
    name->setInsertPolicy(QComboBox::NoInsert);
    name->setMaxVisibleItems(15);
    name->setMinimumWidth(220);
    codeLabel = new QLabel(box);
    codeLabel->setObjectName(QLatin1String(labelName));
    codeLabel->setToolTip(QString::fromUtf8("Código de Ordem"));
    QFont bold = codeLabel->font();
    bold.setBold(true);
    codeLabel->setFont(bold);
    tree = new masterdata::AccountTreeView(box);
    tree->setObjectName(QLatin1String(treeName));
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setMinimumHeight(120);
    grid->addWidget(code, 1, 0);
    grid->addWidget(name, 1, 1);
    grid->addWidget(codeLabel, 2, 0, 1, 2);
    grid->addWidget(tree, 3, 0, 1, 2);
    code->installEventFilter(this);
    name->installEventFilter(this);
    // Typing goes to the combo's own line edit.
    name->lineEdit()->installEventFilter(this);
    tree->installEventFilter(this);
    ranges->addWidget(box);
  };
  side(QStringLiteral("Descrição da Faixa Inicial"), def_edtCodPlanoInicial, def_edtNomePlanoInicial,
       labCodOrdemInicial, def_trePlanoInicial, "def_edtCodPlanoInicial", "def_edtNomePlanoInicial",
       "labCodOrdemInicial", "def_trePlanoInicial");
  side(QStringLiteral("Descrição da Faixa Final"), def_edtcodPlanoFinal, def_edtNomePlanoFinal,
       labCodOrdemFinal, def_trePlanoFinal, "def_edtcodPlanoFinal", "def_edtNomePlanoFinal",
       "labCodOrdemFinal", "def_trePlanoFinal");
  clientLayout()->addLayout(ranges);

  // Period, branches, cost centres, first page.
  auto* params = new QGridLayout;
  const auto edit = [&](const char* objectName, bool readOnly) {
    auto* e = new QLineEdit(area);
    e->setObjectName(QLatin1String(objectName));
    if (readOnly) {
      e->setReadOnly(true);
      e->setFocusPolicy(Qt::NoFocus);
      QPalette pal = e->palette();
      pal.setColor(QPalette::Text, Qt::blue);
      e->setPalette(pal);
      e->setMaximumWidth(260);
    } else {
      e->setMaximumWidth(70);
    }
    return e;
  };
  labDatInicial = new QLabel(QStringLiteral("Data Inicial"), area);
  labDatFinal = new QLabel(QStringLiteral("Data Final"), area);
  def_datInicial = new QDateEdit(area);
  def_datInicial->setObjectName(QStringLiteral("def_datInicial"));
  def_datFinal = new QDateEdit(area);
  def_datFinal->setObjectName(QStringLiteral("def_datFinal"));
  for (QDateEdit* d : {def_datInicial, def_datFinal}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumDate(QDate(1950, 1, 1));
  }
  labFilialInicial = new QLabel(QStringLiteral("Filial Inicial"), area);
  labFilialFinal = new QLabel(QStringLiteral("Filial Final"), area);
  labCustoInicial = new QLabel(QStringLiteral("Custo Inicial"), area);
  labCustoFinal = new QLabel(QStringLiteral("Custo Final"), area);
  def_edtcodFilialInicial = edit("def_edtcodFilialInicial", false);
  def_codFilialFinal = edit("def_codFilialFinal", false);
  def_edtCodCustoInicial = edit("def_edtCodCustoInicial", false);
  def_edtCodCustoFinal = edit("def_edtCodCustoFinal", false);
  def_edtNomeFilialInicial = edit("def_edtNomeFilialInicial", true);
  def_edtNomeFilialFinal = edit("def_edtNomeFilialFinal", true);
  def_edtNomeCustoInicial = edit("def_edtNomeCustoInicial", true);
  def_edtNomeCustoFinal = edit("def_edtNomeCustoFinal", true);
  params->addWidget(labDatInicial, 0, 0);
  params->addWidget(def_datInicial, 0, 1);
  params->addWidget(labDatFinal, 0, 2);
  params->addWidget(def_datFinal, 0, 3);
  params->addWidget(labFilialInicial, 1, 0);
  params->addWidget(def_edtcodFilialInicial, 1, 1);
  params->addWidget(def_edtNomeFilialInicial, 1, 2, 1, 2);
  params->addWidget(labFilialFinal, 2, 0);
  params->addWidget(def_codFilialFinal, 2, 1);
  params->addWidget(def_edtNomeFilialFinal, 2, 2, 1, 2);
  params->addWidget(labCustoInicial, 3, 0);
  params->addWidget(def_edtCodCustoInicial, 3, 1);
  params->addWidget(def_edtNomeCustoInicial, 3, 2, 1, 2);
  params->addWidget(labCustoFinal, 4, 0);
  params->addWidget(def_edtCodCustoFinal, 4, 1);
  params->addWidget(def_edtNomeCustoFinal, 4, 2, 1, 2);
  def_edtZodadInicial = new QSpinBox(area);
  def_edtZodadInicial->setObjectName(QStringLiteral("def_edtZodadInicial"));
  def_edtZodadInicial->setRange(1, 999999999);
  params->addWidget(new QLabel(QString::fromUtf8("Página Inicial"), area), 5, 0);
  params->addWidget(def_edtZodadInicial, 5, 1);
  bindRangeEdit(def_edtcodFilialInicial, RangeEdit::InitialBranch);
  bindRangeEdit(def_codFilialFinal, RangeEdit::FinalBranch);
  bindRangeEdit(def_edtCodCustoInicial, RangeEdit::InitialCostCentre);
  bindRangeEdit(def_edtCodCustoFinal, RangeEdit::FinalCostCentre);
  top->addLayout(params);

  // The inclusion switches and the report's own options.
  auto* checks = new QVBoxLayout;
  const auto check = [&](const char* objectName, const char* caption, bool checked) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), area);
    c->setObjectName(QLatin1String(objectName));
    c->setChecked(checked);
    checks->addWidget(c);
    return c;
  };
  def_cheImpSaldosCorrigidosDep =
      check("def_cheImpSaldosCorrigidosDep", "Incorporar lançamentos de correção e depreciação", true);
  def_cheSaldosEncerrados = check("def_cheSaldosEncerrados", "Incorporar lançamentos de encerramento", true);
  def_cheSaldosZerados = check("def_cheSaldosZerados", "Exibir contas com saldos zerados", false);
  def_cheContasSemMovimento = check("def_cheContasSemMovimento", "Exibir contas sem movimento", false);
  def_cheValorZero = check("def_cheValorZero", "Suprimir valores zerados", false);
  chkAnalitico = check("chkAnalitico", "Relatório Analítico", true);
  reportOptions = new QWidget(area);
  reportOptions->setObjectName(QStringLiteral("reportOptions"));
  auto* optionsLayout = new QVBoxLayout(reportOptions);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  checks->addStretch();
  top->addLayout(checks);
  top->addWidget(reportOptions, 0, Qt::AlignTop);

  // The template file.
  grpRptName = new QGroupBox(QStringLiteral("Formulário  / Guia"), area);
  auto* rptLayout = new QHBoxLayout(grpRptName);
  RptName = new QLineEdit(grpRptName);
  RptName->setObjectName(QStringLiteral("RptName"));
  RptName->setProperty("fileNameEdit", true);
  auto* browse = new QToolButton(grpRptName);
  browse->setText(QStringLiteral("..."));
  // Disabled with the edit in multi-client mode.
  browse->setProperty("fileNameEdit", true);
  rptLayout->addWidget(RptName);
  rptLayout->addWidget(browse);
  connect(browse, &QToolButton::clicked, this, &TsysRepDefPlanoContas::browseTemplate);
  connect(RptName, &QLineEdit::editingFinished, this, [this] { range().setRptName(RptName->text()); });
  clientLayout()->addWidget(grpRptName);
  clientLayout()->addStretch();
}

void TsysRepDefPlanoContas::bindRangeEdit(QLineEdit* edit, RangeEdit which) {
  edit->setProperty("rangeEdit", static_cast<int>(which));
  edit->installEventFilter(this);
}

QLineEdit* TsysRepDefPlanoContas::rangeNameEdit(RangeEdit which) const {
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
  return nullptr;
}

bool TsysRepDefPlanoContas::eventFilter(QObject* watched, QEvent* event) {
  const QVariant rangeProperty = watched->property("rangeEdit");
  if (rangeProperty.isValid()) {
    auto* edit = static_cast<QLineEdit*>(watched);
    const auto which = static_cast<RangeEdit>(rangeProperty.toInt());
    const auto leave = [&] {
      runGuarded([&] {
        if (range().exitRangeEdit(which, edit->text()))
          rangeNameEdit(which)->setText(range().rangeName(which));
      });
    };
    if (event->type() == QEvent::FocusIn) range().enterRangeEdit(which, edit->text());
    if (event->type() == QEvent::FocusOut) leave();
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) leave();
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return TsysFormReport::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  AccountRangeReport& r = range();
  if (enter && watched == def_edtCodPlanoInicial) {
    r.chooseInitialByCode(def_edtCodPlanoInicial->text());
    refreshRange();
    return true;
  }
  if (enter && watched == def_edtcodPlanoFinal) {
    r.chooseFinalByCode(def_edtcodPlanoFinal->text());
    refreshRange();
    return true;
  }
  if (enter && (watched == def_edtNomePlanoInicial || watched == def_edtNomePlanoInicial->lineEdit())) {
    chooseFromCombo(def_edtNomePlanoInicial, true);
    return true;
  }
  if (enter && (watched == def_edtNomePlanoFinal || watched == def_edtNomePlanoFinal->lineEdit())) {
    chooseFromCombo(def_edtNomePlanoFinal, false);
    return true;
  }
  if (key == Qt::Key_Delete && watched == def_trePlanoInicial) {
    r.clearInitialSide();
    refreshRange();
    return true;
  }
  if (key == Qt::Key_Delete && watched == def_trePlanoFinal) {
    r.clearFinalSide();
    refreshRange();
    return true;
  }
  return TsysFormReport::eventFilter(watched, event);
}

void TsysRepDefPlanoContas::chooseFromCombo(QComboBox* combo, bool initial) {
  if (combo->currentText().isEmpty()) return;
  // The row the combo stands on: the chosen item, or the first whose name
  // begins with the text typed.
  int row = combo->findText(combo->currentText(), Qt::MatchStartsWith);
  if (row < 0) return;
  const int id = combo->itemData(row).toInt();
  if (initial)
    range().chooseInitialByName(id);
  else
    range().chooseFinalByName(id);
  refreshRange();
}

void TsysRepDefPlanoContas::InitAccountRange() {
  if (m_closedOnCreate) return;
  def_trePlanoInicial->setUpdatesEnabled(false);
  def_trePlanoFinal->setUpdatesEnabled(false);
  runGuarded([this] { range().InitAccountRange(); });
  def_trePlanoInicial->setUpdatesEnabled(true);
  def_trePlanoFinal->setUpdatesEnabled(true);
  // The name list drops down with the account and its synthetic account.
  for (QComboBox* combo : {def_edtNomePlanoInicial, def_edtNomePlanoFinal}) {
    auto* model = new QStandardItemModel(0, 2, combo);
    model->setHorizontalHeaderLabels({QStringLiteral("Conta"), QString::fromUtf8("Conta Sintética")});
    for (const AccountNameRow& row : range().accountNames()) {
      auto* name = new QStandardItem(row.description);
      name->setData(row.id, Qt::UserRole);
      model->appendRow({name, new QStandardItem(row.parentName)});
    }
    auto* view = new QTreeView(combo);
    view->setRootIsDecorated(false);
    view->setMinimumWidth(500);
    combo->setModel(model);
    combo->setView(view);
    view->setColumnWidth(0, 240);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
  }
  labCodOrdemInicial->setText(range().InitialCode);
  labCodOrdemFinal->setText(range().FinalCode);
}

void TsysRepDefPlanoContas::refreshRange() {
  const AccountRangeReport& r = range();
  def_edtCodPlanoInicial->setText(r.initialCodeText);
  def_edtcodPlanoFinal->setText(r.finalCodeText);
  def_edtNomePlanoInicial->setEditText(r.initialNameText);
  def_edtNomePlanoFinal->setEditText(r.finalNameText);
  labCodOrdemInicial->setText(r.InitialCode);
  labCodOrdemFinal->setText(r.FinalCode);
}

void TsysRepDefPlanoContas::copyToEditor() {
  AccountRangeReport& r = range();
  r.def_datInicial = def_datInicial->date();
  r.def_datFinal = def_datFinal->date();
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  r.def_cheImpSaldosCorrigidosDep = def_cheImpSaldosCorrigidosDep->isChecked();
  r.def_cheSaldosEncerrados = def_cheSaldosEncerrados->isChecked();
  r.def_cheSaldosZerados = def_cheSaldosZerados->isChecked();
  r.def_cheContasSemMovimento = def_cheContasSemMovimento->isChecked();
  r.def_cheValorZero = def_cheValorZero->isChecked();
  r.chkAnalitico = chkAnalitico->isChecked();
  r.setRangeText(RangeEdit::InitialBranch, def_edtcodFilialInicial->text());
  r.setRangeText(RangeEdit::FinalBranch, def_codFilialFinal->text());
  r.setRangeText(RangeEdit::InitialCostCentre, def_edtCodCustoInicial->text());
  r.setRangeText(RangeEdit::FinalCostCentre, def_edtCodCustoFinal->text());
  if (RptName->text() != r.RptName) r.setRptName(RptName->text());
}

void TsysRepDefPlanoContas::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

void TsysRepDefPlanoContas::browseTemplate() {
  const QString start = QFileInfo(RptName->text()).absolutePath();
  const QString file = QFileDialog::getOpenFileName(
      this, QStringLiteral("Formulário  / Guia"), start,
      QString::fromUtf8("Todos os arquivos (*.*);;Arquivos de Relatório(*.rtm)"));
  if (file.isEmpty()) return;
  RptName->setText(file);
  range().setRptName(file);
}

} // namespace ld::books
