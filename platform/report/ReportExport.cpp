/*
 * Turns a run of report pages into output files. One static device table supplies the names and
 * extensions, and both the lookup by device and the lookup by name read it. exportReport picks the
 * writer that suits the device and hands it with the producer to writePages, whose page count it
 * returns; exportedFiles needs such a count to name the files of an image export.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/DocumentWriters.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace ld::report {

// Order matters beyond the menu: deviceInfo falls back on the first entry, and deviceFromName
// takes the first match, so BMP must stay ahead of JPEG to win for a bare "GraphicFile".
const std::vector<DeviceInfo>& allDevices() {
  static const std::vector<DeviceInfo> devices = {
      {Device::Screen, "Screen", "", false},          {Device::Printer, "Printer", "", false},
      {Device::RTF, "RTFFile", ".RTF", true},         {Device::HTML, "HTMLFile", ".HTML", true},
      {Device::CSS2, "CSS2File", ".HTM", true},       {Device::BMP, "GraphicFile", ".BMP", true},
      {Device::JPEG, "GraphicFile", ".JPG", true},    {Device::Lotus, "LotusFile", ".WK1", true},
      {Device::Quattro, "QuattroFile", ".WQ1", true}, {Device::Excel, "ExcelFile", ".XLS", true},
      {Device::PDF, "PDFFile", ".PDF", true},
  };
  return devices;
}

const DeviceInfo& deviceInfo(Device device) {
  for (const DeviceInfo& d : allDevices())
    if (d.device == device) return d;
  return allDevices().front();
}

std::optional<Device> deviceFromName(const QString& deviceName, const QString& extension) {
  for (const DeviceInfo& d : allDevices()) {
    if (d.deviceName.compare(deviceName, Qt::CaseInsensitive) != 0) continue;
    // The extension counts only for "GraphicFile" and includes its dot: ".jpg" skips BMP and finds
    // JPEG, while ".PNG" matches neither and ends in nullopt.
    if (d.deviceName == u"GraphicFile" && !extension.isEmpty() &&
        d.extension.compare(extension, Qt::CaseInsensitive) != 0)
      continue;
    return d.device;
  }
  return std::nullopt;
}

QString exportFileName(const QString& reportsFolder, const QString& templateFileName, Device device) {
  // completeBaseName drops only the last suffix, so "sales.2.rtm" exported to PDF becomes
  // "sales.2.PDF".
  const QString bare = QFileInfo(templateFileName).completeBaseName();
  return QDir(reportsFolder).filePath(bare + deviceInfo(device).extension);
}

int exportReport(PageProducer& producer, Device device, const QString& fileName,
                 const ExportOptions& options) {
  std::unique_ptr<PageWriter> writer;
  switch (device) {
  case Device::Screen:
  case Device::Printer:
    throw std::invalid_argument("not a file device");
  case Device::RTF:
    writer = std::make_unique<RtfWriter>(fileName);
    break;
  case Device::HTML:
    writer = std::make_unique<HtmlTableWriter>(fileName, options.backLink, options.forwardLink);
    break;
  case Device::CSS2:
    writer = std::make_unique<Css2Writer>(fileName, options.backLink, options.forwardLink);
    break;
  case Device::BMP:
    writer = std::make_unique<ImageFilesWriter>(fileName, "BMP", options.imageDpi, options.images8Bit);
    break;
  case Device::JPEG:
    writer = std::make_unique<ImageFilesWriter>(fileName, "JPG", options.imageDpi, false);
    break;
  case Device::Lotus:
  case Device::Quattro:
  case Device::Excel:
    writer = std::make_unique<SpreadsheetWriter>(fileName);
    break;
  case Device::PDF:
    writer = std::make_unique<PdfFileWriter>(fileName, options.pdf);
    break;
  }
  return writePages(producer, *writer, options.firstPage, options.lastPage);
}

// Image names are numbered from 1 to `pages`, so zero pages give an empty list; other devices list
// fileName whatever the count.
QStringList exportedFiles(Device device, const QString& fileName, int pages) {
  if (device != Device::BMP && device != Device::JPEG) return {fileName};
  QStringList files;
  for (int page = 1; page <= pages; ++page)
    files << ImageFilesWriter::pageFileName(fileName, page);
  return files;
}

} // namespace ld::report
