/*
 * Puts a toolbar and a status bar around a page viewer and lets the user move through, zoom and
 * print a report whose pages may still be generated. The viewer holds the current page, the zoom
 * and the generation; the buttons and fields send it requests, and its signals refresh what they
 * show. A failed generation sets a flag that blocks printing until setDocument() brings another
 * document. Printing first has the viewer finish the generation, while closing or destroying the
 * window cancels it.
 */
#include "framework/report/ui/PrintPreview.h"

#include "framework/base/Messages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace ld::fw {

namespace {

// Shared by the constructor and generatingChanged(), which swaps them on the same button.
const QString kCloseText = QStringLiteral("Fechar");
const QString kCancelText = QStringLiteral("Cancelar");

// A null icon gives a button with text only; with an icon, the text is kept but not displayed
// unless the caller changes the style. The hint is always set, so an icon-only button still
// explains itself.
QToolButton* barButton(QWidget* bar, QBoxLayout* layout, const char* name, const QString& hint,
                       const QIcon& icon, const QString& text = QString()) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  if (!icon.isNull()) button->setIcon(icon);
  if (!text.isEmpty()) button->setText(text);
  button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  layout->addWidget(button);
  return button;
}

} // namespace

TrbPrintPreview::TrbPrintPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("rbPrintPreview"));
  setWindowTitle(QString::fromUtf8("Visualizar Impressão"));
  QStyle* style = QApplication::style();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlPreviewBar = new QWidget(this);
  pnlPreviewBar->setObjectName(QStringLiteral("pnlPreviewBar"));
  auto* bar = new QHBoxLayout(pnlPreviewBar);
  bar->setContentsMargins(4, 2, 4, 2);
  spbPreviewPrint = barButton(pnlPreviewBar, bar, "spbPreviewPrint", QStringLiteral("Imprimir"),
                              QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("Imprimir"));
  // Overrides the style chosen by barButton so that the word "Imprimir" shows beside the icon.
  // When the desktop theme has no print icon, the text alone remains.
  spbPreviewPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addSpacing(8);
  spbPreviewWhole = barButton(pnlPreviewBar, bar, "spbPreviewWhole", QString::fromUtf8("Página inteira"),
                              QIcon(), QString::fromUtf8("Página inteira"));
  spbPreviewWidth = barButton(pnlPreviewBar, bar, "spbPreviewWidth", QString::fromUtf8("Largura da página"),
                              QIcon(), QString::fromUtf8("Largura"));
  spbPreview100Percent = barButton(pnlPreviewBar, bar, "spbPreview100Percent", QStringLiteral("100 %"),
                                   QIcon(), QStringLiteral("100 %"));
  // The group is exclusive by default: checking one zoom button clears the other two, and a click
  // cannot clear the checked one.
  m_zoomGroup = new QButtonGroup(this);
  for (QToolButton* b : {spbPreviewWhole, spbPreviewWidth, spbPreview100Percent}) {
    b->setCheckable(true);
    m_zoomGroup->addButton(b);
  }
  spbPreview100Percent->setChecked(true);
  mskPreviewPercentage = new QLineEdit(pnlPreviewBar);
  mskPreviewPercentage->setObjectName(QStringLiteral("mskPreviewPercentage"));
  // Room for three digits and the percent sign, as in "100%".
  mskPreviewPercentage->setMaxLength(4);
  // Also accepts an empty field or a lone "%", so Enter still reaches mskPreviewPercentageEnter(),
  // which reads both as 100.
  mskPreviewPercentage->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{0,3}%?")), mskPreviewPercentage));
  mskPreviewPercentage->setFixedWidth(52);
  bar->addWidget(mskPreviewPercentage);
  bar->addSpacing(8);

  spbPreviewFirst = barButton(pnlPreviewBar, bar, "spbPreviewFirst", QString::fromUtf8("Primeira página"),
                              style->standardIcon(QStyle::SP_MediaSkipBackward));
  spbPreviewPrior = barButton(pnlPreviewBar, bar, "spbPreviewPrior", QString::fromUtf8("Página anterior"),
                              style->standardIcon(QStyle::SP_MediaSeekBackward));
  mskPreviewPage = new QLineEdit(pnlPreviewBar);
  mskPreviewPage->setObjectName(QStringLiteral("mskPreviewPage"));
  mskPreviewPage->setMaxLength(5);
  // An empty field is not acceptable to this validator, and QLineEdit then holds back
  // returnPressed: Enter in an empty page field does nothing.
  mskPreviewPage->setValidator(new QIntValidator(0, 99999, mskPreviewPage));
  mskPreviewPage->setFixedWidth(52);
  mskPreviewPage->setAlignment(Qt::AlignRight);
  bar->addWidget(mskPreviewPage);
  spbPreviewNext = barButton(pnlPreviewBar, bar, "spbPreviewNext", QString::fromUtf8("Próxima página"),
                             style->standardIcon(QStyle::SP_MediaSeekForward));
  spbPreviewLast = barButton(pnlPreviewBar, bar, "spbPreviewLast", QString::fromUtf8("Última página"),
                             style->standardIcon(QStyle::SP_MediaSkipForward));
  bar->addStretch(1);
  spbPreviewClose = barButton(pnlPreviewBar, bar, "spbPreviewClose", kCloseText, QIcon(), kCloseText);
  // The width is fixed from the text plus 30 pixels for the margins, so it has to be set again
  // whenever the text changes, as generatingChanged() does.
  spbPreviewClose->setFixedWidth(spbPreviewClose->fontMetrics().horizontalAdvance(kCloseText) + 30);
  layout->addWidget(pnlPreviewBar);

  ppViewer1 = new report::ui::PageViewer(this);
  ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
  layout->addWidget(ppViewer1, 1);
  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("StatusBar"));
  statusBar->setSizeGripEnabled(false);
  layout->addWidget(statusBar);

  connect(spbPreviewPrint, &QToolButton::clicked, this, [this] { spbPreviewPrintClick(); });
  connect(spbPreviewClose, &QToolButton::clicked, this, &TrbPrintPreview::spbPreviewCloseClick);
  connect(spbPreviewWhole, &QToolButton::clicked, this, &TrbPrintPreview::spbPreviewWholeClick);
  connect(spbPreviewWidth, &QToolButton::clicked, this, &TrbPrintPreview::spbPreviewWidthClick);
  connect(spbPreview100Percent, &QToolButton::clicked, this, &TrbPrintPreview::spbPreview100PercentClick);
  connect(spbPreviewFirst, &QToolButton::clicked, ppViewer1, &report::ui::PageViewer::firstPage);
  connect(spbPreviewPrior, &QToolButton::clicked, ppViewer1, &report::ui::PageViewer::priorPage);
  connect(spbPreviewNext, &QToolButton::clicked, ppViewer1, &report::ui::PageViewer::nextPage);
  connect(spbPreviewLast, &QToolButton::clicked, ppViewer1, &report::ui::PageViewer::lastPage);
  connect(mskPreviewPage, &QLineEdit::returnPressed, this, &TrbPrintPreview::mskPreviewPageEnter);
  connect(mskPreviewPercentage, &QLineEdit::returnPressed, this, &TrbPrintPreview::mskPreviewPercentageEnter);
  // The fields are refreshed from the viewer's signals, so they follow a page or zoom change
  // whether it came from a button, a key or the viewer itself.
  connect(ppViewer1, &report::ui::PageViewer::pageChanged, this, &TrbPrintPreview::pageChanged);
  connect(ppViewer1, &report::ui::PageViewer::zoomChanged, this, [this] { showZoom(); });
  connect(ppViewer1, &report::ui::PageViewer::statusChanged, statusBar,
          [this](const QString& text) { statusBar->showMessage(text); });
  connect(ppViewer1, &report::ui::PageViewer::generatingChanged, this, &TrbPrintPreview::generatingChanged);
  // The flag is kept besides the disabled button because generation can also fail while
  // spbPreviewPrintClick() is already running, when disabling the button no longer stops it.
  connect(ppViewer1, &report::ui::PageViewer::generationFailed, statusBar, [this](const QString& text) {
    // The pages made so far are not the whole report: they must not print.
    m_failed = true;
    spbPreviewPrint->setEnabled(false);
    statusBar->showMessage(text);
    ShowErrorMessage(text);
  });
  // Lets eventFilter() offer the navigation keys to the viewer while the cursor is in one of the
  // two fields.
  mskPreviewPage->installEventFilter(this);
  mskPreviewPercentage->installEventFilter(this);
  // Focus given to the preview goes to the viewer, so the keys move through the pages without a
  // click first.
  setFocusProxy(ppViewer1);
}

// Covers a preview that is deleted without being closed, where closeEvent() does not run. The
// viewer is a child widget and is destroyed only after this body, so it can still be used here.
TrbPrintPreview::~TrbPrintPreview() {
  // The document's producer reads the report's data: stop it first.
  if (ppViewer1->isGenerating()) ppViewer1->cancelGeneration();
}

// The failure of the previous document is cleared before the new one is handed over. In the
// reverse order, a failure reported during the viewer's setDocument() would be wiped out and
// printing allowed again.
void TrbPrintPreview::setDocument(std::shared_ptr<report::PreviewDocument> document) {
  m_failed = false;
  spbPreviewPrint->setEnabled(true);
  ppViewer1->setDocument(std::move(document));
  showZoom();
}

// The hook runs only when both values are set; a null owner turns it off even if a function is
// given.
void TrbPrintPreview::setOwner(QObject* owner, std::function<void()> afterPrint) {
  m_owner = owner;
  m_afterPrint = std::move(afterPrint);
}

// Returns true only when printDocument() succeeded. Without a document, after a failed generation
// or when printDocument() returns false, the result is false and the owner's hook does not run.
bool TrbPrintPreview::spbPreviewPrintClick() {
  if (!document()) return false;
  ppViewer1->finishGeneration();
  // Must be read after finishGeneration(), since making the remaining pages can fail and set the
  // flag through the generationFailed handler.
  if (m_failed) return false;
  if (!report::ui::printDocument(*document(), this, m_chooser)) return false;
  // The hook of the form that owns this preview; none once that form is gone.
  if (m_owner && m_afterPrint) m_afterPrint();
  return true;
}

// Follows the button's text: during generation it reads "Cancelar" and the click only stops the
// run, leaving the window open; the next click, on "Fechar", closes it.
void TrbPrintPreview::spbPreviewCloseClick() {
  if (ppViewer1->isGenerating())
    ppViewer1->cancelGeneration();
  else
    close();
}

void TrbPrintPreview::spbPreviewWholeClick() {
  ppViewer1->setZoomMode(report::ui::PageViewer::ZoomMode::WholePage);
  // A mouse click has already checked the button; this keeps it right when the method is called
  // from code. The other two zoom methods do the same.
  spbPreviewWhole->setChecked(true);
  showZoom();
}

void TrbPrintPreview::spbPreviewWidthClick() {
  ppViewer1->setZoomMode(report::ui::PageViewer::ZoomMode::PageWidth);
  spbPreviewWidth->setChecked(true);
  showZoom();
}

void TrbPrintPreview::spbPreview100PercentClick() {
  ppViewer1->setZoomPercent(100);
  spbPreview100Percent->setChecked(true);
  showZoom();
}

void TrbPrintPreview::mskPreviewPageEnter() {
  bool ok = false;
  const int page = mskPreviewPage->text().trimmed().toInt(&ok);
  if (ok) ppViewer1->goToPage(page);
  // Writes back the page the viewer is really on, so a number that led nowhere does not stay in
  // the field.
  pageChanged(ppViewer1->currentPage());
}

// "75%" loses its sign and gives 75; an empty text or a lone "%" fails in toInt and gives 100. The
// field is then rewritten from the viewer, so it shows the zoom in use and not the number typed.
void TrbPrintPreview::mskPreviewPercentageEnter() {
  QString typed = mskPreviewPercentage->text().trimmed();
  typed.remove(QLatin1Char('%'));
  bool ok = false;
  int percent = typed.toInt(&ok);
  if (!ok) percent = 100;
  ppViewer1->setZoomPercent(percent);
  // A typed percentage belongs to none of the three buttons, so none may stay pressed.
  releaseZoomButtons();
  showZoom();
}

void TrbPrintPreview::pageChanged(int page) {
  // A page of 0 or less leaves the field empty instead of showing a number that is no page.
  mskPreviewPage->setText(page > 0 ? QString::number(page) : QString());
  showZoom();
}

void TrbPrintPreview::showZoom() {
  mskPreviewPercentage->setText(QString::number(ppViewer1->zoomPercent()) + QLatin1Char('%'));
}

// An exclusive group does not let its checked button be cleared, so exclusivity is lifted for the
// loop and restored afterwards; without that the last button would stay pressed.
void TrbPrintPreview::releaseZoomButtons() {
  m_zoomGroup->setExclusive(false);
  for (QAbstractButton* b : m_zoomGroup->buttons())
    b->setChecked(false);
  m_zoomGroup->setExclusive(true);
}

// Sets the buttons from the viewer's state, the opposite direction to the click methods. Only
// exactly 100 percent has a button of its own: at 75 percent all three are released.
void TrbPrintPreview::syncZoomButtons() {
  using Mode = report::ui::PageViewer::ZoomMode;
  switch (ppViewer1->zoomMode()) {
  case Mode::WholePage:
    spbPreviewWhole->setChecked(true);
    break;
  case Mode::PageWidth:
    spbPreviewWidth->setChecked(true);
    break;
  case Mode::Percent:
    if (ppViewer1->zoomPercent() == 100)
      spbPreview100Percent->setChecked(true);
    else
      releaseZoomButtons();
    break;
  }
}

// Keeps the button's text in step with what spbPreviewCloseClick() will do. The two words differ
// in width, so the fixed width is computed again each time.
void TrbPrintPreview::generatingChanged(bool generating) {
  const QString& text = generating ? kCancelText : kCloseText;
  spbPreviewClose->setText(text);
  spbPreviewClose->setToolTip(text);
  spbPreviewClose->setFixedWidth(spbPreviewClose->fontMetrics().horizontalAdvance(text) + 30);
  if (generating)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
  // Moving the mouse to where it is makes the new cursor show at once.
  QCursor::setPos(QCursor::pos());
}

// Never refuses to close. Generation is cancelled before closed() is emitted, so whoever listens
// is told only after the viewer has been asked to stop.
void TrbPrintPreview::closeEvent(QCloseEvent* event) {
  if (ppViewer1->isGenerating()) ppViewer1->cancelGeneration();
  event->accept();
  emit closed();
}

// A key the viewer does not take goes to the base class, which lets it travel on to the parent
// widget.
void TrbPrintPreview::keyPressEvent(QKeyEvent* event) {
  if (!ppViewer1->handleNavigationKey(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
}

// Returning true swallows the key, so one that moved the page does not also act in the field; a
// key the viewer declines reaches the field and edits it as usual. The event type is tested first,
// which makes the cast to QKeyEvent valid.
bool TrbPrintPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == mskPreviewPage || watched == mskPreviewPercentage)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (ppViewer1->handleNavigationKey(key->key(), key->modifiers())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The zoom may have been set on the viewer directly while the window was hidden, so the buttons
// and the percentage are read from it again at each showing.
void TrbPrintPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  syncZoomButtons();
  showZoom();
}

} // namespace ld::fw
