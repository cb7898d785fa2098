#pragma once

#include "platform/report/PageProducer.h"
#include "platform/report/PreviewDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TextPrinter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The logic of a report dialog, without widgets: the bound report and its
// template in the reports folder, the device menu, text mode with its printer
// model and page header and footer, and what "Imprimir", "Visualizar" and
// "Editar Impressão" do. The report form (framework/report/ui/SysFormReport.h)
// copies its controls into it and shows what it says; each report of the
// system derives from it to bind its report and data.
namespace ld::fw {

class TsysControl;

// One item of the device menu.
struct ReportDeviceItem {
  report::Device device;
  QString itemName;      // "mnuScreen", "mnuRTF", ...
  QString caption;       // the menu item: "&Vídeo", "P&DF (Acrobat Reader)", ...
  QString buttonCaption; // the device button once chosen: "Imprimir para o 'Vídeo'", ...
};

// The device menu's items: the file devices (RTF to PDF), then the screen and
// the printer, in menu order.
const std::vector<ReportDeviceItem>& reportDeviceItems();
const ReportDeviceItem& reportDeviceItem(report::Device device);
// The text printer models as the menu names them: "Epson", "Gráfico", "HP",
// "Personalizado", "Rima".
QString printerModelName(report::TextPrinterModel model);
const std::vector<report::TextPrinterModel>& printerModels();
// What an export says it wrote: "Arquivo gravado: <full path>", or for a file
// per page "Arquivos gravados: <first> a <last>".
QString filesWrittenText(const QStringList& files);

// What the report form does for its editor where windows are needed.
class ReportFormOutput {
public:
  virtual ~ReportFormOutput();
  // True when the form's preview is open; it is then brought forward.
  virtual bool raisePreview() = 0;
  // Opens the form's preview on a document (docked in the main window unless
  // modal).
  virtual void showPreview(std::shared_ptr<report::PreviewDocument> document, const QString& caption,
                           bool modal) = 0;
  // Stops the open preview's page generation (another run is about to read
  // the same data); the pages made so far stay.
  virtual void stopPreviewGeneration() = 0;
  // The printer device: the print dialog, then the pages.
  virtual void printReport(report::PageProducer& producer) = 0;
  // Text mode to the printer: printed at once, without a dialog.
  virtual void printText(const std::vector<report::TextPage>& pages,
                         const report::TextPrinterOptions& options) = 0;
  // "Editar Impressão": the template editor on the bound report.
  virtual void openDesigner() = 0;
};

class ReportFormEditor {
public:
  explicit ReportFormEditor(TsysControl& session);
  virtual ~ReportFormEditor();
  ReportFormEditor(const ReportFormEditor&) = delete;
  ReportFormEditor& operator=(const ReportFormEditor&) = delete;

  TsysControl& session() const { return m_session; }

  // --- What report code sets and reads ------------------------------------
  report::Report* Report = nullptr; // the bound report (owned by the descendant)
  QString TextFileName;             // the file a file device writes
  int TextLine = 0;                 // the current line of a text-mode page
  int PageNumber = 1;               // the number the next text page header prints
  QString TextTitle;                // text-mode header: title
  QString TextCompany;              // text-mode header: company name
  bool ModalPreview = false;        // the next screen run shows a modal preview
  report::TextPrinter def_TextPrint;
  report::ExportOptions def_ExtraOptions;

  // Binds the report: its template's bare file name is put into the reports
  // folder (the session's; when that setting is empty it becomes
  // <root>Kelda<module>/Reports/), and the screen device is chosen.
  void SetReport(report::Report& report);
  // The reports folder, ending in a separator.
  QString reportsFolder() const;

  // --- Operations report code replaces -------------------------------------
  // Reads the bound report's template from its file (TemplateError when it
  // is missing or broken). Reports that read data re-open it here.
  virtual void LoadTemplate();
  // Runs after this form's preview printed.
  virtual void AfterPreviewPrint();
  // Text mode: prints the report through def_TextPrint. Empty here.
  virtual void PrintTextMode();
  // The text printer's page start: the standard header (title, "Pag.: " and
  // PageNumber, the rule, company and date), then PageNumber + 1 and
  // TextLine 7.
  virtual void def_NewPage();
  // Before each new text page: the footer rule and the signature line.
  virtual void def_BeforeNewPage();

  // --- The device menu -------------------------------------------------------
  // A file device is refused while text mode is on (its item is disabled).
  void selectDevice(report::Device device);
  report::Device device() const { return m_device; }
  QString deviceButtonCaption() const { return reportDeviceItem(m_device).buttonCaption; }
  QString deviceHint() const { return report::deviceInfo(m_device).deviceName; }
  bool isTextModeEnabled() const { return !report::deviceInfo(m_device).isFile; }
  bool isTextMode() const { return m_textMode; }
  // "Modo Texto": on disables the designer and the file devices and enables
  // the printer models. Refused while a file device is chosen.
  void setTextMode(bool on);
  bool isDesignerEnabled() const { return !m_textMode; }
  bool areFileDevicesEnabled() const { return !m_textMode; }
  bool isPrinterModelMenuEnabled() const { return m_textMode; }
  void selectPrinterModel(report::TextPrinterModel model);
  report::TextPrinterModel printerModel() const { return def_TextPrint.options().model; }
  // "&Modo texto para [Epson]".
  QString printerModelMenuCaption() const;

  // --- The buttons -------------------------------------------------------------
  void setOutput(ReportFormOutput* output) { m_output = output; }
  // The form's caption: the text preview's title.
  void setCaption(const QString& caption) { m_caption = caption; }
  const QString& caption() const { return m_caption; }
  // "Imprimir": text mode (screen or printer), else the report to the chosen
  // device; a file device then says (in a message) the full path of what it wrote.
  // Reports that check their parameters and open their data first replace
  // both and call these afterwards.
  virtual void def_btnPrinterClick();
  // "Visualizar": the same, always to the screen.
  virtual void def_btnVisualizarClick();
  // "Editar Impressão": loads the template and opens the designer.
  void def_btnEditClick();
  // Whether the last text-mode run previewed (true) or printed.
  bool textPreview() const { return m_textPreview; }

  // The number separators of the reports: the system's regional ones.
  report::FormatSettings formatSettings() const;
  // The moment text headers print (tests fix it).
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
  QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

private:
  void run(bool toScreen);
  void runTextMode(bool preview);

  TsysControl& m_session;
  ReportFormOutput* m_output = nullptr;
  report::Device m_device = report::Device::Screen;
  bool m_textMode = false;
  bool m_textPreview = false;
  QString m_caption;
  std::function<QDateTime()> m_clock;
};

} // namespace ld::fw
