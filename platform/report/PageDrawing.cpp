/*
 * Paints stored pages and saves and reloads them. A page is a list of drawing operations in
 * millimetres; paintPage scales them onto any painter, renderPageImage uses it to make a bitmap,
 * and the stream operators write and read the same list. Images stay in an ImageStore and
 * operations hold only their ids, so the store has to be at hand when a page is painted and has to
 * be kept separately when it is streamed.
 */
#include "platform/report/PageDrawing.h"

#include "platform/report/Fonts.h"

#include <QPainter>

namespace ld::report {

// The id is the image's index, counted from 0, so images must not be removed or reordered while
// pages refer to them. Adding the same image twice gives two ids.
int ImageStore::add(const QImage& image) {
  m_images.push_back(image);
  return static_cast<int>(m_images.size()) - 1;
}

// An unknown id gives a null image, which paintPage skips.
QImage ImageStore::image(int id) const {
  if (id < 0 || id >= size()) return {};
  return m_images[static_cast<std::size_t>(id)];
}

// A count of 0 or less means that the total is not known yet.
QString pageCountText(const DrawText& text, const RenderContext& context) {
  if (context.pageCount <= 0) return QStringLiteral("?");
  return formatInt(context.pageCount, text.pageCountFormat, context.settings);
}

namespace {

// Text is drawn on one line and is not clipped, so one wider than its rectangle runs over the edge
// instead of being cut.
int alignmentFlags(HAlign h, VAlign v) {
  int flags = Qt::TextSingleLine | Qt::TextDontClip;
  flags |= h == HAlign::Left ? Qt::AlignLeft : h == HAlign::Center ? Qt::AlignHCenter : Qt::AlignRight;
  flags |= v == VAlign::Top ? Qt::AlignTop : v == VAlign::Center ? Qt::AlignVCenter : Qt::AlignBottom;
  return flags;
}

QPen makePen(double widthMm, const QColor& color, double pxPerMm) {
  QPen pen(color.isValid() ? color : QColor(Qt::black));
  // Lines are at least one device pixel wide: 0.1 mm at 96 dpi would be 0.38 pixels and becomes 1.
  // Flat caps end the line exactly at its end points.
  pen.setWidthF(std::max(widthMm * pxPerMm, 1.0));
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

} // namespace

// s is device pixels per millimetre, and origin is in device pixels. Font sizes are in points and
// scale with the painter device's own resolution, not with s, so the two must agree or texts will
// not fit their rectangles.
void paintPage(QPainter& painter, const PageDrawing& page, double s, const RenderContext& context,
               QPointF origin) {
  auto rect = [&](const RectMm& r) {
    return QRectF(origin.x() + r.left * s, origin.y() + r.top * s, r.width * s, r.height * s);
  };
  painter.save();
  for (const DrawOp& op : page.ops) {
    if (auto t = std::get_if<DrawText>(&op)) {
      QFont font = makeFont(t->font);
      painter.setFont(font);
      painter.setPen(t->font.color.isValid() ? t->font.color : QColor(Qt::black));
      const QString text = t->isPageCount ? pageCountText(*t, context) : t->text;
      painter.drawText(rect(t->rect), alignmentFlags(t->alignment, t->verticalAlignment), text);
    } else if (auto l = std::get_if<DrawLine>(&op)) {
      painter.setPen(makePen(l->penWidth, l->color, s));
      painter.drawLine(QPointF(origin.x() + l->from.x() * s, origin.y() + l->from.y() * s),
                       QPointF(origin.x() + l->to.x() * s, origin.y() + l->to.y() * s));
    } else if (auto b = std::get_if<DrawBox>(&op)) {
      // Width 0 means no outline; a pen made for it would be widened to one pixel.
      if (b->penWidth > 0)
        painter.setPen(makePen(b->penWidth, b->penColor, s));
      else
        painter.setPen(Qt::NoPen);
      painter.setBrush(b->fillColor.isValid() ? QBrush(b->fillColor) : QBrush(Qt::NoBrush));
      painter.drawRect(rect(b->rect));
      painter.setBrush(Qt::NoBrush);
    } else if (auto im = std::get_if<DrawImage>(&op)) {
      const QImage image = context.images ? context.images->image(im->imageId) : QImage();
      if (image.isNull()) continue;
      QRectF target = rect(im->rect);
      if (im->keepAspect) {
        // The image is fitted inside the rectangle and kept at its top left corner: 200 by 100
        // pixels in a square of side 50 gives 50 by 25.
        QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.topLeft(), fitted);
      }
      painter.drawImage(target, image);
    }
  }
  painter.restore();
}

QImage renderPageImage(const PageDrawing& page, double dpi, const RenderContext& context,
                       QImage::Format format) {
  const double pxPerMm = dpi / 25.4;
  // A width of 210 mm at 96 dpi gives 794 pixels; the minimum of 1 keeps an empty page from making
  // a null image.
  QImage image(std::max(1, qRound(page.sizeMm.width() * pxPerMm)),
               std::max(1, qRound(page.sizeMm.height() * pxPerMm)), format);
  // Gives the image the same resolution as the scale below, so that point sizes match the
  // millimetre positions.
  const int dpm = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  paintPage(painter, page, pxPerMm, context);
  painter.end();
  return image;
}

namespace {

// Field order and types must match readFont exactly, as the stream carries no names or lengths;
// the same goes for writeRect and readRect.
void writeFont(QDataStream& out, const FontSpec& f) {
  out << f.family << f.pointSize << f.bold << f.italic << f.underline << f.strikeOut << f.color;
}
void readFont(QDataStream& in, FontSpec& f) {
  in >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline >> f.strikeOut >> f.color;
}
void writeRect(QDataStream& out, const RectMm& r) {
  out << r.left << r.top << r.width << r.height;
}
void readRect(QDataStream& in, RectMm& r) {
  in >> r.left >> r.top >> r.width >> r.height;
}

} // namespace

QDataStream& operator<<(QDataStream& out, const PageDrawing& page) {
  out << qint32(page.number) << page.sizeMm << quint32(page.ops.size());
  for (const DrawOp& op : page.ops) {
    // The operation's place in the variant is its tag in the stream. Reordering the alternatives
    // of DrawOp would break pages already saved and the cases in the reader below.
    out << quint8(op.index());
    if (auto t = std::get_if<DrawText>(&op)) {
      writeRect(out, t->rect);
      writeFont(out, t->font);
      out << quint8(t->alignment) << quint8(t->verticalAlignment) << t->text << t->number << t->isPageCount
          << t->pageCountFormat << t->component;
    } else if (auto l = std::get_if<DrawLine>(&op)) {
      out << l->from << l->to << l->penWidth << l->color;
    } else if (auto b = std::get_if<DrawBox>(&op)) {
      writeRect(out, b->rect);
      out << b->penWidth << b->penColor << b->fillColor;
    } else if (auto im = std::get_if<DrawImage>(&op)) {
      writeRect(out, im->rect);
      out << qint32(im->imageId) << im->keepAspect;
    }
  }
  return out;
}

// Replaces the page's operations. Reading stops at the first stream error and leaves what was read
// so far, possibly with an incomplete last operation, so the caller must check the stream's status
// before using the page.
QDataStream& operator>>(QDataStream& in, PageDrawing& page) {
  qint32 number = 0;
  quint32 count = 0;
  in >> number >> page.sizeMm >> count;
  page.number = number;
  page.ops.clear();
  page.ops.reserve(count);
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    quint8 kind = 0;
    in >> kind;
    switch (kind) {
    case 0: {
      DrawText t;
      quint8 h = 0, v = 0;
      readRect(in, t.rect);
      readFont(in, t.font);
      in >> h >> v >> t.text >> t.number >> t.isPageCount >> t.pageCountFormat >> t.component;
      t.alignment = HAlign(h);
      t.verticalAlignment = VAlign(v);
      page.ops.emplace_back(std::move(t));
      break;
    }
    case 1: {
      DrawLine l;
      in >> l.from >> l.to >> l.penWidth >> l.color;
      page.ops.emplace_back(l);
      break;
    }
    case 2: {
      DrawBox b;
      readRect(in, b.rect);
      in >> b.penWidth >> b.penColor >> b.fillColor;
      page.ops.emplace_back(b);
      break;
    }
    case 3: {
      DrawImage im;
      qint32 id = -1;
      readRect(in, im.rect);
      in >> id >> im.keepAspect;
      im.imageId = id;
      page.ops.emplace_back(im);
      break;
    }
    default:
      // An unknown tag has no length to skip by, so nothing after it could be read in step.
      in.setStatus(QDataStream::ReadCorruptData);
      return in;
    }
  }
  return in;
}

} // namespace ld::report
