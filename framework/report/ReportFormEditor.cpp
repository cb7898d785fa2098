/*
 * Sends a report to the screen, the printer or a file, as a laid-out report or as text-mode pages.
 * SetReport comes first, giving the template its path and choosing the screen; selectDevice and
 * setTextMode then set the state that run reads to pick a path. In text mode PrintTextMode writes
 * to def_TextPrint, whose hooks call back for each page's header and footer, and the finished
 * pages are collected afterwards. Previews, paper and the designer go through m_output, which may
 * be null; file exports do not need it.
 */
#include "framework/report/ReportFormEditor.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/SysControl.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ld::fw {

using report::Device;
using report::TextPrinterModel;

// Built on the first call and kept for the life of the program, so references to its items stay
// valid. The order matters: reportDeviceItem falls back to the first entry.
const std::vector<ReportDeviceItem>& reportDeviceItems() {
  static const std::vector<ReportDeviceItem> items = {
      {Device::RTF, "mnuRTF", "&RTF (Word, Word Pad, StarOfice....)", "Imprimir para 'RTF'"},
      {Device::HTML, "mnuHTML", "&HTML", "Imprimir para 'HTML'"},
      {Device::CSS2, "mnuCSS2", "&CSS2", "Imprimir para 'HTM'"},
      {Device::BMP, "mnuBMP", "&BMP", "Imprimir para 'BMP'"},
      {Device::JPEG, "mnuJPEG", "&JPEG", "Imprimir para 'JPG'"},
      {Device::Lotus, "mnuLotus", "&Lotus", "Imprimir para o 'Lotus'"},
      {Device::Quattro, "mnuQuattro", "&Quattro", "Imprimir para o 'Quattro Pro'"},
      {Device::Excel, "mnuExcel", "&Excel", "Imprimir para o 'Excel'"},
      {Device::PDF, "mnuPDF", "P&DF (Acrobat Reader)", "Imprimir para 'PDF'"},
      {Device::Screen, "mnuScreen", QString::fromUtf8("&Vídeo"),
       QString::fromUtf8("Imprimir para o 'Vídeo'")},
      {Device::Printer, "mnuPrinter", "&Impressora", "Imprimir para 'Impressora'"},
  };
  return items;
}

// A device without an entry gets the first item, RTF, so callers receive a valid reference without
// a check.
const ReportDeviceItem& reportDeviceItem(Device device) {
  for (const ReportDeviceItem& item : reportDeviceItems())
    if (item.device == device) return item;
  return reportDeviceItems().front();
}

const std::vector<TextPrinterModel>& printerModels() {
  static const std::vector<TextPrinterModel> models = {TextPrinterModel::Epson, TextPrinterModel::Grafico,
                                                       TextPrinterModel::HP, TextPrinterModel::Personalizado,
                                                       TextPrinterModel::Rima};
  return models;
}

QString printerModelName(TextPrinterModel model) {
  switch (model) {
  case TextPrinterModel::Epson:
    return QStringLiteral("Epson");
  case TextPrinterModel::Grafico:
    return QString::fromUtf8("Gráfico");
  case TextPrinterModel::HP:
    return QStringLiteral("HP");
  case TextPrinterModel::Personalizado:
    return QStringLiteral("Personalizado");
  case TextPrinterModel::Rima:
    return QStringLiteral("Rima");
  }
  return QString();
}

// Several files are shown as a range from the first to the last, so the list must come in page
// order: a1, a2 and a3 read as "a1 a a3", each with its full path.
QString filesWrittenText(const QStringList& files) {
  const auto full = [](const QString& file) {
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  };
  if (files.isEmpty()) return QString();
  if (files.size() == 1) return QStringLiteral("Arquivo gravado: ") + full(files.front());
  // Both paths go into one arg call, which replaces in a single pass: a "%2" inside the first path
  // is not taken for a placeholder.
  return QStringLiteral("Arquivos gravados: %1 a %2").arg(full(files.front()), full(files.back()));
}

ReportFormOutput::~ReportFormOutput() = default;

ReportFormEditor::ReportFormEditor(TsysControl& session) : m_session(session) {
  def_ExtraOptions.pdf.creator = QStringLiteral("Equipe Vantor");
  def_ExtraOptions.pdf.title = QStringLiteral("Vantor - Doravive Voravuveduva");
  def_ExtraOptions.pdf.author = QStringLiteral("Vantor - Doravive Voravuveduva");
  def_ExtraOptions.pdf.subject = QStringLiteral("Vantor");
  // The hooks keep a plain pointer to this form, so they are valid only while it lives at the same
  // address.
  def_TextPrint.setPageStartHook([this](report::TextPrinter&) { def_NewPage(); });
  def_TextPrint.setBeforeNewPageHook([this](report::TextPrinter&) { def_BeforeNewPage(); });
}

ReportFormEditor::~ReportFormEditor() = default;

QString ReportFormEditor::reportsFolder() const {
  return AddBackslash(m_session.Reports);
}

// Keeps the report's address without owning it: the report must outlive its use here.
void ReportFormEditor::SetReport(report::Report& report) {
  Report = &report;
  // The stored name may carry a folder of another installation (with either
  // separator): only the bare file name counts.
  QString bare = report.templateFileName();
  // The later of the two separators wins: in "C:\old\sub/a.x" they are last at 6 and 10, so the
  // name is cut after 10 and "a.x" remains. With neither, both are -1 and the name stays whole.
  const qsizetype cut = std::max(bare.lastIndexOf(QLatin1Char('/')), bare.lastIndexOf(QLatin1Char('\\')));
  if (cut >= 0) bare = bare.mid(cut + 1);
  // The default folder is written to the session itself, so whatever reads it afterwards sees the
  // same folder.
  if (m_session.Reports.isEmpty())
    m_session.Reports = m_session.installRoot() + QStringLiteral("Kelda") + kModuleName + QDir::separator() +
                        QStringLiteral("Reports") + QDir::separator();
  report.setTemplateFileName(reportsFolder() + bare);
  selectDevice(Device::Screen);
}

void ReportFormEditor::LoadTemplate() {
  if (Report) Report->loadTemplate();
}

void ReportFormEditor::AfterPreviewPrint() {}

void ReportFormEditor::PrintTextMode() {}

// The header takes PageNumber before it is advanced: at 3 the page shows 3 and the next one gets
// 4. TextLine restarts at 7 on each page.
void ReportFormEditor::def_NewPage() {
  report::TextPageHeader header;
  header.title = TextTitle;
  header.pageNumber = PageNumber;
  header.companyCode = m_session.Empresa;
  header.companyName = TextCompany;
  header.printedAt = now();
  report::printStandardHeader(def_TextPrint, header);
  PageNumber += 1;
  TextLine = 7;
}

void ReportFormEditor::def_BeforeNewPage() {
  report::printStandardFooter(def_TextPrint);
}

// A file device is refused in text mode and the previous choice stands. The export name derives
// from the template name, so it is worked out only once a report is set, and choosing the screen
// or the printer leaves it as it was.
void ReportFormEditor::selectDevice(Device device) {
  const bool file = report::deviceInfo(device).isFile;
  if (file && m_textMode) return;
  m_device = device;
  if (file && Report)
    TextFileName = report::exportFileName(reportsFolder(), Report->templateFileName(), device);
}

// Turning text mode on is ignored where it is not enabled; turning it off works regardless.
void ReportFormEditor::setTextMode(bool on) {
  if (on && !isTextModeEnabled()) return;
  m_textMode = on;
}

void ReportFormEditor::selectPrinterModel(TextPrinterModel model) {
  def_TextPrint.options().model = model;
}

QString ReportFormEditor::printerModelMenuCaption() const {
  return QStringLiteral("&Modo texto para [") + printerModelName(printerModel()) + QStringLiteral("]");
}

report::FormatSettings ReportFormEditor::formatSettings() const {
  report::FormatSettings settings;
  settings.decimalSeparator = TsysControl::systemDecimalSeparator().at(0);
  settings.thousandSeparator = TsysControl::systemThousandSeparator().at(0);
  return settings;
}

// Goes to the chosen device, so with the screen still selected, as SetReport leaves it, this shows
// a preview too.
void ReportFormEditor::def_btnPrinterClick() {
  run(false);
}

void ReportFormEditor::def_btnVisualizarClick() {
  run(true);
}

void ReportFormEditor::def_btnEditClick() {
  LoadTemplate();
  if (m_output) m_output->openDesigner();
}

void ReportFormEditor::run(bool toScreen) {
  // Text mode counts only for these two devices; with a file device chosen, the laid-out report is
  // used even when text mode is on.
  const bool screenOrPrinter = m_device == Device::Screen || m_device == Device::Printer;
  if (m_textMode && screenOrPrinter) {
    // With the printer chosen, the view button previews and the print button prints; with the
    // screen chosen, both preview.
    runTextMode(toScreen || m_device == Device::Screen);
    return;
  }
  // Viewing overrides the device for this run only: with PDF chosen it shows a preview, and the
  // next print still exports to PDF.
  const Device target = toScreen ? Device::Screen : m_device;
  // One preview per report: sending it to the screen again opens no second one.
  if (target == Device::Screen && m_output && m_output->raisePreview()) return;
  // Another run reads the same data sources as a preview still generating.
  if (target != Device::Screen && m_output) m_output->stopPreviewGeneration();
  if (!Report) return;
  LoadTemplate();
  // Read again on each run and set before start, so that a change of the system's separators
  // reaches the next report.
  Report->setFormatSettings(formatSettings());
  switch (target) {
  case Device::Screen: {
    auto document = std::make_shared<report::PreviewDocument>(Report->start());
    // The title is read before the document is moved into showPreview, since the pointer is empty
    // after the move.
    const QString title = document->info().title.isEmpty() ? m_caption : document->info().title;
    if (m_output) m_output->showPreview(std::move(document), title, ModalPreview);
    break;
  }
  case Device::Printer: {
    // The producer belongs to this block and printReport gets only a reference, so the output must
    // be done with it when it returns.
    const auto producer = Report->start();
    if (m_output) m_output->printReport(*producer);
    break;
  }
  default: {
    const auto producer = Report->start();
    // The page count from the export tells exportedFiles which names to report; an empty list
    // shows no message.
    const int pages = report::exportReport(*producer, target, TextFileName, def_ExtraOptions);
    const QString written = filesWrittenText(report::exportedFiles(target, TextFileName, pages));
    if (!written.isEmpty()) ShowInfoMessage(written);
    break;
  }
  }
}

void ReportFormEditor::runTextMode(bool preview) {
  // An open preview is raised before anything is printed, so PrintTextMode does not run for it.
  if (preview && m_output && m_output->raisePreview()) return;
  m_textPreview = preview;
  def_TextPrint.options().title = m_caption;
  TextLine = 0;
  PrintTextMode();
  // PrintTextMode may leave the printer open; it is closed before the pages are taken, so that the
  // last page is finished.
  if (def_TextPrint.isOpen()) def_TextPrint.close();
  const std::vector<report::TextPage> pages = def_TextPrint.takePages();
  if (pages.empty() || !m_output) return;
  const report::TextPrinterOptions& options = def_TextPrint.options();
  if (!preview) {
    m_output->printText(pages, options);
    return;
  }
  auto document = std::make_shared<report::PreviewDocument>(report::textDocumentInfo(options));
  for (const report::TextPage& page : pages)
    document->appendPage(report::textPageDrawing(page, options));
  // Marked only after the last page is in: this document is whole before it is shown, while the
  // one in run may still be generating.
  document->setComplete();
  m_output->showPreview(std::move(document), m_caption, ModalPreview);
}

} // namespace ld::fw
