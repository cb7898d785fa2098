/*
 * Carries one database value as a variant whose alternative records its type. The implicit
 * constructors pick the alternative from the argument's C++ type, widening integers to 64 bits and
 * turning invalid dates and times into NULL. The to... conversions give a plain value even for
 * NULL, while the asOptional... pair keeps NULL apart by testing isNull() first.
 */
#pragma once

#include "platform/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>
#include <variant>

namespace ld::db {

struct Null {
  bool operator==(const Null&) const = default;
};

// One value crossing the database boundary. NULL is its own alternative, so an
// empty text and a zero are never mistaken for it.
class Value {
public:
  using Variant =
      std::variant<Null, bool, std::int64_t, double, Money, QString, QDate, QTime, QDateTime, QByteArray>;

  Value() = default;
  Value(Null) {}
  Value(bool v) : m_v(v) {}
  Value(int v) : m_v(static_cast<std::int64_t>(v)) {}
  Value(long v) : m_v(static_cast<std::int64_t>(v)) {}
  Value(long long v) : m_v(static_cast<std::int64_t>(v)) {}
  Value(unsigned v) : m_v(static_cast<std::int64_t>(v)) {}
  Value(double v) : m_v(v) {}
  Value(Money v) : m_v(v) {}
  Value(const QString& v) : m_v(v) {}
  Value(const char* v) : m_v(QString::fromUtf8(v)) {}
  Value(QDate v) : m_v(v.isValid() ? Variant(v) : Variant(Null{})) {}
  Value(QTime v) : m_v(v.isValid() ? Variant(v) : Variant(Null{})) {}
  Value(const QDateTime& v) : m_v(v.isValid() ? Variant(v) : Variant(Null{})) {}
  Value(const QByteArray& v) : m_v(v) {}
  // An empty optional stays NULL. A filled one goes through the constructor for T, so an optional
  // holding an invalid QDate also ends as NULL.
  template <class T> Value(const std::optional<T>& v) : m_v(Null{}) {
    if (v) *this = Value(*v);
  }

  bool isNull() const { return std::holds_alternative<Null>(m_v); }
  const Variant& variant() const { return m_v; }

  // Conversions never throw; a value that does not convert gives the fallback.
  QString toString() const;
  std::int64_t toInt(std::int64_t fallback = 0) const;
  double toDouble() const;
  Money toMoney() const;
  bool toBool() const;
  QDate toDate() const;
  QDateTime toDateTime() const;
  QTime toTime() const;
  QByteArray toBytes() const;

  std::optional<std::int64_t> asOptionalInt() const {
    if (isNull()) return std::nullopt;
    return toInt();
  }
  std::optional<QString> asOptionalString() const {
    if (isNull()) return std::nullopt;
    return toString();
  }

  // The alternatives must match as well as the contents: Value(1) differs from Value(1.0), and two
  // NULLs are equal, unlike in SQL.
  bool operator==(const Value& other) const { return m_v == other.m_v; }

private:
  Variant m_v{Null{}};
};

} // namespace ld::db
