/*
 * Turns the controls of a journal search page into a search call, shows the returned rows in a
 * grid and acts on the chosen ones. The widgets are built before anything reads them; from then on
 * the field combo decides which sub-page is visible, and request() gathers the edits. Rows reach
 * the grid through showRows(), which also remembers the call so that RefreshSearch() can repeat it
 * after a change. Loading, grouping and deleting identify an entry by the ID_LANCAMENTO and
 * ID_ITEM of its row. Switches in the shared context govern the offered fields, the columns and
 * the editing menu items.
 */
#include "journal/ui/ConsultaPage.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ChangeAccount.h"
#include "journal/ChoiceLists.h"
#include "journal/EntryGroups.h"
#include "journal/JournalWriter.h"
#include "journal/LoadFoundEntry.h"
#include "journal/ui/DlgContaSelLanc.h"
#include "journal/ui/DlgLocateLancamento.h"
#include "journal/ui/PageWidgets.h"
#include "journal/ui/SearchResultModel.h"
#include "masterdata/AccountCodes.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ld::journal {

namespace {

// The failure texts are headings: the error's own message is appended on a new line.
const QString kLocateFailed = QStringLiteral("Erro ao localizar o lançamento !!! ");
const QString kSearchFailed = QStringLiteral("Erro ao pesquisar os lançamentos !!! ");
const QString kNotFound = QStringLiteral("Lançamento não encontrado !!!");

// The sub-pages of the field list, in the stack's order.
enum SubPage { PageConta, PageValor, PageHistorico, PageData, PageLancamento, PageLote };

// The result is an index into pagCampos, so the enum's order must match the order in which build()
// adds the pages. The two batch fields share one page, which showSubPage() rearranges. A value
// outside the enum falls back to the date page.
int subPageOf(SearchField field) {
  switch (field) {
  case SearchField::Account:
    return PageConta;
  case SearchField::Amount:
    return PageValor;
  case SearchField::History:
    return PageHistorico;
  case SearchField::Date:
    return PageData;
  case SearchField::Entry:
    return PageLancamento;
  case SearchField::Batch:
  case SearchField::BatchAndEntry:
    return PageLote;
  }
  return PageData;
}

// Empty, non-numeric or overflowing text gives 0, because toInt() returns 0 on failure; the caller
// cannot tell that from a typed 0.
int intOfEdit(const QLineEdit* edit) {
  return edit->text().trimmed().toInt();
}

// Reads an amount with dots as thousands separators and a comma for decimals: "1.234,56" becomes
// "1234,56" before parsing. Every dot is dropped, so "12.50" is read as 1250. Text that does not
// parse gives a default Money and no message.
Money moneyOfEdit(const QLineEdit* edit) {
  QString text = edit->text().trimmed();
  text.remove(QLatin1Char('.'));
  return Money::parse(text, QLatin1Char(',')).value_or(Money());
}

QLineEdit* numberEdit(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setMaximumWidth(110);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QDateEdit* dateEdit(QWidget* parent) {
  auto* e = new QDateEdit(parent);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return e;
}

// The buddy link lets a mnemonic in the label's text move the focus to the edit, so the edit must
// exist before its label.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

} // namespace

// Delegates to the constructor below with the presenter that is current at this moment; the page
// keeps that one for its whole life.
ConsultaPage::ConsultaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft,
                           QWidget* parent)
    : ConsultaPage(modules, ctx, draft, currentMessagePresenter(), parent) {}

// The modules, context, draft and presenter are held by reference and must outlive the page.
ConsultaPage::ConsultaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft,
                           MessagePresenter& presenter, QWidget* parent)
    : QWidget(parent), m_modules(modules), m_ctx(ctx), m_draft(draft), m_presenter(presenter) {
  // Must come first: setPeriod() and fillFieldList() write straight to the widgets created here.
  build();
  const QDate start = m_modules.control().GetPeriodStart();
  // The default period is one month from the start date: 01/03 gives 01/03 to 31/03. An invalid
  // start leaves the edits at their own defaults.
  if (start.isValid()) setPeriod(start, start.addMonths(1).addDays(-1));
  fillFieldList();
}

ConsultaPage::~ConsultaPage() = default;

// --- Layout -------------------------------------------------------------------------------

void ConsultaPage::build() {
  auto* top = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Pesquisa"), this);
  auto* boxLayout = new QGridLayout(box);

  cboCampo = new QComboBox(box);
  cboCampo->setObjectName(QStringLiteral("cboCampo"));
  cboCampo->setMinimumWidth(150);
  boxLayout->addWidget(buddyLabel(QStringLiteral("Selecione o campo que deseja pesquisar"), cboCampo, box), 0,
                       0);
  boxLayout->addWidget(cboCampo, 1, 0);

  auto* periodRow = new QHBoxLayout;
  chkPeriodo = new QCheckBox(QStringLiteral("Período"), box);
  chkPeriodo->setChecked(true);
  edtPeriodoInicial = dateEdit(box);
  edtPeriodoFinal = dateEdit(box);
  lblPeriodoA = new QLabel(QStringLiteral("à"), box);
  periodRow->addWidget(chkPeriodo);
  periodRow->addWidget(edtPeriodoInicial);
  periodRow->addWidget(lblPeriodoA);
  periodRow->addWidget(edtPeriodoFinal);
  periodRow->addStretch();
  boxLayout->addLayout(periodRow, 1, 1);

  cboTipoLancamento = new QComboBox(box);
  // The order matters: request() casts the position in this list straight to EntryKindFilter.
  cboTipoLancamento->addItems(
      {QStringLiteral("Todos"), QStringLiteral("P. Simples"), QStringLiteral("P. Dobrada")});
  boxLayout->addWidget(buddyLabel(QStringLiteral("Tipo Lançamento"), cboTipoLancamento, box), 0, 2);
  boxLayout->addWidget(cboTipoLancamento, 1, 2);

  btnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), box);
  btnPesquisar->setToolTip(QStringLiteral("Executar consulta"));
  boxLayout->addWidget(btnPesquisar, 1, 3);

  // Pages are added in the order of the SubPage enum; inserting or moving one means changing the
  // enum as well.
  pagCampos = new QStackedWidget(box);
  // "Conta"
  auto* conta = new QWidget(pagCampos);
  auto* contaLayout = new QHBoxLayout(conta);
  edtCodigoConta = numberEdit(conta);
  cboConta = new QComboBox(conta);
  cboConta->setMinimumWidth(320);
  contaLayout->addWidget(buddyLabel(QStringLiteral("Código"), edtCodigoConta, conta));
  contaLayout->addWidget(edtCodigoConta);
  contaLayout->addWidget(buddyLabel(QStringLiteral("Nome da Conta"), cboConta, conta));
  contaLayout->addWidget(cboConta, 1);
  pagCampos->addWidget(conta);
  // "Valor"
  auto* valor = new QWidget(pagCampos);
  auto* valorLayout = new QHBoxLayout(valor);
  edtValorInicial = numberEdit(valor);
  edtValorFinal = numberEdit(valor);
  valorLayout->addWidget(buddyLabel(QStringLiteral("Valor Inicial"), edtValorInicial, valor));
  valorLayout->addWidget(edtValorInicial);
  valorLayout->addWidget(buddyLabel(QStringLiteral("Valor Final"), edtValorFinal, valor));
  valorLayout->addWidget(edtValorFinal);
  valorLayout->addStretch();
  pagCampos->addWidget(valor);
  // "Historico"
  auto* historico = new QWidget(pagCampos);
  auto* historicoLayout = new QHBoxLayout(historico);
  edtHistorico = new QLineEdit(QStringLiteral("*"), historico);
  edtHistorico->setToolTip(QStringLiteral("coloque * para listar todos os registros"));
  edtHistorico->setMaxLength(100);
  rbContendo = new QRadioButton(QStringLiteral("Contendo"), historico);
  rbIniciado = new QRadioButton(QStringLiteral("Iniciado por"), historico);
  rbSomente = new QRadioButton(QStringLiteral("Somente"), historico);
  // Matches the fallback in request(), which takes StartingWith when neither of the other two
  // buttons is checked.
  rbIniciado->setChecked(true);
  historicoLayout->addWidget(buddyLabel(QStringLiteral("Histórico"), edtHistorico, historico));
  historicoLayout->addWidget(edtHistorico, 1);
  historicoLayout->addWidget(rbContendo);
  historicoLayout->addWidget(rbIniciado);
  historicoLayout->addWidget(rbSomente);
  pagCampos->addWidget(historico);
  // "Data"
  auto* datas = new QWidget(pagCampos);
  auto* dataLayout = new QHBoxLayout(datas);
  edtDataInicial = dateEdit(datas);
  edtDataFinal = dateEdit(datas);
  dataLayout->addWidget(buddyLabel(QStringLiteral("Data Inical"), edtDataInicial, datas));
  dataLayout->addWidget(edtDataInicial);
  dataLayout->addWidget(buddyLabel(QStringLiteral("Data Final"), edtDataFinal, datas));
  dataLayout->addWidget(edtDataFinal);
  dataLayout->addStretch();
  pagCampos->addWidget(datas);
  // "Lançamento"
  auto* numero = new QWidget(pagCampos);
  auto* numeroLayout = new QHBoxLayout(numero);
  edtNumInicial = numberEdit(numero);
  edtNumFinal = numberEdit(numero);
  numeroLayout->addWidget(buddyLabel(QStringLiteral("Nº Inicial"), edtNumInicial, numero));
  numeroLayout->addWidget(edtNumInicial);
  numeroLayout->addWidget(buddyLabel(QStringLiteral("Nº final"), edtNumFinal, numero));
  numeroLayout->addWidget(edtNumFinal);
  numeroLayout->addStretch();
  pagCampos->addWidget(numero);
  // "Lote" and "Lote/Lançamento"
  auto* lote = new QWidget(pagCampos);
  auto* loteLayout = new QHBoxLayout(lote);
  edtLoteInicial = numberEdit(lote);
  edtLoteFinal = numberEdit(lote);
  edtLancInicial = numberEdit(lote);
  edtLancFinal = numberEdit(lote);
  lblLoteInicial = buddyLabel(QStringLiteral("Lote Inicial"), edtLoteInicial, lote);
  lblLoteFinal = buddyLabel(QStringLiteral("Lote Final"), edtLoteFinal, lote);
  lblLancInicial = buddyLabel(QStringLiteral("Lançamento Inicial"), edtLancInicial, lote);
  lblLancFinal = buddyLabel(QStringLiteral("Lançamento Final"), edtLancFinal, lote);
  // One row holds the controls of both batch fields. showSubPage() hides those that do not apply,
  // and the layout closes the gaps.
  for (QWidget* w : {static_cast<QWidget*>(lblLoteInicial), static_cast<QWidget*>(edtLoteInicial),
                     static_cast<QWidget*>(lblLoteFinal), static_cast<QWidget*>(edtLoteFinal),
                     static_cast<QWidget*>(lblLancInicial), static_cast<QWidget*>(edtLancInicial),
                     static_cast<QWidget*>(lblLancFinal), static_cast<QWidget*>(edtLancFinal)})
    loteLayout->addWidget(w);
  loteLayout->addStretch();
  pagCampos->addWidget(lote);
  boxLayout->addWidget(pagCampos, 2, 0, 1, 4);
  boxLayout->setColumnStretch(1, 1);
  top->addWidget(box);

  m_model = new SearchResultModel(this);
  grdConsulta = new QTableView(this);
  grdConsulta->setObjectName(QStringLiteral("grdConsulta"));
  grdConsulta->setModel(m_model);
  grdConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected, which grouping and deleting use; loading an entry insists on
  // exactly one.
  grdConsulta->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grdConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdConsulta->verticalHeader()->hide();
  grdConsulta->verticalHeader()->setDefaultSectionSize(20);
  QHeaderView* header = grdConsulta->horizontalHeader();
  header->setSectionResizeMode(SearchResultModel::ColHistorico, QHeaderView::Stretch);
  // The numbers and the accounts' names in full.
  for (const int column : {SearchResultModel::ColLote, SearchResultModel::ColLanc,
                           SearchResultModel::ColContaDebito, SearchResultModel::ColContaCredito,
                           SearchResultModel::ColFilialDebito, SearchResultModel::ColFilialCredito,
                           SearchResultModel::ColCustoDebito, SearchResultModel::ColCustoCredito})
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // Any date and amount in full, whatever rows the search brings.
  const auto fitDatesAndAmounts = [this] {
    fitColumns(grdConsulta, {SearchResultModel::ColData}, widestDate());
    fitColumns(grdConsulta, {SearchResultModel::ColValor}, widestAmount());
  };
  fitDatesAndAmounts();
  // The widths are fitted once for the empty grid and again after each model reset, so they do not
  // depend on the rows of one search.
  connect(m_model, &QAbstractItemModel::modelReset, this, fitDatesAndAmounts);
  QPalette palette = grdConsulta->palette();
  palette.setColor(QPalette::HighlightedText, Qt::white);
  grdConsulta->setPalette(palette);
  // Without this policy the grid would not emit customContextMenuRequested, and the menu below
  // would not open.
  grdConsulta->setContextMenuPolicy(Qt::CustomContextMenu);
  top->addWidget(grdConsulta, 1);

  // The colour legend.
  auto* legend = new QHBoxLayout;
  legend->setSpacing(6);
  // Each call appends to m_legend and m_legendWords together, so equal indexes belong to the same
  // word; updateLegend() relies on that pairing. The optional text before a word gets a plain
  // label that is not recorded and therefore keeps its colours.
  const auto addWord = [&](LegendWord word, const QString& before = QString()) {
    if (!before.isEmpty()) legend->addWidget(new QLabel(before, this));
    auto* label = new QLabel(LegendWordText(word), this);
    label->setAutoFillBackground(true);
    m_legend.push_back(label);
    m_legendWords.push_back(word);
    legend->addWidget(label);
  };
  addWord(LegendWord::Closing);
  legend->addSpacing(12);
  addWord(LegendWord::Import);
  addWord(LegendWord::Fiscal, QStringLiteral("("));
  addWord(LegendWord::Rarorivu, QStringLiteral("-"));
  addWord(LegendWord::Automation, QStringLiteral("-"));
  addWord(LegendWord::Zodad, QStringLiteral("-"));
  addWord(LegendWord::Others, QStringLiteral("-"));
  legend->addWidget(new QLabel(QStringLiteral(")"), this));
  legend->addSpacing(12);
  addWord(LegendWord::Depreciation);
  legend->addSpacing(12);
  addWord(LegendWord::Grouped);
  legend->addSpacing(12);
  addWord(LegendWord::BankStatement);
  legend->addStretch();
  top->addLayout(legend);
  // Needs the finished label list; the empty word list paints every label in its undescribed
  // state.
  updateLegend({});

  // The pop-up menu.
  popLancamento = new QMenu(this);
  actCriarGrupo = popLancamento->addAction(QStringLiteral("Criar Grupo"));
  actSelecionarTudo = popLancamento->addAction(QStringLiteral("Selecionar Tudo"));
  actRemoverGrupo = popLancamento->addAction(QStringLiteral("Remover Grupo"));
  actAlterarConta = popLancamento->addAction(QStringLiteral("Alterar Conta"));
  popLancamento->addSeparator();
  actAtualizar = popLancamento->addAction(QStringLiteral("Atualizar"));
  actAtualizar->setShortcut(QKeySequence(Qt::Key_F5));
  actAtualizar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The shortcut context is measured from the widgets an action belongs to. Adding the action to
  // the page as well as to the menu makes F5 work while the page or one of its children has the
  // focus, with the menu closed.
  addAction(actAtualizar);

  // Wiring.
  connect(cboCampo, &QComboBox::currentIndexChanged, this, &ConsultaPage::cboCampoChange);
  connect(chkPeriodo, &QCheckBox::toggled, this, [this](bool on) {
    edtPeriodoInicial->setEnabled(on);
    edtPeriodoFinal->setEnabled(on);
  });
  connect(btnPesquisar, &QPushButton::clicked, this, &ConsultaPage::RunSearch);
  // activated fires only when the user picks an entry, not on setCurrentIndex(). A code typed into
  // the edit can therefore move this combo without being rewritten by accountChosen().
  connect(cboConta, &QComboBox::activated, this, &ConsultaPage::accountChosen);
  connect(grdConsulta, &QTableView::doubleClicked, this, [this] { loadSelectedEntry(); });
  // The selection model is created by setModel(), so this connection has to follow it, and setting
  // another model on the grid would lose it.
  connect(grdConsulta->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { currentRowChanged(); });
  // The position arrives in viewport coordinates, hence the mapping through viewport() rather than
  // the grid itself. The items are updated before the menu opens so that they reflect the present
  // selection.
  connect(grdConsulta, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    updatePopupItems();
    popLancamento->popup(grdConsulta->viewport()->mapToGlobal(at));
  });
  connect(popLancamento, &QMenu::aboutToShow, this, &ConsultaPage::updatePopupItems);
  connect(actCriarGrupo, &QAction::triggered, this, &ConsultaPage::criarGrupo);
  connect(actSelecionarTudo, &QAction::triggered, this, &ConsultaPage::selecionarTudo);
  connect(actRemoverGrupo, &QAction::triggered, this, &ConsultaPage::removerGrupo);
  connect(actAlterarConta, &QAction::triggered, this, &ConsultaPage::alterarConta);
  // The account list is re-read first, then the refresh is announced to whoever listens; the rows
  // in the grid are not searched again here.
  connect(actAtualizar, &QAction::triggered, this, [this] {
    loadAccounts();
    emit refreshRequested();
  });

  // Enter in a search edit runs the search; in the account code it reads
  // the code first; in the grid it loads the row; Delete removes rows.
  for (QWidget* w : {static_cast<QWidget*>(edtHistorico), static_cast<QWidget*>(edtValorInicial),
                     static_cast<QWidget*>(edtValorFinal), static_cast<QWidget*>(edtDataInicial),
                     static_cast<QWidget*>(edtDataFinal), static_cast<QWidget*>(edtNumInicial),
                     static_cast<QWidget*>(edtNumFinal), static_cast<QWidget*>(edtLoteInicial),
                     static_cast<QWidget*>(edtLoteFinal), static_cast<QWidget*>(edtLancInicial),
                     static_cast<QWidget*>(edtLancFinal), static_cast<QWidget*>(edtCodigoConta),
                     static_cast<QWidget*>(grdConsulta)})
    w->installEventFilter(this);
}

// Returning true consumes the key, so the widget does not see it; returning false lets it handle
// the key as usual, such as arrows in the grid or digits in an edit.
bool ConsultaPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // The grid is tested first because Enter means loading there, and Delete has a meaning only
  // there. In the edits Delete stays an ordinary editing key.
  if (watched == grdConsulta) {
    if (enter) {
      loadSelectedEntry();
      return true;
    }
    if (key->key() == Qt::Key_Delete) {
      deleteSelected();
      return true;
    }
    return false;
  }
  if (!enter) return false;
  if (watched == edtCodigoConta)
    accountCodeEntered();
  else
    RunSearch();
  return true;
}

// --- Field list and sub-pages ---------------------------------------------------------------

void ConsultaPage::fillFieldList() {
  // Clearing, filling and selecting would each emit currentIndexChanged, partly with half-built
  // contents. They are silenced, and cboCampoChange() is called once by hand when the list is
  // complete.
  const QSignalBlocker block(cboCampo);
  cboCampo->clear();
  cboCampo->addItems(SearchFieldCaptions(m_ctx.UseBatches));
  // The position of a field depends on whether batches are in use, so it is looked up rather than
  // written as a number.
  cboCampo->setCurrentIndex(SearchFieldPosition(SearchField::Date, m_ctx.UseBatches));
  cboCampoChange(cboCampo->currentIndex());
  m_rebuildFields = false;
  m_fieldsBuilt = true;
}

// Cheap to call repeatedly: the field list is rebuilt only when asked for or never built, and the
// accounts are read only while their list is empty. The columns are set each time, so changed
// switches take effect on the next showing.
void ConsultaPage::pageShown() {
  if (m_rebuildFields || !m_fieldsBuilt) fillFieldList();
  applyGridColumns();
  if (cboConta->count() == 0) loadAccounts();
}

void ConsultaPage::loadAccounts() {
  try {
    // The accounts are read before fillAccountList() is entered, so a failed read leaves the combo
    // as it was. If it was empty, the next pageShown() tries again.
    fillAccountList(cboConta, readLastGradeAccounts(m_modules.VantorServer(), m_ctx.Company, m_ctx.LastGrau),
                    true);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
}

// Batch, branch and cost-centre columns follow their switches; ColGrupo stays hidden whatever the
// switches say. Hiding is a matter of the view alone: the model keeps the columns.
void ConsultaPage::applyGridColumns() {
  grdConsulta->setColumnHidden(SearchResultModel::ColLote, !m_ctx.UseBatches);
  grdConsulta->setColumnHidden(SearchResultModel::ColFilialDebito, !m_ctx.UseBranches);
  grdConsulta->setColumnHidden(SearchResultModel::ColFilialCredito, !m_ctx.UseBranches);
  grdConsulta->setColumnHidden(SearchResultModel::ColCustoDebito, !m_ctx.UseCostCentres);
  grdConsulta->setColumnHidden(SearchResultModel::ColCustoCredito, !m_ctx.UseCostCentres);
  grdConsulta->setColumnHidden(SearchResultModel::ColGrupo, true);
}

// The position counts within the list that was built for the current UseBatches, so list and
// switch have to agree. A position without a field, such as -1 for an empty combo, leaves the
// sub-page unchanged.
void ConsultaPage::cboCampoChange(int position) {
  const std::optional<SearchField> field = SearchFieldAt(position, m_ctx.UseBatches);
  if (field) showSubPage(*field);
  if (const std::optional<PeriodControls> period = PeriodControlsFor(position)) {
    for (QWidget* w : {static_cast<QWidget*>(chkPeriodo), static_cast<QWidget*>(edtPeriodoInicial),
                       static_cast<QWidget*>(edtPeriodoFinal), static_cast<QWidget*>(lblPeriodoA)})
      w->setVisible(period->visible);
    // The box is only ever unticked here; going back to a field that shows the period does not
    // tick it again.
    if (period->uncheck) chkPeriodo->setChecked(false);
  }
  // Set explicitly because toggled is emitted only when the check state changes, which is often
  // not the case here.
  edtPeriodoInicial->setEnabled(chkPeriodo->isChecked());
  edtPeriodoFinal->setEnabled(chkPeriodo->isChecked());
}

void ConsultaPage::showSubPage(SearchField field) {
  pagCampos->setCurrentIndex(subPageOf(field));
  // Batch searches a range of batches. The texts are written again because the other batch field
  // renames the first label, and the entry edits are hidden.
  if (field == SearchField::Batch) {
    lblLoteInicial->setText(QStringLiteral("Lote Inicial"));
    lblLoteFinal->setText(QStringLiteral("Lote Final"));
    for (QWidget* w : {static_cast<QWidget*>(lblLoteFinal), static_cast<QWidget*>(edtLoteFinal)})
      w->setVisible(true);
    for (QWidget* w : {static_cast<QWidget*>(lblLancInicial), static_cast<QWidget*>(edtLancInicial),
                       static_cast<QWidget*>(lblLancFinal), static_cast<QWidget*>(edtLancFinal)})
      w->setVisible(false);
  } else if (field == SearchField::BatchAndEntry) {
    // BatchAndEntry searches a range of entries within one batch, so the label loses its "Inicial"
    // and the final batch edit is hidden.
    lblLoteInicial->setText(QStringLiteral("Lote"));
    for (QWidget* w : {static_cast<QWidget*>(lblLoteFinal), static_cast<QWidget*>(edtLoteFinal)})
      w->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(lblLancInicial), static_cast<QWidget*>(edtLancInicial),
                       static_cast<QWidget*>(lblLancFinal), static_cast<QWidget*>(edtLancFinal)})
      w->setVisible(true);
  }
}

void ConsultaPage::setField(SearchField field) {
  if (!m_fieldsBuilt) fillFieldList();
  const int position = SearchFieldPosition(field, m_ctx.UseBatches);
  // A negative position means the list does not offer the field with the present switches; the
  // selection then stays.
  if (position < 0) return;
  // Setting the index a combo already has emits nothing, so the handler is called directly in that
  // case. Otherwise the signal runs it, and either way it runs once.
  if (cboCampo->currentIndex() == position)
    cboCampoChange(position);
  else
    cboCampo->setCurrentIndex(position);
}

void ConsultaPage::setPeriodChecked(bool checked) {
  chkPeriodo->setChecked(checked);
}

// Writes the dates only; whether the period counts depends on the check box, which is left alone.
void ConsultaPage::setPeriod(const QDate& from, const QDate& to) {
  edtPeriodoInicial->setDate(from);
  edtPeriodoFinal->setDate(to);
}

// These are the edits of the "Data" sub-page, separate from the period edits beside the field
// combo.
void ConsultaPage::setDataDates(const QDate& from, const QDate& to) {
  edtDataInicial->setDate(from);
  edtDataFinal->setDate(to);
}

// --- The search ---------------------------------------------------------------------------

SearchRequest ConsultaPage::request() const {
  // Reads every sub-page, visible or not, and leaves it to the field to say which values matter.
  // Nothing is validated here, so a bad number arrives as 0.
  SearchRequest r;
  r.field = SearchFieldAt(cboCampo->currentIndex(), m_ctx.UseBatches).value_or(SearchField::Date);
  r.periodChecked = chkPeriodo->isChecked();
  r.periodStart = edtPeriodoInicial->date();
  r.periodEnd = edtPeriodoFinal->date();
  r.historyText = edtHistorico->text();
  r.historyMatch = rbContendo->isChecked()  ? HistoryMatch::Containing
                   : rbSomente->isChecked() ? HistoryMatch::Exactly
                                            : HistoryMatch::StartingWith;
  r.amountFrom = moneyOfEdit(edtValorInicial);
  r.amountTo = moneyOfEdit(edtValorFinal);
  r.dateFrom = edtDataInicial->date();
  r.dateTo = edtDataFinal->date();
  // There are two pairs of entry edits: BatchAndEntry has its own on the batch page, the other
  // fields use the pair on the entry page. Mixing them up would search for numbers the user cannot
  // see.
  if (r.field == SearchField::BatchAndEntry) {
    r.entryFrom = intOfEdit(edtLancInicial);
    r.entryTo = intOfEdit(edtLancFinal);
  } else {
    r.entryFrom = intOfEdit(edtNumInicial);
    r.entryTo = intOfEdit(edtNumFinal);
  }
  r.batchFrom = intOfEdit(edtLoteInicial);
  r.batchTo = intOfEdit(edtLoteFinal);
  // With no account selected currentData() is invalid and converts to 0.
  r.account = cboConta->currentData().toInt();
  r.kind = static_cast<EntryKindFilter>(std::max(0, cboTipoLancamento->currentIndex()));
  return r;
}

void ConsultaPage::RunSearch() {
  // The namespace is spelled out because the member of the same name would otherwise hide the free
  // function.
  const SearchOutcome outcome = journal::RunSearch(request(), m_ctx);
  // An outcome without a call carries an error text instead; the grid keeps its previous rows.
  if (!outcome.call) {
    ShowErrorMessage(m_presenter, outcome.error);
    return;
  }
  // The focus moves only when the search worked and brought rows, so the user can go on with Enter
  // or the arrows in the grid, or else correct the edits.
  if (showCall(*outcome.call, kSearchFailed) && !m_model->rows().empty()) grdConsulta->setFocus();
}

bool ConsultaPage::showCall(const SearchCall& call, const QString& failureText) {
  try {
    // OpenSearch() finishes before showRows() starts, so when it throws, the old rows and the
    // remembered call both stay. The two handlers differ only in where the error text comes from.
    showRows(OpenSearch(m_modules, call), call);
    return true;
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, failureText + QLatin1Char('\n') + e.message());
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failureText + QLatin1Char('\n') + QString::fromUtf8(e.what()));
  }
  return false;
}

void ConsultaPage::showRows(std::vector<db::Row> rows, const SearchCall& call) {
  // Kept for RefreshSearch(), which passes the remembered call itself, so call may refer to this
  // very member.
  m_lastCall = call;
  m_model->setRows(std::move(rows));
  if (m_model->rowCount() > 0) grdConsulta->selectRow(0);
  // Called directly so that the legend is also cleared when the search brought no rows and there
  // is none to select.
  currentRowChanged();
}

// Both ends of the range get the same date, so the search covers that single day. The field list
// has to be in place before the date field is selected in it.
void ConsultaPage::searchDay(const QDate& day) {
  requestFieldListRebuild();
  pageShown();
  setField(SearchField::Date);
  setDataDates(day, day);
  RunSearch();
}

// Repeats the last call as it was, ignoring what has since been typed into the edits. Before the
// first search there is nothing to repeat.
void ConsultaPage::RefreshSearch() {
  if (!m_lastCall) return;
  const int current = grdConsulta->currentIndex().row();
  try {
    showRows(OpenSearch(m_modules, *m_lastCall), *m_lastCall);
    // The position is restored, not the entry: with row 3 of 10 deleted, the row that moved up to
    // 3 is selected. If the position no longer exists, the first row chosen by showRows() remains.
    if (current >= 0 && current < m_model->rowCount()) grdConsulta->selectRow(current);
  } catch (const std::exception&) {
    // The grid keeps what it could read; a failed way back is not reported.
  }
}

const std::vector<db::Row>& ConsultaPage::rows() const {
  return m_model->rows();
}

// The order is that of the selection model, so callers should not count on ascending rows.
std::vector<int> ConsultaPage::selectedRows() const {
  std::vector<int> rows;
  const QModelIndexList selected = grdConsulta->selectionModel()->selectedRows();
  rows.reserve(static_cast<size_t>(selected.size()));
  for (const QModelIndex& index : selected)
    rows.push_back(index.row());
  return rows;
}

// --- The account sub-page -----------------------------------------------------------------

void ConsultaPage::accountCodeEntered() {
  // A code that cannot be read stops here with its message, and no search runs.
  const TypedAccount typed = ReadSearchAccountCode(edtCodigoConta->text(), m_ctx.CheckDigitEntry);
  if (!typed.error.isEmpty()) {
    ShowErrorMessage(m_presenter, typed.error);
    return;
  }
  const int index = typed.account > 0 ? cboConta->findData(typed.account) : -1;
  if (index >= 0) {
    cboConta->setCurrentIndex(index);
  } else {
    // An unknown account falls back to the first entry of the list and clears the typed code, so
    // edit and combo do not contradict each other. The search below still runs, with whatever that
    // entry stands for.
    cboConta->setCurrentIndex(cboConta->count() > 0 ? 0 : -1);
    edtCodigoConta->clear();
  }
  RunSearch();
}

void ConsultaPage::accountChosen(int index) {
  // The way back from accountCodeEntered(): the combo's entry supplies the code. An entry without
  // an account number converts to 0 and empties the edit.
  const int account = cboConta->itemData(index).toInt();
  edtCodigoConta->setText(account > 0 ? masterdata::ReducedCodeText(account, m_ctx.CheckDigitEntry)
                                      : QString());
}

// --- Rows: colours, legend, loading -------------------------------------------------------

void ConsultaPage::currentRowChanged() {
  const int row = grdConsulta->currentIndex().row();
  // No row is current while the model is empty or being reset; the legend then describes nothing.
  if (row < 0 || row >= m_model->rowCount()) {
    updateLegend({});
    return;
  }
  const db::Row& r = m_model->rows().at(static_cast<size_t>(row));
  updateLegend(LegendWordsFor(r.value(QStringLiteral("IT_TIPO")).toString(),
                              r.value(QStringLiteral("IT_SISTEMA_EXPORTADOR")).toString()));
}

void ConsultaPage::updateLegend(const QList<LegendWord>& words) {
  for (size_t i = 0; i < m_legend.size(); ++i) {
    const LegendWord word = m_legendWords[i];
    QLabel* label = m_legend[i];
    QPalette p = label->palette();
    const QColor colour =
        SearchResultModel::colourOf(LegendColour(word), palette().color(QPalette::WindowText));
    // A described word: white on its colour; the others: the colour on the
    // window's background.
    const bool described = words.contains(word);
    p.setColor(QPalette::Window, described ? colour : palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, described ? QColor(Qt::white) : colour);
    label->setPalette(p);
  }
}

void ConsultaPage::loadSelectedEntry() {
  if (m_model->rows().empty()) return;
  const std::vector<int> selected = selectedRows();
  // Loading needs one definite entry, so with several rows selected Enter and double-click do
  // nothing.
  if (selected.size() != 1) return;
  loadRow(selected.front());
}

// The row must exist: at() throws for an index out of range. The return value tells findEntry()
// whether the draft was loaded.
bool ConsultaPage::loadRow(int row) {
  const db::Row& r = m_model->rows().at(static_cast<size_t>(row));
  const int batch = static_cast<int>(r.value(QStringLiteral("ID_LANCAMENTO")).toInt());
  const int item = static_cast<int>(r.value(QStringLiteral("ID_ITEM")).toInt());
  // Cleared before loading so that a failed load does not leave the previous entry's description
  // showing.
  emit statusText(0, QString());
  FoundEntryStatus status;
  if (!LoadFoundEntry(m_modules, m_ctx, m_draft, batch, item, FoundEntrySource::Search, m_presenter, &status))
    return false;
  emit statusText(0, status.description);
  emit statusText(2, status.lastChange);
  emit statusHint(status.lastChangeHint);
  // Sent after the status signals, and only on success, so listeners find the draft loaded and the
  // texts up to date.
  emit entryLoaded();
  return true;
}

void ConsultaPage::FindEntry() {
  // The dialog is kept as a child of this page, which lives exactly as long
  // as its workbench (window() may be the main window the workbench is
  // docked in).
  TsysDlgLocateLancamento* dialog = TsysDlgLocateLancamento::forWorkbench(this, m_ctx.UseBatches);
  if (dialog->execute() != QDialog::Accepted) return;
  findEntry(dialog->batch(), dialog->item());
}

void ConsultaPage::findEntry(int batch, int item) {
  // Emitted before the lookup, so listeners receive it even when the entry turns out not to exist.
  emit newEntryRequested();
  try {
    const SearchCall call = LocateEntryCall(batch, item, m_ctx);
    std::vector<db::Row> found = OpenSearch(m_modules, call);
    // Checked before showRows(), so an unsuccessful lookup leaves the grid's rows and the
    // remembered call untouched.
    if (found.empty()) {
      ShowInfoMessage(m_presenter, kNotFound);
      return;
    }
    // Passing the call along makes this lookup the one that a later RefreshSearch() repeats.
    showRows(std::move(found), call);
    grdConsulta->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (loadRow(0)) {
      // With its signals blocked the combo moves without running cboCampoChange(), so the sub-page
      // and the period controls stay as they are. The count check keeps position 4 within the
      // list.
      const QSignalBlocker block(cboCampo);
      if (cboCampo->count() > 4) cboCampo->setCurrentIndex(4);
    }
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, kLocateFailed + QLatin1Char('\n') + e.message());
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, kLocateFailed + QLatin1Char('\n') + QString::fromUtf8(e.what()));
  }
}

// --- Pop-up menu and the Delete key -------------------------------------------------------

void ConsultaPage::updatePopupItems() {
  // A disabled or hidden grid counts as having no selection.
  const bool selection = !selectedRows().empty() && grdConsulta->isEnabled() && grdConsulta->isVisible();
  actCriarGrupo->setEnabled(selection && m_ctx.CanEdit);
  actSelecionarTudo->setEnabled(selection);
  // Removing a group depends on the right to edit alone, so removerGrupo() can run with an empty
  // list of keys.
  actRemoverGrupo->setEnabled(m_ctx.CanEdit);
  // A position without a field yields an empty optional, which compares unequal to Account, so the
  // test is simply false.
  const bool contaField = SearchFieldAt(cboCampo->currentIndex(), m_ctx.UseBatches) == SearchField::Account;
  actAlterarConta->setEnabled(
      ChangeAccount::ItemEnabled(contaField, !edtCodigoConta->text().trimmed().isEmpty(),
                                 cboConta->currentData().toInt() > 0, chkPeriodo->isChecked()));
}

namespace {

// Keeps the order of which: {2, 0} gives the key of row 2, then that of row 0. Each index must
// belong to rows, or at() throws.
std::vector<EntryKey> keysOf(const std::vector<db::Row>& rows, const std::vector<int>& which) {
  std::vector<EntryKey> keys;
  keys.reserve(which.size());
  for (const int i : which) {
    const db::Row& r = rows.at(static_cast<size_t>(i));
    keys.push_back({static_cast<int>(r.value(QStringLiteral("ID_LANCAMENTO")).toInt()),
                    static_cast<int>(r.value(QStringLiteral("ID_ITEM")).toInt())});
  }
  return keys;
}

} // namespace

void ConsultaPage::criarGrupo() {
  EntryGroups groups(m_modules, m_presenter);
  // The keys are copied out of the model first, since a refresh afterwards replaces the rows they
  // came from.
  const GroupRunResult result = groups.CreateGroup(keysOf(m_model->rows(), selectedRows()), m_ctx);
  if (result.refreshSearch) RefreshSearch();
}

void ConsultaPage::selecionarTudo() {
  grdConsulta->selectAll();
}

void ConsultaPage::removerGrupo() {
  EntryGroups groups(m_modules, m_presenter);
  const GroupRunResult result = groups.RemoveGroup(keysOf(m_model->rows(), selectedRows()), m_ctx);
  if (result.refreshSearch) RefreshSearch();
}

void ConsultaPage::alterarConta() {
  ChangeAccountRequest request;
  const QVariant account = cboConta->currentData();
  bool numeric = false;
  const int id = account.toInt(&numeric);
  // An entry whose data is missing or not a number is passed as -1, which keeps it apart from a
  // real 0.
  request.oldAccount = numeric ? id : -1;
  request.oldAccountName = cboConta->currentText();
  request.first = edtPeriodoInicial->date();
  request.last = edtPeriodoFinal->date();
  // Unlike grouping and deleting, this takes every row in the grid, whatever is selected: three
  // rows give the indexes 0, 1 and 2.
  std::vector<int> all(static_cast<size_t>(m_model->rowCount()));
  for (size_t i = 0; i < all.size(); ++i)
    all[i] = static_cast<int>(i);
  request.rows = keysOf(m_model->rows(), all);
  ChangeAccount change(m_modules, m_presenter);
  const int lastGrade = m_ctx.LastGrau;
  // The dialog is handed over as a callback, so AlterarConta() decides whether and when it is
  // shown and receives its answer directly.
  const ChangeAccountResult result = change.AlterarConta(
      request, m_ctx, [this, lastGrade](const QString& name, const QDate& first, const QDate& last) {
        return TDlgContaSelLanc::Execute(m_modules, lastGrade, name, first, last, this);
      });
  // Builds a new request from the controls as they stand, where the group actions repeat the
  // remembered call.
  if (result.refreshSearch) RunSearch();
}

void ConsultaPage::deleteSelected() {
  const std::vector<int> selected = selectedRows();
  if (selected.empty()) return;
  std::vector<SelectedEntry> entries;
  entries.reserve(selected.size());
  for (const int i : selected) {
    const db::Row& r = m_model->rows().at(static_cast<size_t>(i));
    SelectedEntry e;
    e.batch = static_cast<int>(r.value(QStringLiteral("ID_LANCAMENTO")).toInt());
    e.item = static_cast<int>(r.value(QStringLiteral("ID_ITEM")).toInt());
    const db::Value version = r.value(QStringLiteral("IT_VERSAO"));
    // The version is set only when the row has one; a NULL leaves the field at its default instead
    // of turning into 0.
    if (!version.isNull()) e.recordVersion = version.toInt();
    entries.push_back(e);
  }
  JournalWriter writer(m_modules, m_presenter);
  const WriteResult result = writer.DeleteSelectedEntries(entries, m_draft, m_ctx);
  if (result.statusText) emit statusText(0, *result.statusText);
  // The rows are read again if the writer asks for it or anything was written. This comes before
  // entriesDeleted, so a listener that looks at the grid does so after the refresh.
  if (result.refreshGrid || result.written) RefreshSearch();
  if (result.written) emit entriesDeleted();
}

} // namespace ld::journal
