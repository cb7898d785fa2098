/*
 * Lays out a frameless box with stacked product pictures at the back and text labels over them.
 * The constructor builds every widget, then showPictureOf(), loadVersion() and setContacts() fill
 * in what depends on the host program. Both links go through m_policy, which setContacts()
 * replaces, so what is shown and what a click may open follow the same contacts.
 */
#include "dialogs/ui/DlgSobre.h"

#include "framework/base/FileVersion.h"
#include "framework/base/Messages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

#include <iterator>

namespace ld::dialogs {

namespace {
constexpr int kWidth = 553;
constexpr int kHeight = 299;
// The order fixes each picture's slot in m_pictures: picture() returns fixed indexes and must
// change together with this list. The array there has four slots, one for each entry.
constexpr Product kProducts[] = {Product::Rovevozo, Product::Fiscal, Product::Zodad, Product::Automacao};

QLabel* whiteLabel(QWidget* parent, const QString& text, const QString& name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  return label;
}

// Both parts are escaped, so characters such as & or quotes in a contact can't break the markup.
QString linkHtml(const QString& address, const QString& text) {
  return QStringLiteral("<a style=\"color:#f2c14e\" href=\"%1\">%2</a>")
      .arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}
} // namespace

TDlgSobre::TDlgSobre(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("DlgSobre"));
  setWindowTitle(QStringLiteral("Sobre o Sistema"));
  setModal(true);
  // Created before the labels because later siblings stack above earlier ones; otherwise a
  // full-window picture would cover the text.
  addProductPictures(this, QSize(kWidth, kHeight), kProducts, m_pictures,
                     static_cast<int>(std::size(kProducts)));

  auto* heading = whiteLabel(this, QStringLiteral("Sobre o Sistema"), QStringLiteral("LabelSobre"));
  QFont headingFont(QStringLiteral("DejaVu Serif"));
  headingFont.setPointSize(20);
  headingFont.setBold(true);
  heading->setFont(headingFont);
  heading->setGeometry(28, 32, kWidth - 56, 44);

  // This text stays until loadVersion() succeeds.
  m_labelVersion = whiteLabel(this, QStringLiteral("Versão 1.0"), QStringLiteral("LabelVersion"));
  QFont versionFont = m_labelVersion->font();
  versionFont.setPointSize(12);
  versionFont.setBold(true);
  m_labelVersion->setFont(versionFont);
  m_labelVersion->setGeometry(28, 84, kWidth - 56, 26);

  m_site = whiteLabel(this, QString(), QStringLiteral("LinkSite"));
  m_site->setGeometry(28, kHeight - 70, kWidth - 56, 22);
  m_emailCaption = whiteLabel(this, QStringLiteral("e-mail:"), QStringLiteral("LabelEmail"));
  m_emailCaption->setGeometry(28, kHeight - 44, 50, 22);
  m_email = whiteLabel(this, QString(), QStringLiteral("LinkEmail"));
  m_email->setGeometry(80, kHeight - 44, kWidth - 108, 22);
  for (QLabel* link : {m_site, m_email}) {
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With Qt's own opening switched off, a click arrives as linkActivated and is checked against
    // m_policy as it stands at that moment.
    link->setOpenExternalLinks(false);
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QLabel::linkActivated, this,
            [this](const QString& address) { fw::OpenAllowedLink(address, m_policy); });
  }
  setContacts(fw::MakerContacts{QString(), QString(), QString()});

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

// StewardStandard has no picture in this box and gives null, so a caller passing any product must
// check the result.
QLabel* TDlgSobre::picture(Product product) const {
  switch (product) {
  case Product::Rovevozo:
    return m_pictures[0];
  case Product::Fiscal:
    return m_pictures[1];
  case Product::Zodad:
    return m_pictures[2];
  case Product::Automacao:
    return m_pictures[3];
  case Product::StewardStandard:
    break;
  }
  return nullptr;
}

// Names match exactly, including case. Each picture is set on every call, so a second call
// replaces the first choice: "Fiscal" after "Zodad" hides the Zodad picture again.
void TDlgSobre::showPictureOf(const QString& systemName) {
  picture(Product::Rovevozo)->setVisible(systemName == QLatin1String("Davazedu"));
  picture(Product::Fiscal)->setVisible(systemName == QLatin1String("Fiscal"));
  picture(Product::Zodad)->setVisible(systemName == QLatin1String("Zodad"));
  picture(Product::Automacao)->setVisible(systemName == QLatin1String("Automacao"));
}

void TDlgSobre::loadVersion(const QString& executable) {
  const FileVersionNumbers v = GetFileVersionNumbers(executable);
  m_labelVersion->setText(
      formatMessage(QStringLiteral("Versão: %d.%d.%d.%d"), {v.Major, v.Minor, v.Release, v.Build}));
}

void TDlgSobre::setContacts(const fw::MakerContacts& contacts) {
  // Must come first: the checks below and later clicks use the policy built from these contacts.
  m_policy = fw::LinkPolicy(contacts);
  // Strict parsing makes a malformed address an invalid URL instead of repairing it.
  const QUrl site(contacts.site, QUrl::StrictMode);
  const bool siteOk = m_policy.allows(site);
  m_site->setText(siteOk ? linkHtml(site.toString(), site.host()) : QString());
  m_site->setVisible(siteOk);

  const QString mail = QStringLiteral("mailto:") + contacts.email.trimmed();
  // The trimmed address is tested for being empty as well, since the "mailto:" prefix alone would
  // make the string non-empty.
  const bool emailOk = !contacts.email.trimmed().isEmpty() && m_policy.allows(mail);
  m_email->setText(emailOk ? linkHtml(mail, contacts.email.trimmed()) : QString());
  m_email->setVisible(emailOk);
  m_emailCaption->setVisible(emailOk);
}

void TDlgSobre::mousePressEvent(QMouseEvent* event) {
  // The pictures and plain labels pass their clicks on to the box.
  event->accept();
  // Any mouse button closes the box, with the Accepted result.
  accept();
}

} // namespace ld::dialogs
