/*
 * Drives the import/export wizard with page rules of its own in place of the base's path table:
 * the action and the company's switches choose each next or prior page. btnAvancarClick() prepares
 * the page ahead, filling a tree or connecting the sibling module, and then lets UpdateButtons()
 * and applyFinishPage() adapt buttons and fields. Handlers of the lists and trees enable the next
 * button once a usable row is picked. btnExportarClick() gathers the choices, locks the pages and
 * hands the run to m_launcher, which reports progress through a callback. While running() holds,
 * the wizard refuses to close.
 */
#include "exchange/ui/SysDlgImportExport.h"

#include "exchange/ui/SysDlgErroImportacao.h"
#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "ui_SysDlgImportExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ld::exchange {

namespace texts = import_export_texts;

namespace {

// Data kept on column 0 of the tree nodes made by dataNode(): the node's kind, its id and, for a
// cost centre, the id of its branch. Nodes made directly, such as the roots, carry none of these.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kBranchRole = Qt::UserRole + 2;

// The wizard's pictures by their number in its image list: 1 all companies,
// 3 the fiscal root, 4 a company, 5 a branch or company, 6 a cost centre,
// 7 a root, 8 the payroll root; the actions use the others.
QIcon wizardImage(const QStyle* style, int index) {
  static constexpr std::array<QStyle::StandardPixmap, 9> kImages = {QStyle::SP_FileDialogDetailedView,
                                                                    QStyle::SP_DirOpenIcon,
                                                                    QStyle::SP_FileDialogInfoView,
                                                                    QStyle::SP_DriveHDIcon,
                                                                    QStyle::SP_ComputerIcon,
                                                                    QStyle::SP_DirIcon,
                                                                    QStyle::SP_FileIcon,
                                                                    QStyle::SP_DriveNetIcon,
                                                                    QStyle::SP_DialogYesButton};
  // Numbers outside 0..8 get an arrow, so an unknown picture number cannot index past the array.
  const bool known = index >= 0 && index < static_cast<int>(kImages.size());
  return style->standardIcon(known ? kImages[static_cast<size_t>(index)] : QStyle::SP_ArrowRight);
}

// A colour of the form description (0x00BBGGRR).
QColor descriptionColour(unsigned value) {
  // The lowest byte is red, the reverse of Qt's own 0xRRGGBB order: 0x00FF8000 gives red 0, green
  // 128, blue 255.
  return {static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
          static_cast<int>((value >> 16) & 0xFFu)};
}

QTreeWidgetItem* dataNode(QTreeWidgetItem* parent, const QString& caption, int image, const QStyle* style,
                          TsysDlgImportExport::NodeKind kind, int id, int branch = 0) {
  auto* node = new QTreeWidgetItem(parent, {caption});
  node->setIcon(0, wizardImage(style, image));
  node->setData(0, kKindRole, static_cast<int>(kind));
  node->setData(0, kIdRole, id);
  node->setData(0, kBranchRole, branch);
  return node;
}

// The payroll module's alias, chosen from the alias file's list.
std::optional<QString> chooseSiblingAlias(QWidget* parent, const QStringList& aliases,
                                          const QString& current) {
  bool ok = false;
  // indexOf() gives -1 when the current alias is not in the list; the first entry is then
  // preselected.
  const int at = std::max(0, static_cast<int>(aliases.indexOf(current)));
  const QString chosen = QInputDialog::getItem(parent, fw::connect_texts::SelectAliasCaption, QString(),
                                               aliases, at, false, &ok);
  if (!ok || chosen.isEmpty()) return std::nullopt;
  return chosen;
}

} // namespace

// Uses the application-wide modules, session and message presenter; the other constructor takes
// them as arguments and does all the work.
TsysDlgImportExport::TsysDlgImportExport(QWidget* parent)
    : TsysDlgImportExport(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TsysDlgImportExport::TsysDlgImportExport(fw::TsysDataModules& modules, fw::TsysControl& session,
                                         MessagePresenter& presenter, QWidget* parent)
    : TsysDlgExport_Import(parent), m_ui(std::make_unique<Ui::SysDlgImportExport>()), m_session(session),
      m_presenter(presenter), m_data(modules, session), m_lookups(modules),
      m_launcher(modules, session, presenter, [this](ValidationSummary& summary) {
        // exec() returns only when the dialog is closed, so the summary reference the dialog holds
        // stays valid for as long as it is on screen.
        TsysDlgErroImportacao dialog(summary, this, &m_presenter);
        dialog.exec();
      }) {
  setObjectName(QStringLiteral("sysDlgImportExport"));
  setWindowTitle(texts::Caption);

  auto* body = new QWidget(pageArea());
  m_ui->setupUi(body);
  pageArea()->layout()->addWidget(body);

  // The members are shortcuts to widgets that setupUi() has created under body; Qt's parent chain
  // owns them. They must be set before the connections below and before FormCreate(), which use
  // them.
  ntbGuia = m_ui->ntbGuia;
  ExportType = m_ui->ExportType;
  LabelDesc = m_ui->LabelDesc;
  chkImportarDeArquivo = m_ui->chkImportarDeArquivo;
  fleImportExport = m_ui->fleImportExport;
  SpeedButton1 = m_ui->SpeedButton1;
  lab_sistema = m_ui->lab_sistema;
  pnSelecaoEmpresa = m_ui->pnSelecaoEmpresa;
  editEmp = m_ui->editEmp;
  cboNomeEmpresa = m_ui->cboNomeEmpresa;
  editFilial = m_ui->editFilial;
  cboNomeFilial = m_ui->cboNomeFilial;
  ntbOpcoes = m_ui->ntbOpcoes;
  EmpListTreeview = m_ui->EmpListTreeview;
  labDataInicial = m_ui->labDataInicial;
  labDataFinal = m_ui->labDataFinal;
  dtDataInicial = m_ui->dtDataInicial;
  dtDataFinal = m_ui->dtDataFinal;
  cboMesInicial = m_ui->cboMesInicial;
  cboMesFinal = m_ui->cboMesFinal;
  lab_empresa = m_ui->lab_empresa;
  TreeNTFiliaisCustos = m_ui->TreeNTFiliaisCustos;
  TreeNTEmpSistema = m_ui->TreeNTEmpSistema;
  Animate = m_ui->Animate;
  labAguarde = m_ui->labAguarde;
  labexpInicial = m_ui->labexpInicial;
  labexpFinal = m_ui->labexpFinal;
  labexpArquivo = m_ui->labexpArquivo;
  datexpInicial = m_ui->datexpInicial;
  datexpFinal = m_ui->datexpFinal;
  filexpArquivo = m_ui->filexpArquivo;
  labNumLote = m_ui->labNumLote;
  edtNumLote = m_ui->edtNumLote;
  chkUsarLoteArquivo = m_ui->chkUsarLoteArquivo;
  CkImportarSaldo = m_ui->CkImportarSaldo;
  GrpAno = m_ui->GrpAno;
  cboAno = m_ui->cboAno;
  Cklancamentos = m_ui->Cklancamentos;
  chkExcluirLancamentos = m_ui->chkExcluirLancamentos;
  labExcluirLancamentos = m_ui->labExcluirLancamentos;
  prgExcluirLancamentos = m_ui->prgExcluirLancamentos;
  chkIndicadorImportacao = m_ui->chkIndicadorImportacao;
  btnExportar = m_ui->btnExportar;
  lstDoravive = m_ui->lstDoravive;

  connectPrompts.selectAlias = [this](const QStringList& aliases, const QString& current) {
    return chooseSiblingAlias(this, aliases, current);
  };

  // A click makes the row current before it selects it; the action counts once selected.
  connect(ExportType, &QListWidget::itemSelectionChanged, this, [this] { ExportTypeSelectItem(); });
  // The cast gives the list and the trees one common type, so one loop can connect the same signal
  // on each of them.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(ExportType), static_cast<QAbstractItemView*>(EmpListTreeview),
        static_cast<QAbstractItemView*>(TreeNTFiliaisCustos),
        static_cast<QAbstractItemView*>(TreeNTEmpSistema)})
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { DblClickAvancar(); });
  connect(EmpListTreeview, &QTreeWidget::currentItemChanged, this, [this] { EmpListTreeviewClick(); });
  connect(TreeNTEmpSistema, &QTreeWidget::currentItemChanged, this, [this] { TreeNTEmpSistemaClick(); });
  connect(TreeNTEmpSistema, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* node) { TreeNTEmpSistemaChecked(node); });
  connect(TreeNTFiliaisCustos, &QTreeWidget::currentItemChanged, this,
          [this] { TreeNTFiliaisCustosClick(); });
  connect(lstDoravive, &QListWidget::currentRowChanged, this,
          [this](int row) { btnAvancar->setEnabled(row >= 0); });
  // activated comes only from a choice by the user, not from setCurrentIndex(). The number list
  // and the name list can therefore share a handler that sets both without calling itself again.
  connect(editEmp, &QComboBox::activated, this, [this](int index) { editEmpCloseUp(index); });
  connect(cboNomeEmpresa, &QComboBox::activated, this, [this](int index) { editEmpCloseUp(index); });
  connect(editFilial, &QComboBox::activated, this, [this](int index) { editFilialCloseUp(index); });
  connect(cboNomeFilial, &QComboBox::activated, this, [this](int index) { editFilialCloseUp(index); });
  // clicked is not sent by setChecked(), which is why btnAvancarClick() calls
  // chkImportarDeArquivoClick() itself after setting the box.
  connect(chkImportarDeArquivo, &QCheckBox::clicked, this, [this] { chkImportarDeArquivoClick(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(CkImportarSaldo, &QCheckBox::clicked, this, [this] { CkImportarSaldoClick(); });
  connect(Cklancamentos, &QCheckBox::clicked, this, [this] { CkImportarSaldoClick(); });
  connect(m_ui->btnFilexpArquivo, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), filexpArquivo->text(),
                                                        QStringLiteral("All files (*.exp)"));
    if (!chosen.isEmpty()) filexpArquivo->setText(QDir::toNativeSeparators(chosen));
  });
  // btnExportarClick() passes on what a run throws; runHandler() turns it into a message.
  connect(btnExportar, &QPushButton::clicked, this, [this] { runHandler([this] { btnExportarClick(); }); });

  resize(760, 560);
  // Comes last, since it fills the widgets assigned above, and its calls may already reach the
  // handlers connected above.
  FormCreate();
}

// Defined here, where the generated form header is included, because deleting the object m_ui
// holds needs its complete type.
TsysDlgImportExport::~TsysDlgImportExport() = default;

void TsysDlgImportExport::FormCreate() {
  // Gives the base class its notebook, so that base code which asks for the shown page reads this
  // one.
  Notebook = ntbGuia;
  ntbGuia->setCurrentIndex(pgPrincipal);

  const QStyle* looks = style();
  ExportType->setIconSize(QSize(16, 16));
  // The row number of an entry serves as the action number in currentAction(), so the order of
  // exportTypeItems() must match the action constants.
  for (const ExportTypeItem& item : exportTypeItems())
    new QListWidgetItem(wizardImage(looks, item.image), item.caption, ExportType);
  lstDoravive->addItems(doraviveEntries());
  cboMesInicial->addItems(importExportMonths());
  cboMesFinal->addItems(importExportMonths());
  cboAno->addItems(importExportYears(QDate::currentDate().year(), m_session.Ano));
  // No year until "Importar Saldo " is clicked.
  cboAno->setPlaceholderText(QStringLiteral("Selecione o ano"));
  // A combo box selects its first entry when it is filled; -1 undoes that and lets the placeholder
  // show.
  cboAno->setCurrentIndex(-1);
  TreeNTFiliaisCustos->setVisible(false);
  GrpAno->setVisible(false);

  // Only remembered here: showEvent() reports a missing head office, when there is a window to
  // show the message over.
  m_hasHeadOffice = m_data.readCompany();

  const QDate month = m_session.GetPeriodStart();
  if (month.isValid()) {
    datexpInicial->setDate(month);
    // For a period starting on the 1st this is the month's last day: 1 February of a leap year
    // plus 29 - 1 days gives 29 February.
    datexpFinal->setDate(month.addDays(month.daysInMonth() - 1));
  }
  setWorkingMonthDates();
  // The name is appended directly, with no separator added between it and the Reports text.
  m_transferFilePath = QString(m_session.Reports) + QStringLiteral("tempfile");

  applyFinishPage();
  UpdateButtons();
}

void TsysDlgImportExport::OpenCompanyList() {
  m_data.OpenCompanyList();
}

void TsysDlgImportExport::showEvent(QShowEvent* event) {
  TsysDlgExport_Import::showEvent(event);
  // A window can receive several show events, for instance after being hidden; the check below
  // belongs to the first one only.
  if (m_shown) return;
  m_shown = true;
  // Without a head office nothing here can run: say so and close.
  if (!m_hasHeadOffice) {
    ShowErrorMessage(m_presenter, texts::NoHeadOffice);
    // The zero timer lets the show event finish first; the dialog is then closed from the event
    // loop.
    QTimer::singleShot(0, this, &QDialog::reject);
  }
}

void TsysDlgImportExport::reject() {
  // Escape ends a QDialog through reject() and the window's close button arrives as a close event,
  // so both ways out check for a run in progress.
  if (running()) return;
  TsysDlgExport_Import::reject();
}

void TsysDlgImportExport::closeEvent(QCloseEvent* event) {
  if (running()) {
    event->ignore();
    return;
  }
  TsysDlgExport_Import::closeEvent(event);
}

int TsysDlgImportExport::currentAction() const {
  const QListWidgetItem* item = ExportType->currentItem();
  // A row can be current without being selected, for example when the list merely receives the
  // focus. Such a row counts as no action, -1.
  return item && item->isSelected() ? ExportType->currentRow() : -1;
}

QString TsysDlgImportExport::currentPageCaption() const {
  return importExportPageCaption(ntbGuia->currentIndex());
}

void TsysDlgImportExport::goToPage(const QString& caption) {
  const int page = importExportPageOfCaption(caption);
  // A negative number means the caption belongs to no page; the notebook then stays where it is.
  if (page >= 0) ntbGuia->setCurrentIndex(page);
}

void TsysDlgImportExport::setWorkingMonthDates() {
  const QDate month = m_session.GetPeriodStart();
  if (month.isValid()) {
    dtDataInicial->setDate(month);
    dtDataFinal->setDate(month.addDays(month.daysInMonth() - 1));
  }
  if (m_session.Mes >= 1 && m_session.Mes <= 12) {
    // Months count from 1 and list rows from 0, so March, 3, selects row 2. A month outside 1..12
    // leaves both lists as they are.
    cboMesInicial->setCurrentIndex(m_session.Mes - 1);
    cboMesFinal->setCurrentIndex(m_session.Mes - 1);
  }
}

// --- Buttons and pages --------------------------------------------------------------

void TsysDlgImportExport::UpdateButtons() {
  const int page = ntbGuia->currentIndex();
  // The run starts from "&Iniciar"; this button always moves on.
  btnAvancar->setText(QStringLiteral("&Avançar >"));
  // On the first page a selected action is enough. On later pages the button starts disabled and
  // waits for the page's own handlers; the sibling page is the exception, as the last line below
  // works out its state from the two look-ups and so must come after this one.
  btnAvancar->setEnabled(page == pgPrincipal && currentAction() >= 0);
  btnVoltar->setEnabled(page != pgPrincipal);
  if (page == pgEmpresas) lab_empresa->setText(companyPageLabel(currentAction(), m_data.switches()));
  if (page == pgSelecionarArquivo) UpdateNextForSibling();
}

void TsysDlgImportExport::btnAvancarClick() {
  ValidatePage();
  // Each step starts from the plain file label; only leaving pgOutrosDoravive replaces it with the
  // location label further down.
  labexpArquivo->setText(texts::FileLabel);
  const int action = currentAction();
  const CompanySwitches& company = m_data.switches();
  const int page = ntbGuia->currentIndex();
  const int next = nextImportExportPage(page, action, company);
  // The same page coming back means there is nowhere to go, so nothing below may refill a tree or
  // reconnect the sibling module.
  if (next == page) return;

  // What has to be prepared depends on the page being left. From the first page it is either the
  // company tree or the whole sibling page, both shaped by the chosen action.
  if (page == pgPrincipal) {
    chkImportarDeArquivo->setChecked(false);
    const SiblingPageLook look = siblingPageLook(action);
    chkImportarDeArquivo->setEnabled(look.importFromFileEnabled);
    if (fillsCompanyTree(action)) {
      FillCompanyTree(action == acExchangeFileExport);
      lab_empresa->setText(texts::SourceCompany);
      // A default name is offered only while the field is blank, so a path the user has entered
      // survives going back and forth.
      if (filexpArquivo->text().trimmed().isEmpty())
        filexpArquivo->setText(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                        QLatin1Char('/') + texts::ExchangeFileName));
    } else if (next == pgSelecionarArquivo) {
      if (look.connectsSibling) ConnectSiblingModule();
      // Must precede the call of chkImportarDeArquivoClick() below, which reads the box to show or
      // hide the company selection and to lock the dates.
      chkImportarDeArquivo->setChecked(look.importFromFile);
      lab_sistema->setText(look.systemLabel);
      QPalette palette = lab_sistema->palette();
      palette.setColor(QPalette::WindowText, descriptionColour(look.systemColour));
      lab_sistema->setPalette(palette);
      labDataInicial->setText(look.firstDateLabel);
      labDataFinal->setText(look.lastDateLabel);
      ntbOpcoes->setCurrentIndex(look.optionPage);
      cboMesInicial->setVisible(look.monthLists);
      cboMesFinal->setVisible(look.monthLists);
      if (look.monthLists) setWorkingMonthDates();
      chkImportarDeArquivoClick();
      lab_empresa->setText(texts::TargetCompany);
      EmpListTreeview->clear();
    }
  } else if (page == pgSelecionarArquivo && next == pgEmpresas) {
    // Filled only on the way from the sibling page to the company page; the actions that list
    // companies have filled their tree on leaving the first page.
    FillBranchCostCentreTree();
  } else if (page == pgOutrosDoravive) {
    labexpArquivo->setText(texts::FileLocationLabel);
  }
  // The page is turned first because UpdateButtons() reads the notebook's current page to decide
  // what to enable.
  goToPage(importExportPageCaption(next));
  UpdateButtons();
  applyFinishPage();
}

void TsysDlgImportExport::btnVoltarClick() {
  const int page = ntbGuia->currentIndex();
  goToPage(importExportPageCaption(priorImportExportPage(page, currentAction(), m_data.switches())));
  btnAvancar->setEnabled(true);
  btnVoltar->setEnabled(ntbGuia->currentIndex() != pgPrincipal);
  // Runs after the page has been turned and has the last word on both buttons, judging by the page
  // now shown.
  UpdateButtons();
}

void TsysDlgImportExport::applyFinishPage() {
  const int action = currentAction();
  const FinishPageLook look = finishPageLook(action, m_data.switches(), m_session.GetPeriodStart());
  // An action that offers this option begins with it unticked. As the method runs at creation and
  // after each forward step, a tick does not survive another pass through the pages.
  if (look.undoImported) chkExcluirLancamentos->setChecked(false);
  chkExcluirLancamentos->setVisible(look.undoImported);
  Cklancamentos->setVisible(look.entries);
  labexpInicial->setVisible(look.firstExportDate);
  datexpInicial->setVisible(look.firstExportDate);
  labexpFinal->setVisible(look.lastExportDate);
  datexpFinal->setVisible(look.lastExportDate);
  labexpArquivo->setVisible(look.exportFile);
  filexpArquivo->setVisible(look.exportFile);
  m_ui->btnFilexpArquivo->setVisible(look.exportFile);
  edtNumLote->setVisible(look.batchNumber);
  labNumLote->setVisible(look.batchNumber);
  chkUsarLoteArquivo->setVisible(look.batchFromFile);
  CkImportarSaldo->setVisible(look.importBalance);
  // An empty caption or an invalid date in the look means "leave as is", so the field keeps the
  // text or date it had.
  if (!look.firstExportDateCaption.isEmpty()) labexpInicial->setText(look.firstExportDateCaption);
  if (look.firstExportDateValue.isValid()) datexpInicial->setDate(look.firstExportDateValue);
}

void TsysDlgImportExport::ExportTypeSelectItem() {
  const int action = currentAction();
  btnAvancar->setEnabled(action >= 0);
  const QStringList descriptions = listDesc();
  // Without a selected action the description is cleared; value() gives an empty text for an
  // action beyond the list instead of failing.
  LabelDesc->setText(action >= 0 ? descriptions.value(action) : QString());
}

void TsysDlgImportExport::DblClickAvancar() {
  // Going through click() rather than calling btnAvancarClick() keeps the button's own route,
  // including the error display of runHandler().
  if (btnAvancar->isEnabled()) btnAvancar->click();
}

// --- The sibling module's look-ups -------------------------------------------------

void TsysDlgImportExport::ConnectSiblingModule() {
  const int action = currentAction();
  const int linked = m_data.linkedSiblingCompany(action);
  const bool usable = m_lookups.ConnectSiblingModule(action, linked, connectPrompts);
  // Both fills run even when the connection is not usable, so the lists show what m_lookups holds
  // now and no rows of an earlier sibling. They also clear the selection, which is why the linked
  // company is selected only afterwards.
  fillSiblingCompanies();
  fillSiblingBranches();
  if (usable) {
    const int at = m_lookups.indexOfCompany(linked);
    editEmp->setCurrentIndex(at);
    cboNomeEmpresa->setCurrentIndex(at);
  }
  setSiblingLookupsEnabled(usable);
}

void TsysDlgImportExport::fillSiblingCompanies() {
  editEmp->clear();
  cboNomeEmpresa->clear();
  // Number and name lists are filled together in the order of qryEmpresaSel(), so one row number
  // means the same company in all three. editEmpCloseUp() relies on this.
  for (const SiblingCompany& company : m_lookups.qryEmpresaSel()) {
    editEmp->addItem(QString::number(company.id), company.id);
    cboNomeEmpresa->addItem(company.name, company.id);
  }
  // The first entry added becomes current by itself; -1 leaves the choice to the user or to the
  // linked company.
  editEmp->setCurrentIndex(-1);
  cboNomeEmpresa->setCurrentIndex(-1);
}

void TsysDlgImportExport::fillSiblingBranches() {
  editFilial->clear();
  cboNomeFilial->clear();
  for (const SiblingBranch& branch : m_lookups.qryFilialSel()) {
    editFilial->addItem(QString::number(branch.id), branch.id);
    cboNomeFilial->addItem(branch.name, branch.id);
  }
  // No branch is preselected, so the user has to pick one even when the company has only one.
  editFilial->setCurrentIndex(-1);
  cboNomeFilial->setCurrentIndex(-1);
}

void TsysDlgImportExport::setSiblingLookupsEnabled(bool enabled) {
  for (QComboBox* lookup : {editEmp, cboNomeEmpresa, editFilial, cboNomeFilial})
    lookup->setEnabled(enabled);
}

void TsysDlgImportExport::UpdateNextForSibling() {
  btnAvancar->setEnabled(
      nextEnabledForSibling(currentAction(), editEmp->currentIndex() >= 0, editFilial->currentIndex() >= 0));
}

void TsysDlgImportExport::editEmpCloseUp(int index) {
  // The row is used below as an index into qryEmpresaSel(), so it is checked against that list and
  // not against the combo box.
  if (index < 0 || index >= static_cast<int>(m_lookups.qryEmpresaSel().size())) return;
  editEmp->setCurrentIndex(index);
  cboNomeEmpresa->setCurrentIndex(index);
  const bool usable = m_lookups.openBranches(m_lookups.qryEmpresaSel()[static_cast<size_t>(index)].id);
  // The branches belong to the company just chosen; refilling replaces those of the previous one
  // and drops the branch selected there.
  fillSiblingBranches();
  if (!usable) {
    // Refilling also drops the company just selected, so UpdateNextForSibling() below sees neither
    // a company nor a branch.
    fillSiblingCompanies();
    setSiblingLookupsEnabled(false);
  }
  UpdateNextForSibling();
}

void TsysDlgImportExport::editFilialCloseUp(int index) {
  if (index < 0) return;
  editFilial->setCurrentIndex(index);
  cboNomeFilial->setCurrentIndex(index);
  btnAvancar->setEnabled(editEmp->currentIndex() >= 0 && editFilial->currentIndex() >= 0);
}

void TsysDlgImportExport::chkImportarDeArquivoClick() {
  const bool fromFile = chkImportarDeArquivo->isChecked();
  pnSelecaoEmpresa->setVisible(!fromFile);
  dtDataInicial->setReadOnly(fromFile);
  dtDataFinal->setReadOnly(fromFile);
  // Unticking the box puts the working month back and so replaces dates left from before; ticking
  // it keeps the dates but makes them read-only.
  if (!fromFile) setWorkingMonthDates();
}

void TsysDlgImportExport::SpeedButton1Click() {
  // The transfer file's companies fill the tree once its reader is there.
  const QString chosen =
      QFileDialog::getOpenFileName(this, QString(), fleImportExport->text(),
                                   QStringLiteral("Arquivo de exportação (*.exp);;Todos os arquivos (*)"));
  if (!chosen.isEmpty()) fleImportExport->setText(QDir::toNativeSeparators(chosen));
}

void TsysDlgImportExport::CkImportarSaldoClick() {
  // The year matters only when balances are copied along with everything else. Either check box
  // leads here, and each click selects the second entry of the year list again.
  GrpAno->setVisible(currentAction() == acCopyAll && CkImportarSaldo->isChecked());
  cboAno->setCurrentIndex(1);
}

// --- The trees ------------------------------------------------------------------------

TsysDlgImportExport::NodeKind TsysDlgImportExport::nodeKind(const QTreeWidgetItem* node) {
  // A null node counts as nkNone, so handlers can pass currentItem() without checking whether a
  // row is current.
  return node ? static_cast<NodeKind>(node->data(0, kKindRole).toInt()) : nkNone;
}

int TsysDlgImportExport::nodeId(const QTreeWidgetItem* node) {
  return node ? node->data(0, kIdRole).toInt() : 0;
}

void TsysDlgImportExport::FillCompanyTree(bool forExport) {
  TreeNTFiliaisCustos->setVisible(false);
  TreeNTEmpSistema->setVisible(true);
  // Clearing the tree and setting check marks would send currentItemChanged and itemChanged to the
  // handlers, which switch the next button. The blocker keeps them quiet until the method returns.
  const QSignalBlocker quiet(TreeNTEmpSistema);
  TreeNTEmpSistema->clear();
  const QStyle* looks = style();
  auto* root = new QTreeWidgetItem(TreeNTEmpSistema, {texts::RootCompanies});
  root->setIcon(0, wizardImage(looks, 7));
  // Companies hang directly under the root, or, for an export, under the extra node for all
  // companies created below.
  QTreeWidgetItem* parent = root;
  const CompanyTreeData tree = m_data.companyTree(forExport);
  if (forExport) {
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    root->setCheckState(0, Qt::Checked);
    parent = new QTreeWidgetItem(root, {texts::AllCompanies});
    parent->setIcon(0, wizardImage(looks, 1));
    // With auto-tristate this node's mark follows its companies: with three of them and one
    // unticked it is partially checked. TreeNTEmpSistemaChecked() can therefore judge the whole
    // selection by this node alone.
    parent->setFlags(parent->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    parent->setCheckState(0, Qt::Checked);
  }
  for (const masterdata::TEmpresa& company : tree.companies) {
    QTreeWidgetItem* node = dataNode(parent, company.name, 5, looks, nkCompany, company.companyId);
    if (forExport) {
      node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
      node->setCheckState(0, Qt::Checked);
    }
  }
  root->setExpanded(true);
  if (forExport) parent->setExpanded(true);
}

void TsysDlgImportExport::FillBranchCostCentreTree() {
  TreeNTEmpSistema->setVisible(false);
  TreeNTFiliaisCustos->setVisible(true);
  // The tree is read once for each wizard and keeps its rows on a return to the page. The
  // visibility is switched before this return because FillCompanyTree() may have hidden the tree
  // in between.
  if (m_branchTreeFilled) return;
  m_branchTreeFilled = true;
  const QSignalBlocker quiet(TreeNTFiliaisCustos);
  const QStyle* looks = style();
  const BranchCostCentreTreeData tree = m_data.branchCostCentreTree();
  auto* root = new QTreeWidgetItem(TreeNTFiliaisCustos, {tree.root});
  root->setIcon(0, wizardImage(looks, 4));
  for (const BranchNode& branch : tree.branches) {
    // A branch without data has no id to store, so it becomes a plain node. nodeId() gives 0 for
    // it and TreeNTFiliaisCustosClick() does not enable the next button, yet its cost centres can
    // still be picked.
    QTreeWidgetItem* node = branch.data
                                ? dataNode(root, branch.caption, 5, looks, nkBranch, branch.data->branchId)
                                : new QTreeWidgetItem(root, {branch.caption});
    if (!branch.data) node->setIcon(0, wizardImage(looks, 5));
    for (const masterdata::TCentroCusto& centre : branch.costCentres)
      dataNode(node, centre.description, 6, looks, nkCostCentre, centre.costCentreId, centre.branchId);
  }
  root->setExpanded(true);
  if (tree.expandFirstBranch && root->childCount() > 0) root->child(0)->setExpanded(true);
}

void TsysDlgImportExport::EmpListTreeviewClick() {
  // Any node that carries a kind is enough here; no particular kind or id is asked for.
  btnAvancar->setEnabled(nodeKind(EmpListTreeview->currentItem()) != nkNone);
}

void TsysDlgImportExport::TreeNTEmpSistemaClick() {
  // The file export goes by check marks, handled in TreeNTEmpSistemaChecked(), so the current row
  // must not switch the button. For other actions a company with a positive id has to be current;
  // the root does not qualify.
  if (currentAction() == acExchangeFileExport) return;
  const QTreeWidgetItem* node = TreeNTEmpSistema->currentItem();
  btnAvancar->setEnabled(nodeKind(node) == nkCompany && nodeId(node) > 0);
}

void TsysDlgImportExport::TreeNTEmpSistemaChecked(QTreeWidgetItem* node) {
  // The node for all companies has no kind of its own and is recognised by its caption; changes of
  // other nodes are ignored.
  if (!node || node->text(0) != texts::AllCompanies) return;
  // A partial mark is enough: one ticked company out of several keeps the button enabled, and only
  // an empty selection disables it.
  btnAvancar->setEnabled(node->checkState(0) != Qt::Unchecked);
}

void TsysDlgImportExport::TreeNTFiliaisCustosClick() {
  const QTreeWidgetItem* node = TreeNTFiliaisCustos->currentItem();
  const NodeKind kind = nodeKind(node);
  if (kind == nkNone) {
    btnAvancar->setEnabled(false);
    return;
  }
  const CompanySwitches& company = m_data.switches();
  // Cost centres take precedence: in a company that has both, picking a branch is not enough and
  // one of its cost centres must be chosen. With neither switch on, the button keeps its state.
  if (company.costCentres)
    btnAvancar->setEnabled(kind == nkCostCentre && nodeId(node) > 0);
  else if (company.branches)
    btnAvancar->setEnabled(kind == nkBranch && nodeId(node) > 0);
}

// --- The run --------------------------------------------------------------------------

void TsysDlgImportExport::setRunning(bool on) {
  // The pages and buttons hold still while the run works; the progress
  // stays visible.
  ntbGuia->setEnabled(!on);
  buttonRow()->setEnabled(!on);
  Animate->setVisible(on);
  labAguarde->setVisible(on);
  // Clears and hides the progress for the next run; the progress callback shows it again at its
  // first report.
  if (!on) {
    prgExcluirLancamentos->setValue(0);
    prgExcluirLancamentos->setVisible(false);
    labExcluirLancamentos->setVisible(false);
  }
  // Paints the new state before the long work starts, while leaving user input out so that no
  // click gets in.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TsysDlgImportExport::btnExportarClick() {
  // Refuses a second start while a run is still at work.
  if (running()) return;
  ImportExportStart start;
  start.action = currentAction();
  start.otherSystem = lstDoravive->currentRow();
  start.first = dtDataInicial->date();
  start.last = dtDataFinal->date();
  start.undoImported = chkExcluirLancamentos->isChecked();
  // Asked before setRunning(), so an action that cannot run leaves the pages and buttons as they
  // were.
  if (!m_launcher.available(start.action, start.otherSystem)) {
    ShowInfoMessage(m_presenter, fw::screenNotAvailableText(actionCaption(start.action)));
    return;
  }
  setRunning(true);
  ImportExportStartResult result = ImportExportStartResult::Busy;
  try {
    result = m_launcher.start(start, [this](int done, int total) {
      if (!prgExcluirLancamentos->isVisible()) {
        labExcluirLancamentos->setVisible(true);
        prgExcluirLancamentos->setVisible(true);
      }
      // A progress bar whose minimum and maximum are both 0 shows an endless busy animation; a
      // total of 0 is therefore raised to 1.
      prgExcluirLancamentos->setMaximum(std::max(total, 1));
      prgExcluirLancamentos->setValue(done);
      // The run works on this same thread, so the window repaints only when events are handled
      // here; user input stays excluded.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  } catch (...) {
    // The pages and buttons must come back even when the run throws. The error then travels on to
    // runHandler(), which shows it.
    setRunning(false);
    throw;
  }
  setRunning(false);
  // Only a start that really ran has an outcome of its own to read from the launcher.
  if (result != ImportExportStartResult::Ran) return;
  const std::optional<ImportRunOutcome>& outcome = m_launcher.lastOutcome();
  // Another run needs a new wizard; one that failed or wrote nothing may be
  // tried again.
  if (outcome == ImportRunOutcome::Committed) btnExportar->setEnabled(false);
}

} // namespace ld::exchange
