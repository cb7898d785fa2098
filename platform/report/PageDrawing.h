#pragma once

#include "platform/report/ReportFormat.h"
#include "platform/report/ReportTemplate.h"

#include <QDataStream>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class QPainter;

namespace ld::report {

// What a page shows, as a list of drawing operations in millimetres from the
// page's top-left corner. Pages are produced one at a time and painted onto any
// device (screen image, printer, PDF) or turned into the file formats.
struct DrawText {
  RectMm rect;
  FontSpec font;
  HAlign alignment = HAlign::Left;
  VAlign verticalAlignment = VAlign::Top;
  QString text; // one line
  // The exact number behind the text, as plain "-1234.50" (empty when the text
  // is not a number): spreadsheet files keep it as a number.
  QString number;
  // The text is the page count, known only when the last page is done.
  bool isPageCount = false;
  QString pageCountFormat;
  QString component; // the template component that printed it
};

struct DrawLine {
  QPointF from; // mm
  QPointF to;
  double penWidth = 0.2;
  QColor color = QColor(Qt::black);
};

struct DrawBox {
  RectMm rect;
  double penWidth = 0.2;
  QColor penColor = QColor(Qt::black);
  QColor fillColor; // invalid: not filled
};

struct DrawImage {
  RectMm rect;
  int imageId = -1; // in the document's ImageStore
  bool keepAspect = true;
};

using DrawOp = std::variant<DrawText, DrawLine, DrawBox, DrawImage>;

struct PageDrawing {
  int number = 0; // 1-based position in the document
  QSizeF sizeMm;
  std::vector<DrawOp> ops;
};

// Images used by a document's pages, kept once however many pages show them.
class ImageStore {
public:
  int add(const QImage& image);
  QImage image(int id) const;
  int size() const { return static_cast<int>(m_images.size()); }

private:
  std::vector<QImage> m_images;
};

// What painting needs beyond the page itself.
struct RenderContext {
  int pageCount = 0; // 0: not known (page-count texts print "?")
  FormatSettings settings;
  std::shared_ptr<const ImageStore> images;
};

QString pageCountText(const DrawText& text, const RenderContext& context);

// Paints a page with its top-left corner at `origin` (device pixels), scaled
// by the painter device's resolution (pxPerMm).
void paintPage(QPainter& painter, const PageDrawing& page, double pxPerMm, const RenderContext& context,
               QPointF origin = {});

// The page as an image at `dpi`, on white.
QImage renderPageImage(const PageDrawing& page, double dpi, const RenderContext& context,
                       QImage::Format format = QImage::Format_RGB32);

QDataStream& operator<<(QDataStream& out, const PageDrawing& page);
QDataStream& operator>>(QDataStream& in, PageDrawing& page);

} // namespace ld::report
