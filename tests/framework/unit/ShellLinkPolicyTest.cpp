/*
 * Checks which links may be opened and how help requests turn into pages. A LinkPolicy is built
 * from the maker's contacts, which readMakerContacts takes from the configuration, and
 * OpenAllowedLink asks it before passing an address to the installed opener. ScopedUrlOpener
 * replaces that opener during a test, so addresses land in a list, not in a browser. THtmlHelp
 * objects register themselves while they live and the static ApplicationHelp turns to the newest,
 * so it matters which ones exist at each call.
 */
#include "framework/services/ShellLinkPolicy.h"
#include "framework/services/HtmlHelp.h"
#include "framework/session/SysControl.h"
#include "platform/Win1252.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ld::fw {
namespace {

TEST(ShellLinkPolicy, OnlyHttpsOnTheMakersHostAndMailToSupport) {
  MakerContacts contacts;
  // Mixed case on purpose: host names are compared without regard to case.
  contacts.site = QStringLiteral("https://www.Vantor.com.br");
  contacts.email = QStringLiteral("suporte@vantor.com.br");
  const LinkPolicy policy(contacts);
  struct Case {
    const char* address;
    bool allowed;
  };
  // Scheme and exact host decide; port, path and a mail subject are free. In the address with
  // "@evil.example" the known name is only the user part and the real host comes after the "@". A
  // user part is refused even before the right host, and an address without a scheme is refused
  // too.
  const Case cases[] = {
      {"https://www.vantor.com.br/update/Rovevozo.exe", true},
      {"HTTPS://WWW.VANTOR.COM.BR/suporte", true},
      {"https://www.vantor.com.br:8443/x", true},
      {"mailto:suporte@vantor.com.br", true},
      {"mailto:Suporte@Vantor.com.br?subject=Backup", true},
      {"http://www.vantor.com.br/", false},
      {"https://vantor.com.br.evil.example/", false},
      {"https://www.vantor.com.br@evil.example/", false},
      {"https://user@www.vantor.com.br/", false},
      {"https://evil.example/vantor", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@else.example", false},
      {"www.vantor.com.br", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(policy.allows(QString::fromLatin1(c.address)), c.allowed) << c.address;
  // A policy without contacts allows nothing, not even the usual site.
  EXPECT_FALSE(LinkPolicy().allows(QStringLiteral("https://www.vantor.com.br/")));
}

TEST(ShellLinkPolicy, OpensThroughTheInstalledOpenerOnlyWhatIsAllowed) {
  // Declared before the opener, whose lambda refers to it, so it outlives the opener.
  QStringList opened;
  ScopedUrlOpener opener([&](const QUrl& url) {
    opened << url.toString();
    return true;
  });
  LinkPolicy policy;
  policy.allowHttpsHost(QStringLiteral("www.vantor.com.br"));
  // Blanks around the address are removed before the check, and the opener receives the trimmed
  // form.
  EXPECT_TRUE(OpenAllowedLink(QStringLiteral(" https://www.vantor.com.br/a "), policy));
  EXPECT_FALSE(OpenAllowedLink(QStringLiteral("https://evil.example/a"), policy));
  EXPECT_EQ(opened, QStringList{"https://www.vantor.com.br/a"});
}

TEST(ShellLinkPolicy, TheMakersContactsComeFromTheConfigurationFile) {
  QTemporaryDir tmp;
  const QString root = tmp.path() + QStringLiteral("/root/");
  QDir().mkpath(root + QStringLiteral("bin"));
  QDir().mkpath(root + QStringLiteral("KeldaRovevozo"));
  TsysControl control;
  // Keeps the control from writing its configuration back when it is destroyed.
  control.setWriteBackOnDestroy(false);
  control.setInstallRoot(root);
  control.setExecutableDir(root + QStringLiteral("bin"));

  // No file: the defaults.
  EXPECT_EQ(readMakerContacts(control).site, "https://www.vantor.com.br");
  EXPECT_EQ(readMakerContacts(control).siteHost(), "www.vantor.com.br");

  win1252::writeFile(root + QStringLiteral("KeldaRovevozo/Davazedu.ini"),
                     QStringLiteral("[Davazedu]\nSiteVantor=https://site.example\n"
                                    "EmailSuporte=ajuda@site.example\nTelefoneSuporte=(11) 5555-0000\n"));
  // The file is read at this call, so it has to be written first; the contacts asked for above
  // still came from the defaults.
  control.LoadConfig();
  const MakerContacts contacts = readMakerContacts(control);
  EXPECT_EQ(contacts.site, "https://site.example");
  EXPECT_EQ(contacts.email, "ajuda@site.example");
  EXPECT_EQ(contacts.telephone, "(11) 5555-0000");
}

// A help folder beside the help file: index.html and the page of context 9999.
class HtmlHelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    QDir().mkpath(tmp.filePath(QStringLiteral("LedgerdeskHelp")));
    for (const char* page : {"LedgerdeskHelp/index.html", "LedgerdeskHelp/9999.html"}) {
      QFile file(tmp.filePath(QString::fromLatin1(page)));
      // A failed ASSERT in SetUp keeps the test body from running without its pages.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("<html></html>");
    }
  }

  QTemporaryDir tmp;
  QStringList opened;
  // Kept after the list it fills: members are destroyed in reverse order, so the opener is gone
  // before the list is.
  ScopedUrlOpener opener{[this](const QUrl& url) {
    opened << url.toLocalFile();
    return true;
  }};
};

TEST_F(HtmlHelpTest, TheHelpString) {
  THtmlHelp help;
  help.setDefaultFile(false);
  help.setChmFile(QStringLiteral("LedgerdeskHelp.chm"));
  EXPECT_EQ(help.HelpString(), "LedgerdeskHelp.chm");
  EXPECT_EQ(help.HelpString(QStringLiteral("cadastro.htm")), "LedgerdeskHelp.chm::cadastro.htm");
  help.setWinDef(QStringLiteral("main"));
  EXPECT_EQ(help.HelpString(), "LedgerdeskHelp.chm>main");
  // The order is fixed: file, then "::" and the page, then ">" and the window.
  EXPECT_EQ(help.HelpString(QStringLiteral("cadastro.htm")), "LedgerdeskHelp.chm::cadastro.htm>main");

  // The default file takes the program's help file, in the executable's folder.
  help.setExecutableDir(QStringLiteral("/opt/ledgerdesk/bin"));
  help.setDefaultFile(true);
  // Switching the default on clears the file set by hand; the new path is not filled in until
  // Loaded runs, which needs the executable's folder by then.
  EXPECT_TRUE(help.ChmFile().isEmpty());
  help.Loaded();
  EXPECT_EQ(help.ChmFile(), "/opt/ledgerdesk/bin/LedgerdeskHelp.chm");
}

TEST_F(HtmlHelpTest, RequestsOpenThePagesOfTheMostRecentComponent) {
  // With no help component alive the request is reported as not handled.
  EXPECT_FALSE(THtmlHelp::ApplicationHelp(HelpCommand::Context, 9999));

  THtmlHelp main;
  main.setExecutableDir(tmp.path());
  // A bare name is looked up in the executable's folder, and the pages in a folder named like the
  // file without its extension.
  main.setChmFile(QStringLiteral("LedgerdeskHelp.chm"));
  EXPECT_TRUE(THtmlHelp::ApplicationHelp(HelpCommand::Context, 9999));
  EXPECT_TRUE(THtmlHelp::ApplicationHelp(HelpCommand::ContextPopup, 1234)); // no page: the contents
  EXPECT_TRUE(THtmlHelp::ApplicationHelp(HelpCommand::Contents));
  EXPECT_TRUE(THtmlHelp::ApplicationHelp(HelpCommand::Other, 9999)); // handled, nothing opened
  EXPECT_EQ(opened,
            (QStringList{tmp.filePath("LedgerdeskHelp/9999.html"), tmp.filePath("LedgerdeskHelp/index.html"),
                         tmp.filePath("LedgerdeskHelp/index.html")}));
  EXPECT_EQ(main.lastHelpString(), "LedgerdeskHelp.chm");

  opened.clear();
  {
    // Held by pointers so that the two can be freed in a chosen order, which plain locals would
    // not allow.
    auto dialog = std::make_unique<THtmlHelp>();
    dialog->setChmFile(tmp.filePath(QStringLiteral("Other.chm"))); // no pages
    auto later = std::make_unique<THtmlHelp>();
    later->setChmFile(tmp.filePath(QStringLiteral("LedgerdeskHelp.chm")));
    EXPECT_EQ(THtmlHelp::current(), later.get());
    // Freed out of order: help goes to the most recent one still alive.
    later.reset();
    EXPECT_EQ(THtmlHelp::current(), dialog.get());
    EXPECT_TRUE(THtmlHelp::ApplicationHelp(HelpCommand::Context, 9999));
    // The request counts as handled although the dialog's file has no pages; it does not fall back
    // to the pages of "main".
    EXPECT_TRUE(opened.isEmpty());
  }
  EXPECT_EQ(THtmlHelp::current(), &main);
}

} // namespace
} // namespace ld::fw
