/*
 * Collects the options of a SINCO export and writes the checked files. Construction builds the
 * controls and then fills in the defaults: the folder, the period, the account level and the
 * exercise start. A click on the generate button turns the controls into one request, lets the
 * request refuse itself, and passes it to a generator that works inside a single snapshot
 * transaction. The files are written one after the other, and an exception from one of them skips
 * the rest and is shown to the user. The services come in as references, so they must outlive the
 * dialog.
 */
#include "exchange/ui/SysDlgSinco.h"

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Transaction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace ld::exchange {

namespace {

QDateEdit* sincoDateEdit(const QString& name, QWidget* parent) {
  auto* e = new QDateEdit(parent);
  e->setObjectName(name);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return e;
}

// The boxes start checked, so an untouched dialog exports all four files with both kinds of extra
// entries.
QCheckBox* sincoCheckBox(const QString& text, const QString& name, QWidget* parent) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  c->setChecked(true);
  return c;
}

} // namespace

// Takes the services from the running application; the other constructor accepts them from the
// caller and does the real work.
TsysDlgSinco::TsysDlgSinco(QWidget* parent)
    : TsysDlgSinco(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TsysDlgSinco::TsysDlgSinco(fw::TsysDataModules& modules, fw::TsysControl& session,
                           MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_modules(modules), m_session(session), m_presenter(presenter) {
  setObjectName(QStringLiteral("sysDlgSinco"));
  setWindowTitle(QStringLiteral("Gerar arquivos SINCO"));
  def_labComentario->setText(QString::fromUtf8("Exportação de Dados para o SINCO"));
  def_labDescComentario->setText(
      QStringLiteral("Selecione as opções abaixo e a pasta para onde deseja exportar as informações"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));
  // The controls must exist before FormCreate, which writes the defaults into them.
  buildControls();
  FormCreate();
}

TsysDlgSinco::~TsysDlgSinco() = default;

void TsysDlgSinco::buildControls() {
  QWidget* page = addClientPage();
  auto* layout = new QVBoxLayout(page);

  auto* files = new QGroupBox(QStringLiteral("Arquivos"), page);
  auto* filesLayout = new QGridLayout(files);
  CB_Plano_Contas =
      sincoCheckBox(QStringLiteral("Plano de Contas"), QStringLiteral("CB_Plano_Contas"), files);
  CB_Centro_Custo =
      sincoCheckBox(QStringLiteral("Centro de Custo"), QStringLiteral("CB_Centro_Custo"), files);
  CB_Lancamentos = sincoCheckBox(QString::fromUtf8("Lançamentos"), QStringLiteral("CB_Lancamentos"), files);
  CB_Saldos = sincoCheckBox(QStringLiteral("Saldos"), QStringLiteral("CB_Saldos"), files);
  filesLayout->addWidget(CB_Plano_Contas, 0, 0);
  filesLayout->addWidget(CB_Centro_Custo, 0, 1);
  filesLayout->addWidget(CB_Lancamentos, 1, 0);
  filesLayout->addWidget(CB_Saldos, 1, 1);
  filesLayout->addWidget(new QLabel(QStringLiteral("Formato: ADES COFIS 15/2001"), files), 2, 0, 1, 2);
  layout->addWidget(files);

  auto* period = new QGridLayout;
  def_datInicial = sincoDateEdit(QStringLiteral("def_datInicial"), page);
  def_datFinal = sincoDateEdit(QStringLiteral("def_datFinal"), page);
  auto* startLabel = new QLabel(QStringLiteral("Data Inicial"), page);
  startLabel->setBuddy(def_datInicial);
  auto* endLabel = new QLabel(QStringLiteral("Data Final"), page);
  endLabel->setBuddy(def_datFinal);
  period->addWidget(startLabel, 0, 0);
  period->addWidget(def_datInicial, 1, 0);
  period->addWidget(endLabel, 0, 1);
  period->addWidget(def_datFinal, 1, 1);
  layout->addLayout(period);

  def_cheImpSaldosCorrigidosDep =
      sincoCheckBox(QString::fromUtf8("Incorporar lançamentos de correção e depreciação"),
                    QStringLiteral("def_cheImpSaldosCorrigidosDep"), page);
  def_cheSaldosEncerrados = sincoCheckBox(QString::fromUtf8("Incorporar lançamentos de encerramento"),
                                          QStringLiteral("def_cheSaldosEncerrados"), page);
  layout->addWidget(def_cheImpSaldosCorrigidosDep);
  layout->addWidget(def_cheSaldosEncerrados);

  auto* folderLabel = new QLabel(QStringLiteral("Salvar Arquivos na Pasta:"), page);
  DirectoryEdit = new QLineEdit(page);
  DirectoryEdit->setObjectName(QStringLiteral("DirectoryEdit"));
  folderLabel->setBuddy(DirectoryEdit);
  auto* browse = new QToolButton(page);
  browse->setText(QStringLiteral("..."));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(DirectoryEdit, 1);
  folderRow->addWidget(browse);
  layout->addWidget(folderLabel);
  layout->addLayout(folderRow);
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), DirectoryEdit->text());
    // The chooser returns an empty string when it is cancelled; the folder typed before then
    // stays.
    if (!chosen.isEmpty()) DirectoryEdit->setText(chosen);
  });

  BT_Gerar = addButton(QStringLiteral("&Gerar"), QStringLiteral("BT_Gerar"));
  BT_Gerar->setDefault(true);
  connect(BT_Gerar, &QPushButton::clicked, this, [this] { BT_GerarClick(); });
}

void TsysDlgSinco::FormCreate() {
  DirectoryEdit->setText(m_session.executableDir());
  const QDate start = m_session.GetPeriodStart();
  def_datInicial->setDate(start);
  // The end defaults to the last day of the start's month: a start of 01/02/2024 gives 29/02/2024,
  // as daysInMonth knows leap years. An invalid start has no month to take, so it is passed on
  // unchanged.
  def_datFinal->setDate(start.isValid() ? QDate(start.year(), start.month(), start.daysInMonth()) : start);
  // Without a company header the level falls back to 5. It has to be settled before AccountingLib
  // is built below, which receives it.
  LastGrau = fw::hasCompanyHeader() ? fw::companyHeader().LastGrau : 5;
  fw::SqlQuery query(m_modules.VantorServer(), nullptr);
  ExerciseStart = masterdata::AccountingLib(m_modules, LastGrau).GetExerciseStart(query);
}

// Company and control values are read at the time of the call, while LastGrau and ExerciseStart
// are the ones FormCreate stored. The result is a separate copy, so later changes to the controls
// do not reach a run under way.
SincoRequest TsysDlgSinco::request() const {
  SincoRequest r;
  r.company = m_session.Empresa;
  r.start = def_datInicial->date();
  r.end = def_datFinal->date();
  r.folder = DirectoryEdit->text();
  r.costCentres = CB_Centro_Custo->isChecked();
  r.chart = CB_Plano_Contas->isChecked();
  r.entries = CB_Lancamentos->isChecked();
  r.balances = CB_Saldos->isChecked();
  r.withDepreciation = def_cheImpSaldosCorrigidosDep->isChecked();
  r.withClosing = def_cheSaldosEncerrados->isChecked();
  r.lastGrau = LastGrau;
  r.exerciseStart = ExerciseStart;
  return r;
}

void TsysDlgSinco::BT_GerarClick() {
  const SincoRequest r = request();
  // A refusal carries the text to show; it ends the click before a transaction is opened.
  if (const auto refused = r.refusal()) {
    ShowWarningMessage(m_presenter, *refused);
    return;
  }
  bool written = false;
  try {
    db::Connection& connection = m_modules.VantorServer();
    // Under snapshot isolation the files are drawn from the same state of the database, so entries
    // and balances agree even when other users post during the export.
    db::TransactionGuard tx(connection, {db::TransactionOptions::Isolation::Snapshot, true, 0, true});
    SincoGenerator generator(connection, *tx, r);
    // Runs one writer if its box is checked. The flag is raised only after the writer returns, so
    // one that throws does not count; a writer called with counts false leaves the flag as earlier
    // files set it.
    const auto step = [&written](bool checked, const auto& write, bool counts) {
      if (!checked) return;
      write();
      written = written || counts;
    };
    // The writers run in this fixed order, whatever the order of the boxes on screen.
    step(
        r.costCentres, [&] { generator.GerarCentroCusto(); }, true);
    step(
        r.chart, [&] { generator.GerarPlanoContas(); }, true);
    step(
        r.entries, [&] { generator.GerarLancamentos(); }, true);
    // The balances file counts as written when it covers a month; without
    // one it is still written, empty.
    step(
        r.balances, [&] { generator.GerarSaldos(); }, !sincoPeriods(r.start, r.end).empty());
    tx.commit();
  } catch (const std::exception& e) {
    // Returning here also skips the success message, even if earlier files were written.
    ShowErrorMessage(m_presenter, QString::fromStdString(e.what()));
    return;
  }
  // Stays silent when no box was checked or when the only file written was a balances file that
  // covers no month.
  if (written) ShowInfoMessage(m_presenter, QStringLiteral("Arquivo(s) gerado(s)!"));
}

} // namespace ld::exchange
