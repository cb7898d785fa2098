/*
 * Runs the update check and shows its progress and results in a modal window. The form does no
 * checking itself: a TCheckForUpdate helper works through the steps, and its signals move the
 * turning wheel, show the check marks and fill the links. The constructor has the installed
 * versions read, the first showing starts the check, and retry() starts another. Closing goes
 * through done(), which stores the user's choice and frees the helper, so code that needs the
 * helper later calls ensureHelper first.
 */
#include "framework/ui/services/CheckForm.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/ui/base/DialogParts.h"
#include "framework/ui/services/ShellLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace ld::fw {

namespace {

const QString kCaption = QStringLiteral("Guia para atualização");
const QString kHeading = QStringLiteral("Sistemas Vantor");
const QString kInformativo = QStringLiteral("Informativo :");

// The rows of the programs as the window lists them.
struct ProgramRow {
  const char* key;
  const char* label;
};
// This order is the order on the screen only. Each key must also be in kUpdateKeys, because its
// index there is the place of the link in m_links.
const ProgramRow kRows[] = {
    {"rovevozo", "Rovevozoidade :"},
    {"zodad", "Zodad de Pagamento :"},
    {"fiscal", "Escrituração Fiscal :"},
    {"steward", "Automação Comercial :"},
};

// A small turning wheel beside the running step.
class BusyIndicator : public QWidget {
public:
  explicit BusyIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(16, 16);
    m_timer.setInterval(90);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
      // Eight positions of 90 ms each make a full turn in 720 ms.
      m_angle = (m_angle + 1) % 8;
      update();
    });
  }

  // A stopped wheel is hidden and its timer is off, so only the running step causes repaints.
  void setRunning(bool running) {
    setVisible(running);
    if (running)
      m_timer.start();
    else
      m_timer.stop();
  }
  bool isRunning() const { return m_timer.isActive(); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 8; ++i) {
      // Age counts how many positions a dot lies behind the leading one, from 0 to 7; adding 8
      // keeps the remainder from being negative. With m_angle 2, dot 5 has age (2 - 5 + 8) % 8 = 5
      // and alpha 255 - 140 = 115. The oldest dot still has alpha 59.
      const int age = (m_angle - i + 8) % 8;
      QColor c(0x1E, 0x5A, 0xA8);
      c.setAlpha(255 - age * 28);
      p.setBrush(c);
      p.setPen(Qt::NoPen);
      p.save();
      p.rotate(i * 45.0);
      // The dot is drawn straight above the centre and the rotation carries it to its place. It
      // reaches 5.5 + 1.8 = 7.3 pixels out, within the 8 available.
      p.drawEllipse(QPointF(0, -5.5), 1.8, 1.8);
      p.restore();
    }
  }

private:
  QTimer m_timer;
  int m_angle = 0;
};

// Gives -1 for an unknown key, which a caller must test before using it as an array index.
int keyIndex(const QString& key) {
  return static_cast<int>(kUpdateKeys.indexOf(key));
}

} // namespace

TCheckForm::TCheckForm(TsysControl& control, UpdateCheckSettings settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_control(control),
      m_settings(std::move(settings)) {
  setWindowTitle(kCaption);
  setObjectName(QStringLiteral("CheckForm"));

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(kHeading, this);
  QFont headingFont = heading->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
  heading->setFont(headingFont);
  layout->addWidget(heading);

  auto* line = sunkenLine(this);
  layout->addWidget(line);

  // The texts stand in the order of the UpdateStep values, which index m_checks and m_spinners.
  // The address comes from m_settings because the parameter has already been moved from.
  const QString stepTexts[4] = {
      QStringLiteral("Conectando com o servidor [") + m_settings.siteAddress + QLatin1Char(']'),
      QStringLiteral("Baixando informações de atualização"),
      QStringLiteral("Lendo arquivo e comparando versões"),
      QStringLiteral("Desconectando"),
  };
  auto* steps = new QGridLayout;
  // The two narrow columns keep their width while the marks and wheels are hidden, so the step
  // texts do not shift sideways.
  steps->setColumnMinimumWidth(0, 20);
  steps->setColumnMinimumWidth(1, 20);
  for (int i = 0; i < 4; ++i) {
    auto* check = new QLabel(QStringLiteral("\u2714"), this);
    check->setStyleSheet(QStringLiteral("color: #1B8A2F; font-weight: bold;"));
    check->setVisible(false);
    auto* spinner = new BusyIndicator(this);
    spinner->setRunning(false);
    steps->addWidget(check, i, 0, Qt::AlignCenter);
    steps->addWidget(spinner, i, 1, Qt::AlignCenter);
    steps->addWidget(new QLabel(stepTexts[i], this), i, 2);
    m_checks[static_cast<size_t>(i)] = check;
    m_spinners[static_cast<size_t>(i)] = spinner;
  }
  steps->setColumnStretch(2, 1);
  layout->addLayout(steps);

  auto* info = new QGroupBox(kInformativo, this);
  auto* rows = new QGridLayout(info);
  int row = 0;
  for (const ProgramRow& program : kRows) {
    auto* label = new QLabel(QString::fromUtf8(program.label), info);
    auto* link = new TShellLink(QStringLiteral("detectando versão do sistema"), info);
    link->setObjectName(QStringLiteral("link_") + QLatin1String(program.key));
    link->setLinkPolicy(m_settings.linkPolicy);
    rows->addWidget(label, row, 0);
    rows->addWidget(link, row, 1);
    m_links[static_cast<size_t>(keyIndex(QLatin1String(program.key)))] = link;
    ++row;
  }
  rows->setColumnStretch(1, 1);
  layout->addWidget(info);

  auto* bottom = new QHBoxLayout;
  m_dontShow = new QCheckBox(QStringLiteral("Não exibir esta mensagem novamente"), this);
  m_retry = new QPushButton(QStringLiteral("Tentar novamente"), this);
  m_retry->setEnabled(false);
  m_close = new QPushButton(QStringLiteral("Fechar"), this);
  m_close->setDefault(true);
  bottom->addWidget(m_dontShow);
  bottom->addStretch(1);
  bottom->addWidget(m_retry);
  bottom->addWidget(m_close);
  layout->addLayout(bottom);

  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_retry, &QPushButton::clicked, this, &TCheckForm::retry);

  // This comes after the widgets are made, because programsChanged leads to showLinks, which
  // writes into the link labels.
  ensureHelper();
  m_helper->readInstalledVersions();
  setMinimumWidth(520);
}

TCheckForm::~TCheckForm() = default;

TShellLink* TCheckForm::link(const QString& key) const {
  const int index = keyIndex(key);
  return index < 0 ? nullptr : m_links[static_cast<size_t>(index)];
}

QLabel* TCheckForm::checkMark(UpdateStep step) const {
  return m_checks[static_cast<size_t>(step)];
}

bool TCheckForm::isAnimating() const {
  for (QWidget* spinner : m_spinners) {
    // The array holds plain QWidget pointers because BusyIndicator is known only in this source
    // file. The cast relies on the constructor putting nothing else in it.
    if (static_cast<BusyIndicator*>(spinner)->isRunning()) return true;
  }
  return false;
}

void TCheckForm::ensureHelper() {
  // An existing helper is kept, so its signals are connected just once. After done() has freed it,
  // a new one is made with the same settings.
  if (m_helper) return;
  m_helper = std::make_unique<TCheckForUpdate>(m_settings);
  connect(m_helper.get(), &TCheckForUpdate::programsChanged, this, &TCheckForm::showLinks);
  connect(m_helper.get(), &TCheckForUpdate::stepStarted, this,
          [this](UpdateStep step) { setRunningStep(static_cast<int>(step)); });
  connect(m_helper.get(), &TCheckForUpdate::stepFinished, this,
          [this](UpdateStep step) { m_checks[static_cast<size_t>(step)]->setVisible(true); });
  connect(m_helper.get(), &TCheckForUpdate::failed, this, &TCheckForm::onFailed);
  connect(m_helper.get(), &TCheckForUpdate::finished, this, &TCheckForm::onFinished);
}

void TCheckForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing starts a check; later show events, such as after hiding the window, do
  // not.
  if (!m_armed) return;
  m_armed = false;
  // After the window is on the screen, so the steps show as they run.
  QTimer::singleShot(0, this, [this] {
    ensureHelper();
    // The box is the opposite of the setting: AlertaAtualizacao true means the notice is wanted,
    // so the box is clear. done() turns it round again when storing.
    m_dontShow->setChecked(!m_control.AlertaAtualizacao);
    runCheck();
  });
}

void TCheckForm::runCheck() {
  for (QLabel* check : m_checks)
    check->setVisible(false);
  // The first wheel turns at once, without waiting for the helper's first stepStarted.
  setRunningStep(0);
  m_retry->setEnabled(false);
  m_helper->start();
}

void TCheckForm::retry() {
  ensureHelper();
  for (QLabel* check : m_checks)
    check->setVisible(false);
  setRunningStep(0);
  m_helper->readInstalledVersions();
  runCheck();
}

void TCheckForm::showLinks() {
  if (!m_helper) return;
  for (const ProgramUpdate& program : m_helper->programs()) {
    TShellLink* label = link(program.key);
    // A program whose key has no row in this window is passed over.
    if (!label) continue;
    label->setText(program.link.caption);
    label->setLink(program.link.target);
    label->setEnabled(program.link.enabled);
  }
}

// One wheel runs at most, as starting a step stops the others. A step of -1 matches none and stops
// them all.
void TCheckForm::setRunningStep(int step) {
  for (int i = 0; i < 4; ++i)
    static_cast<BusyIndicator*>(m_spinners[static_cast<size_t>(i)])->setRunning(i == step);
}

void TCheckForm::stopAnimation() {
  setRunningStep(-1);
  m_retry->setEnabled(true);
}

// The wheels are stopped and "Tentar novamente" is enabled before the message is shown.
void TCheckForm::onFailed(const QString& message) {
  stopAnimation();
  emit checkEnded();
  ShowErrorMessage(message);
}

void TCheckForm::onFinished() {
  stopAnimation();
  QApplication::beep();
  emit checkEnded();
}

// Accepting and rejecting both end here, so the choice is stored however the window is closed.
void TCheckForm::done(int result) {
  m_control.AlertaAtualizacao = !m_dontShow->isChecked();
  if (m_helper) {
    // The helper is disconnected before it is destroyed, so nothing it signals while going away
    // reaches the form.
    m_helper->disconnect(this);
    m_helper.reset();
  }
  QDialog::done(result);
  emit closed();
}

void ShowCheckForm(QWidget* mainWindow, const std::function<void()>& updateDesktop) {
  TsysControl& control = sysControl();
  TCheckForm form(control, UpdateCheckSettings::fromSession(control), mainWindow);
  if (updateDesktop)
    QObject::connect(&form, &TCheckForm::closed, mainWindow ? static_cast<QObject*>(mainWindow) : &form,
                     [updateDesktop] { updateDesktop(); });
  form.exec();
}

} // namespace ld::fw
