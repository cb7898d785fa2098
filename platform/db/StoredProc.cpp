/*
 * Turns a procedure name and its named inputs into SQL, runs it through a Statement and leaves the
 * results to be read from that Statement. execute() and open() both go through prepare(), which
 * keeps one Statement per call form and points m_last at the one it returns. The fetching, closing
 * and reading methods work on m_last, so the latest execute() or open() decides what they see.
 */
#include "platform/db/StoredProc.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace ld::db {

namespace {
// Letters are judged by Unicode class, not just A to Z. The first character must be a letter, so
// "A_1$" passes while "_A", "1A" and "A B" fail.
bool isPlainIdentifier(const QString& s) {
  if (s.isEmpty() || s.size() > 63) return false;
  for (QChar c : s)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'))) return false;
  return s[0].isLetter();
}
} // namespace

StoredProc::StoredProc(Connection& connection, const QString& name)
    : m_connection(connection), m_name(name.trimmed().toUpper()) {
  // The name is spliced into the SQL text, so it must be a plain identifier.
  if (!isPlainIdentifier(m_name))
    throw DbError(QStringLiteral("Nome de procedimento inválido [%1].").arg(m_name), connection.serverName());
}

void StoredProc::setParam(const QString& name, const Value& value) {
  m_inputs.insert(name.trimmed().toUpper(), value);
}

bool StoredProc::hasParam(Transaction& transaction, const QString& name) {
  return m_connection.procedureInputs(transaction, m_name).contains(name.trimmed().toUpper());
}

QStringList StoredProc::paramNames(Transaction& transaction) {
  return m_connection.procedureInputs(transaction, m_name);
}

// The returned Statement stays owned by this object and is reused by later calls of the same form.
Statement& StoredProc::prepare(Transaction& transaction, bool selectable) {
  std::unique_ptr<Statement>& slot = selectable ? m_select : m_execute;
  const QStringList& inputs = m_connection.procedureInputs(transaction, m_name);
  // Checked on every call, because inputs may have been set since the Statement was prepared; an
  // unknown name throws instead of being silently ignored.
  for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
    if (!inputs.contains(it.key()))
      throw DbError(QStringLiteral("Parâmetro [%1] não existe no procedimento [%2].").arg(it.key(), m_name),
                    m_connection.serverName());
  if (!slot) {
    QStringList markers;
    for (const QString& n : inputs)
      markers << QLatin1Char(':') + n;
    // Inputs A and B give "(:A, :B)"; a procedure without inputs gets no parentheses at all.
    const QString args = markers.isEmpty()
                             ? QString()
                             : QLatin1Char('(') + markers.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString sql = selectable ? QStringLiteral("SELECT * FROM %1%2").arg(m_name, args)
                                   : QStringLiteral("EXECUTE PROCEDURE %1%2").arg(m_name, args);
    slot = std::make_unique<Statement>(m_connection, transaction, sql);
  }
  // Every input is written, even an unset one: the Statement keeps values between runs, so a
  // skipped input would reuse its value from the previous call.
  for (const QString& n : inputs)
    slot->setParam(n, m_inputs.value(n));
  m_last = slot.get();
  return *slot;
}

void StoredProc::execute(Transaction& transaction) {
  prepare(transaction, false).execute(transaction);
}

void StoredProc::open(Transaction& transaction) {
  prepare(transaction, true).open(transaction);
}

bool StoredProc::fetch() {
  return m_last ? m_last->fetch() : false;
}

void StoredProc::close() {
  if (m_last) m_last->close();
}

Statement& StoredProc::statement() {
  if (!m_last)
    throw DbError(QStringLiteral("Procedimento [%1] não executado.").arg(m_name), m_connection.serverName());
  return *m_last;
}

Value StoredProc::value(const QString& name) const {
  if (!m_last)
    throw DbError(QStringLiteral("Procedimento [%1] não executado.").arg(m_name), m_connection.serverName());
  return m_last->value(name);
}

Value StoredProc::value(int index) const {
  if (!m_last)
    throw DbError(QStringLiteral("Procedimento [%1] não executado.").arg(m_name), m_connection.serverName());
  return m_last->value(index);
}

// Before the first call this gives an empty Row, whereas value() and statement() throw.
Row StoredProc::row() const {
  return m_last ? m_last->row() : Row();
}

std::vector<Row> StoredProc::fetchAll() {
  return m_last ? m_last->fetchAll() : std::vector<Row>{};
}

int StoredProc::columnCount() const {
  return m_last ? m_last->columnCount() : 0;
}

} // namespace ld::db
