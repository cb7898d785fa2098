#include "framework/base/Password.h"

#include "framework/base/Scramble.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <stdexcept>

namespace ld::fw {

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kMaxIterations = 10'000'000; // a stored count above this is not ours

QByteArray::Base64Options base64Options() {
  return QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;
}

struct ParsedHash {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

bool parseHash(const QString& stored, ParsedHash& out) {
  if (!stored.startsWith(kPrefix)) return false;
  const QStringList parts = stored.mid(kPrefix.size()).split(QLatin1Char('$'));
  if (parts.size() != 3) return false;
  bool ok = false;
  out.iterations = parts[0].toInt(&ok);
  if (!ok || out.iterations < 1 || out.iterations > kMaxIterations) return false;
  const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
                                                   base64Options() | QByteArray::AbortOnBase64DecodingErrors);
  const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                   base64Options() | QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.isEmpty()) return false;
  out.salt = salt.decoded;
  out.hash = hash.decoded;
  return true;
}

} // namespace

QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
  if (iterations < 1 || length < 1)
    throw std::invalid_argument("pbkdf2HmacSha256: iterations and length must be positive");
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
  QByteArray out;
  out.reserve(length);
  for (quint32 block = 1; out.size() < length; ++block) {
    const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
    mac.reset();
    mac.addData(salt);
    mac.addData(index, 4);
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i) {
      mac.reset();
      mac.addData(u);
      u = mac.result();
      for (qsizetype k = 0; k < t.size(); ++k)
        t[k] = char(t[k] ^ u[k]);
    }
    out.append(t);
  }
  out.truncate(length);
  return out;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

QString HashPassword(const QString& password, int iterations) {
  QByteArray salt(kPasswordSaltBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  const QByteArray hash = pbkdf2HmacSha256(password.toUtf8(), salt, iterations, kPasswordHashBytes);
  return kPrefix + QString::number(iterations) + QLatin1Char('$') +
         QString::fromLatin1(salt.toBase64(base64Options())) + QLatin1Char('$') +
         QString::fromLatin1(hash.toBase64(base64Options()));
}

bool IsPasswordHash(const QString& stored) {
  return stored.startsWith(kPrefix);
}

PasswordMatch VerifyPassword(const QString& typed, const QString& stored) {
  if (IsPasswordHash(stored)) {
    ParsedHash parsed;
    if (!parseHash(stored, parsed)) return PasswordMatch::NoMatch;
    const QByteArray computed = pbkdf2HmacSha256(typed.toUtf8(), parsed.salt, parsed.iterations,
                                                 static_cast<int>(parsed.hash.size()));
    return constantTimeEquals(computed, parsed.hash) ? PasswordMatch::Match : PasswordMatch::NoMatch;
  }
  // The old scrambled form: unscramble and compare.
  const QString unscrambled = ScrambleString(stored);
  return constantTimeEquals(unscrambled.toUtf8(), typed.toUtf8()) ? PasswordMatch::LegacyMatch
                                                                  : PasswordMatch::NoMatch;
}

} // namespace ld::fw
