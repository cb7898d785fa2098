/*
 * Pins how IniFile parses, edits and stores ini data. Text enters through fromText or load,
 * setValue, removeKey and eraseSection change it, and the lookups, toText or save show the
 * outcome. Section and key names match without regard to case, yet keep the spelling and place of
 * their first appearance. Tests that touch the disk work in a QTemporaryDir of their own, and some
 * compare or write raw bytes, so that encoding and line ends are checked apart from IniFile's own
 * reader and writer.
 */
#include "platform/IniFile.h"
#include "tests/support/QStringPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using ld::IniFile;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// with non-empty bytes, so a failed open still shows up as a mismatch. Without QIODevice::Text the
// line ends come back untranslated.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// WriteOnly truncates, so a second call replaces the earlier content. A failed ASSERT_TRUE returns
// from this helper alone: the failure is recorded, but the calling test runs on. The file closes
// when the helper returns, so the bytes are there for the load that follows.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Holds the Owner flags alone. Qt also reports User flags for whoever runs the test, so
// comparisons must mask those out first.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// One input gathers the parser's edge cases: a key before the first header is dropped, a line
// without an equals sign is skipped, and a header seen again in another case continues the earlier
// section instead of opening a new one.
TEST(IniFile, ParsesAndWritesBackInFileOrder) {
  IniFile ini;
  ini.fromText(QStringLiteral("orphan=dropped\r\n"
                              "[Davazedu]\r\n"
                              "; a comment\r\n"
                              "  ServerName = localhost \r\n"
                              "Path=C:\\Dados;x=1\r\n"
                              "no equals sign\r\n"
                              "servername=second wins nothing\r\n"
                              "Empty=\r\n"
                              "\r\n"
                              "[Alias]\r\n"
                              "B=2\r\n"
                              "A=1\r\n"
                              "[DAVAZEDU]\r\n"
                              "Late=joins the first section\r\n"));
  EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Davazedu"), QStringLiteral("Alias")}));
  EXPECT_EQ(ini.keys(QStringLiteral("davazedu")),
            (QStringList{QStringLiteral("ServerName"), QStringLiteral("Path"), QStringLiteral("Empty"),
                         QStringLiteral("Late")}));
  // The key occurs twice in the section; the first value stays and the later "second wins nothing"
  // is ignored. Blanks around the name and the value are trimmed.
  EXPECT_EQ(ini.value(QStringLiteral("DAVAZEDU"), QStringLiteral("servername")), QStringLiteral("localhost"));
  // The line splits at its first equals sign, so "x=1" stays in the value. A semicolon starts a
  // comment at the head of a line, not inside a value.
  EXPECT_EQ(ini.value(QStringLiteral("Davazedu"), QStringLiteral("Path")), QStringLiteral("C:\\Dados;x=1"));
  // A key with nothing after the equals sign still exists; hasKey tells it apart from a missing
  // one.
  EXPECT_TRUE(ini.hasKey(QStringLiteral("Davazedu"), QStringLiteral("empty")));
  EXPECT_FALSE(ini.hasKey(QStringLiteral("Davazedu"), QStringLiteral("orphan")));
  // Comments and skipped lines do not survive a rewrite. CRLF input comes out with plain LF, and
  // one blank line separates sections, with none after the last.
  EXPECT_EQ(ini.toText(), QStringLiteral("[Davazedu]\n"
                                         "ServerName=localhost\n"
                                         "Path=C:\\Dados;x=1\n"
                                         "Empty=\n"
                                         "Late=joins the first section\n"
                                         "\n"
                                         "[Alias]\n"
                                         "B=2\n"
                                         "A=1\n"));
}

// Changing a key through another spelling leaves "A" as first written and in its place. New keys
// go to the end of their section and new sections to the end of the text.
TEST(IniFile, SetValueKeepsPlaceAndSpelling) {
  IniFile ini;
  ini.fromText(QStringLiteral("[One]\nA=1\nB=2\n[Two]\nC=3\n"));
  ini.setValue(QStringLiteral("ONE"), QStringLiteral("a"), QStringLiteral("changed"));
  ini.setValue(QStringLiteral("one"), QStringLiteral("New"), QStringLiteral("x"));
  // Creates the section on demand. The value is trimmed when set, as it would be when parsed, so "
  // 4 " is written as "D=4".
  ini.setValue(QStringLiteral("Three"), QStringLiteral("D"), QStringLiteral(" 4 "));
  EXPECT_EQ(ini.toText(), QStringLiteral("[One]\nA=changed\nB=2\nNew=x\n\n[Two]\nC=3\n\n[Three]\nD=4\n"));
  EXPECT_EQ(ini.readSectionValues(QStringLiteral("one")),
            (QStringList{QStringLiteral("A=changed"), QStringLiteral("B=2"), QStringLiteral("New=x")}));
}

TEST(IniFile, LookupsWithDefaults) {
  IniFile ini;
  ini.fromText(QStringLiteral("[S]\nN=42\nNeg=-7\nText=abc\n"));
  EXPECT_EQ(ini.value(QStringLiteral("S"), QStringLiteral("missing"), QStringLiteral("def")),
            QStringLiteral("def"));
  // N exists, but in section S; a missing section yields the default just as a missing key does.
  EXPECT_EQ(ini.value(QStringLiteral("Nope"), QStringLiteral("N"), QStringLiteral("def")),
            QStringLiteral("def"));
  EXPECT_EQ(ini.intValue(QStringLiteral("s"), QStringLiteral("n"), 1), 42);
  EXPECT_EQ(ini.intValue(QStringLiteral("S"), QStringLiteral("Neg"), 1), -7);
  // The key is there but "abc" is no number, so the caller's default 5 comes back rather than 0 or
  // an exception.
  EXPECT_EQ(ini.intValue(QStringLiteral("S"), QStringLiteral("Text"), 5), 5);
  EXPECT_EQ(ini.intValue(QStringLiteral("S"), QStringLiteral("missing"), 5), 5);
  EXPECT_TRUE(ini.hasSection(QStringLiteral("s")));
  EXPECT_FALSE(ini.hasSection(QStringLiteral("T")));
  EXPECT_TRUE(ini.keys(QStringLiteral("T")).isEmpty());
}

// The return value says whether something was removed, so a repeated call, or one for an unknown
// section, gives false and changes nothing.
TEST(IniFile, RemoveKeyAndEraseSection) {
  IniFile ini;
  ini.fromText(QStringLiteral("[A]\nX=1\nY=2\n[B]\nZ=3\n"));
  EXPECT_TRUE(ini.removeKey(QStringLiteral("a"), QStringLiteral("x")));
  EXPECT_FALSE(ini.removeKey(QStringLiteral("A"), QStringLiteral("X")));
  EXPECT_FALSE(ini.removeKey(QStringLiteral("C"), QStringLiteral("X")));
  EXPECT_TRUE(ini.eraseSection(QStringLiteral("b")));
  EXPECT_FALSE(ini.eraseSection(QStringLiteral("B")));
  EXPECT_EQ(ini.toText(), QStringLiteral("[A]\nY=2\n"));
}

// Names and values must survive being written and parsed again. "K=1" would split at its own
// equals sign, "[K" would read as a header, ";K" as a comment, and a line break would cut the
// value in two.
TEST(IniFile, RefusesWhatCannotBeWrittenAsOneLine) {
  IniFile ini;
  const QString s = QStringLiteral("S");
  EXPECT_THROW(ini.setValue(s, QStringLiteral("K"), QStringLiteral("a\nb")), std::invalid_argument);
  EXPECT_THROW(ini.setValue(s, QStringLiteral("K=1"), QStringLiteral("v")), std::invalid_argument);
  EXPECT_THROW(ini.setValue(s, QStringLiteral(" "), QStringLiteral("v")), std::invalid_argument);
  EXPECT_THROW(ini.setValue(s, QStringLiteral("[K"), QStringLiteral("v")), std::invalid_argument);
  EXPECT_THROW(ini.setValue(s, QStringLiteral(";K"), QStringLiteral("v")), std::invalid_argument);
  EXPECT_THROW(ini.setValue(QStringLiteral("A]B"), QStringLiteral("K"), QStringLiteral("v")),
               std::invalid_argument);
  EXPECT_THROW(ini.setValue(QStringLiteral(""), QStringLiteral("K"), QStringLiteral("v")),
               std::invalid_argument);
  // The check comes before the change: a refused call must not leave an empty section "S" behind.
  EXPECT_TRUE(ini.sections().isEmpty());
}

TEST(IniFile, FileIsWindows1252AndRoundTrips) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Davazedu.ini"));

  IniFile ini;
  // A missing file is an ordinary case, reported by false and not by an exception; the object can
  // be filled and saved afterwards.
  EXPECT_FALSE(ini.load(path));
  ini.setValue(QStringLiteral("Davazedu"), QStringLiteral("Empresa"), QString::fromUtf8("Ação € Ltda"));
  ini.save(path);
  // In Windows-1252 ç is E7, ã is E3 and the euro sign is 80, one byte each. UTF-8 would need two
  // or three bytes for them.
  EXPECT_EQ(readBytes(path), QByteArray("[Davazedu]\nEmpresa=A\xE7\xE3o \x80 Ltda\n"));

  writeBytes(path, QByteArray("[Davazedu]\r\nEmpresa=A\xE7\xE3o\r\n"));
  IniFile again;
  // Gives the object content beforehand, to prove that load replaces what was there instead of
  // merging into it.
  again.setValue(QStringLiteral("Stale"), QStringLiteral("K"), QStringLiteral("v"));
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.sections(), QStringList{QStringLiteral("Davazedu")});
  EXPECT_EQ(again.value(QStringLiteral("davazedu"), QStringLiteral("empresa")), QString::fromUtf8("Ação"));

  // Even a load that returns false empties the object, so values from the previous file cannot be
  // mistaken for those of the missing one.
  EXPECT_FALSE(again.load(dir.filePath(QStringLiteral("missing.ini"))));
  EXPECT_TRUE(again.sections().isEmpty());
}

// The sample has characters that Windows-1252 lacks, and the emoji takes a surrogate pair in
// QString, so splitting text per code unit would damage it.
TEST(IniFile, Utf8EncodingKeepsAnyCharacter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("u.ini"));
  const QString text = QString::fromUtf8("文泉驿 ř 😀");
  IniFile ini(IniFile::Encoding::Utf8);
  ini.setValue(QStringLiteral("S"), QStringLiteral("K"), text);
  ini.save(path);
  IniFile back(IniFile::Encoding::Utf8);
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.value(QStringLiteral("S"), QStringLiteral("K")), text);
}

TEST(IniFile, SaveFailuresThrowAndKeepTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("a.ini"));
  IniFile ini;
  ini.setValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("old"));
  ini.save(path);

  // The emoji has no Windows-1252 byte. Saving must fail rather than write a substitute, and must
  // do so without having truncated the file already on disk.
  ini.setValue(QStringLiteral("S"), QStringLiteral("K"), QString::fromUtf8("new 😀"));
  EXPECT_THROW(ini.save(path), std::runtime_error);
  EXPECT_EQ(readBytes(path), QByteArray("[S]\nK=old\n"));

  const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/a.ini"));
  try {
    // Replaces the emoji first; otherwise save could fail over the encoding and the missing folder
    // would go untested.
    ini.setValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    ini.save(unwritable);
    FAIL() << "saving into a missing folder did not throw";
  } catch (const std::runtime_error& e) {
    // The message must contain the full path, so that whoever reads the error knows which file
    // could not be written.
    EXPECT_NE(std::string(e.what()).find(unwritable.toStdString()), std::string::npos) << e.what();
  }
}

// A path that exists but cannot be read as a file throws, unlike a missing one, which returns
// false. A caller can thus fall back to defaults without hiding a real read error.
TEST(IniFile, LoadOfAnUnreadablePathThrows) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  IniFile ini;
  EXPECT_THROW(ini.load(dir.path()), std::runtime_error); // a folder, not a file
}

TEST(IniFile, OwnerOnlyFilesAreNotReadableByOthers) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("secret.ini"));
  writeBytes(path, QByteArray("[Davazedu]\n"));
  // Opens the file to group and others first, so that save has to narrow the permissions and
  // cannot pass by simply carrying over the old ones.
  ASSERT_TRUE(QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));

  IniFile ini;
  ASSERT_TRUE(ini.load(path));
  ini.setOwnerOnly(true);
  ini.setValue(QStringLiteral("Davazedu"), QStringLiteral("Password"), QStringLiteral("masterkey"));
  ini.save(path);
  // Drops the User flags, which Qt adds for the current user, before comparing with the Owner
  // flags.
  EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kOwnerOnly);

  // The setting stays on the object and also covers a file that did not exist before, where there
  // are no earlier permissions to narrow.
  const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
  ini.save(fresh);
  EXPECT_EQ(QFileInfo(fresh).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kOwnerOnly);
}

TEST(IniFile, AUtf8ByteOrderMarkKeepsTheFirstSectionAndReadsAsUtf8) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Davazedu.ini"));
  // As a Windows editor saves it: the mark, then UTF-8 text.
  writeBytes(path,
             QByteArray("\xEF\xBB\xBF[Davazedu]\r\nServerName=Davazedu\r\nEmpresa=A\xC3\xA7\xC3\xA3o\r\n"));
  // The mark outranks the encoding given to the constructor: even a Windows1252 object must decode
  // C3 A7 as ç. If the mark were left in the text, the first line would not start with a bracket
  // and its section would be lost.
  for (const auto encoding : {IniFile::Encoding::Windows1252, IniFile::Encoding::Utf8}) {
    IniFile ini(encoding);
    ASSERT_TRUE(ini.load(path));
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Davazedu")});
    EXPECT_EQ(ini.value(QStringLiteral("Davazedu"), QStringLiteral("ServerName")),
              QStringLiteral("Davazedu"));
    EXPECT_EQ(ini.value(QStringLiteral("Davazedu"), QStringLiteral("Empresa")), QString::fromUtf8("Ação"));
  }
  // Without the mark a Windows-1252 file is read as before, even when its
  // first bytes look like it.
  writeBytes(path, QByteArray("\xEF\xBB[S]\n[T]\nK=\xEF\xBB\xBF\n"));
  IniFile ini;
  ASSERT_TRUE(ini.load(path));
  // EF BB alone is not the full mark, so the first line reads as "ï»[S]". That is no header, and
  // it is dropped; T becomes the first section. A full mark inside a value is ordinary text.
  EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("T")});
  EXPECT_EQ(ini.value(QStringLiteral("T"), QStringLiteral("K")), QString::fromUtf8("ï»¿"));
}

TEST(IniFile, ManySectionsAndKeysLoadAndStayConsistentUnderEdits) {
  // 100,000 sections and a section of many keys load in a moment: a
  // lookup by name must not scan the file.
  constexpr int kSections = 100000;
  constexpr int kKeys = 5000;
  QString text;
  // Only a hint to limit regrowth while appending; the text may still grow past it.
  text.reserve(kSections * 36);
  for (int i = 0; i < kSections; ++i)
    text += QStringLiteral("[Alias%1]\nSERVER NAME=/d/%1.fdb\n").arg(i);
  text += QStringLiteral("[Big]\n");
  for (int i = 0; i < kKeys; ++i)
    text += QStringLiteral("Key%1=%1\n").arg(i);
  // Reopens an early section after the whole file has gone by: "Late" is added to Alias7, while
  // the repeated server name loses to the first one.
  text += QStringLiteral("[ALIAS7]\nLate=joins\nserver name=dropped\n");

  IniFile ini;
  ini.fromText(text);
  const QStringList sections = ini.sections();
  // The extra one is Big. The repeated ALIAS7 header must not add to the count.
  ASSERT_EQ(sections.size(), kSections + 1);
  EXPECT_EQ(sections.constLast(), QStringLiteral("Big"));
  EXPECT_EQ(ini.value(QStringLiteral("alias99999"), QStringLiteral("Server Name")),
            QStringLiteral("/d/99999.fdb"));
  EXPECT_EQ(ini.keys(QStringLiteral("Alias7")),
            (QStringList{QStringLiteral("SERVER NAME"), QStringLiteral("Late")}));
  EXPECT_EQ(ini.value(QStringLiteral("Alias7"), QStringLiteral("SERVER NAME")), QStringLiteral("/d/7.fdb"));
  EXPECT_EQ(ini.keys(QStringLiteral("big")).size(), kKeys);
  EXPECT_EQ(ini.intValue(QStringLiteral("BIG"), QStringLiteral("key4321")), 4321);

  // Removing shifts what follows; every name must still find its own.
  EXPECT_TRUE(ini.eraseSection(QStringLiteral("alias0")));
  // Takes out the first key, so the 4,999 keys behind it move up by one; Key1 and Key4999 below
  // check both ends of the shifted range.
  EXPECT_TRUE(ini.removeKey(QStringLiteral("Big"), QStringLiteral("KEY0")));
  EXPECT_FALSE(ini.hasSection(QStringLiteral("Alias0")));
  EXPECT_FALSE(ini.hasKey(QStringLiteral("Big"), QStringLiteral("Key0")));
  EXPECT_EQ(ini.value(QStringLiteral("Alias1"), QStringLiteral("SERVER NAME")), QStringLiteral("/d/1.fdb"));
  EXPECT_EQ(ini.value(QStringLiteral("Alias99999"), QStringLiteral("SERVER NAME")),
            QStringLiteral("/d/99999.fdb"));
  EXPECT_EQ(ini.value(QStringLiteral("Big"), QStringLiteral("Key1")), QStringLiteral("1"));
  EXPECT_EQ(ini.value(QStringLiteral("Big"), QStringLiteral("Key4999")), QStringLiteral("4999"));
  ini.setValue(QStringLiteral("Big"), QStringLiteral("key4999"), QStringLiteral("changed"));
  // An erased section that is set again counts as new and goes to the end, not back to its former
  // first place.
  ini.setValue(QStringLiteral("Alias0"), QStringLiteral("K"), QStringLiteral("back"));
  EXPECT_EQ(ini.readSectionValues(QStringLiteral("Big")).constLast(), QStringLiteral("Key4999=changed"));
  EXPECT_EQ(ini.sections().constLast(), QStringLiteral("Alias0"));
  EXPECT_EQ(ini.value(QStringLiteral("alias0"), QStringLiteral("k")), QStringLiteral("back"));

  // A section that shrinks back to a few keys and grows again.
  for (int i = 0; i < 20; ++i)
    ini.setValue(QStringLiteral("Grow"), QStringLiteral("Key%1").arg(i), QString::number(i));
  // Removes Key0 to Key17 from the front, leaving Key18 and Key19 in their original order.
  for (int i = 0; i < 18; ++i)
    ASSERT_TRUE(ini.removeKey(QStringLiteral("grow"), QStringLiteral("KEY%1").arg(i)));
  EXPECT_EQ(ini.readSectionValues(QStringLiteral("Grow")),
            (QStringList{QStringLiteral("Key18=18"), QStringLiteral("Key19=19")}));
  for (int i = 0; i < 30; ++i)
    ini.setValue(QStringLiteral("Grow"), QStringLiteral("New%1").arg(i), QString::number(i));
  // Changes a key that outlived the shrinking. It must be found, not added again, so the count
  // stays 2 + 30 = 32.
  ini.setValue(QStringLiteral("Grow"), QStringLiteral("key18"), QStringLiteral("again"));
  EXPECT_EQ(ini.keys(QStringLiteral("Grow")).size(), 32);
  EXPECT_EQ(ini.value(QStringLiteral("Grow"), QStringLiteral("new29")), QStringLiteral("29"));
  EXPECT_EQ(ini.value(QStringLiteral("Grow"), QStringLiteral("Key18")), QStringLiteral("again"));
  EXPECT_EQ(ini.value(QStringLiteral("Grow"), QStringLiteral("Key19")), QStringLiteral("19"));
}
