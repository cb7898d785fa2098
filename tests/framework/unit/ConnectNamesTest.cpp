/*
 * Checks the rules for connection names: splitting a server name into host and path, recognising a
 * leading IPv4 address, and accepting a client code before it becomes part of an alias or a folder
 * name. The splitting cases sit in a table.
 */
#include "framework/session/ConnectNames.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ld::fw;

namespace {
// The brackets keep an empty host or path visible in a failure message.
std::string show(const ServerNameParts& p) {
  return "[" + p.Host.toStdString() + "] [" + p.Path.toStdString() + "]";
}
} // namespace

TEST(SplitServerName, GivesHostAndPathForEveryForm) {
  struct Case {
    const char* serverName;
    const char* host;
    const char* path;
  };
  // A single letter before the colon is a drive, not a host: "C:\dados\cont.gdb" gets "localhost",
  // while "srv:C:\dados\cont.gdb" is split at its first colon only.
  const Case cases[] = {
      {"192.168.0.10:/dados/cont.gdb", "192.168.0.10", "/dados/cont.gdb"},
      {"C:\\dados\\cont.gdb", "localhost", "C:\\dados\\cont.gdb"},
      {"srv:C:\\dados\\cont.gdb", "srv", "C:\\dados\\cont.gdb"},
      {"srv:/dados/x.gdb", "srv", "/dados/x.gdb"},
      {"srv/3051:/dados/x.gdb", "srv/3051", "/dados/x.gdb"},
      // A plain path: no host, the embedded engine opens the file.
      {"/var/lib/ledgerdesk/DEMO.FDB", "", "/var/lib/ledgerdesk/DEMO.FDB"},
      {"DEMO.FDB", "", "DEMO.FDB"},
      // No colon, but an address in front.
      {"10.0.0.5\\dados\\x.gdb", "10.0.0.5", "\\dados\\x.gdb"},
      {"10.0.0.5\\dados\\x", "10.0.0.5", "\\dados\\x"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const ServerNameParts parts = SplitServerName(QString::fromUtf8(c.serverName));
    EXPECT_EQ(parts, (ServerNameParts{QString::fromUtf8(c.host), QString::fromUtf8(c.path)}))
        << c.serverName << " gave " << show(parts);
  }
}

TEST(ExtractHostAddress, TakesOnlyALeadingIpv4Address) {
  EXPECT_EQ(ExtractHostAddress(QStringLiteral("10.0.0.5\\dados\\x.gdb")), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(ExtractHostAddress(QStringLiteral("192.168.100.200")), QStringLiteral("192.168.100.200"));
  // Anything else gives an empty string: text before the address, a group that is not a number, or
  // one of four digits.
  EXPECT_EQ(ExtractHostAddress(QStringLiteral("/srv/a.b.c/x.fdb")), QString());
  EXPECT_EQ(ExtractHostAddress(QStringLiteral("1.2.x.4")), QString());
  EXPECT_EQ(ExtractHostAddress(QStringLiteral("1234.1.1.1")), QString());
}

TEST(ClientCode, OnlyShortCodesOfLettersAndDigitsBecomeAliasesOrFolders) {
  for (const char* good : {"7", "0042", "abcDEF1234", "Z"})
    EXPECT_TRUE(IsValidClientCode(QString::fromUtf8(good))) << good;
  // Ten characters pass above and eleven fail here. "7\n" guards against a pattern whose "$" also
  // matches before a final line break.
  for (const char* bad : {"", "../x", "..", "a/b", "a\\b", "a b", "12345678901", "ação", "7;", "7\n"})
    EXPECT_FALSE(IsValidClientCode(QString::fromUtf8(bad))) << bad;

  EXPECT_EQ(ClientAlias(QStringLiteral("7")), QStringLiteral("7Rovevozo"));
  EXPECT_EQ(ClientAlias(QStringLiteral("0042")), QStringLiteral("0042Rovevozo"));
  EXPECT_THROW(ClientAlias(QStringLiteral("../x")), std::invalid_argument);

  // The folder ends with a separator, so a file name can be appended directly.
  const QString sep = QDir::separator();
  EXPECT_EQ(ClientReportsFolder(QStringLiteral("/inst/bin"), QStringLiteral("7")),
            QStringLiteral("/inst/bin") + sep + QStringLiteral("7Reports") + sep);
  EXPECT_THROW(ClientReportsFolder(QStringLiteral("/inst/bin"), QStringLiteral("../x")),
               std::invalid_argument);
}
