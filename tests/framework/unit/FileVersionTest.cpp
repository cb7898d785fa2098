/*
 * Checks reading a program file's four-part version, as numbers and as text. The running test
 * program supplies one case; the others are small files made in a temporary folder, with a version
 * block built byte by byte or with none. The strict readers raise when no version is found, while
 * the lenient one gives zeros for a file without version and for a missing file alike.
 */
#include "framework/base/FileVersion.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ld {
namespace {

// A fixed file-version block as a version resource holds it, inside other
// bytes.
QByteArray withVersionBlock(quint16 major, quint16 minor, quint16 release, quint16 build) {
  auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  // The stray BD 04 EF is followed by a zero, not FE, so a search must go on past it to the full
  // signature.
  QByteArray data("MZ some header bytes\xBD\x04\xEF", 23); // a lone partial signature first
  data += QByteArray(13, '\0');
  // Two numbers share each 32-bit word, the first in the high half: 3 and 12 make 0x0003000C.
  data += le32(0xFEEF04BD) + le32(0x00010000) + le32((quint32(major) << 16) | minor) +
          le32((quint32(release) << 16) | build) + QByteArray(32, '\x7F');
  return data;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
  return path;
}

TEST(FileVersionTest, TheRunningProgramHasTheCompiledVersion) {
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  EXPECT_EQ(GetFileVersionStr(self), "2.0.4.4");
  EXPECT_EQ(GetFileVersionNumbers(self), (FileVersionNumbers{2, 0, 4, 4}));
}

TEST(FileVersionTest, ReadsTheFixedVersionBlockOfAnotherFile) {
  QTemporaryDir dir;
  // 65535 fills all sixteen bits of the build number and would come back negative if read as
  // signed.
  const QString path = writeFile(dir, "vnFiscal.exe", withVersionBlock(3, 12, 0, 65535));
  EXPECT_EQ(GetFileVersionNumbers(path), (FileVersionNumbers{3, 12, 0, 65535}));
  EXPECT_EQ(GetFileVersionStr(path), "3.12.0.65535");
  EXPECT_EQ(GetFileVersionNumbersIfExists(path), (FileVersionNumbers{3, 12, 0, 65535}));
}

TEST(FileVersionTest, AFileWithoutVersionRaisesButCountsAsZeroWhenOptional) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, "vnZodad.exe", QByteArray("no version here"));
  try {
    GetFileVersionStr(path);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "Can't get file version information for " + path);
  }
  EXPECT_EQ(GetFileVersionNumbersIfExists(path), FileVersionNumbers{});

  const QString missing = dir.filePath("vnSteward.exe");
  EXPECT_EQ(GetFileVersionNumbersIfExists(missing), FileVersionNumbers{});
  EXPECT_THROW(GetFileVersionNumbers(missing), std::runtime_error);
}

} // namespace
} // namespace ld
