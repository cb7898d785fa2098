#include "journal/ui/EstatisticaPage.h"

#include "framework/base/Messages.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/MainWindow.h"
#include "journal/ui/DlgRepGraficoEst.h"
#include "platform/db/DbError.h"
#include "platform/report/ui/ChartView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ld::journal {

namespace {

QToolButton* modeButton(const char* name, const QString& text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setCheckable(true);
  b->setAutoRaise(false);
  b->setMinimumWidth(120);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

QDateEdit* dateEdit(const char* name, QWidget* parent) {
  auto* e = new QDateEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return e;
}

} // namespace

EstatisticaPage::EstatisticaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx,
                                 MessagePresenter& presenter, QWidget* parent)
    : QWidget(parent), m_modules(modules), m_ctx(ctx), m_presenter(presenter),
      m_statistics(modules, presenter) {
  build();
  // The dates start on the working month.
  const QDate start = m_modules.control().GetPeriodStart();
  if (start.isValid()) {
    datEstatisticaInicial->setDate(start);
    datEstatisticaFinal->setDate(start.addMonths(1).addDays(-1));
  }
  // The working year is chosen; none when the list does not hold it.
  cboAnoEstatistica->setCurrentIndex(cboAnoEstatistica->findText(QString::number(m_ctx.WorkingYear)));
  modeClicked(StatisticsMode::Entries);
}

EstatisticaPage::~EstatisticaPage() = default;

void EstatisticaPage::build() {
  auto* top = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Estatística Lançamento"), this);
  auto* grid = new QGridLayout(box);

  btnEstatisticaLanca = modeButton("btnEstatisticaLanca", QStringLiteral("Por lançamentos"), box);
  btnEstatisticaConta = modeButton("btnEstatisticaConta", QStringLiteral("Por Conta"), box);
  btnEstatisticaUsuario = modeButton("btnEstatisticaUsuario", QStringLiteral("Por Usuário"), box);
  m_modeGroup = new QButtonGroup(this);
  m_modeGroup->setExclusive(true);
  m_modeGroup->addButton(btnEstatisticaLanca, static_cast<int>(StatisticsMode::Entries));
  m_modeGroup->addButton(btnEstatisticaConta, static_cast<int>(StatisticsMode::Account));
  m_modeGroup->addButton(btnEstatisticaUsuario, static_cast<int>(StatisticsMode::User));
  auto* modes = new QHBoxLayout;
  for (QToolButton* b : {btnEstatisticaLanca, btnEstatisticaConta, btnEstatisticaUsuario})
    modes->addWidget(b);
  modes->addStretch();
  grid->addLayout(modes, 0, 0, 1, 6);

  lblAno = new QLabel(QStringLiteral("Ano"), box);
  lblTipo = new QLabel(QStringLiteral("Período"), box);
  cboAnoEstatistica = new QComboBox(box);
  cboAnoEstatistica->setObjectName(QStringLiteral("cboAnoEstatistica"));
  cboAnoEstatistica->addItems(statisticsYears(QDate::currentDate().year(), m_ctx.WorkingYear));
  cboAnoEstatistica->setMaxVisibleItems(15);
  cboTipo = new QComboBox(box);
  cboTipo->setObjectName(QStringLiteral("cboTipo"));
  cboTipo->addItems(statisticsPeriodNames());
  datEstatisticaInicial = dateEdit("datEstatisticaInicial", box);
  datEstatisticaFinal = dateEdit("datEstatisticaFinal", box);
  // The year and the first date share a place, as do the period and the
  // last date: one of each pair shows.
  auto* first = new QHBoxLayout;
  first->addWidget(cboAnoEstatistica);
  first->addWidget(datEstatisticaInicial);
  auto* second = new QHBoxLayout;
  second->addWidget(cboTipo);
  second->addWidget(datEstatisticaFinal);
  grid->addWidget(lblAno, 1, 0);
  grid->addLayout(first, 1, 1);
  grid->addWidget(lblTipo, 2, 0);
  grid->addLayout(second, 2, 1);

  lstTipoGrafico = new QListWidget(box);
  lstTipoGrafico->setObjectName(QStringLiteral("lstTipoGrafico"));
  lstTipoGrafico->addItems(statisticsChartNames());
  lstTipoGrafico->setCurrentRow(0);
  lstTipoGrafico->setMaximumWidth(110);
  lstTipoGrafico->setMaximumHeight(44);
  grid->addWidget(lstTipoGrafico, 1, 2, 2, 1);

  lblConta = new QLabel(QStringLiteral("Conta:"), box);
  cboEstatisticaConta = new QComboBox(box);
  cboEstatisticaConta->setObjectName(QStringLiteral("cboEstatisticaConta"));
  cboEstatisticaConta->setMinimumWidth(320);
  // A two-column drop-down: the account and its parent.
  auto* accounts = new QStandardItemModel(0, 2, cboEstatisticaConta);
  accounts->setHorizontalHeaderLabels({QStringLiteral("Conta Analítica"), QStringLiteral("Conta Sintética")});
  auto* popup = new QTableView(cboEstatisticaConta);
  popup->setSelectionBehavior(QAbstractItemView::SelectRows);
  popup->verticalHeader()->hide();
  popup->horizontalHeader()->setStretchLastSection(true);
  popup->setMinimumWidth(480);
  cboEstatisticaConta->setModel(accounts);
  cboEstatisticaConta->setView(popup);
  cboEstatisticaConta->setModelColumn(0);
  popup->setColumnWidth(0, 240);
  lblConta->setBuddy(cboEstatisticaConta);
  grid->addWidget(lblConta, 1, 3);
  grid->addWidget(cboEstatisticaConta, 1, 4);

  btnGerar = new QPushButton(QStringLiteral("&Gerar"), box);
  btnGerar->setObjectName(QStringLiteral("btnGerar"));
  btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), box);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnGerar);
  buttons->addWidget(btnImprimir);
  buttons->addStretch();
  grid->addLayout(buttons, 2, 3, 1, 2);
  grid->setColumnStretch(5, 1);
  top->addWidget(box);

  ntbGrafico = new QStackedWidget(this);
  ntbGrafico->setObjectName(QStringLiteral("ntbGrafico"));
  for (int page = 0; page < 4; ++page) {
    m_charts[page] = new report::ui::ChartView(ntbGrafico);
    m_charts[page]->setObjectName(statisticsChartPageName(page));
    report::ChartData empty;
    empty.kind = page % 2 ? report::ChartKind::Pie : report::ChartKind::Bar;
    m_charts[page]->setChart(empty);
    ntbGrafico->addWidget(m_charts[page]);
  }
  top->addWidget(ntbGrafico, 1);

  connect(m_modeGroup, &QButtonGroup::idClicked, this,
          [this](int id) { modeClicked(static_cast<StatisticsMode>(id)); });
  connect(lstTipoGrafico, &QListWidget::currentRowChanged, this, [this] { showChartPage(); });
  connect(btnGerar, &QPushButton::clicked, this, &EstatisticaPage::Generate);
  connect(btnImprimir, &QPushButton::clicked, this, [this] { Print(); });
}

StatisticsChart EstatisticaPage::chartType() const {
  return lstTipoGrafico->currentRow() == 1 ? StatisticsChart::Pie : StatisticsChart::Bar;
}

int EstatisticaPage::chartPage() const {
  return ntbGrafico->currentIndex();
}

report::ui::ChartView* EstatisticaPage::chart(int page) const {
  return page >= 0 && page < 4 ? m_charts[page] : nullptr;
}

void EstatisticaPage::modeClicked(StatisticsMode mode) {
  m_mode = mode;
  // The period charts lose their data.
  for (int page : {0, 1}) {
    report::ChartData empty;
    empty.kind = m_charts[page]->chart().kind;
    m_charts[page]->setChart(empty);
  }
  const StatisticsModeView view = statisticsModeView(mode);
  if (view.accountEnabled && !m_accountsLoaded) loadAccounts();
  cboEstatisticaConta->setEnabled(view.accountEnabled);
  lblConta->setEnabled(view.accountEnabled);
  cboAnoEstatistica->setVisible(view.yearAndPeriodShown);
  cboTipo->setVisible(view.yearAndPeriodShown);
  datEstatisticaInicial->setVisible(view.datesShown);
  datEstatisticaFinal->setVisible(view.datesShown);
  lblAno->setText(view.yearLabel);
  lblTipo->setText(view.periodLabel);
  if (QAbstractButton* b = m_modeGroup->button(static_cast<int>(mode))) b->setChecked(true);
  showChartPage();
}

void EstatisticaPage::showChartPage() {
  ntbGrafico->setCurrentIndex(statisticsChartPage(m_mode, chartType()));
}

void EstatisticaPage::loadAccounts() {
  auto* model = static_cast<QStandardItemModel*>(cboEstatisticaConta->model());
  model->removeRows(0, model->rowCount());
  try {
    for (const StatisticsAccount& a : m_statistics.accounts(m_ctx.Company)) {
      auto* name = new QStandardItem(a.name);
      name->setData(a.id, Qt::UserRole);
      model->appendRow({name, new QStandardItem(a.parentName)});
    }
    m_accountsLoaded = true;
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
  }
  cboEstatisticaConta->setCurrentIndex(-1);
}

void EstatisticaPage::setAccount(int account) {
  if (!m_accountsLoaded) loadAccounts();
  cboEstatisticaConta->setCurrentIndex(account > 0 ? cboEstatisticaConta->findData(account, Qt::UserRole)
                                                   : -1);
}

StatisticsRequest EstatisticaPage::request() const {
  StatisticsRequest r;
  r.mode = m_mode;
  r.year = cboAnoEstatistica->currentText();
  r.period = static_cast<StatisticsPeriod>(std::max(0, cboTipo->currentIndex()));
  r.account =
      cboEstatisticaConta->currentIndex() >= 0 ? cboEstatisticaConta->currentData(Qt::UserRole).toInt() : 0;
  r.from = datEstatisticaInicial->date();
  r.to = datEstatisticaFinal->date();
  return r;
}

int EstatisticaPage::lastGrau() const {
  return fw::hasCompanyHeader() ? fw::companyHeader().LastGrau : m_ctx.LastGrau;
}

void EstatisticaPage::Generate() {
  const std::optional<std::vector<StatisticsRow>> rows = m_statistics.run(request(), m_ctx, lastGrau());
  // A refusal or a failure keeps what the charts showed.
  if (!rows) return;
  const int first = m_mode == StatisticsMode::User ? 2 : 0;
  m_charts[first]->setChart(statisticsChartData(*rows, m_mode, StatisticsChart::Bar));
  m_charts[first + 1]->setChart(statisticsChartData(*rows, m_mode, StatisticsChart::Pie));
}

TsysDlgRepGraficoEst* EstatisticaPage::Print() {
  report::ui::ChartView* shown = m_charts[statisticsChartPage(m_mode, chartType())];
  auto* form = new TsysDlgRepGraficoEst(m_modules.control());
  StatisticsChartReport& report = form->chartReport();
  // Big enough to print sharply at the template's width.
  report.setChartImage(report::renderChart(shown->chart(), QSize(1600, 1180)));
  report.setTitle(statisticsPrintTitle(m_mode));
  report.setSubtitle(statisticsPrintSubtitle(m_mode, cboEstatisticaConta->currentText()));
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Docked in the main window like the other reports; floating without one.
  fw::Tdef_sysMain* main = nullptr;
  for (QWidget* w = parentWidget(); w && !main; w = w->parentWidget())
    main = qobject_cast<fw::Tdef_sysMain*>(w);
  if (!main && fw::hasSysControl()) main = qobject_cast<fw::Tdef_sysMain*>(fw::sysControl().MainHandle);
  if (main) main->dockScreen(form);
  form->show();
  return form;
}

} // namespace ld::journal
