/*
 * Gathers a period, a company and the rebuild options, and passes them to BalanceRebuild as one
 * request. The constructor fills the combos and opens them on the session's period and company;
 * the two company combos have separate models and are moved together by company id. The start
 * button and RunMonthlyUpdate() both end in run(), which disables the buttons, shows progress
 * through showStatus() and restores the window when the rebuild returns or throws.
 */
#include "journal/ui/FrmUpdateSaldo.h"

#include "framework/base/Messages.h"
#include "framework/base/Words.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/DbError.h"

#include "ui_FrmUpdateSaldo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <limits>

namespace ld::journal {

namespace {

// A company combo showing three columns in its drop-down; the first one is
// what the closed combo shows.
void setUpCompanyCombo(QComboBox* combo, QStandardItemModel* model, const QStringList& headers) {
  model->setHorizontalHeaderLabels(headers);
  auto* view = new QTreeView(combo);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->setUniformRowHeights(true);
  view->header()->setStretchLastSection(false);
  view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The combo gets its model before its view, and column 0 is picked last because it refers to
  // that model.
  combo->setModel(model);
  combo->setView(view);
  combo->setModelColumn(0);
}

// Keeps the company id under Qt::UserRole in each cell, so a row can be traced back to its company
// whatever column 0 displays.
QStandardItem* item(const QString& text, int id) {
  auto* i = new QStandardItem(text);
  i->setData(id, Qt::UserRole);
  i->setEditable(false);
  return i;
}

// Progress counts are 64-bit but QProgressBar takes int: -5 becomes 0 and 3,000,000,000 becomes
// 2,147,483,647 instead of wrapping round.
int clampInt(qint64 v) {
  return static_cast<int>(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max()));
}

} // namespace

TfrmUpdateSaldo::TfrmUpdateSaldo(fw::TsysDataModules& modules, QWidget* parent)
    : TfrmUpdateSaldo(modules, currentMessagePresenter(), parent) {}

TfrmUpdateSaldo::TfrmUpdateSaldo(fw::TsysDataModules& modules, MessagePresenter& presenter, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmUpdateSaldo>()), m_modules(modules),
      m_presenter(presenter) {
  m_ui->setupUi(this);
  chkLancamentos = m_ui->chkLancamentos;
  chkArredondamento = m_ui->chkArredondamento;
  chkSaldosAnteriores = m_ui->chkSaldosAnteriores;
  chkArredondamentoSaldoAnt = m_ui->chkArredondamentoSaldoAnt;
  chkProcessarTodasEmpresas = m_ui->chkProcessarTodasEmpresas;
  cboAnoInicial = m_ui->cboAnoInicial;
  cboMesInicial = m_ui->cboMesInicial;
  cboMesFinal = m_ui->cboMesFinal;
  cboAnoFinal = m_ui->cboAnoFinal;
  labEmpresa = m_ui->labEmpresa;
  cboNomeEmp = m_ui->cboNomeEmp;
  cboCodigoEmp = m_ui->cboCodigoEmp;
  lab_descricao = m_ui->lab_descricao;
  labEmpresaSel = m_ui->labEmpresaSel;
  prgProgresso = m_ui->prgProgresso;
  btnIniciar = m_ui->btnIniciar;
  btnFechar = m_ui->btnFechar;
  setModal(true);

  // Each rounding box goes with its rebuild: enabled while that one is
  // checked, cleared when it is unchecked.
  const auto pair = [](QCheckBox* option, QCheckBox* rounding) {
    // toggled also fires when code changes the box, so RunMonthlyUpdate() unchecking
    // chkSaldosAnteriores clears its rounding box as well.
    connect(option, &QCheckBox::toggled, rounding, [rounding](bool on) {
      rounding->setEnabled(on);
      if (!on) rounding->setChecked(false);
    });
  };
  pair(chkLancamentos, chkArredondamento);
  pair(chkSaldosAnteriores, chkArredondamentoSaldoAnt);
  // Once all companies were chosen the company choice stays off while the
  // window is open.
  connect(chkProcessarTodasEmpresas, &QCheckBox::clicked, this, [this] {
    // clicked comes from the user, not from setChecked(). Unchecking the box again leaves the
    // combos disabled, and run() then uses the company they still show.
    labEmpresa->setEnabled(false);
    m_ui->labCodigo->setEnabled(false);
    cboNomeEmp->setEnabled(false);
    cboCodigoEmp->setEnabled(false);
  });

  const fw::TsysControl& session = modules.control();
  // The session's working year is passed in so that the list reaches it even when it lies beyond
  // the usual last year.
  const QStringList years = yearList(QDate::currentDate().year(), session.Ano);
  cboAnoInicial->addItems(years);
  cboAnoFinal->addItems(years);
  cboMesInicial->addItems(monthNames());
  cboMesFinal->addItems(monthNames());
  const QDate working = session.GetPeriodStart();
  // Start and end get the same date, so the window proposes a single month.
  if (working.isValid()) setPeriodCombos(working, working);

  m_byName = new QStandardItemModel(this);
  m_byCode = new QStandardItemModel(this);
  setUpCompanyCombo(
      cboNomeEmp, m_byName,
      {QStringLiteral("Nome da Empresa"), QStringLiteral("Nome Fantasia"), QStringLiteral("Código")});
  setUpCompanyCombo(
      cboCodigoEmp, m_byCode,
      {QStringLiteral("Código"), QStringLiteral("Nome da Empresa"), QStringLiteral("Nome Fantasia")});
  // The user's companies only; all of them at once is a supervisor's choice.
  chkProcessarTodasEmpresas->setEnabled(false);
  // Without a connection both models stay empty, selectCompany() finds no row and
  // selectedCompany() gives 0.
  if (modules.isConnected()) {
    fillCompanies();
    chkProcessarTodasEmpresas->setEnabled(BalanceRebuild(m_modules, m_presenter).mayProcessAllCompanies());
  }
  selectCompany(session.Empresa);
  // Choosing in one combo moves the other to the same id. activated is emitted for the user's
  // choice but not for setCurrentIndex(), so the two handlers do not call each other.
  connect(cboNomeEmp, &QComboBox::activated, this,
          [this](int row) { selectCompany(m_byName->item(row, 0)->data(Qt::UserRole).toInt()); });
  connect(cboCodigoEmp, &QComboBox::activated, this,
          [this](int row) { selectCompany(m_byCode->item(row, 0)->data(Qt::UserRole).toInt()); });

  lab_descricao->setVisible(false);
  labEmpresaSel->setVisible(false);
  prgProgresso->setVisible(false);
  connect(btnIniciar, &QPushButton::clicked, this, [this] { btnIniciarClick(); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here, where ui_FrmUpdateSaldo.h makes the Ui class complete; the unique_ptr cannot
// delete it from the header's forward declaration.
TfrmUpdateSaldo::~TfrmUpdateSaldo() = default;

// The window is created without a parent, so the caller has to see to its deletion.
TfrmUpdateSaldo* TfrmUpdateSaldo::createForSession() {
  return new TfrmUpdateSaldo(fw::sysDataModules());
}

QStringList TfrmUpdateSaldo::yearList(int currentYear, int workingYear) {
  // For current year 2025 and working year 2032 the candidates are 2030, 2026 and 2032, so the
  // list runs from 1995 to 2032. A working year before 1995 is not added.
  const int last = std::max({2030, currentYear + 1, workingYear});
  QStringList out;
  out.reserve(last - 1995 + 1);
  for (int y = 1995; y <= last; ++y)
    out << QString::number(y);
  return out;
}

// Appends to the combos without clearing them, so they must arrive empty: the month is selected by
// position, and item 0 has to be January.
void TfrmUpdateSaldo::setUpPeriodCombos(QComboBox* firstMonth, QComboBox* lastMonth, QComboBox* year,
                                        int workingYear, int workingMonth) {
  for (QComboBox* months : {firstMonth, lastMonth})
    for (int m = 1; m <= 12; ++m)
      months->addItem(MonthName(m));
  year->addItems(yearList(QDate::currentDate().year(), workingYear));
  const int month = workingMonth >= 1 && workingMonth <= 12 ? workingMonth : 1;
  firstMonth->setCurrentIndex(month - 1);
  lastMonth->setCurrentIndex(month - 1);
  // findText() gives -1 for a year outside the list, which leaves the year combo without a
  // selection.
  year->setCurrentIndex(year->findText(QString::number(workingYear)));
}

const QStringList& TfrmUpdateSaldo::monthNames() {
  static const QStringList names = {
      QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
      QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
      QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
      QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
  return names;
}

// Adds each company to both models in the same pass, with the columns in a different order but the
// same id. Nothing is cleared first, so a second call would list the companies twice.
void TfrmUpdateSaldo::fillCompanies() {
  BalanceRebuild rebuild(m_modules, m_presenter);
  for (const BalanceRebuildCompany& c : rebuild.companies()) {
    const QString code = QString::number(c.id);
    m_byName->appendRow({item(c.name, c.id), item(c.tradeName, c.id), item(code, c.id)});
    m_byCode->appendRow({item(code, c.id), item(c.name, c.id), item(c.tradeName, c.id)});
  }
}

// Reads the code combo alone; this is enough because selectCompany() sets both combos.
int TfrmUpdateSaldo::selectedCompany() const {
  const int row = cboCodigoEmp->currentIndex();
  if (row < 0) return 0;
  return m_byCode->item(row, 0)->data(Qt::UserRole).toInt();
}

void TfrmUpdateSaldo::selectCompany(int id) {
  const auto rowOf = [id](const QStandardItemModel* model) {
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->item(r, 0)->data(Qt::UserRole).toInt() == id) return r;
    // Row -1 deselects the combo, so an unknown id leaves no company chosen.
    return -1;
  };
  cboNomeEmp->setCurrentIndex(rowOf(m_byName));
  cboCodigoEmp->setCurrentIndex(rowOf(m_byCode));
}

// Month items are zero-based, hence month - 1. A year missing from the list blanks its combo, and
// comboDate() would then return an invalid date.
void TfrmUpdateSaldo::setPeriodCombos(QDate start, QDate end) {
  cboAnoInicial->setCurrentIndex(cboAnoInicial->findText(QString::number(start.year())));
  cboMesInicial->setCurrentIndex(start.month() - 1);
  cboAnoFinal->setCurrentIndex(cboAnoFinal->findText(QString::number(end.year())));
  cboMesFinal->setCurrentIndex(end.month() - 1);
}

QDate TfrmUpdateSaldo::comboDate(const QComboBox* year, const QComboBox* month, bool last) const {
  bool ok = false;
  const int y = year->currentText().toInt(&ok);
  if (!ok || month->currentIndex() < 0) return {};
  const QDate first(y, month->currentIndex() + 1, 1);
  // The last day comes from the month itself: 2024 with index 1 gives 2024-02-01, which has 29
  // days, so the result is 2024-02-29.
  return last ? QDate(y, first.month(), first.daysInMonth()) : first;
}

void TfrmUpdateSaldo::showStatus(const BalanceRebuildStatus& status) {
  lab_descricao->setText(status.step);
  labEmpresaSel->setText(status.company);
  lab_descricao->setVisible(status.running);
  labEmpresaSel->setVisible(status.running);
  prgProgresso->setVisible(status.running);
  // The maximum is set before the value because QProgressBar ignores a value outside its current
  // range.
  prgProgresso->setMaximum(clampInt(status.maximum));
  prgProgresso->setValue(clampInt(status.running ? status.position : 0));
  // The window is repainted during the run but takes no input.
  repaint();
}

// Builds the request from the window's state, except for the dates, which are the caller's. The
// return value stays false when the rebuild throws.
bool TfrmUpdateSaldo::run(QDate start, QDate end) {
  BalanceRebuildRequest request;
  // Company 0 goes with allCompanies; the code and name below are still taken from the combos in
  // that case.
  request.company = chkProcessarTodasEmpresas->isChecked() ? 0 : selectedCompany();
  request.companyCode = cboCodigoEmp->currentText();
  request.companyName = cboNomeEmp->currentText();
  request.start = start;
  request.end = end;
  request.monthly = chkLancamentos->isChecked();
  request.roundEntries = chkArredondamento->isChecked();
  request.opening = chkSaldosAnteriores->isChecked();
  request.roundOpening = chkArredondamentoSaldoAnt->isChecked();
  request.allCompanies = chkProcessarTodasEmpresas->isChecked();

  BalanceRebuild rebuild(m_modules, m_presenter);
  rebuild.setStatusCallback([this](const BalanceRebuildStatus& s) { showStatus(s); });
  // The buttons stay disabled during the run so that it cannot be started again or the window
  // closed from them. Exceptions are caught below, which lets the code after the handlers enable
  // them again.
  btnIniciar->setEnabled(false);
  btnFechar->setEnabled(false);
  bool done = false;
  try {
    done = rebuild.start(request);
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.engineMessage());
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
  // Puts a default status in place of the last progress report, after success and failure alike.
  showStatus(BalanceRebuildStatus());
  btnIniciar->setEnabled(true);
  btnFechar->setEnabled(true);
  return done;
}

bool TfrmUpdateSaldo::btnIniciarClick() {
  // The period runs from the first day of the initial month to the last day of the final month.
  return run(comboDate(cboAnoInicial, cboMesInicial, false), comboDate(cboAnoFinal, cboMesFinal, true));
}

bool TfrmUpdateSaldo::RunMonthlyUpdate(QDate start, QDate end) {
  setPeriodCombos(start, end);
  // Selects the monthly rebuild alone. The rounding choice for entries and the all-companies box
  // are left as they are, and run() reads both.
  chkSaldosAnteriores->setChecked(false);
  chkLancamentos->setChecked(true);
  const bool done = run(start, end);
  // Closes whether or not the run completed; the caller learns the outcome from the return value.
  close();
  return done;
}

} // namespace ld::journal
