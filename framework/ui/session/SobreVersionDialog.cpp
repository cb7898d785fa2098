/*
 * Builds a modal warning window of fixed size that sets the database's version against the
 * program's under a red band. The constructor does the work: it fills the labels from the two
 * strings it is given, lays them out, then sizes and centres the window. It compares nothing;
 * deciding to show it and acting on its closing are left to the caller.
 */
#include "framework/ui/session/SobreVersionDialog.h"

#include "framework/session/VersionCheck.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ld::fw {

QString TfrmSobreVersion::bannerText() {
  return version_texts::Banner;
}

TfrmSobreVersion::TfrmSobreVersion(const QString& databaseVersion, const QString& programVersion,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmSobreVersion"));
  setWindowTitle(version_texts::Caption);
  setModal(true);

  m_banner = new QLabel(bannerText(), this);
  m_banner->setObjectName(QStringLiteral("labAtencao"));
  m_banner->setWordWrap(true);
  m_banner->setAlignment(Qt::AlignCenter);
  m_banner->setMargin(10);
  QFont bannerFont = m_banner->font();
  bannerFont.setBold(true);
  m_banner->setFont(bannerFont);
  m_banner->setStyleSheet(QStringLiteral("background: #b3261e; color: white;"));

  QFont valueFont = font();
  valueFont.setBold(true);
  m_databaseVersion = new QLabel(databaseVersion, this);
  m_databaseVersion->setObjectName(QStringLiteral("labVersaoBanco"));
  m_databaseVersion->setFont(valueFont);
  // Plain text keeps a version string with characters such as < from being read as rich text.
  m_databaseVersion->setTextFormat(Qt::PlainText);
  m_programVersion = new QLabel(programVersion, this);
  m_programVersion->setObjectName(QStringLiteral("labVersaoPrograma"));
  m_programVersion->setFont(valueFont);
  m_programVersion->setTextFormat(Qt::PlainText);

  auto* rows = new QFormLayout;
  rows->setContentsMargins(16, 8, 16, 8);
  rows->addRow(version_texts::DatabaseVersionLabel, m_databaseVersion);
  rows->addRow(version_texts::ProgramVersionLabel, m_programVersion);

  m_ok = new QPushButton(version_texts::OkButton, this);
  m_ok->setObjectName(QStringLiteral("BitBtn1"));
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(m_banner);
  layout->addLayout(rows);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(16, 0, 16, 0);
  buttonRow->addLayout(buttons);
  layout->addLayout(buttonRow);

  // The height comes from the finished layout, so this has to follow the last addLayout.
  setFixedSize(440, sizeHint().height());
  // rect() already has the fixed size, so the two centres can be matched: on a free area 1920 wide
  // starting at 0, 959 - 219 puts the left edge at 740. With no primary screen the position is not
  // set here.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

} // namespace ld::fw
