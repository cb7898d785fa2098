/*
 * Shows a small frameless window that runs the engine once, from a timer started in the
 * constructor, then reports the outcome and closes itself. The window is also the engine's view:
 * RunUpdate calls back into the setters and questions here on the same thread. The event loop
 * stands still meanwhile, except while a question box runs its own.
 */
#include "updater/ui/SysDlgFormUpdate.h"

#include <QApplication>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace ld::updater {

// The engine receives the window before its labels and bar exist, so the view functions may be
// called only after this constructor's body has built them.
TsysDlgFormUpdate::TsysDlgFormUpdate(TSysUpdateVersion versions, UpdateOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_engine(*this, std::move(versions), std::move(options)) {
  setWindowTitle(QStringLiteral("Atualizando Sistema"));
  setFixedSize(400, 139);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Bevel1->setLineWidth(2);
  Bevel1->setGeometry(0, 0, 400, 139);

  Image1 = new QLabel(this);
  Image1->setGeometry(12, 12, 64, 64);
  Image1->setScaledContents(true);

  labAtualizar = new QLabel(QStringLiteral("Aguarde... "), this);
  labAtualizar->setGeometry(88, 14, 300, 36);
  labAtualizar->setWordWrap(true);
  labAtualizar->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  labItem = new QLabel(this);
  labItem->setGeometry(88, 54, 300, 40);
  labItem->setWordWrap(true);
  labItem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Statement text may contain "<" or "&", which automatic detection could take for markup.
  labItem->setTextFormat(Qt::PlainText);
  labItem->hide();

  prgProgresso = new QProgressBar(this);
  prgProgresso->setGeometry(12, 106, 376, 18);
  prgProgresso->setTextVisible(false);
  prgProgresso->hide();

  tmpVersion = new QTimer(this);
  tmpVersion->setInterval(2000);
  // The update must run once per window, and the delay lets the window appear before the run
  // blocks the event loop.
  tmpVersion->setSingleShot(true);
  connect(tmpVersion, &QTimer::timeout, this, &TsysDlgFormUpdate::tmpVersionTimer);
  tmpVersion->start();

  // Centres the window: on a free area of 1920 by 1080 at the origin, (959, 539) minus (199, 69)
  // puts the corner at (760, 470).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  FormCreate();
}

TsysDlgFormUpdate::~TsysDlgFormUpdate() = default;

void TsysDlgFormUpdate::FormCreate() {
  setWindowTitle(QStringLiteral("Atualizando Sistema ") + m_engine.ModuleName);
}

void TsysDlgFormUpdate::tmpVersionTimer() {
  tmpVersion->stop();
  m_outcome = m_engine.RunUpdate();
  // Outcome and flag are set before the signal, so a receiver that queries the window already sees
  // the finished run.
  m_hasRun = true;
  emit updateFinished(m_outcome);
  close();
}

void TsysDlgFormUpdate::setStatus(const QString& text) {
  labAtualizar->setText(text);
}

void TsysDlgFormUpdate::setStatementLine(const QString& text) {
  labItem->setText(text);
}

void TsysDlgFormUpdate::setProgress(int position, int maximum) {
  // The maximum goes first because QProgressBar ignores a value outside its range: 12 of 20 would
  // be lost while the old maximum was 10.
  prgProgresso->setMaximum(maximum);
  prgProgresso->setValue(position);
}

void TsysDlgFormUpdate::setProgressVisible(bool visible) {
  labAtualizar->setVisible(visible);
  labItem->setVisible(visible);
  prgProgresso->setVisible(visible);
}

void TsysDlgFormUpdate::repaint() {
  // The run blocks the event loop: draw now what changed.
  QWidget::repaint();
}

std::optional<QString> TsysDlgFormUpdate::askClientCode() {
  bool ok = false;
  const QString code =
      QInputDialog::getText(this, QStringLiteral("Informe o Código do Cliente"),
                            QStringLiteral("Código Cliente"), QLineEdit::Normal, QString(), &ok);
  // Cancelling differs from confirming an empty field, which returns an empty string.
  if (!ok) return std::nullopt;
  return code;
}

FailureAnswer TsysDlgFormUpdate::askAfterFailure(const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), text, QMessageBox::NoButton, this);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
  // Shares its role with the Yes button, so the answer is told by comparing button pointers, not
  // roles.
  QPushButton* all = box.addButton(QStringLiteral("&Todos"), QMessageBox::YesRole);
  box.setDefaultButton(yes);
  // Escape and the title bar's close button stop the run: a box closed
  // without reading it does not let a broken update go on.
  box.setEscapeButton(no);
  box.exec();
  const auto* clicked = box.clickedButton();
  if (clicked == yes) return FailureAnswer::Yes;
  if (clicked == all) return FailureAnswer::All;
  return FailureAnswer::No;
}

} // namespace ld::updater
