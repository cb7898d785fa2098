/*
 * Turns a password into the text that is stored and checks a typed one against it. HashPassword
 * draws a salt, derives the hash and joins prefix, count, salt and hash; VerifyPassword takes that
 * text apart through parseHash and derives again with the stored salt and count, so that the two
 * hashes can be compared. A stored value without the prefix takes the other path, through
 * ScrambleString, and gives LegacyMatch so that the caller can tell the two forms apart.
 */
#include "framework/base/Password.h"

#include "framework/base/Scramble.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace ld::fw {

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kMaxIterations = 10'000'000; // a stored count above this is not ours

// Without the "=" padding, 16 salt bytes take 22 characters and 32 hash bytes take 43.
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
  // The prefix ends in "$" itself, so exactly count, salt and hash must be left.
  if (parts.size() != 3) return false;
  bool ok = false;
  out.iterations = parts[0].toInt(&ok);
  // A count below 1 would make pbkdf2HmacSha256 throw; here it only makes the value unreadable,
  // which VerifyPassword reports as NoMatch.
  if (!ok || out.iterations < 1 || out.iterations > kMaxIterations) return false;
  const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
                                                   base64Options() | QByteArray::AbortOnBase64DecodingErrors);
  const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                   base64Options() | QByteArray::AbortOnBase64DecodingErrors);
  // The size of the decoded hash later becomes the length to derive, and a length of 0 would
  // throw.
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.isEmpty()) return false;
  out.salt = salt.decoded;
  out.hash = hash.decoded;
  return true;
}

} // namespace

QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
  if (iterations < 1 || length < 1)
    throw std::invalid_argument("pbkdf2HmacSha256: iterations and length must be positive");
  QByteArray out(length, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), length,
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("pbkdf2HmacSha256: the hash could not be computed");
  return out;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  return a.isEmpty() || CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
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
    // The stored hash sets the length to derive, so hashes written with another kPasswordHashBytes
    // keep verifying.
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
