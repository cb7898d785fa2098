/*
 * Runs the statistics screen: a mode and its filters make a request, and the rows that come back
 * are drawn as charts. Pages 0 and 1 hold the bar and pie chart shared by the entry and account
 * modes, pages 2 and 3 those of the user mode. Mode and chart type together pick the page on show.
 * Generate fills both pages of the current mode, so changing the chart type needs no new query.
 * Print hands the chart of the current mode and type to a report form.
 */
#include "journal/ui/EstatisticaPage.h"

#include "framework/base/Messages.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/MainWindow.h"
#include "journal/ui/DlgRepGraficoEst.h"
#include "platform/db/DbError.h"
#include "platform/report/ui/ChartView.h"
#include "ui_EstatisticaPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace ld::journal {

EstatisticaPage::EstatisticaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx,
                                 MessagePresenter& presenter, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::EstatisticaPage>()), m_modules(modules), m_ctx(ctx),
      m_presenter(presenter), m_statistics(modules, presenter) {
  build();
  // The dates start on the working month.
  const QDate start = m_modules.control().GetPeriodStart();
  if (start.isValid()) {
    // The range covers the whole month: a start of 1 March gives 31 March as its end, and the
    // length of the month needs no table.
    datEstatisticaInicial->setDate(start);
    datEstatisticaFinal->setDate(start.addMonths(1).addDays(-1));
  }
  // The working year is chosen; none when the list does not hold it.
  cboAnoEstatistica->setCurrentIndex(cboAnoEstatistica->findText(QString::number(m_ctx.WorkingYear)));
  // Called directly because checking a button from code does not emit idClicked. It must follow
  // build, which makes the charts and buttons it uses.
  modeClicked(StatisticsMode::Entries);
}

EstatisticaPage::~EstatisticaPage() = default;

void EstatisticaPage::build() {
  m_ui->setupUi(this);
  btnEstatisticaLanca = m_ui->btnEstatisticaLanca;
  btnEstatisticaConta = m_ui->btnEstatisticaConta;
  btnEstatisticaUsuario = m_ui->btnEstatisticaUsuario;
  lblAno = m_ui->lblAno;
  lblTipo = m_ui->lblTipo;
  lblConta = m_ui->lblConta;
  cboAnoEstatistica = m_ui->cboAnoEstatistica;
  cboTipo = m_ui->cboTipo;
  lstTipoGrafico = m_ui->lstTipoGrafico;
  cboEstatisticaConta = m_ui->cboEstatisticaConta;
  datEstatisticaInicial = m_ui->datEstatisticaInicial;
  datEstatisticaFinal = m_ui->datEstatisticaFinal;
  btnGerar = m_ui->btnGerar;
  btnImprimir = m_ui->btnImprimir;
  ntbGrafico = m_ui->ntbGrafico;

  m_modeGroup = new QButtonGroup(this);
  m_modeGroup->setExclusive(true);
  // Each button's id is its mode's value, which lets the idClicked handler cast the id straight
  // back.
  m_modeGroup->addButton(btnEstatisticaLanca, static_cast<int>(StatisticsMode::Entries));
  m_modeGroup->addButton(btnEstatisticaConta, static_cast<int>(StatisticsMode::Account));
  m_modeGroup->addButton(btnEstatisticaUsuario, static_cast<int>(StatisticsMode::User));
  cboAnoEstatistica->addItems(statisticsYears(QDate::currentDate().year(), m_ctx.WorkingYear));
  cboTipo->addItems(statisticsPeriodNames());
  lstTipoGrafico->addItems(statisticsChartNames());
  // Set before currentRowChanged is connected, so showChartPage does not run while the chart pages
  // are still missing.
  lstTipoGrafico->setCurrentRow(0);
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
  // The popup gets its model through the combo box, so the column can be sized only after setView.
  popup->setColumnWidth(0, 240);

  for (int page = 0; page < 4; ++page) {
    m_charts[page] = new report::ui::ChartView(ntbGrafico);
    m_charts[page]->setObjectName(statisticsChartPageName(page));
    report::ChartData empty;
    // Even pages are bars and odd ones pies; Generate relies on the same pairing.
    empty.kind = page % 2 ? report::ChartKind::Pie : report::ChartKind::Bar;
    m_charts[page]->setChart(empty);
    // Page numbers are used as stack indexes, so the charts have to be added in this order.
    ntbGrafico->addWidget(m_charts[page]);
  }

  connect(m_modeGroup, &QButtonGroup::idClicked, this,
          [this](int id) { modeClicked(static_cast<StatisticsMode>(id)); });
  connect(lstTipoGrafico, &QListWidget::currentRowChanged, this, [this] { showChartPage(); });
  connect(btnGerar, &QPushButton::clicked, this, &EstatisticaPage::Generate);
  connect(btnImprimir, &QPushButton::clicked, this, [this] { Print(); });
}

StatisticsChart EstatisticaPage::chartType() const {
  // With no row selected the index is -1, which counts as a bar chart.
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
    // The entry and account modes share these two pages, so old results would otherwise appear
    // under the wrong mode. The kind is carried over to keep an emptied page a bar or a pie.
    empty.kind = m_charts[page]->chart().kind;
    m_charts[page]->setChart(empty);
  }
  const StatisticsModeView view = statisticsModeView(mode);
  // The accounts are read when a mode first needs them. A failed read leaves the flag false, so
  // the next such switch tries again.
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
      // The id travels with the name under UserRole, where setAccount searches and request reads
      // it.
      name->setData(a.id, Qt::UserRole);
      model->appendRow({name, new QStandardItem(a.parentName)});
    }
    m_accountsLoaded = true;
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
  }
  // A combo box can select its first row by itself when rows arrive, so the selection is removed
  // to make the user choose.
  cboEstatisticaConta->setCurrentIndex(-1);
}

void EstatisticaPage::setAccount(int account) {
  if (!m_accountsLoaded) loadAccounts();
  // An id that is not in the list gives -1 from findData, which leaves no account chosen, just as
  // zero does.
  cboEstatisticaConta->setCurrentIndex(account > 0 ? cboEstatisticaConta->findData(account, Qt::UserRole)
                                                   : -1);
}

StatisticsRequest EstatisticaPage::request() const {
  StatisticsRequest r;
  r.mode = m_mode;
  r.year = cboAnoEstatistica->currentText();
  // A combo box without a selection reports -1; max turns that into the first period instead of an
  // invalid enum value.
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
  // The page is worked out from mode and type in the same way as for display, so the printout
  // matches the chart on screen.
  report::ui::ChartView* shown = m_charts[statisticsChartPage(m_mode, chartType())];
  auto* form = new TsysDlgRepGraficoEst(m_modules.control());
  StatisticsChartReport& report = form->chartReport();
  // Big enough to print sharply at the template's width.
  report.setChartImage(report::renderChart(shown->chart(), QSize(1600, 1180)));
  report.setTitle(statisticsPrintTitle(m_mode));
  report.setSubtitle(statisticsPrintSubtitle(m_mode, cboEstatisticaConta->currentText()));
  // The form deletes itself when closed, so the returned pointer must not be used after that.
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Docked in the main window like the other reports; floating without one.
  fw::Tdef_sysMain* main = nullptr;
  for (QWidget* w = parentWidget(); w && !main; w = w->parentWidget())
    main = qobject_cast<fw::Tdef_sysMain*>(w);
  // Reached when no ancestor is the main window. The cast gives null for a handle of another type,
  // and the form then floats.
  if (!main && fw::hasSysControl()) main = qobject_cast<fw::Tdef_sysMain*>(fw::sysControl().MainHandle);
  if (main) main->dockScreen(form);
  form->show();
  return form;
}

} // namespace ld::journal
