/*
 * Prints a report from a producer, from a preview document or from text pages. The asking
 * functions set up a printer, pass it to the chooser and stop when it returns false; the
 * printPages overloads then read the page range back from the printer and write through a
 * PagedDeviceWriter. Text pages are first turned into a producer.
 */
#include "platform/report/ui/ReportPrinting.h"

#include <QPrintDialog>

namespace ld::report::ui {

namespace {

// Runs both before the chooser and again in printPages, which also accepts printers set up
// elsewhere. A document name already present is kept.
void prepare(QPrinter& printer, const DocumentInfo& info) {
  printer.setFullPage(true); // pages carry their own margins
  if (printer.docName().isEmpty()) printer.setDocName(info.title);
}

// The from and to pages count only when the user selected a page range; any other choice gives 1
// and 0.
std::pair<int, int> range(const QPrinter& printer) {
  if (printer.printRange() == QPrinter::PageRange) return {printer.fromPage(), printer.toPage()};
  return {1, 0};
}

} // namespace

bool systemPrintDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  return dialog.exec() == QDialog::Accepted;
}

bool printDocument(PreviewDocument& document, QWidget* parent, const PrinterChooser& choose) {
  QPrinter printer(QPrinter::HighResolution);
  prepare(printer, document.info());
  // An empty document still gets the range 1 to 1, since the end must not lie before the start.
  printer.setFromTo(1, std::max(1, document.pageCount()));
  if (!choose(printer, parent)) return false;
  printPages(document, printer);
  return true;
}

bool printReport(PageProducer& producer, QWidget* parent, const PrinterChooser& choose) {
  QPrinter printer(QPrinter::HighResolution);
  prepare(printer, producer.info());
  if (!choose(printer, parent)) return false;
  printPages(producer, printer);
  return true;
}

int printPages(PageProducer& producer, QPrinter& printer) {
  prepare(printer, producer.info());
  PagedDeviceWriter writer(printer);
  const auto [first, last] = range(printer);
  return writePages(producer, writer, first, last);
}

int printPages(PreviewDocument& document, QPrinter& printer) {
  prepare(printer, document.info());
  PagedDeviceWriter writer(printer);
  const auto [first, last] = range(printer);
  return document.writeTo(writer, first, last);
}

int printTextPages(const std::vector<TextPage>& pages, const TextPrinterOptions& options, QPrinter& printer) {
  printer.setCopyCount(std::max(1, options.copies));
  printer.setPrintRange(QPrinter::PageRange);
  // A first page below 1 becomes 1, and the last page is raised to the first if smaller: 5 and 3
  // give 5 to 5.
  printer.setFromTo(std::max(1, options.firstPage),
                    std::max(std::max(1, options.firstPage), options.lastPage));
  auto producer = textPagesProducer(pages, options);
  return printPages(*producer, printer);
}

} // namespace ld::report::ui
