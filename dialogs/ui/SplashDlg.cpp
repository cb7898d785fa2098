/*
 * Builds the start-up window as a stack of product pictures with a title and a waiting text over
 * them. The constructor leaves every picture hidden and the title empty; configure() then chooses
 * pictures by system name, adjusts them by title and brings the texts to the front.
 */
#include "dialogs/ui/SplashDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <iterator>

namespace ld::dialogs {

namespace {
constexpr int kSplashWidth = 554;
constexpr int kSplashHeight = 296;
// Must list every product in the enum's order, because picture() uses the enum value as the index
// into m_pictures.
constexpr Product kSplashProducts[] = {Product::Rovevozo, Product::StewardStandard, Product::Fiscal,
                                       Product::Zodad, Product::Automacao};
} // namespace

TSplashDlg::TSplashDlg(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashDlg"));
  // Closing deletes the object, so it must be created with new and its pointer not used after
  // close().
  setAttribute(Qt::WA_DeleteOnClose);
  addProductPictures(this, QSize(kSplashWidth, kSplashHeight), kSplashProducts, m_pictures,
                     static_cast<int>(std::size(kSplashProducts)));

  m_labelApp = new QLabel(this);
  m_labelApp->setObjectName(QStringLiteral("LabelApp"));
  m_labelApp->setGeometry(28, 40, kSplashWidth - 56, 60);
  QFont titleFont(QStringLiteral("DejaVu Serif"));
  titleFont.setPointSize(26);
  titleFont.setBold(true);
  m_labelApp->setFont(titleFont);
  m_labelApp->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  auto* wait = new QLabel(QStringLiteral("aguarde..."), this);
  wait->setObjectName(QStringLiteral("LabelAguarde"));
  wait->setGeometry(28, kSplashHeight - 44, 200, 24);
  QFont waitFont = wait->font();
  waitFont.setItalic(true);
  waitFont.setPointSize(11);
  wait->setFont(waitFont);
  wait->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

QLabel* TSplashDlg::picture(Product product) const {
  return m_pictures[static_cast<int>(product)];
}

// The system name selects the base picture and need not match the product's name: "Automacao"
// shows StewardStandard, and the Automacao picture depends on the title alone.
void TSplashDlg::configure(const QString& systemName, const QString& title) {
  m_labelApp->setText(title);
  picture(Product::Rovevozo)->setVisible(systemName == QLatin1String("Davazedu"));
  picture(Product::StewardStandard)->setVisible(systemName == QLatin1String("Automacao"));
  picture(Product::Fiscal)->setVisible(systemName == QLatin1String("Fiscal"));
  picture(Product::Zodad)->setVisible(systemName == QLatin1String("Zodad"));
  // Hidden first so that a repeated call with another title doesn't keep the earlier picture;
  // being the last one created, it covers the others when shown.
  picture(Product::Automacao)->hide();
  // Editions named by their title add their own picture on top.
  if (title == QStringLiteral("Kelda Caixa PDV") || title == QStringLiteral("Kelda Automação"))
    picture(Product::Automacao)->show();
  else if (title == QLatin1String("Kelda Fiscal"))
    picture(Product::Fiscal)->show();
  m_labelApp->raise();
  // No member keeps this label, so it is found by the object name set in the constructor; the two
  // names must stay equal.
  if (QWidget* wait = findChild<QWidget*>(QStringLiteral("LabelAguarde"))) wait->raise();
}

} // namespace ld::dialogs
