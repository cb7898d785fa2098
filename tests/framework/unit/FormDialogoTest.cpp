// Multi-client file names of the parameter dialogs stay in the client's
// folder.

#include "framework/record/MultiClientFiles.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ld;
using namespace ld::fw;

namespace {

TEST(FormDialogo, ClientFolderOnlyInMultiClientMode) {
  TsysControl s;
  s.setWriteBackOnDestroy(false);
  s.DiretorioMagneticos = QStringLiteral("/srv/mag/");
  s.ClientCode = QStringLiteral("0042");
  // Outside multi-client mode there is no folder, even with path and code set.
  EXPECT_EQ(MultiClientFileFolder(s), QString());
  s.MultiAliasWeb = true;
  EXPECT_EQ(MultiClientFileFolder(s), QDir::toNativeSeparators(QStringLiteral("/srv/mag/0042/")));
  // The folder comes out the same whether or not the configured path ends in a slash.
  s.DiretorioMagneticos = QStringLiteral("/srv/mag");
  EXPECT_EQ(MultiClientFileFolder(s), QDir::toNativeSeparators(QStringLiteral("/srv/mag/0042/")));
  // The code becomes a folder name, so an empty one, a path, one with a space and one of eleven
  // characters are all refused.
  for (const char* bad : {"", "../x", "00 42", "12345678901"}) {
    s.ClientCode = QString::fromUtf8(bad);
    EXPECT_THROW(MultiClientFileFolder(s), std::invalid_argument) << bad;
  }
}

TEST(FormDialogo, TypedNamesCannotLeaveTheFolder) {
  const QString folder = QDir::toNativeSeparators(QStringLiteral("/srv/mag/0042/"));
  const QString inside = QDir::toNativeSeparators(QStringLiteral("/srv/mag/0042/MANAD.txt"));
  EXPECT_EQ(ConfinedFileName(folder, QStringLiteral("MANAD.txt")), inside);
  EXPECT_EQ(ConfinedFileName(folder, folder + QStringLiteral("MANAD.txt")), inside);
  for (const char* bad :
       {"../../x", "..", ".", "", "   ", "sub/x.txt", "..\\..\\x", "C:x.txt", "/etc/passwd"}) {
    EXPECT_EQ(ConfinedFileName(folder, QString::fromUtf8(bad)), std::nullopt) << bad;
    // Putting the right folder in front does not help: what follows it must itself be a plain file
    // name, so folder plus ../../x is refused as well.
    EXPECT_EQ(ConfinedFileName(folder, folder + QString::fromUtf8(bad)), std::nullopt) << bad;
  }
}

} // namespace
