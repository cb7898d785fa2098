/*
 * Finds the four-part version of a file and hands it out as numbers or dotted text. The running
 * executable gets the version built in through LD_VERSION, while another file is scanned for its
 * version block. A missing version travels as an empty optional until the public functions turn it
 * into an exception or zeros.
 */
#include "framework/base/FileVersion.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <stdexcept>

#ifndef LD_VERSION
#error "LD_VERSION must name the program's version (set by the build)"
#endif

namespace ld {

namespace {

std::optional<FileVersionNumbers> parseVersion(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) return std::nullopt;
  int numbers[4] = {};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = parts[i].toInt(&ok);
    if (!ok || numbers[i] < 0 || numbers[i] > 0xFFFF) return std::nullopt;
  }
  return FileVersionNumbers{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// Parsed once, on the first call; an LD_VERSION that does not parse gives 0.0.0.0.
FileVersionNumbers compiledVersion() {
  static const FileVersionNumbers version = [] {
    const auto parsed = parseVersion(QString::fromLatin1(LD_VERSION));
    return parsed ? *parsed : FileVersionNumbers{};
  }();
  return version;
}

QString runningExecutable() {
#ifdef Q_OS_LINUX
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#else
  return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()
                                      : QString();
#endif
}

// Joining single bytes works for any host byte order and any alignment of p.
quint32 readLe32(const uchar* p) {
  return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

std::optional<FileVersionNumbers> readVersionBlock(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() < 16) return std::nullopt;
  // The mapping lasts only while file is open, so the numbers are copied out before returning.
  const uchar* data = file.map(0, file.size());
  QByteArray buffer;
  if (!data) {
    buffer = file.readAll();
    data = reinterpret_cast<const uchar*>(buffer.constData());
  }
  const qsizetype size = buffer.isEmpty() ? file.size() : buffer.size();
  // Signature 0xFEEF04BD followed by structure version 0x00010000.
  static const char signature[] = "\xBD\x04\xEF\xFE\x00\x00\x01\x00";
  const QByteArrayView haystack(data, size);
  // The length is explicit because the pattern holds zero bytes, where a C string would end.
  const qsizetype at = haystack.indexOf(QByteArrayView(signature, 8));
  if (at < 0 || at + 16 > size) return std::nullopt;
  const quint32 high = readLe32(data + at + 8);
  const quint32 low = readLe32(data + at + 12);
  // A high word of 0x00020001 and a low word of 0x00030004 give 2.1.3.4.
  return FileVersionNumbers{int(high >> 16), int(high & 0xFFFF), int(low >> 16), int(low & 0xFFFF)};
}

std::optional<FileVersionNumbers> versionOf(const QString& fileName) {
  const QString canonical = QFileInfo(fileName).canonicalFilePath();
  // Both paths can be empty when they do not resolve, and two empty paths must not count as a
  // match.
  if (!canonical.isEmpty() && canonical == runningExecutable()) return compiledVersion();
  return readVersionBlock(fileName);
}

} // namespace

FileVersionNumbers GetFileVersionNumbers(const QString& fileName) {
  if (const auto version = versionOf(fileName)) return *version;
  throw std::runtime_error(
      (QStringLiteral("Can't get file version information for ") + fileName).toStdString());
}

FileVersionNumbers GetFileVersionNumbersIfExists(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) return {};
  return versionOf(fileName).value_or(FileVersionNumbers{});
}

QString GetFileVersionStr(const QString& fileName) {
  const FileVersionNumbers v = GetFileVersionNumbers(fileName);
  return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

} // namespace ld
