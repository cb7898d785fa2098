#pragma once

#include "platform/report/PageProducer.h"
#include "platform/report/PageWriter.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ld::report {

// The output devices of the report dialog's device menu.
enum class Device { Screen, Printer, RTF, HTML, CSS2, BMP, JPEG, Lotus, Quattro, Excel, PDF };

struct DeviceInfo {
  Device device;
  QString deviceName; // "Screen", "Printer", "RTFFile", ..., "GraphicFile" (BMP and JPEG), "PDFFile"
  QString extension;  // ".RTF", ".HTML", ... (empty for the screen and the printer)
  bool isFile;
};

const DeviceInfo& deviceInfo(Device device);
// Every device, in the menu's order.
const std::vector<DeviceInfo>& allDevices();
// By device name; "GraphicFile" needs the extension (".BMP" or ".JPG") to tell
// its two devices apart.
std::optional<Device> deviceFromName(const QString& deviceName, const QString& extension = QString());

// The file a file device writes: the reports folder, the template's bare file
// name, the device's extension ("<folder>/rbCusto.XLS" for "rbCusto.rtm").
QString exportFileName(const QString& reportsFolder, const QString& templateFileName, Device device);

struct ExportOptions {
  PdfOptions pdf;
  QString backLink = QStringLiteral("&lt;&lt;"); // HTML and CSS2 page links (HTML text)
  QString forwardLink = QStringLiteral("&gt;&gt;");
  double imageDpi = 150;
  bool images8Bit = true; // BMP pages with a 256-colour palette
  int firstPage = 1;
  int lastPage = 0; // 0: to the end
};

// Writes a report to a file device, page by page. Returns the pages written.
// Throws ExportError when the file cannot be written, std::invalid_argument
// for the screen or the printer (they are not files).
//   Excel (.XLS), Lotus (.WK1) and Quattro (.WQ1) are written as XML
//   Spreadsheet 2003 (SpreadsheetML), which Excel and LibreOffice open by
//   content whatever the extension, with accents intact.
//   Every file replaces an earlier one of its name only when it is complete;
//   a failure leaves the earlier file as it was.
int exportReport(PageProducer& producer, Device device, const QString& fileName,
                 const ExportOptions& options = {});

// The files an export of `pages` pages to `fileName` wrote: that one file, or
// one per page for the image devices.
QStringList exportedFiles(Device device, const QString& fileName, int pages);

} // namespace ld::report
