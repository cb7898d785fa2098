/*
 * Shows one page image of a shared preview document and lets that document generate its pages a
 * few at a time from the event loop. setDocument resets the view and starts the timer;
 * generateStep then adds pages, shows the first as soon as it exists and stops the timer at the
 * end. m_page is a 0-based index with -1 for no page, while the public page numbers start at 1.
 * Page and zoom changes go through render, and updateStatus derives the status text and the
 * generatingChanged signal from the document's state.
 */
#include "platform/report/ui/PageViewer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <exception>

namespace ld::report::ui {

namespace {
constexpr double kScreenDpi = 96.0;
constexpr int kPagesPerStep = 4;
constexpr int kMargin = 12; // grey around the page, in pixels
} // namespace

PageViewer::PageViewer(QWidget* parent) : QScrollArea(parent), m_label(new QLabel) {
  m_label->setAlignment(Qt::AlignCenter);
  m_label->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  setWidget(m_label);
  setWidgetResizable(true);
  setAlignment(Qt::AlignCenter);
  setBackgroundRole(QPalette::Dark);
  setFocusPolicy(Qt::StrongFocus);
  // A zero interval fires once the pending events are handled, so input and painting get their
  // turn between two steps.
  m_timer.setInterval(0);
  connect(&m_timer, &QTimer::timeout, this, &PageViewer::generateStep);
}

PageViewer::~PageViewer() = default;

void PageViewer::setDocument(std::shared_ptr<PreviewDocument> document) {
  m_document = std::move(document);
  m_page = -1;
  m_image = QImage();
  m_label->clear();
  m_wasGenerating = false;
  if (m_document && m_document->pageCount() > 0) m_page = 0;
  render();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  if (m_document && m_document->isGenerating()) {
    // Set before updateStatus runs below, which would otherwise see a change and emit
    // generatingChanged(true) a second time.
    m_wasGenerating = true;
    emit generatingChanged(true);
    m_timer.start();
  }
  updateStatus();
  emit pageChanged(currentPage());
}

int PageViewer::pageCount() const {
  return m_document ? m_document->pageCount() : 0;
}

bool PageViewer::isGenerating() const {
  return m_document && m_document->isGenerating();
}

void PageViewer::generateStep() {
  if (!m_document || !m_document->isGenerating()) {
    m_timer.stop();
  } else {
    // This runs as a timer slot, and an exception must not escape into Qt's event loop, so it
    // becomes a signal.
    try {
      m_document->generate(kPagesPerStep);
    } catch (const std::exception& e) {
      m_timer.stop();
      emit generationFailed(QString::fromUtf8(e.what()));
    }
  }
  // A document usually starts without pages; the first one is shown here without waiting for the
  // rest.
  if (m_page < 0 && m_document && m_document->pageCount() > 0) {
    m_page = 0;
    render();
    verticalScrollBar()->setValue(0);
    emit pageChanged(currentPage());
  }
  if (!isGenerating()) {
    m_timer.stop();
    if (m_document && m_document->isComplete()) render(); // page-count texts are known now
  }
  updateStatus();
}

void PageViewer::cancelGeneration() {
  if (!m_document) return;
  m_document->cancel();
  // Run directly rather than at the next timer tick, so that the status and generatingChanged
  // follow the cancellation at once.
  generateStep();
}

void PageViewer::finishGeneration() {
  while (isGenerating()) {
    try {
      m_document->generate(64);
    } catch (const std::exception& e) {
      emit generationFailed(QString::fromUtf8(e.what()));
    }
  }
  // With generation over, this stops the timer, shows the first page if none was shown, and
  // renders again with the final page count.
  generateStep();
}

void PageViewer::setZoomMode(ZoomMode mode) {
  m_zoomMode = mode;
  render();
}

void PageViewer::setZoomPercent(int percent) {
  m_percent = std::clamp(percent, 10, 800);
  m_zoomMode = ZoomMode::Percent;
  render();
}

// In the fitted modes the percentage is derived from the viewport on each call. A page 210 mm wide
// is 210 * 96 / 25.4 = 793.7 pixels at 100%; a viewport 1000 pixels wide leaves 1000 - 28 = 972,
// so the factor is 1.22 and the result 122. WholePage also takes the height ratio and keeps the
// smaller. The cast rounds down, so that the page does not outgrow the space.
int PageViewer::zoomPercent() const {
  if (m_zoomMode == ZoomMode::Percent || !m_document) return m_percent;
  const QSizeF mm = m_page >= 0 ? m_document->pageSizeMm(m_page) : m_document->info().pageSizeMm;
  const double w = mm.width() * kScreenDpi / 25.4;
  const double h = mm.height() * kScreenDpi / 25.4;
  const QSize view = viewport()->size() - QSize(2 * kMargin + 4, 2 * kMargin + 4);
  double factor = view.width() / w;
  if (m_zoomMode == ZoomMode::WholePage) factor = std::min(factor, view.height() / h);
  return std::clamp(int(factor * 100), 10, 800);
}

void PageViewer::render() {
  const int percent = zoomPercent();
  if (!m_document || m_page < 0 || m_page >= m_document->pageCount()) {
    m_image = QImage();
    m_label->clear();
  } else {
    // On a display with ratio 2, 100% is rendered at 192 dpi and then tagged with the ratio, so it
    // keeps its logical size but uses all the physical pixels.
    const qreal ratio = devicePixelRatioF();
    m_image = m_document->pageImage(m_page, kScreenDpi * percent / 100.0 * ratio);
    m_image.setDevicePixelRatio(ratio);
    m_label->setPixmap(QPixmap::fromImage(m_image));
  }
  // The page keeps its size: a larger page than the view scrolls.
  const QSize logical =
      m_image.isNull() ? QSize() : (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
  m_label->setMinimumSize(logical + QSize(2 * kMargin, 2 * kMargin));
  emit zoomChanged(percent);
}

void PageViewer::setStatus(const QString& text) {
  if (text == m_status) return;
  m_status = text;
  emit statusChanged(text);
}

void PageViewer::updateStatus() {
  const bool generating = isGenerating();
  if (generating)
    setStatus(QStringLiteral("Gerando página %1...").arg(pageCount() + 1));
  else if (pageCount() == 0)
    setStatus(QString());
  else
    setStatus(QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount()));
  // Emits on a transition only, though this is called after every step and page change.
  if (generating != m_wasGenerating) {
    m_wasGenerating = generating;
    emit generatingChanged(generating);
  }
}

void PageViewer::goToPage(int page) {
  if (pageCount() == 0) return;
  // With 5 pages, 0 becomes index 0 and 9 becomes index 4, so priorPage and nextPage need no
  // checks of their own and do nothing at the ends.
  const int index = std::clamp(page, 1, pageCount()) - 1;
  if (index == m_page) return;
  m_page = index;
  render();
  verticalScrollBar()->setValue(0);
  updateStatus();
  emit pageChanged(currentPage());
}

void PageViewer::firstPage() {
  goToPage(1);
}
void PageViewer::priorPage() {
  goToPage(currentPage() - 1);
}
void PageViewer::nextPage() {
  goToPage(currentPage() + 1);
}
void PageViewer::lastPage() {
  goToPage(pageCount());
}

void PageViewer::scrollViews(int vertical, int horizontal) {
  // The scroll bar limits the value to its range, so a step past the edge stops there.
  verticalScrollBar()->setValue(verticalScrollBar()->value() + vertical * viewport()->height());
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + horizontal * viewport()->width());
}

bool PageViewer::handleNavigationKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    switch (key) {
    case Qt::Key_PageUp:
      priorPage();
      return true;
    case Qt::Key_PageDown:
      nextPage();
      return true;
    case Qt::Key_Home:
      firstPage();
      return true;
    case Qt::Key_End:
      lastPage();
      return true;
    default:
      return false;
    }
  }
  switch (key) {
  case Qt::Key_PageUp:
  case Qt::Key_Up:
    scrollViews(-1, 0);
    return true;
  case Qt::Key_PageDown:
  case Qt::Key_Down:
    scrollViews(1, 0);
    return true;
  case Qt::Key_Left:
    scrollViews(0, -1);
    return true;
  case Qt::Key_Right:
    scrollViews(0, 1);
    return true;
  default:
    return false;
  }
}

void PageViewer::keyPressEvent(QKeyEvent* event) {
  if (!handleNavigationKey(event->key(), event->modifiers())) QScrollArea::keyPressEvent(event);
}

void PageViewer::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // A fixed percentage does not depend on the view size; the fitted modes must be computed again.
  if (m_zoomMode != ZoomMode::Percent) render();
}

} // namespace ld::report::ui
