/*
 * Binds the controls of a report dialog to a report editor and gives that editor its outputs:
 * preview, printer and template designer. A click goes to the editor, which received this form
 * through setOutput and can call back into showPreview, printReport, printText or openDesigner.
 * Device, text mode and printer model are held by the editor, and refreshControls copies them back
 * to the widgets. The preview and the designer read the report's data while they make pages, so a
 * new run first cancels their generation, and destruction deletes them before the editor.
 */
#include "framework/report/ui/SysFormReport.h"

#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysControl.h"
#include "framework/ui/shell/MainWindow.h"
#include "platform/report/ui/PageViewer.h"
#include "platform/report/ui/TemplateEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace ld::fw {

TsysFormReport::TsysFormReport(std::unique_ptr<ReportFormEditor> editor, QWidget* parent)
    : TDlgDialogReport(parent), m_editor(std::move(editor)) {
  setObjectName(QStringLiteral("sysFormReport"));
  m_editor->setOutput(this);
  // Covers a title set by the base constructor, which runs before this class's changeEvent
  // override can be reached; later changes arrive there.
  m_editor->setCaption(windowTitle());

  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysFormReport::def_btnPrinterClick);
  connect(def_btnVisualizar, &QToolButton::clicked, this, &TsysFormReport::def_btnVisualizarClick);
  connect(def_btnEdit, &QToolButton::clicked, this, &TsysFormReport::def_btnEditClick);
  connect(chkModoTexto, &QCheckBox::toggled, this, &TsysFormReport::chkModoTextoClick);
  // Each item carries its enum value as an int in data(), here and in the printer model group; the
  // cast back relies on it.
  connect(deviceGroup, &QActionGroup::triggered, this,
          [this](QAction* item) { selectDevice(static_cast<report::Device>(item->data().toInt())); });
  connect(printerModelGroup, &QActionGroup::triggered, this, [this](QAction* item) {
    mnuSelPrinterTextClick(static_cast<report::TextPrinterModel>(item->data().toInt()));
  });
  refreshControls();
}

// The QWidget base destructor, which would delete child windows, runs after m_editor is gone, so
// the deletes can't be left to it. A window already closed has left its QPointer null, which
// delete accepts.
TsysFormReport::~TsysFormReport() {
  // The preview and the template editor run the report's data and hooks,
  // which go with the editor: they go first.
  delete m_preview.data();
  delete m_designer.data();
}

// The report code opens its data again before it runs, releasing the rows
// and statements of the run before, while an unfinished run of the preview
// or of the designer still reads them between events. A run to the screen
// with the preview open only brings the preview forward, its data left
// alone; any other run first stops the pages still being made.
void TsysFormReport::def_btnPrinterClick() {
  if (m_editor->device() == report::Device::Screen && raisePreview()) return;
  stopGeneration();
  runGuarded([this] { m_editor->def_btnPrinterClick(); });
}

// Unlike def_btnPrinterClick, it doesn't look at the chosen device: an open preview is enough to
// end the click here.
void TsysFormReport::def_btnVisualizarClick() {
  if (raisePreview()) return;
  stopGeneration();
  runGuarded([this] { m_editor->def_btnVisualizarClick(); });
}

void TsysFormReport::def_btnEditClick() {
  stopGeneration();
  runGuarded([this] { m_editor->def_btnEditClick(); });
}

// The box's new state is a request: after the editor has taken it, isTextMode decides what the box
// shows.
void TsysFormReport::chkModoTextoClick() {
  m_editor->setTextMode(chkModoTexto->isChecked());
  refreshControls();
}

void TsysFormReport::selectDevice(report::Device device) {
  m_editor->selectDevice(device);
  refreshControls();
}

void TsysFormReport::mnuSelPrinterTextClick(report::TextPrinterModel model) {
  m_editor->selectPrinterModel(model);
  refreshControls();
}

void TsysFormReport::refreshControls() {
  const ReportFormEditor& e = *m_editor;
  mnuDevice->setText(e.deviceButtonCaption());
  mnuDevice->setToolTip(e.deviceHint());
  // setChecked doesn't emit triggered, the signal the group handlers listen to, so updating the
  // items doesn't select a device again.
  for (QAction* item : deviceGroup->actions())
    item->setChecked(static_cast<report::Device>(item->data().toInt()) == e.device());
  for (QAction* item : fileDeviceItems())
    item->setEnabled(e.areFileDevicesEnabled());
  // setChecked emits toggled, which is connected to chkModoTextoClick; unblocked, it would call
  // back into the editor and into this method. The block lasts to the end of the method.
  const QSignalBlocker block(chkModoTexto);
  chkModoTexto->setChecked(e.isTextMode());
  chkModoTexto->setEnabled(e.isTextModeEnabled());
  def_btnEdit->setEnabled(e.isDesignerEnabled());
  mnuTipoImpressora->menuAction()->setEnabled(e.isPrinterModelMenuEnabled());
  mnuTipoImpressora->setTitle(e.printerModelMenuCaption());
  for (QAction* item : printerModelItems)
    item->setChecked(static_cast<report::TextPrinterModel>(item->data().toInt()) == e.printerModel());
}

// --- Outputs ---------------------------------------------------------------------------------

Tdef_sysMain* TsysFormReport::mainWindow() const {
  // The parent chain comes first, so a docked form finds the window it sits in; the session's main
  // window is the fallback. A null result makes showPreview open a separate window.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* main = qobject_cast<Tdef_sysMain*>(w)) return main;
  if (hasSysControl()) return qobject_cast<Tdef_sysMain*>(sysControl().MainHandle);
  return nullptr;
}

// Returns true when an open preview was brought forward, which tells the button handlers to skip
// the run. A docked preview gets its tab selected; one in its own window is raised and activated.
bool TsysFormReport::raisePreview() {
  if (!m_preview) return false;
  Tdef_sysMain* main = mainWindow();
  if (main && main->pageControl()->indexOf(m_preview) >= 0) {
    main->pageControl()->setCurrentWidget(m_preview);
  } else {
    m_preview->raise();
    m_preview->activateWindow();
  }
  return true;
}

TrbPrintPreview* TsysFormReport::previewOfTheSameReport(Tdef_sysMain* main, const QString& caption) const {
  // Another form of this report (its menu entry run again, a chart printed
  // again) left its preview docked: a form of the same class and caption
  // whose preview has the same title.
  QTabWidget* pages = main->pageControl();
  for (int i = 0; i < pages->count(); ++i) {
    auto* other = qobject_cast<TrbPrintPreview*>(pages->widget(i));
    if (!other || other == m_preview || other->windowTitle() != caption) continue;
    // The preview holds its owner in a QPointer, so a form already destroyed gives null here and
    // its preview doesn't match.
    const auto* owner = qobject_cast<const TsysFormReport*>(other->owner());
    // Comparing meta-objects asks for the same class, not a base or derived one. A subclass
    // without Q_OBJECT shares its base's meta-object, so the titles alone would tell the two
    // apart.
    if (owner && owner != this && owner->metaObject() == metaObject() &&
        owner->windowTitle() == windowTitle())
      return other;
  }
  return nullptr;
}

void TsysFormReport::showPreview(std::shared_ptr<report::PreviewDocument> document, const QString& caption,
                                 bool modal) {
  auto* preview = new TrbPrintPreview;
  preview->setAttribute(Qt::WA_DeleteOnClose);
  preview->setWindowTitle(caption);
  preview->setPrinterChooser(m_chooser);
  preview->setOwner(this, [this] { runGuarded([this] { m_editor->AfterPreviewPrint(); }); });
  // The signal comes before the preview is freed, so the form counts it as closed at once. The
  // comparison keeps the closing of an older preview from clearing a newer one.
  connect(preview, &TrbPrintPreview::closed, this, [this, preview] {
    if (m_preview == preview) m_preview = nullptr;
  });
  m_preview = preview;
  // A modal preview isn't docked: a null main sends it down the separate-window path.
  Tdef_sysMain* main = modal ? nullptr : mainWindow();
  if (main) {
    main->dockScreen(preview, previewOfTheSameReport(main, caption));
  } else {
    // setParent hides the widget, and modality takes effect when a window is shown, so both come
    // before the show calls below. The 900 by 700 size is what the window returns to when it is no
    // longer maximized.
    preview->setParent(window(), Qt::Window);
    if (modal) preview->setWindowModality(Qt::ApplicationModal);
    preview->resize(900, 700);
  }
  // Generation starts here, after m_preview is set, so stopPreviewGeneration can already find the
  // preview.
  preview->setDocument(std::move(document));
  if (main)
    preview->show();
  else
    preview->showMaximized();
}

void TsysFormReport::stopPreviewGeneration() {
  if (m_preview && m_preview->ppViewer1->isGenerating()) m_preview->ppViewer1->cancelGeneration();
}

void TsysFormReport::stopGeneration() {
  stopPreviewGeneration();
  if (m_designer && m_designer->preview()->isGenerating()) m_designer->preview()->cancelGeneration();
}

void TsysFormReport::printReport(report::PageProducer& producer) {
  // The qualified name is needed: inside the class, plain printReport means this method.
  report::ui::printReport(producer, this, m_chooser);
}

void TsysFormReport::printText(const std::vector<report::TextPage>& pages,
                               const report::TextPrinterOptions& options) {
  // No dialog is shown: the default printer is used unless m_directSetup changes it. The setup
  // runs after the document name is set, so it can replace that too.
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(options.title);
  if (m_directSetup) m_directSetup(printer);
  report::ui::printTextPages(pages, options, printer);
}

// Does nothing without a report. A designer still open is reused with its title and position,
// while the template and the preview factory are set again from the current report.
void TsysFormReport::openDesigner() {
  report::Report* rep = m_editor->Report;
  if (!rep) return;
  if (!m_designer) {
    m_designer = new report::ui::TemplateEditor(this);
    m_designer->setWindowFlag(Qt::Window);
    m_designer->setAttribute(Qt::WA_DeleteOnClose);
    m_designer->setObjectName(QStringLiteral("def_ppDesigner"));
    // Named after this program, and big enough to hold the tree, the
    // properties and a readable preview side by side.
    const QString program = QString(m_editor->session().Title);
    const QString caption = QString::fromUtf8("Editar Impressão");
    m_designer->setWindowTitle(program.isEmpty() ? caption : program + QStringLiteral(" - ") + caption);
    m_designer->setGeometry(designerGeometry());
  }
  m_designer->setTemplate(rep->reportTemplate(), rep->templateFileName());
  // Both runs would read the same rows: the preview's pages stop first.
  m_designer->setPreviewFactory([this, rep](const report::ReportTemplate& edited) {
    stopPreviewGeneration();
    return rep->start(edited);
  });
  m_designer->show();
  m_designer->raise();
}

// An available area of 1920 by 1040 gives 1536 by 832. One of 900 by 700 gives 800 by 600, since
// four fifths (720 by 560) fall below the minimum, and 640 by 480 is used whole.
QRect TsysFormReport::designerGeometry() const {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!shown) return QRect(100, 50, 800, 600);
  const QRect available = shown->availableGeometry();
  // Four fifths of the screen, at least 800 by 600 where the screen has room.
  const QSize size(std::min(available.width(), std::max(800, available.width() * 4 / 5)),
                   std::min(available.height(), std::max(600, available.height() * 4 / 5)));
  QRect area(QPoint(), size);
  area.moveCenter(available.center());
  return area;
}

// --- Life cycle ---------------------------------------------------------------------------------

void TsysFormReport::closeEvent(QCloseEvent* event) {
  if (m_preview) m_preview->close();
  if (m_designer) m_designer->close();
  // The editor lives on after the form closes, so the flag would otherwise still hold at the next
  // showing.
  m_editor->ModalPreview = false;
  event->accept();
}

void TsysFormReport::showEvent(QShowEvent* event) {
  TDlgDialogReport::showEvent(event);
  // Show events come again whenever the form is hidden and reshown; running FormShow once keeps
  // the choices the user has made in the combos since.
  if (m_shown) return;
  m_shown = true;
  FormShow();
}

void TsysFormReport::changeEvent(QEvent* event) {
  TDlgDialogReport::changeEvent(event);
  if (event->type() == QEvent::WindowTitleChange) m_editor->setCaption(windowTitle());
}

// A missing combo, or a code not among its items, changes nothing, so a form may have any subset
// of the preset combos.
void TsysFormReport::presetCombo(const char* name, int code) {
  auto* combo = findChild<QComboBox*>(QLatin1String(name));
  if (!combo) return;
  const int index = combo->findData(code);
  if (index >= 0) combo->setCurrentIndex(index);
}

// Runs at the first show because the combos of a derived form may not exist until its own
// constructor has finished.
void TsysFormReport::FormShow() {
  const TsysControl& session = m_editor->session();
  presetCombo("cboCodEmpresa", session.Empresa);
  presetCombo("cboRazaoEmpresa", session.Empresa);
  presetCombo("cboCodFilial", session.Estabelecimento);
  presetCombo("cboNomeFilial", session.Estabelecimento);
  // A client's files stay in the client's folders.
  if (session.MultiAliasWeb) {
    // inherits compares class names through the meta-object, so subclasses match too and the
    // edit's header isn't needed. Widgets created after this pass aren't touched.
    for (QWidget* w : findChildren<QWidget*>())
      if (w->inherits("ld::fw::TFilenameEdit") || w->property("fileNameEdit").toBool()) w->setEnabled(false);
  }
}

} // namespace ld::fw
