/*
 * Checks which addresses the site window and the link label hand over for opening, without
 * starting a browser. The fixture puts its own opener in place, which notes each address and
 * reports success, and both tests read that list. Addresses typed into the window pass through its
 * link policy, then reach the opener, the history, the status bar and the address list; a refused
 * one changes none of them. The label is driven by events sent straight to it.
 */
#include "framework/ui/services/SiteWindow.h"
#include "framework/ui/services/ShellLink.h"

#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

namespace ld::fw {
namespace {

class SiteWindowTest : public ::testing::Test {
protected:
  void SetUp() override { test::QtTestApplication::ensure(); }

  // The contact data from which the link policy is built: both tests expect the site's own pages
  // or the mail address to open and other hosts to be refused.
  static MakerContacts contacts() {
    MakerContacts c;
    c.site = QStringLiteral("https://www.vantor.com.br");
    c.email = QStringLiteral("suporte@vantor.com.br");
    return c;
  }

  // Must be declared before the opener, whose lambda appends to it: it is then constructed first
  // and destroyed last.
  QStringList opened;
  ScopedUrlOpener opener{[this](const QUrl& url) {
    opened << url.toString();
    return true;
  }};
};

// Enters an address as a user would, key by key and then Return, so the edit's own signals fire.
void typeAddress(TVantorDirect& window, const QString& address) {
  QLineEdit* edit = window.addressBox()->lineEdit();
  edit->clear();
  QTest::keyClicks(edit, address);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(SiteWindowTest, OpensTheSiteAndOnlyAddressesOnIt) {
  TVantorDirect window(contacts());
  EXPECT_EQ(window.windowTitle(), "Site Vantor");
  // -1 means an empty history. The first navigation is queued by the constructor and only happens
  // once events are processed.
  EXPECT_EQ(window.history().position(), -1);
  EXPECT_TRUE(opened.isEmpty());
  QCoreApplication::processEvents(); // the window's first navigation
  EXPECT_EQ(opened, QStringList{"https://www.vantor.com.br"});
  EXPECT_EQ(window.history().position(), 0);
  EXPECT_FALSE(window.backAction()->isEnabled());

  // Typed without a scheme, this is stored as https, as the step forward further down shows.
  typeAddress(window, QStringLiteral("www.vantor.com.br/suporte"));
  typeAddress(window, QStringLiteral("https://www.vantor.com.br/downloads"));
  EXPECT_EQ(opened.size(), 3);
  EXPECT_EQ(opened.last(), "https://www.vantor.com.br/downloads");
  EXPECT_EQ(window.statusBar()->currentMessage(), "https://www.vantor.com.br/downloads");
  EXPECT_EQ(window.addressBox()->itemText(0), "https://www.vantor.com.br/downloads");

  // Elsewhere, plain http or a look-alike host: nothing happens.
  for (const char* address : {"https://www.google.com/?q=vantor", "http://www.vantor.com.br/",
                              "https://www.vantor.com.br.evil.example/", "vantor"}) {
    typeAddress(window, QString::fromLatin1(address));
    EXPECT_EQ(opened.size(), 3) << address;
    EXPECT_EQ(window.history().items().size(), 3) << address;
    EXPECT_EQ(window.statusBar()->currentMessage(), "https://www.vantor.com.br/downloads") << address;
  }

  // Back and forward walk the history; a new address drops what lay ahead.
  EXPECT_TRUE(window.backAction()->isEnabled());
  EXPECT_FALSE(window.forwardAction()->isEnabled());
  // Two steps back lead from position 2 to 0, and each step opens its address again.
  window.backAction()->trigger();
  window.backAction()->trigger();
  EXPECT_EQ(opened.last(), "https://www.vantor.com.br");
  EXPECT_FALSE(window.backAction()->isEnabled());
  EXPECT_TRUE(window.forwardAction()->isEnabled());
  window.forwardAction()->trigger();
  EXPECT_EQ(opened.last(), "https://www.vantor.com.br/suporte");
  // Typed at position 1, so "downloads" at position 2 is dropped and the new address takes its
  // place.
  typeAddress(window, QStringLiteral("https://www.vantor.com.br/contato"));
  EXPECT_EQ(window.history().items(),
            (QStringList{"https://www.vantor.com.br", "https://www.vantor.com.br/suporte",
                         "https://www.vantor.com.br/contato"}));
  EXPECT_FALSE(window.forwardAction()->isEnabled());
  // An address already visited moves the position to it.
  typeAddress(window, QStringLiteral("https://www.vantor.com.br"));
  EXPECT_EQ(window.history().position(), 0);
  EXPECT_EQ(window.history().items().size(), 3);
  EXPECT_EQ(window.addressBox()->itemText(0), "https://www.vantor.com.br");
}

TEST_F(SiteWindowTest, ALinkLabelShowsItsFocusFontAndOpensAllowedAddresses) {
  TShellLink link(QStringLiteral("suporte@vantor.com.br"));
  link.setLinkPolicy(LinkPolicy(contacts()));
  link.setLink(QStringLiteral("mailto:suporte@vantor.com.br"));
  QFont focus = link.font();
  focus.setBold(true);
  link.setFocusFont(focus);
  // Taken after setFocusFont(), which must not alter the font shown until the mouse enters.
  const QFont normal = link.font();

  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&link, &enter);
  EXPECT_TRUE(link.font().bold());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&link, &leave);
  EXPECT_EQ(link.font(), normal);

  // The label is never shown or laid out, and mouseClick() aims at the centre of the widget, so it
  // gets a size first.
  link.resize(200, 20);
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{"mailto:suporte@vantor.com.br"});

  // Neither another host nor an empty link reaches the opener; the count stays at the one mail
  // address.
  link.setLink(QStringLiteral("https://elsewhere.example/"));
  QTest::mouseClick(&link, Qt::LeftButton);
  link.setLink(QString());
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 1);

  // A link is cut to 255 characters, so 45 of these 300 are lost.
  link.setLink(QString(300, QLatin1Char('x')));
  EXPECT_EQ(link.Link().size(), 255);
}

} // namespace
} // namespace ld::fw
