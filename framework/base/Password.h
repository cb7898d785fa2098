#pragma once

#include <QByteArray>
#include <QString>

// User passwords are kept as a salted slow hash: PBKDF2-HMAC-SHA256 with a
// random salt of each user's own and a stated number of iterations, written
// into USUARIO.US_SENHA as
//
//     $pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
//
// so that the iteration count can be raised later without breaking the
// hashes already stored. Nothing turns a stored value back into the typed
// text. Older databases hold the password scrambled (ScrambleString); such a
// value is still recognised, so that the login can accept it once and store
// the hash in its place.
namespace ld::fw {

// Iterations of new hashes: about 0.27 s per check on the development machine
// (OpenSSL, one core). Hashes stored with an older count keep verifying, as
// the count travels in the stored value.
inline constexpr int kPasswordIterations = 500000;
inline constexpr int kPasswordSaltBytes = 16;
inline constexpr int kPasswordHashBytes = 32;

// PBKDF2 (RFC 8018) with HMAC-SHA256 as its pseudo-random function (OpenSSL).
// Throws std::invalid_argument for iterations < 1 or length < 1.
QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// Compares two byte strings in a time that depends only on their lengths.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

// A new stored form of the password, with a fresh random salt.
QString HashPassword(const QString& password, int iterations = kPasswordIterations);

// True when the stored value is a hash written by HashPassword (not a
// legacy scrambled password).
bool IsPasswordHash(const QString& stored);

enum class PasswordMatch {
  NoMatch,
  Match,       // the hash matches
  LegacyMatch, // the old scrambled form matches: store HashPassword in its place
};

// Checks a typed password against the stored value (a hash, or the old
// scrambled form; NULL or empty stands for an empty password). Comparisons
// are case-sensitive and take constant time. A value that looks like a hash
// but cannot be read never matches.
PasswordMatch VerifyPassword(const QString& typed, const QString& stored);

} // namespace ld::fw
