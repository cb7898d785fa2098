#pragma once

#include "framework/report/ReportFormEditor.h"
#include "framework/report/ui/DlgDialogReport.h"
#include "framework/report/ui/PrintPreview.h"
#include "platform/report/ui/ReportPrinting.h"
#include "platform/report/ui/TemplateEditor.h"

#include <QPointer>

#include <functional>
#include <memory>

class QPrinter;

namespace ld::fw {

class Tdef_sysMain;

// The report form: the report dialog bound to a report through its editor
// (the logic, ReportFormEditor). The device menu, "Modo Texto" and the
// printer models go to the editor; "Imprimir" runs the report to the chosen
// device, a screen run opening this form's preview docked as a page of the
// main window (one per form: pressing it again while the preview is open
// opens no second page); "Editar Impressão" opens the template editor on the
// report. Closing the form closes its preview and its template editor.
//
// Shown, the form presets combos named "cboCodEmpresa" / "cboRazaoEmpresa"
// to the working company and "cboCodFilial" / "cboNomeFilial" to the working
// branch (the item whose data is the code), and in multi-client mode
// disables its file-name edits (widgets of class TFilenameEdit, and any
// widget with the dynamic property "fileNameEdit" set).
class TsysFormReport : public TDlgDialogReport, private ReportFormOutput {
  Q_OBJECT

public:
  explicit TsysFormReport(std::unique_ptr<ReportFormEditor> editor, QWidget* parent = nullptr);
  ~TsysFormReport() override;

  ReportFormEditor& editor() const { return *m_editor; }

  // --- Handlers (each shows what it raises) ----------------------------------------------
  void def_btnPrinterClick();
  void def_btnVisualizarClick();
  void def_btnEditClick();
  void chkModoTextoClick();
  void selectDevice(report::Device device); // mnuScreenClick, mnuRTFClick, ...
  void mnuSelPrinterTextClick(report::TextPrinterModel model);
  // Copies the editor's state into the toolbar and the device menu.
  void refreshControls();

  // The open preview of this form (nullptr when none).
  TrbPrintPreview* preview() const { return m_preview; }
  report::ui::TemplateEditor* designer() const { return m_designer; }

  // How the printer device and the previews ask for the printer (the system
  // dialog by default), and how text mode sets up the printer it prints to
  // without asking (the default printer by default). Tests redirect both.
  void setPrinterChooser(report::ui::PrinterChooser chooser) { m_chooser = std::move(chooser); }
  void setDirectPrinterSetup(std::function<void(QPrinter&)> setup) { m_directSetup = std::move(setup); }

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // FormShow: the company and branch combos, the multi-client file-name edits.
  virtual void FormShow();

private:
  // ReportFormOutput
  bool raisePreview() override;
  void showPreview(std::shared_ptr<report::PreviewDocument> document, const QString& caption,
                   bool modal) override;
  void stopPreviewGeneration() override;
  void printReport(report::PageProducer& producer) override;
  void printText(const std::vector<report::TextPage>& pages,
                 const report::TextPrinterOptions& options) override;
  void openDesigner() override;

  // Stops the pages still being made by the preview and by the designer's
  // preview (the pages made so far stay): the report is about to read its
  // data again.
  void stopGeneration();
  // The main window this form is docked in (or the session's).
  Tdef_sysMain* mainWindow() const;
  // The docked preview, titled `caption`, of another form of this report
  // (same class and caption): a new preview of the report takes its page.
  TrbPrintPreview* previewOfTheSameReport(Tdef_sysMain* main, const QString& caption) const;
  void presetCombo(const char* name, int code);
  // Where the template editor first opens: centred on this form's screen.
  QRect designerGeometry() const;

  std::unique_ptr<ReportFormEditor> m_editor;
  QPointer<TrbPrintPreview> m_preview;
  QPointer<report::ui::TemplateEditor> m_designer;
  report::ui::PrinterChooser m_chooser = report::ui::systemPrintDialog;
  std::function<void(QPrinter&)> m_directSetup;
  bool m_shown = false;
};

} // namespace ld::fw
