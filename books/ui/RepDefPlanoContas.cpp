/*
 * Runs the dialog shared by the reports that print over a range of accounts. The constructor
 * builds the controls, lets the editor initialise itself and loads its defaults; InitAccountRange
 * then fills the account lists. The editor holds the chosen range: the event filter passes
 * confirmed codes, names and clearings to it, and refreshRange writes the result back to the
 * controls. The other inputs are gathered by copyToEditor just before a print or preview. The
 * trees show models that belong to the editor, so they are detached before it goes.
 */
#include "books/ui/RepDefPlanoContas.h"

#include "books/ReportFonts.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountTreeView.h"
#include "platform/report/Fonts.h"
#include "ui_RepDefPlanoContas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ld::books {

namespace {

void setDate(QDateEdit* edit, const QDate& date) {
  // An invalid date leaves the edit showing what it already had.
  if (date.isValid()) edit->setDate(date);
}

} // namespace

// The editor parameter is empty once it has been moved to the base, so the body reaches the report
// through range().
TsysRepDefPlanoContas::TsysRepDefPlanoContas(std::unique_ptr<AccountRangeReport> editor, QWidget* parent)
    : TsysFormReport(std::move(editor), parent), m_ui(std::make_unique<Ui::RepDefPlanoContas>()) {
  setObjectName(QStringLiteral("sysRepDefPlanoContas"));
  def_labComentario->setText(AccountRangeReport::heading());
  def_labDescComentario->setText(AccountRangeReport::explanation());
  build();

  // "Imprimir" and "Visualizar" copy the controls into the editor first.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  // With the base connections gone, a click runs only the handlers below. Both call copyToEditor,
  // which is virtual, so the values of a derived report's override are copied too.
  disconnect(def_btnVisualizar, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysRepDefPlanoContas::printClicked);
  connect(def_btnVisualizar, &QToolButton::clicked, this, [this] {
    copyToEditor();
    TsysFormReport::def_btnVisualizarClick();
  });
  setTextModeVisible(true);
  askFont = [this](const QFont& current) -> std::optional<QFont> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    if (!ok) return std::nullopt;
    return chosen;
  };

  AccountRangeReport& r = range();
  bool created = false;
  // created starts as false and changes only when FormCreate returns true, so a call that ends
  // early inside runGuarded also counts as refused.
  runGuarded([&] { created = r.FormCreate(); });
  if (!created) {
    m_closedOnCreate = true;
    // The close waits for the event loop, so this constructor and those of derived dialogs finish
    // first. Returning here leaves the trees without models and the controls without the editor's
    // defaults.
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  RptName->setText(r.RptName);
  // Name combos or code edits take part in the tab order, by the company's
  // search switch.
  def_edtNomePlanoInicial->setFocusPolicy(r.SearchByCode ? Qt::ClickFocus : Qt::StrongFocus);
  // ClickFocus only takes a control out of the tab order; the mouse still reaches it.
  def_edtNomePlanoFinal->setFocusPolicy(r.SearchByCode ? Qt::ClickFocus : Qt::StrongFocus);
  def_edtCodPlanoInicial->setFocusPolicy(r.SearchByCode ? Qt::StrongFocus : Qt::ClickFocus);
  def_edtcodPlanoFinal->setFocusPolicy(r.SearchByCode ? Qt::StrongFocus : Qt::ClickFocus);
  // Branch and cost-centre inputs are enabled only when the editor's flags say they are in use.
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

// This body runs before the base destructors, while the editor handed to the base still exists.
// The pointers are tested before use.
TsysRepDefPlanoContas::~TsysRepDefPlanoContas() {
  // The views go before the editor's models.
  if (def_trePlanoInicial) def_trePlanoInicial->setAccountModel(nullptr);
  if (def_trePlanoFinal) def_trePlanoFinal->setAccountModel(nullptr);
}

void TsysRepDefPlanoContas::build() {
  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::RepDefPlanoContas& ui = *m_ui;
  // The public members alias widgets owned by the page, so nothing here is to be deleted through
  // them.
  def_edtCodPlanoInicial = ui.def_edtCodPlanoInicial;
  def_edtcodPlanoFinal = ui.def_edtcodPlanoFinal;
  def_edtNomePlanoInicial = ui.def_edtNomePlanoInicial;
  def_edtNomePlanoFinal = ui.def_edtNomePlanoFinal;
  def_trePlanoInicial = ui.def_trePlanoInicial;
  def_trePlanoFinal = ui.def_trePlanoFinal;
  labCodOrdemInicial = ui.labCodOrdemInicial;
  labCodOrdemFinal = ui.labCodOrdemFinal;
  labFilialInicial = ui.labFilialInicial;
  labFilialFinal = ui.labFilialFinal;
  labCustoInicial = ui.labCustoInicial;
  labCustoFinal = ui.labCustoFinal;
  def_edtcodFilialInicial = ui.def_edtcodFilialInicial;
  def_codFilialFinal = ui.def_codFilialFinal;
  def_edtNomeFilialInicial = ui.def_edtNomeFilialInicial;
  def_edtNomeFilialFinal = ui.def_edtNomeFilialFinal;
  def_edtCodCustoInicial = ui.def_edtCodCustoInicial;
  def_edtCodCustoFinal = ui.def_edtCodCustoFinal;
  def_edtNomeCustoInicial = ui.def_edtNomeCustoInicial;
  def_edtNomeCustoFinal = ui.def_edtNomeCustoFinal;
  labDatInicial = ui.labDatInicial;
  labDatFinal = ui.labDatFinal;
  def_datInicial = ui.def_datInicial;
  def_datFinal = ui.def_datFinal;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  def_cheImpSaldosCorrigidosDep = ui.def_cheImpSaldosCorrigidosDep;
  def_cheSaldosEncerrados = ui.def_cheSaldosEncerrados;
  def_cheSaldosZerados = ui.def_cheSaldosZerados;
  def_cheContasSemMovimento = ui.def_cheContasSemMovimento;
  def_cheValorZero = ui.def_cheValorZero;
  chkAnalitico = ui.chkAnalitico;
  grpRptName = ui.grpRptName;
  RptName = ui.RptName;
  reportOptions = ui.reportOptions;

  // The account controls: Enter chooses, Delete in a tree clears that side.
  for (QWidget* w :
       {static_cast<QWidget*>(def_edtCodPlanoInicial), static_cast<QWidget*>(def_edtcodPlanoFinal),
        static_cast<QWidget*>(def_edtNomePlanoInicial), static_cast<QWidget*>(def_edtNomePlanoFinal),
        static_cast<QWidget*>(def_trePlanoInicial), static_cast<QWidget*>(def_trePlanoFinal)})
    w->installEventFilter(this);
  // Typing goes to the combos' own line edits.
  def_edtNomePlanoInicial->lineEdit()->installEventFilter(this);
  def_edtNomePlanoFinal->lineEdit()->installEventFilter(this);
  // The names beside the branch and cost-centre edits in blue.
  for (QLineEdit* e :
       {def_edtNomeFilialInicial, def_edtNomeFilialFinal, def_edtNomeCustoInicial, def_edtNomeCustoFinal}) {
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    e->setPalette(pal);
  }
  bindRangeEdit(def_edtcodFilialInicial, RangeEdit::InitialBranch);
  bindRangeEdit(def_codFilialFinal, RangeEdit::FinalBranch);
  bindRangeEdit(def_edtCodCustoInicial, RangeEdit::InitialCostCentre);
  bindRangeEdit(def_edtCodCustoFinal, RangeEdit::FinalCostCentre);
  connect(ui.btnRptName, &QToolButton::clicked, this, &TsysRepDefPlanoContas::browseTemplate);
  // Covers a path typed by hand; browseTemplate passes its own choice on directly.
  connect(RptName, &QLineEdit::editingFinished, this, [this] { range().setRptName(RptName->text()); });
}

void TsysRepDefPlanoContas::bindRangeEdit(QLineEdit* edit, RangeEdit which) {
  // The property marks the edit for eventFilter and tells it which end of which range it holds.
  // Even a stored 0 is a valid QVariant, so any enumerator value works as a mark.
  edit->setProperty("rangeEdit", static_cast<int>(which));
  edit->installEventFilter(this);
}

QLineEdit* TsysRepDefPlanoContas::rangeNameEdit(RangeEdit which) const {
  // eventFilter uses the returned pointer without testing it, so a new RangeEdit value needs a
  // case here before an edit is bound to it.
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
  // Edits marked by bindRangeEdit are handled first and apart from the account controls, which
  // react to keys only.
  const QVariant rangeProperty = watched->property("rangeEdit");
  if (rangeProperty.isValid()) {
    // The cast holds because bindRangeEdit, which sets the property, accepts only line edits.
    auto* edit = static_cast<QLineEdit*>(watched);
    const auto which = static_cast<RangeEdit>(rangeProperty.toInt());
    // Leaving an edit and pressing Enter in it do the same work: the editor takes the text and,
    // when it returns true, the name beside the edit is refreshed.
    const auto leave = [&] {
      runGuarded([&] {
        if (range().exitRangeEdit(which, edit->text()))
          rangeNameEdit(which)->setText(range().rangeName(which));
      });
    };
    // The editor gets the text as it stood on entry, before any typing.
    if (event->type() == QEvent::FocusIn) range().enterRangeEdit(which, edit->text());
    if (event->type() == QEvent::FocusOut) leave();
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) leave();
    }
    // The event is only observed. Returning false lets the edit carry on with its own focus and
    // key handling.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return TsysFormReport::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  AccountRangeReport& r = range();
  // A confirmed code goes to the editor, and refreshRange then shows the resulting code, name and
  // order code together. Returning true consumes the key, so neither the control nor the form
  // handles Enter again.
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
  // Both the combo and its inner line edit are compared, since either may receive the key.
  if (enter && (watched == def_edtNomePlanoInicial || watched == def_edtNomePlanoInicial->lineEdit())) {
    chooseFromCombo(def_edtNomePlanoInicial, true);
    return true;
  }
  if (enter && (watched == def_edtNomePlanoFinal || watched == def_edtNomePlanoFinal->lineEdit())) {
    chooseFromCombo(def_edtNomePlanoFinal, false);
    return true;
  }
  // Only the trees treat Delete as clearing a side; in the edits and combos it still deletes text.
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
  // An empty name is ignored and the range stays as it was.
  if (combo->currentText().isEmpty()) return;
  // The row the combo stands on: the item picked in the list (two accounts
  // may share a name), else the first whose name begins with the text typed.
  int row = combo->currentIndex();
  // The current row can be out of date, because typing and setEditText change the text but not the
  // index. If the row reads "Caixa" and the text is "Ban", they differ, so the search takes the
  // first name that starts with "Ban", whatever its case.
  if (row < 0 || combo->itemText(row) != combo->currentText())
    row = combo->findText(combo->currentText(), Qt::MatchStartsWith);
  // With no matching name, the typed text and the range both stay.
  if (row < 0) return;
  const int id = combo->itemData(row).toInt();
  if (initial)
    range().chooseInitialByName(id);
  else
    range().chooseFinalByName(id);
  refreshRange();
}

void TsysRepDefPlanoContas::InitAccountRange() {
  // A refused form never received its tree models or defaults, so there is no range to set up.
  if (m_closedOnCreate) return;
  // Painting is off while the editor resets the range, so the trees do not redraw at intermediate
  // states.
  def_trePlanoInicial->setUpdatesEnabled(false);
  def_trePlanoFinal->setUpdatesEnabled(false);
  runGuarded([this] { range().InitAccountRange(); });
  def_trePlanoInicial->setUpdatesEnabled(true);
  def_trePlanoFinal->setUpdatesEnabled(true);
  // The name list drops down with the account and its synthetic account.
  for (QComboBox* combo : {def_edtNomePlanoInicial, def_edtNomePlanoFinal}) {
    // Each call gives both combos a new model and view. The combo is the parent of both, so they
    // go with it at the latest.
    auto* model = new QStandardItemModel(0, 2, combo);
    model->setHorizontalHeaderLabels({QStringLiteral("Conta"), QString::fromUtf8("Conta Sintética")});
    for (const AccountNameRow& row : range().accountNames()) {
      auto* name = new QStandardItem(row.description);
      // The id is stored under Qt::UserRole, the role itemData uses by default in chooseFromCombo.
      name->setData(row.id, Qt::UserRole);
      model->appendRow({name, new QStandardItem(row.parentName)});
    }
    auto* view = new QTreeView(combo);
    view->setRootIsDecorated(false);
    view->setMinimumWidth(500);
    combo->setModel(model);
    combo->setView(view);
    // Column widths can be set only after setView, since the view takes its columns from the
    // combo's model.
    view->setColumnWidth(0, 240);
    // Setting a filled model selects its first row; clearing the index and the text keeps that
    // account from looking chosen.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
  }
  labCodOrdemInicial->setText(range().InitialCode);
  labCodOrdemFinal->setText(range().FinalCode);
}

void TsysRepDefPlanoContas::refreshRange() {
  // Everything shown comes from the editor, so what the user typed is replaced by the range the
  // editor actually holds. Branch and cost-centre edits are not touched.
  const AccountRangeReport& r = range();
  def_edtCodPlanoInicial->setText(r.initialCodeText);
  def_edtcodPlanoFinal->setText(r.finalCodeText);
  def_edtNomePlanoInicial->setEditText(r.initialNameText);
  def_edtNomePlanoFinal->setEditText(r.finalNameText);
  labCodOrdemInicial->setText(r.InitialCode);
  labCodOrdemFinal->setText(r.FinalCode);
}

void TsysRepDefPlanoContas::copyToEditor() {
  // The account range is not copied here, because it reaches the editor when it is confirmed with
  // Enter. A code or name typed but not confirmed is not read.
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
  // The texts are copied even if the edit still has the focus and its leave step has not run.
  r.setRangeText(RangeEdit::InitialBranch, def_edtcodFilialInicial->text());
  r.setRangeText(RangeEdit::FinalBranch, def_codFilialFinal->text());
  r.setRangeText(RangeEdit::InitialCostCentre, def_edtCodCustoInicial->text());
  r.setRangeText(RangeEdit::FinalCostCentre, def_edtCodCustoFinal->text());
  // A click on a tool button does not normally take the focus, so a newly typed path may not have
  // raised editingFinished yet. The comparison picks it up and skips the call when nothing
  // changed.
  if (RptName->text() != r.RptName) r.setRptName(RptName->text());
}

void TsysRepDefPlanoContas::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

void TsysRepDefPlanoContas::browseTemplate() {
  // The file dialog opens in the current template's folder: for "C:/rel/conta.rtm" that is
  // "C:/rel".
  const QString start = QFileInfo(RptName->text()).absolutePath();
  const QString file = QFileDialog::getOpenFileName(
      this, QStringLiteral("Formulário  / Guia"), start,
      QString::fromUtf8("Todos os arquivos (*.*);;Arquivos de Relatório(*.rtm)"));
  // An empty name means the dialog was cancelled, and the current template is kept.
  if (file.isEmpty()) return;
  RptName->setText(file);
  // setText does not raise editingFinished, so the editor is told here.
  range().setRptName(file);
}

QGroupBox* TsysRepDefPlanoContas::createCodeStyleGroup(QButtonGroup** items) {
  auto* box = new QGroupBox(QString::fromUtf8("Impressão"), reportOptions);
  box->setObjectName(QStringLiteral("RGImpressao"));
  *items = new QButtonGroup(box);
  auto* grid = new QGridLayout(box);
  const QStringList captions = {QString::fromUtf8("Código Reduzido"), QString::fromUtf8("Código Ordenado"),
                                QString::fromUtf8("Código Personalizado")};
  for (int i = 0; i < captions.size(); ++i) {
    auto* radio = new QRadioButton(captions[i], box);
    (*items)->addButton(radio, i);
    grid->addWidget(radio, i / 2, i % 2);
  }
  (*items)->button(0)->setChecked(true);
  return box;
}

void TsysRepDefPlanoContas::createFontLinks(report::FontSpec& synthetic, report::FontSpec& analytic) {
  // Only the addresses are kept and the fonts are changed in place, so both must stay alive as
  // long as the links can be clicked.
  m_syntheticFont = &synthetic;
  m_analyticFont = &analytic;
  const auto link = [this](const QString& text, const char* name) {
    // The "#" target only makes the text clickable; the work is done by the linkActivated handlers
    // below.
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"),
                             reportOptions);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
  };
  labFonteSintetica1 = link(QString::fromUtf8("[Alterar Fonte Conta Sintética]"), "labFonteSintetica1");
  labFonteAnalitica1 = link(QString::fromUtf8("[Alterar Fonte Conta Analítica]"), "labFonteAnalitica1");
  connect(labFonteSintetica1, &QLabel::linkActivated, this, [this] { labFonteSintetica1Click(); });
  connect(labFonteAnalitica1, &QLabel::linkActivated, this, [this] { labFonteAnalitica1Click(); });
}

void TsysRepDefPlanoContas::labFonteSintetica1Click() {
  changeFont(m_syntheticFont);
}

void TsysRepDefPlanoContas::labFonteAnalitica1Click() {
  changeFont(m_analyticFont);
}

void TsysRepDefPlanoContas::changeFont(report::FontSpec* font) {
  // The pointer is null until createFontLinks has run, and the click then does nothing. Passing
  // askFont lets a replaced font dialog answer here as well.
  if (font) chooseReportFont(askFont, *font);
}

} // namespace ld::books
