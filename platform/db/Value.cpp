/*
 * Converts whatever type a Value holds into the type the caller asks for. toString() and toInt()
 * visit the variant with one handler per alternative, while the other conversions test the types
 * they support in turn and end in a default result. Some build on others: toBool() falls back on
 * toInt(), toBytes() on toString(), and toDateTime() on toDate() for text holding just a date.
 */
#include "platform/db/Value.h"

#include <cmath>

namespace ld::db {

namespace {
// Merges several lambdas into one callable, so std::visit picks the handler by the type held. The
// using declaration brings all their call operators into one overload set.
template <class... Fs> struct Overload : Fs... { using Fs::operator()...; };
template <class... Fs> Overload(Fs...) -> Overload<Fs...>;
} // namespace

QString Value::toString() const {
  return std::visit(Overload{
                        [](const Null&) { return QString(); },
                        [](bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); },
                        [](std::int64_t v) { return QString::number(v); },
                        [](double v) { return QString::number(v, 'g', 15); },
                        [](const Money& v) {
                          // Plain machine form: as many decimals as the value needs, at least two.
                          QString s = v.toString(4, QLatin1Char('.'), QChar());
                          // Drops trailing zeros while more than two decimals remain: "12.5000"
                          // becomes "12.50", and "12.3450" becomes "12.345".
                          while (s.endsWith(QLatin1Char('0')) && s.indexOf(QLatin1Char('.')) < s.size() - 3)
                            s.chop(1);
                          return s;
                        },
                        [](const QString& v) { return v; },
                        [](const QDate& v) { return v.toString(QStringLiteral("dd/MM/yyyy")); },
                        [](const QTime& v) { return v.toString(QStringLiteral("HH:mm:ss")); },
                        [](const QDateTime& v) { return v.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); },
                        [](const QByteArray& v) { return QString::fromLatin1(v); },
                    },
                    m_v);
}

// Doubles and Money round halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Text and bytes
// must be a whole number once trimmed: " 42 " gives 42, but "12.5" gives the fallback, as do NULL,
// dates and times.
std::int64_t Value::toInt(std::int64_t fallback) const {
  return std::visit(Overload{
                        [&](const Null&) { return fallback; },
                        [](bool v) { return std::int64_t(v ? 1 : 0); },
                        [](std::int64_t v) { return v; },
                        [](double v) { return static_cast<std::int64_t>(std::llround(v)); },
                        [](const Money& v) { return v.toScaled(0, Rounding::HalfAwayFromZero); },
                        [&](const QString& v) {
                          bool ok = false;
                          const qlonglong n = v.trimmed().toLongLong(&ok);
                          return ok ? std::int64_t(n) : fallback;
                        },
                        [&](const QDate&) { return fallback; },
                        [&](const QTime&) { return fallback; },
                        [&](const QDateTime&) { return fallback; },
                        [&](const QByteArray& v) {
                          bool ok = false;
                          const qlonglong n = v.trimmed().toLongLong(&ok);
                          return ok ? std::int64_t(n) : fallback;
                        },
                    },
                    m_v);
}

// Text is read with a decimal point whatever the user's locale, so "1.5" gives 1.5 while "1,5"
// does not parse and gives 0.
double Value::toDouble() const {
  if (auto d = std::get_if<double>(&m_v)) return *d;
  if (auto m = std::get_if<Money>(&m_v)) return m->toDouble();
  if (auto i = std::get_if<std::int64_t>(&m_v)) return static_cast<double>(*i);
  if (auto s = std::get_if<QString>(&m_v)) return s->trimmed().toDouble();
  return 0.0;
}

Money Value::toMoney() const {
  if (auto m = std::get_if<Money>(&m_v)) return *m;
  if (auto i = std::get_if<std::int64_t>(&m_v)) return Money::fromInt(*i);
  // Rounded to the nearest unit, because the product can fall just below a whole number and a
  // plain cast would then lose one unit.
  if (auto d = std::get_if<double>(&m_v))
    return Money::fromUnits(static_cast<std::int64_t>(std::llround(*d * Money::Scale)));
  if (auto s = std::get_if<QString>(&m_v)) return Money::parse(*s, QLatin1Char('.')).value_or(Money());
  return Money();
}

// Text is true only as "S" or "s", matching what toString() writes for true. A double is rounded
// by toInt() first, so 0.4 counts as false.
bool Value::toBool() const {
  if (auto b = std::get_if<bool>(&m_v)) return *b;
  if (auto s = std::get_if<QString>(&m_v)) return s->compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
  return toInt() != 0;
}

// Text is tried day first, then as ISO: "05/03/2024" and "2024-03-05" both mean 5 March. If
// neither fits, the result is an invalid QDate, which callers can test with isValid().
QDate Value::toDate() const {
  if (auto d = std::get_if<QDate>(&m_v)) return *d;
  if (auto dt = std::get_if<QDateTime>(&m_v)) return dt->date();
  if (auto s = std::get_if<QString>(&m_v)) {
    QDate d = QDate::fromString(s->trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(s->trimmed(), Qt::ISODate);
    return d;
  }
  return {};
}

QDateTime Value::toDateTime() const {
  if (auto dt = std::get_if<QDateTime>(&m_v)) return *dt;
  if (auto d = std::get_if<QDate>(&m_v)) return QDateTime(*d, QTime(0, 0));
  if (auto s = std::get_if<QString>(&m_v)) {
    QDateTime dt = QDateTime::fromString(s->trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s->trimmed(), Qt::ISODate);
    // Text such as "05/03/2024" fails both formats above for want of a time, so it is read as a
    // date and placed at midnight.
    if (!dt.isValid()) {
      const QDate d = toDate();
      if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
  }
  return {};
}

// Text is read as an ISO time, so "14:30" works without seconds. A plain date has no time to offer
// and gives an invalid QTime.
QTime Value::toTime() const {
  if (auto t = std::get_if<QTime>(&m_v)) return *t;
  if (auto dt = std::get_if<QDateTime>(&m_v)) return dt->time();
  if (auto s = std::get_if<QString>(&m_v)) return QTime::fromString(s->trimmed(), Qt::ISODate);
  return {};
}

// Stored bytes come back unchanged; other types give the UTF-8 form of their toString() text, so
// NULL gives an empty array.
QByteArray Value::toBytes() const {
  if (auto b = std::get_if<QByteArray>(&m_v)) return *b;
  return toString().toUtf8();
}

} // namespace ld::db
