/*
 * Prepares one SQL statement and moves values between Value objects and the raw message buffers
 * whose layout the engine dictates. setParam() merely stores values; open() and execute() encode
 * them all into m_inBuffer. A fetch overwrites m_outBuffer, and value() or row() decodes from it
 * on demand, so a row must be read before the next fetch, close or execution. BLOB columns are the
 * exception: the buffer holds just their id, and their content is read through the transaction
 * remembered in m_rowTransaction, which must still be active.
 */
#include "platform/db/Statement.h"

#include "platform/Win1252.h"
#include "platform/db/Connection.h"
#include "platform/db/FbApi.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"

#include <ibase.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ld::db {

using namespace Firebird;

namespace {
// Character set number of OCTETS, Firebird's binary strings: their bytes are neither converted nor
// trimmed.
constexpr unsigned kCharsetOctets = 1;
// The engine's type for a parameter used as "? IS NULL", which carries a null flag and no data.
constexpr unsigned kSqlNull = 32766;

// Exact integer powers for scaling. The result fits 64 bits up to n = 18; zero or less gives 1.
std::int64_t pow10(int n) {
  std::int64_t r = 1;
  for (int i = 0; i < n; ++i)
    r *= 10;
  return r;
}

// Days since the engine's origin: 1970-01-01 is Julian day 2440588 and becomes 40587.
ISC_DATE encodeDate(const QDate& d) {
  return static_cast<ISC_DATE>(d.toJulianDay() - fb::kDateOffset);
}
QDate decodeDate(ISC_DATE d) {
  return QDate::fromJulianDay(static_cast<qint64>(d) + fb::kDateOffset);
}
// The engine counts ten-thousandths of a second: 00:00:01.500 is 1500 ms and becomes 15000.
// Decoding drops what is finer than a millisecond.
ISC_TIME encodeTime(const QTime& t) {
  return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}
QTime decodeTime(ISC_TIME t) {
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

} // namespace

// The connection is kept by reference and must outlive the statement. Names are replaced by "?"
// before encoding, because the engine knows positional parameters only.
Statement::Statement(Connection& connection, Transaction& prepareIn, const QString& sql)
    : m_connection(connection), m_sql(sql) {
  const sqltext::Positional positional = sqltext::toPositional(sql);
  const QByteArray text = win1252::encode(positional.sql);
  const QString& db = m_connection.serverName();
  fb::call(db, [&](ThrowStatusWrapper& st) {
    // Asking for the metadata together with the prepare lets the getters below work without
    // further requests to the server.
    m_statement =
        m_connection.attachment()->prepare(&st, prepareIn.handle(), static_cast<unsigned>(text.size()),
                                           text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    m_type = m_statement->getType(&st);
    m_inMeta = m_statement->getInputMetadata(&st);
    m_outMeta = m_statement->getOutputMetadata(&st);

    const unsigned inCount = m_inMeta->getCount(&st);
    // One buffer holds the whole parameter message; offset and nullOffset of each parameter are
    // byte positions in it.
    m_inBuffer.assign(m_inMeta->getMessageLength(&st), 0);
    m_params.resize(inCount);
    // Parameters start out empty, and one that is never set is sent as NULL.
    m_values.assign(inCount, Value());
    for (unsigned i = 0; i < inCount; ++i) {
      Param& p = m_params[i];
      // PSQL texts come back from toPositional() without names, so there can be fewer names than
      // parameters.
      p.name = i < static_cast<unsigned>(positional.names.size()) ? positional.names[static_cast<int>(i)]
                                                                  : QString();
      // The lowest bit of the type says whether nulls are allowed. It is cleared so that the
      // switches below match: 497 becomes 496, SQL_LONG.
      p.type = m_inMeta->getType(&st, i) & ~1u;
      p.subType = m_inMeta->getSubType(&st, i);
      p.length = m_inMeta->getLength(&st, i);
      p.scale = m_inMeta->getScale(&st, i);
      p.charset = m_inMeta->getCharSet(&st, i);
      p.offset = m_inMeta->getOffset(&st, i);
      p.nullOffset = m_inMeta->getNullOffset(&st, i);
      // One name can stand at several positions: using :A twice gives the entry A the list 0, 1.
      if (!p.name.isEmpty()) m_paramIndex[p.name].append(static_cast<int>(i));
    }

    const unsigned outCount = m_outMeta->getCount(&st);
    m_outBuffer.assign(m_outMeta->getMessageLength(&st), 0);
    m_columns.resize(outCount);
    m_columnNames = std::make_shared<QStringList>();
    for (unsigned i = 0; i < outCount; ++i) {
      Column& c = m_columns[i];
      const char* alias = m_outMeta->getAlias(&st, i);
      c.name = QString::fromLatin1(alias && *alias ? alias : m_outMeta->getField(&st, i)).trimmed();
      c.type = m_outMeta->getType(&st, i) & ~1u;
      c.subType = m_outMeta->getSubType(&st, i);
      c.length = m_outMeta->getLength(&st, i);
      c.scale = m_outMeta->getScale(&st, i);
      c.charset = m_outMeta->getCharSet(&st, i);
      c.offset = m_outMeta->getOffset(&st, i);
      c.nullOffset = m_outMeta->getNullOffset(&st, i);
      *m_columnNames << c.name;
    }
  });
}

// The cursor goes first, while the statement it belongs to still exists. Errors are swallowed
// because a destructor must not throw.
Statement::~Statement() {
  try {
    close();
  } catch (...) {
  }
  if (m_inMeta) m_inMeta->release();
  if (m_outMeta) m_outMeta->release();
  if (m_statement) {
    ThrowStatusWrapper st(fb::master()->getStatus());
    try {
      // A successful free() also gives up the interface, so release() is called only after a
      // failed one.
      m_statement->free(&st);
    } catch (...) {
      m_statement->release();
    }
    st.dispose();
  }
}

void Statement::fail(const QString& text) const {
  throw DbError(text, m_connection.serverName());
}

// Sets each position where the name occurs. Nothing reaches the engine until the next open() or
// execute(), and values stay set from one execution to the next.
void Statement::setParam(const QString& name, const Value& value) {
  // Names are kept in upper case; most callers already write them so.
  auto it = m_paramIndex.constFind(name);
  if (it == m_paramIndex.cend()) it = m_paramIndex.constFind(name.toUpper());
  if (it == m_paramIndex.cend()) fail(QStringLiteral("Parâmetro [%1] não existe na instrução.").arg(name));
  for (int i : *it)
    m_values[static_cast<size_t>(i)] = value;
}

// The index starts at 0 and counts named and plain "?" parameters together: in "a = :ID or b = ?"
// the second one is 1.
void Statement::setParam(int index, const Value& value) {
  if (index < 0 || index >= paramCount()) fail(QStringLiteral("Parâmetro %1 inexistente.").arg(index));
  m_values[static_cast<size_t>(index)] = value;
}

void Statement::clearParams() {
  for (auto& v : m_values)
    v = Value();
}

bool Statement::hasParam(const QString& name) const {
  return m_paramIndex.contains(name.toUpper());
}

// Order of first appearance, each name once; plain "?" parameters are left out.
QStringList Statement::paramNames() const {
  QStringList out;
  for (const auto& p : m_params)
    if (!p.name.isEmpty() && !out.contains(p.name)) out << p.name;
  return out;
}

void Statement::encodeParams(Transaction& transaction) {
  for (size_t i = 0; i < m_params.size(); ++i)
    encodeParam(transaction, m_params[i], m_values[i]);
}

void Statement::encodeParam(Transaction& transaction, const Param& p, const Value& v) {
  unsigned char* base = m_inBuffer.data();
  auto* nullFlag = reinterpret_cast<short*>(base + p.nullOffset);
  // Nulls are settled before any conversion, so they suit each parameter type. The data bytes keep
  // their old content, which the flag tells the engine to ignore.
  if (v.isNull()) {
    *nullFlag = -1;
    return;
  }
  *nullFlag = 0;
  unsigned char* data = base + p.offset;
  // An unnamed parameter is reported by its position counted from 1. The pointer subtraction
  // requires p to be an element of m_params.
  const QString label = p.name.isEmpty() ? QString::number(&p - m_params.data() + 1) : p.name;

  // Gives the integer the engine stores for an exact numeric. Its scale is the negated number of
  // decimals: with scale -2, the integer 5 becomes 500 and the text "12.34" becomes 1234. Texts
  // are read with a point as decimal separator.
  auto scaledInt = [&]() -> std::int64_t {
    const int decimals = -p.scale;
    const auto& var = v.variant();
    if (auto m = std::get_if<Money>(&var)) return m->toScaled(decimals, Rounding::HalfAwayFromZero);
    if (auto i = std::get_if<std::int64_t>(&var)) {
      // Multiplication is checked, since 10^18 with two decimals would no longer fit 64 bits.
      std::int64_t r;
      if (__builtin_mul_overflow(*i, pow10(decimals), &r))
        fail(QStringLiteral("Valor fora da faixa no parâmetro [%1].").arg(label));
      return r;
    }
    // llround rounds halves away from zero, like the Money branches: 0.125 with two decimals
    // becomes 13.
    if (auto d = std::get_if<double>(&var)) return std::llround(*d * static_cast<double>(pow10(decimals)));
    if (auto b = std::get_if<bool>(&var)) return (*b ? 1 : 0) * pow10(decimals);
    if (auto s = std::get_if<QString>(&var)) {
      auto m = Money::parse(*s, QLatin1Char('.'));
      if (!m) fail(QStringLiteral("Valor [%1] inválido para o parâmetro numérico [%2].").arg(*s, label));
      return m->toScaled(decimals, Rounding::HalfAwayFromZero);
    }
    fail(QStringLiteral("Tipo de valor inválido para o parâmetro numérico [%1].").arg(label));
  };

  // Byte arrays pass through unconverted. Dates and date-times are written in year-month-day
  // order, which does not depend on the locale.
  auto textBytes = [&]() -> QByteArray {
    const auto& var = v.variant();
    if (auto b = std::get_if<QByteArray>(&var)) return *b;
    if (auto s = std::get_if<QString>(&var)) return win1252::encode(*s);
    if (std::holds_alternative<Money>(var)) return v.toString().toLatin1();
    if (auto d = std::get_if<QDate>(&var)) return d->toString(Qt::ISODate).toLatin1();
    if (auto dt = std::get_if<QDateTime>(&var))
      return dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    return win1252::encode(v.toString());
  };

  switch (p.type) {
  case SQL_SHORT: {
    const std::int64_t n = scaledInt();
    // The limit applies after scaling: with two decimals a SMALLINT takes at most 327.67, stored
    // as 32767.
    if (n < std::numeric_limits<short>::min() || n > std::numeric_limits<short>::max())
      fail(QStringLiteral("Valor fora da faixa no parâmetro [%1].").arg(label));
    const short s = static_cast<short>(n);
    std::memcpy(data, &s, sizeof s);
    break;
  }
  case SQL_LONG: {
    const std::int64_t n = scaledInt();
    if (n < std::numeric_limits<ISC_LONG>::min() || n > std::numeric_limits<ISC_LONG>::max())
      fail(QStringLiteral("Valor fora da faixa no parâmetro [%1].").arg(label));
    const ISC_LONG l = static_cast<ISC_LONG>(n);
    std::memcpy(data, &l, sizeof l);
    break;
  }
  case SQL_INT64: {
    const ISC_INT64 n = scaledInt();
    std::memcpy(data, &n, sizeof n);
    break;
  }
  case SQL_FLOAT: {
    const float f = static_cast<float>(v.toDouble());
    std::memcpy(data, &f, sizeof f);
    break;
  }
  case SQL_DOUBLE:
  case SQL_D_FLOAT: {
    const double d = v.toDouble();
    std::memcpy(data, &d, sizeof d);
    break;
  }
  case SQL_TEXT: {
    const QByteArray bytes = textBytes();
    // Both sizes are in bytes, which for Windows-1252 text equals characters. Text that is too
    // long is refused, not cut.
    if (static_cast<unsigned>(bytes.size()) > p.length)
      fail(QStringLiteral("Texto maior que o permitido no parâmetro [%1] (%2 de %3 caracteres).")
               .arg(label)
               .arg(bytes.size())
               .arg(p.length));
    // The field is filled to its full width, which also wipes what an earlier execution left
    // there: zeros for binary data, blanks for text.
    std::memset(data, p.charset == kCharsetOctets ? 0 : ' ', p.length);
    std::memcpy(data, bytes.constData(), static_cast<size_t>(bytes.size()));
    break;
  }
  case SQL_VARYING: {
    const QByteArray bytes = textBytes();
    if (static_cast<unsigned>(bytes.size()) > p.length)
      fail(QStringLiteral("Texto maior que o permitido no parâmetro [%1] (%2 de %3 caracteres).")
               .arg(label)
               .arg(bytes.size())
               .arg(p.length));
    // A varying text is a two-byte length followed by the bytes; the length check above keeps it
    // within the declared size.
    const unsigned short len = static_cast<unsigned short>(bytes.size());
    std::memcpy(data, &len, sizeof len);
    std::memcpy(data + sizeof len, bytes.constData(), len);
    break;
  }
  case SQL_TYPE_DATE: {
    const QDate d = v.toDate();
    if (!d.isValid()) fail(QStringLiteral("Data inválida no parâmetro [%1].").arg(label));
    const ISC_DATE n = encodeDate(d);
    std::memcpy(data, &n, sizeof n);
    break;
  }
  case SQL_TYPE_TIME: {
    const QTime t = v.toTime();
    if (!t.isValid()) fail(QStringLiteral("Hora inválida no parâmetro [%1].").arg(label));
    const ISC_TIME n = encodeTime(t);
    std::memcpy(data, &n, sizeof n);
    break;
  }
  case SQL_TIMESTAMP: {
    const QDateTime dt = v.toDateTime();
    if (!dt.isValid()) fail(QStringLiteral("Data/hora inválida no parâmetro [%1].").arg(label));
    ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
    std::memcpy(data, &ts, sizeof ts);
    break;
  }
  case SQL_BOOLEAN: {
    const FB_BOOLEAN b = v.toBool() ? FB_TRUE : FB_FALSE;
    std::memcpy(data, &b, sizeof b);
    break;
  }
  case SQL_BLOB: {
    const QByteArray bytes = textBytes();
    ISC_QUAD id{};
    // The content goes into a new BLOB, and the message carries only its id. The BLOB is created
    // in the transaction that then runs the statement. 70000 bytes are written as 32768, 32768 and
    // 4464; an empty value gives an empty BLOB, not NULL.
    fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
      IBlob* blob = m_connection.attachment()->createBlob(&st, transaction.handle(), &id, 0, nullptr);
      for (qsizetype pos = 0; pos < bytes.size(); pos += 32768) {
        const auto chunk = static_cast<unsigned>(std::min<qsizetype>(32768, bytes.size() - pos));
        blob->putSegment(&st, chunk, bytes.constData() + pos);
      }
      blob->close(&st);
    });
    std::memcpy(data, &id, sizeof id);
    break;
  }
  case kSqlNull:
    break; // "? IS NULL": only the flag matters
  default:
    fail(QStringLiteral("Tipo de parâmetro %1 não suportado [%2].").arg(p.type).arg(label));
  }
}

void Statement::execute(Transaction& transaction) {
  close();
  // A SELECT is run for its first row alone: open, fetch once, close the cursor.
  if (m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd) {
    open(transaction);
    const bool got = fetch();
    // Keep the row after closing the cursor: it is a copy in our buffer.
    if (m_cursor) {
      // Closed by hand because close() would also clear m_hasRow. Afterwards value() still works,
      // but fetch() finds no cursor, returns false and discards the row.
      IResultSet* c = m_cursor;
      m_cursor = nullptr;
      fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) { c->close(&st); });
    }
    m_hasRow = got;
    return;
  }
  // Done before fb::call, because a BLOB parameter makes an fb::call of its own and both would
  // share the thread's single status object.
  encodeParams(transaction);
  fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
    // Statements that return values without a cursor, such as INSERT with RETURNING, have their
    // row written straight into m_outBuffer.
    m_statement->execute(&st, transaction.handle(), m_inMeta, m_inBuffer.data(),
                         m_columns.empty() ? nullptr : m_outMeta,
                         m_columns.empty() ? nullptr : m_outBuffer.data());
  });
  // Not owned: the transaction object must live as long as BLOB columns of this row may be read.
  m_rowTransaction = &transaction;
  m_hasRow = !m_columns.empty();
}

void Statement::open(Transaction& transaction) {
  close();
  // The values are fixed at this point; setParam() on an open cursor takes effect at the next
  // open.
  encodeParams(transaction);
  m_cursor = fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
    return m_statement->openCursor(&st, transaction.handle(), m_inMeta, m_inBuffer.data(), m_outMeta, 0);
  });
  m_rowTransaction = &transaction;
}

bool Statement::fetch() {
  if (!m_cursor) {
    m_hasRow = false;
    return false;
  }
  // Writes over the previous row. At the end of the data the result is false, and the cursor stays
  // open until close().
  const int r = fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
    return m_cursor->fetchNext(&st, m_outBuffer.data());
  });
  m_hasRow = r == IStatus::RESULT_OK;
  return m_hasRow;
}

void Statement::close() {
  m_hasRow = false;
  if (!m_cursor) return;
  IResultSet* c = m_cursor;
  // Forgotten before the engine is called, so that after a failure a second close(), such as the
  // destructor's, does nothing.
  m_cursor = nullptr;
  fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
    try {
      c->close(&st);
    } catch (...) {
      c->release();
      throw;
    }
  });
}

bool Statement::isOpen() const {
  return m_cursor != nullptr;
}

quint64 Statement::affectedRows() const {
  return fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
    return static_cast<quint64>(m_statement->getAffectedRecords(&st));
  });
}

QString Statement::columnName(int index) const {
  return m_columns.at(static_cast<size_t>(index)).name;
}

// When two columns share a name the first one is found; the other can be read by index.
int Statement::columnIndex(const QString& name) const {
  for (size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

Value Statement::value(const QString& name) const {
  const int i = columnIndex(name);
  if (i < 0) fail(QStringLiteral("Campo [%1] não encontrado.").arg(name));
  return value(i);
}

// Decodes one column of the current row. Without a row it throws DbError; an index outside the
// columns makes at() throw std::out_of_range.
Value Statement::value(int index) const {
  if (!m_hasRow) fail(QStringLiteral("Nenhuma linha disponível."));
  const Column& c = m_columns.at(static_cast<size_t>(index));
  const unsigned char* base = m_outBuffer.data();
  if (*reinterpret_cast<const short*>(base + c.nullOffset) != 0) return Value();
  const unsigned char* data = base + c.offset;

  auto scaled = [&](std::int64_t raw) -> Value {
    // Whole numbers stay integers; with decimals the value becomes Money, so raw 1234 with scale
    // -2 is 12.34.
    if (c.scale == 0) return Value(static_cast<long long>(raw));
    return Value(Money::fromScaled(raw, -c.scale, Rounding::HalfAwayFromZero));
  };

  switch (c.type) {
  case SQL_SHORT: {
    short s;
    std::memcpy(&s, data, sizeof s);
    return scaled(s);
  }
  case SQL_LONG: {
    ISC_LONG l;
    std::memcpy(&l, data, sizeof l);
    return scaled(l);
  }
  case SQL_INT64: {
    ISC_INT64 n;
    std::memcpy(&n, data, sizeof n);
    return scaled(n);
  }
  case SQL_FLOAT: {
    float f;
    std::memcpy(&f, data, sizeof f);
    return Value(static_cast<double>(f));
  }
  case SQL_DOUBLE:
  case SQL_D_FLOAT: {
    double d;
    std::memcpy(&d, data, sizeof d);
    return Value(d);
  }
  case SQL_TEXT: {
    // Binary fields keep their full declared length, including padding zeros.
    if (c.charset == kCharsetOctets)
      return Value(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(c.length)));
    // A CHAR(5) holding "AB" and three blanks gives length 2. A field of blanks alone becomes
    // empty text, not null.
    qsizetype len = c.length;
    while (len > 0 && data[len - 1] == ' ')
      --len; // fixed-width texts come back trimmed
    return Value(win1252::decode(QByteArrayView(data, len)));
  }
  case SQL_VARYING: {
    unsigned short len;
    std::memcpy(&len, data, sizeof len);
    if (c.charset == kCharsetOctets)
      return Value(QByteArray(reinterpret_cast<const char*>(data + sizeof len), len));
    return Value(win1252::decode(QByteArrayView(data + sizeof len, len)));
  }
  case SQL_TYPE_DATE: {
    ISC_DATE d;
    std::memcpy(&d, data, sizeof d);
    return Value(decodeDate(d));
  }
  case SQL_TYPE_TIME: {
    ISC_TIME t;
    std::memcpy(&t, data, sizeof t);
    return Value(decodeTime(t));
  }
  case SQL_TIMESTAMP: {
    ISC_TIMESTAMP ts;
    std::memcpy(&ts, data, sizeof ts);
    return Value(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
  }
  case SQL_BOOLEAN:
    return Value(*data != 0);
  case SQL_BLOB: {
    ISC_QUAD id;
    std::memcpy(&id, data, sizeof id);
    // The BLOB id can be resolved only while the transaction that produced the row is active. The
    // content is not kept, so each call reads it again.
    if (!m_rowTransaction || !m_rowTransaction->isActive())
      fail(QStringLiteral("Transação encerrada antes da leitura do campo [%1].").arg(c.name));
    QByteArray bytes;
    fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
      IBlob* blob = m_connection.attachment()->openBlob(&st, m_rowTransaction->handle(), &id, 0, nullptr);
      char buffer[32768];
      for (;;) {
        unsigned got = 0;
        // A segment longer than the buffer arrives in several pieces; each is appended, and the
        // loop ends only when no data is left.
        const int r = blob->getSegment(&st, sizeof buffer, buffer, &got);
        if (r == IStatus::RESULT_NO_DATA) break;
        bytes.append(buffer, got);
      }
      blob->close(&st);
    });
    // Sub-type 1 is text and is decoded; other BLOBs are returned as raw bytes.
    if (c.subType == 1) return Value(win1252::decode(bytes));
    return Value(bytes);
  }
  case kSqlNull:
    return Value();
  default:
    fail(QStringLiteral("Tipo de campo %1 não suportado [%2].").arg(c.type).arg(c.name));
  }
}

// The result owns its values and shares the column names, so it outlives later fetches and the
// statement itself. BLOB columns are read here too and need the transaction active.
Row Statement::row() const {
  std::vector<Value> values;
  values.reserve(m_columns.size());
  for (int i = 0; i < columnCount(); ++i)
    values.push_back(value(i));
  return Row(m_columnNames, std::move(values));
}

// Collects from the current position: rows fetched earlier are not included, and without an open
// cursor the result is empty.
std::vector<Row> Statement::fetchAll() {
  std::vector<Row> rows;
  while (fetch())
    rows.push_back(row());
  return rows;
}

} // namespace ld::db
