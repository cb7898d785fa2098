/*
 * Takes "SERVER NAME" values apart and builds the names that depend on a client code.
 * SplitServerName decides by the number of colons and turns to ExtractHostAddress when there is
 * none. ClientAlias and ClientReportsFolder check the code first and throw on an invalid one. The
 * functions keep no state.
 */
#include "framework/session/ConnectNames.h"

#include "framework/session/SysControl.h"

#include <QDir>

#include <stdexcept>

namespace ld::fw {

namespace {

// Compares ranges because QChar::isDigit also accepts digits of other scripts.
bool isAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

void requireValidCode(const QString& code) {
  if (!IsValidClientCode(code)) throw std::invalid_argument("invalid client code");
}

} // namespace

QString ExtractHostAddress(const QString& text) {
  qsizetype pos = 0;
  for (int group = 0; group < 3; ++group) {
    const qsizetype start = pos;
    while (pos < text.size() && pos - start < 3 && isAsciiDigit(text[pos]))
      ++pos;
    // A group needs a digit and then a dot: "1000.0.0.1" stops after "100", finds "0" instead of
    // the dot and gives empty.
    if (pos == start || pos >= text.size() || text[pos] != QLatin1Char('.')) return QString();
    ++pos; // the group's dot
  }
  // The last group of the address: its digits, at most three. (Taking them
  // whatever follows keeps "10.0.0.5\dados\x" from giving the host
  // "10.0.0." and a path that begins with "5".)
  const qsizetype start = pos;
  while (pos < text.size() && pos - start < 3 && isAsciiDigit(text[pos]))
    ++pos;
  return text.left(pos);
}

ServerNameParts SplitServerName(const QString& serverName) {
  const qsizetype colons = serverName.count(QLatin1Char(':'));
  const qsizetype first = serverName.indexOf(QLatin1Char(':'));
  if (colons >= 2) return {serverName.left(first), serverName.mid(first + 1)};
  if (colons == 1) {
    // A colon at index 1 follows a drive letter, so a host name of one character needs a second
    // colon to be recognised.
    if (first == 1) return {QStringLiteral("localhost"), serverName};
    return {serverName.left(first), serverName.mid(first + 1)};
  }
  const QString host = ExtractHostAddress(serverName);
  // An empty host removes nothing, so a plain path stays whole.
  return {host, serverName.mid(host.size())};
}

bool IsValidClientCode(const QString& code) {
  if (code.isEmpty() || code.size() > kClientCodeMaxLength) return false;
  for (QChar c : code)
    if (!isAsciiDigit(c) && !isAsciiLetter(c)) return false;
  return true;
}

QString ClientAlias(const QString& code) {
  requireValidCode(code);
  return code + kModuleName;
}

QString ClientReportsFolder(const QString& currentDir, const QString& code) {
  requireValidCode(code);
  QString dir = QDir::toNativeSeparators(currentDir);
  // A root such as "C:\" already ends in a separator and must not get a second one.
  if (!dir.endsWith(QDir::separator())) dir += QDir::separator();
  return dir + code + QStringLiteral("Reports") + QDir::separator();
}

} // namespace ld::fw
