/*
 * Builds the frame the wizards share: side picture, page area and the back and next buttons. A
 * click runs a virtual handler inside runHandler(); the handler asks m_paths for the neighbouring
 * page, and showStep() puts it in the notebook and refreshes the buttons. An exception from
 * ValidatePage() leaves btnAvancarClick() before any move and ends in runHandler(). Until a
 * descendant assigns Notebook, the shown page is taken from the path table.
 */
#include "exchange/ui/SysDlgExport_Import.h"

#include "framework/base/Messages.h"
#include "platform/db/DbError.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace ld::exchange {

namespace {

// The side picture: a deep blue panel with two arrows passing each other,
// data going out and coming in.
QPixmap wizardSidePicture() {
  const QSize size(112, 260);
  QPixmap picture(size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0, QColor(16, 46, 112));
  fill.setColorAt(1, QColor(70, 130, 200));
  // A new QPixmap has undefined contents, so the gradient has to cover all of it before the arrows
  // are drawn.
  painter.fillRect(picture.rect(), fill);
  // Traces the outline of one arrow around the height y. For a right arrow the shaft runs from 18
  // to 94 - 16 = 78, 12 high, where the head widens to 32 and narrows to its tip at 94. The left
  // arrow mirrors this: shaft from 94 to 34, tip at 18.
  const auto arrow = [&painter](qreal y, bool right, const QColor& color) {
    QPainterPath path;
    const qreal from = right ? 18 : 94;
    const qreal to = right ? 94 : 18;
    const qreal head = right ? -16 : 16;
    path.moveTo(from, y - 6);
    path.lineTo(to + head, y - 6);
    path.lineTo(to + head, y - 16);
    path.lineTo(to, y);
    path.lineTo(to + head, y + 16);
    path.lineTo(to + head, y + 6);
    path.lineTo(from, y + 6);
    path.closeSubpath();
    painter.fillPath(path, color);
  };
  arrow(110, true, QColor(255, 255, 255, 230));
  arrow(150, false, QColor(255, 200, 60, 230));
  return picture;
}

} // namespace

TsysDlgExport_Import::TsysDlgExport_Import(QWidget* parent) : fw::TsysFormDialogo(parent) {
  setObjectName(QStringLiteral("sysDlgExport_Import"));
  setWindowTitle(QString::fromUtf8("Assistente de Exportação e Importação"));
  def_labComentario->setText(QStringLiteral("Exportando e Importando dados"));
  def_labDescComentario->setText(QString::fromUtf8("Selecione abaixo as opções e clique em Avançar."));

  QWidget* page = addClientPage();
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* side = new QVBoxLayout;
  Bevel1 = new QFrame(page);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  auto* bevel = new QVBoxLayout(Bevel1);
  bevel->setContentsMargins(2, 2, 2, 2);
  def_Logo = new QLabel(Bevel1);
  def_Logo->setObjectName(QStringLiteral("def_Logo"));
  def_Logo->setPixmap(wizardSidePicture());
  bevel->addWidget(def_Logo);
  side->addWidget(Bevel1);
  def_Label2 = new QLabel(QString::fromUtf8("Assistente Vantor®"), page);
  def_Label2->setObjectName(QStringLiteral("def_Label2"));
  def_Label2->setEnabled(false);
  side->addWidget(def_Label2);
  side->addStretch();
  layout->addLayout(side);

  m_pageArea = new QWidget(page);
  m_pageArea->setObjectName(QStringLiteral("pageArea"));
  auto* area = new QVBoxLayout(m_pageArea);
  area->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pageArea, 1);

  btnVoltar = addButton(QStringLiteral("< &Voltar"), QStringLiteral("btnVoltar"));
  btnAvancar = addButton(QString::fromUtf8("&Avançar >"), QStringLiteral("btnAvancar"));
  btnVoltar->setEnabled(false);
  // The base does not enable this button again; a descendant does so when its page has what it
  // needs.
  btnAvancar->setEnabled(false);
  btnAvancar->setDefault(true);
  // Tab visits next, then back, then cancel, although back was created first.
  setTabOrder(btnAvancar, btnVoltar);
  setTabOrder(btnVoltar, def_btnCancelar);
  connect(btnVoltar, &QPushButton::clicked, this, [this] { runHandler([this] { btnVoltarClick(); }); });
  connect(btnAvancar, &QPushButton::clicked, this, [this] { runHandler([this] { btnAvancarClick(); }); });
}

void TsysDlgExport_Import::runHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const EAbort&) {
    // Stops the handler without a message.
  } catch (const std::exception& e) {
    ShowErrorMessage(db::errorMessage(e));
  }
}

void TsysDlgExport_Import::UpdateButtons() {
  btnVoltar->setEnabled(m_paths.priorEnabled());
  // The notebook's own page counts first, because a descendant may turn pages without moving the
  // step in the path table.
  const int shown = Notebook ? Notebook->currentIndex() : m_paths.currentPage();
  btnAvancar->setText(m_paths.nextCaption(shown));
}

void TsysDlgExport_Import::ValidatePage() {}

void TsysDlgExport_Import::btnVoltarClick() {
  PriorPage();
  UpdateButtons();
}

void TsysDlgExport_Import::btnAvancarClick() {
  ValidatePage();
  const int shown = Notebook ? Notebook->currentIndex() : m_paths.currentPage();
  // close() does not end the handler. NextPage() still runs, and on a path that ends with the
  // finish page it finds no later step and only refreshes the buttons.
  if (shown == m_paths.finishPage()) close();
  NextPage();
}

void TsysDlgExport_Import::btnFecharClick() {
  close();
}

void TsysDlgExport_Import::showStep(std::optional<int> page) {
  // Without a page, or with a number outside the notebook, the shown page stays; the buttons are
  // refreshed either way.
  if (page && Notebook && *page >= 0 && *page < Notebook->count()) Notebook->setCurrentIndex(*page);
  UpdateButtons();
}

void TsysDlgExport_Import::PriorPage() {
  showStep(m_paths.PriorPage());
}

void TsysDlgExport_Import::NextPage() {
  showStep(m_paths.NextPage());
}

} // namespace ld::exchange
