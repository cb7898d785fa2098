#pragma once

#include "platform/report/PageProducer.h"
#include "platform/report/PreviewDocument.h"
#include "platform/report/TextPrinter.h"

#include <QPrinter>

#include <functional>

class QWidget;

namespace ld::report::ui {

// Lets the user choose the printer, pages and copies; false when cancelled.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
// The system's print dialog.
bool systemPrintDialog(QPrinter& printer, QWidget* parent);

// Asks for the printer (the system dialog unless another chooser is given)
// and prints the pages already generated for a preview. False when cancelled.
bool printDocument(PreviewDocument& document, QWidget* parent,
                   const PrinterChooser& choose = systemPrintDialog);
// Asks for the printer and runs the report to it.
bool printReport(PageProducer& producer, QWidget* parent, const PrinterChooser& choose = systemPrintDialog);
// Prints without asking, on the printer as it is set up (the system's default
// printer for a new QPrinter). Returns the pages printed.
int printPages(PageProducer& producer, QPrinter& printer);
int printPages(PreviewDocument& document, QPrinter& printer);
// Text mode straight to the printer, with the text printer's copies and page
// range (pages 1 to 9999 unless set otherwise), in its monospaced font.
int printTextPages(const std::vector<TextPage>& pages, const TextPrinterOptions& options, QPrinter& printer);

} // namespace ld::report::ui
