/*
 * Runs the dialog that writes a company's bookkeeping for a date range to a MANAD text file. The
 * constructor builds the widgets and then calls FormCreate, which fills in the default dates,
 * purpose and file name and reads the grade count and exercise start that later generations reuse.
 * A click on the generate button checks the choices, resolves the target path, copies everything
 * into a ManadOptions and hands it to ManadFile. Multi-client mode affects both the default name
 * and the path resolution, so those two must agree on when it applies. The contract start date is
 * read from the registry on opening and written back on destruction.
 */
#include "exchange/ui/SysDlgManadRovevozo.h"

#include "exchange/ManadFile.h"
#include "exchange/ManadSettings.h"
#include "exchange/ui/SysDlgSelManyEmp.h"
#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/record/MultiClientFiles.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "ui_SysDlgManadRovevozo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <stdexcept>

namespace ld::exchange {

namespace {

const char* const kManadDefaultName = "ManadRovevozo.txt";

// A non-empty client folder means multi-client mode. A folder lookup that throws also counts as
// multi-client, so the form then offers a bare file name instead of a path on the machine.
bool isMultiClient(const fw::TsysControl& session) {
  try {
    return !fw::MultiClientFileFolder(session).isEmpty();
  } catch (const std::invalid_argument&) {
    return true; // no name is accepted then; the generation says why
  }
}

} // namespace

TsysDlgManadRovevozo::TsysDlgManadRovevozo(QWidget* parent)
    : TsysDlgManadRovevozo(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), QString(),
                           parent) {}

TsysDlgManadRovevozo::TsysDlgManadRovevozo(fw::TsysDataModules& modules, fw::TsysControl& session,
                                           MessagePresenter& presenter, const QString& registryFile,
                                           QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::SysDlgManadRovevozo>()), m_modules(modules),
      m_session(session), m_presenter(presenter), m_registryFile(registryFile) {
  setObjectName(QStringLiteral("sysDlgManadRovevozo"));
  setWindowTitle(QStringLiteral("Gerar arquivo para o programa MANAD"));
  def_labComentario->setText(QStringLiteral("Exportação de Dados para o MANAD"));
  def_labDescComentario->setText(
      QStringLiteral("Selecione as opções abaixo e a pasta para onde deseja exportar as informações"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  // setupUi creates the widgets, so it has to run before the pointers below are copied from m_ui;
  // they are null until then.
  m_ui->setupUi(addClientPage());
  Data_Inicial = m_ui->Data_Inicial;
  Data_Final = m_ui->Data_Final;
  cboFinalidadeArquivo = m_ui->cboFinalidadeArquivo;
  Iniciocontrato = m_ui->Iniciocontrato;
  gbFile = m_ui->gbFile;
  RptMand = m_ui->RptMand;
  btnFuncionario = m_ui->btnFuncionario;
  def_cheImpSaldosCorrigidosDep = m_ui->def_cheImpSaldosCorrigidosDep;
  def_cheSaldosEncerrados = m_ui->def_cheSaldosEncerrados;

  BT_Gerar = addButton(QStringLiteral("&Gerar"), QStringLiteral("BT_Gerar"));
  BT_Gerar->setDefault(true);
  setTabOrder(RptMand, BT_Gerar);
  setTabOrder(BT_Gerar, def_btnCancelar);

  // The second argument is the item's data, which btnManadClick puts in the options; the label is
  // only for display.
  cboFinalidadeArquivo->addItem(
      QString::fromUtf8("Solicitação de Auditor-Fiscal da Secretaria da Receita Previdenciária"),
      QStringLiteral("61"));
  cboFinalidadeArquivo->addItem(QString::fromUtf8("Entrega na Secretaria da Receita Previdenciária"),
                                QStringLiteral("62"));
  cboFinalidadeArquivo->addItem(QStringLiteral("Dados Internos UF"), QStringLiteral("90"));

  connect(BT_Gerar, &QPushButton::clicked, this, [this] { btnManadClick(); });
  connect(btnFuncionario, &QPushButton::clicked, this, [this] { btnFuncionarioClick(); });

  // Comes last because it writes to the widgets and selects purpose 0, which needs the list
  // already filled.
  FormCreate();
}

// The date widget is still alive here, since Qt deletes child widgets in the base destructor,
// after this body. The catch matters because an exception leaving a destructor ends the program.
TsysDlgManadRovevozo::~TsysDlgManadRovevozo() {
  try {
    writeManadContractStart(Iniciocontrato->date(), m_registryFile);
  } catch (const std::exception&) {
    // The date is a convenience: a registry that cannot be written keeps
    // the one stored before.
  }
}

void TsysDlgManadRovevozo::FormCreate() {
  // Without a valid period start, the range is the current month: opened on 17 May, it shows 1 to
  // 31 May. A valid one is kept as it stands, so 10 February 2024 gives 10 to 29 February.
  const QDate start = m_session.GetPeriodStart().isValid()
                          ? m_session.GetPeriodStart()
                          : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  Data_Inicial->setDate(start);
  Data_Final->setDate(QDate(start.year(), start.month(), start.daysInMonth()));
  cboFinalidadeArquivo->setCurrentIndex(0);
  Iniciocontrato->setDate(readManadContractStart(QDate::currentDate(), m_registryFile));
  RptMand->setText(defaultFileName(m_session));
  // The client's folder is fixed: only the name is typed.
  if (isMultiClient(m_session)) gbFile->setTitle(QStringLiteral("Informe Somente o Nome do Arquivo"));

  // Taken once: every generation of this dialog uses them.
  m_gradeCount = fw::hasCompanyHeader() ? fw::companyHeader().LastGrau : 5;
  // The grade count must be set before this point, as AccountingLib takes it in its constructor.
  fw::SqlQuery query(m_modules.VantorServer(), nullptr);
  m_exerciseStart = masterdata::AccountingLib(m_modules, m_gradeCount).GetExerciseStart(query);
}

QString TsysDlgManadRovevozo::defaultFileName(const fw::TsysControl& session) {
  // No folder is added, because targetFileName resolves the name against the client's folder.
  if (isMultiClient(session)) return QLatin1String(kManadDefaultName);
  // A machine without a documents folder (a fresh account, a server) gets
  // the home folder rather than a path that cannot be written.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!QDir(folder).exists()) folder = QDir::homePath();
  return QDir::toNativeSeparators(QDir(folder).filePath(QLatin1String(kManadDefaultName)));
}

// An empty client folder returns the trimmed text unchanged; otherwise ConfinedFileName decides
// the path. Each nullopt follows an error message, so callers can simply stop.
std::optional<QString> TsysDlgManadRovevozo::targetFileName() const {
  const QString typed = RptMand->text().trimmed();
  QString folder;
  try {
    folder = fw::MultiClientFileFolder(m_session);
  } catch (const std::invalid_argument& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  if (folder.isEmpty()) return typed;
  if (auto confined = fw::ConfinedFileName(folder, typed)) return confined;
  ShowErrorMessage(m_presenter, fw::FileOutsideFolderText(folder, typed));
  return std::nullopt;
}

void TsysDlgManadRovevozo::btnManadClick() {
  if (cboFinalidadeArquivo->currentIndex() < 0) {
    ShowWarningMessage(m_presenter, QStringLiteral("Selecione a Finalidade do Arquivo a ser gerado!"));
    return;
  }
  // Equal dates pass, giving a one-day range.
  if (Data_Inicial->date() > Data_Final->date()) {
    ShowWarningMessage(m_presenter, QStringLiteral("Data inicial maior que data final!"));
    return;
  }
  const std::optional<QString> target = targetFileName();
  if (!target) return;
  // Asked only when the target exists, and after the other checks; declining leaves before
  // generation starts.
  if (QFileInfo::exists(*target) &&
      !ConfirmYesNo(m_presenter, QString::fromUtf8("O arquivo [ ") + *target +
                                     QString::fromUtf8(" ] já existe e será apagado!\nContinuar operação?")))
    return;

  ManadOptions o;
  o.company = m_session.Empresa;
  o.start = Data_Inicial->date();
  o.end = Data_Final->date();
  o.purpose = cboFinalidadeArquivo->currentData().toString();
  o.contractStart = Iniciocontrato->date();
  const ManadSupplier supplier = readManadSupplier(m_session);
  o.supplierName = supplier.name;
  o.supplierCnpj = supplier.cnpj;
  o.gradeCount = m_gradeCount;
  o.exerciseStart = m_exerciseStart;
  try {
    // Qt stacks override cursors, so each path out of the try restores exactly once, and does so
    // before its message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ManadFile(m_modules.VantorServer()).generate(o, *target);
    QApplication::restoreOverrideCursor();
  } catch (const db::DbError& e) {
    QApplication::restoreOverrideCursor();
    ShowErrorMessage(m_presenter, QString::fromUtf8("Erro na geração do MANAD! ") + e.message());
    return;
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    ShowErrorMessage(m_presenter,
                     QString::fromUtf8("Erro na geração do MANAD! ") + QString::fromUtf8(e.what()));
    return;
  }
  ShowInfoMessage(m_presenter, QString::fromUtf8("Arquivo gerado com êxito"));
}

void TsysDlgManadRovevozo::btnFuncionarioClick() {
  // Later clicks reopen the same picker object. As a member, it is destroyed before the base class
  // deletes its remaining children, so it is not deleted twice.
  if (!m_picker) m_picker = std::make_unique<TsysDlgSelManyEmp>(m_modules, m_session, this);
  m_picker->exec();
}

} // namespace ld::exchange
