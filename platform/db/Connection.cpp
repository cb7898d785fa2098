/*
 * Opens, creates, closes and drops a database attachment and answers small catalogue questions
 * over it. Both ways in follow the same path: the options become a parameter block, the provider
 * attaches or creates, and the Connection owns the resulting pointer until close() or
 * dropDatabase() gives it up. Engine calls run inside fb::call, which turns the engine's
 * exceptions into a DbError naming the server. The catalogue queries use a short-lived Statement
 * in the caller's transaction, so they need an open attachment.
 */
#include "platform/db/Connection.h"

#include "platform/TerminationSignals.h"
#include "platform/Win1252.h"
#include "platform/db/FbApi.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <ibase.h>

namespace ld::db {

using namespace Firebird;

namespace {

QByteArray pathBytes(const QString& serverName) {
  return serverName.toLocal8Bit();
}

// An empty password or role and a time-out of zero or less are left out of the block, so the
// client's defaults apply. Dialect, page size and default character set describe a new database
// and are added only when creating.
std::vector<unsigned char> buildDpb(const ConnectOptions& o, bool creating) {
  return fb::call(o.serverName, [&](ThrowStatusWrapper& st) {
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, o.user.toUtf8().constData());
    if (!o.password.isEmpty()) dpb->insertString(&st, isc_dpb_password, o.password.toUtf8().constData());
    if (!o.role.isEmpty()) dpb->insertString(&st, isc_dpb_sql_role_name, o.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
    if (o.connectTimeoutSeconds > 0) dpb->insertInt(&st, isc_dpb_connect_timeout, o.connectTimeoutSeconds);
    if (creating) {
      dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
      dpb->insertInt(&st, isc_dpb_page_size, o.pageSize);
      dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
    }
    const unsigned char* b = dpb->getBuffer(&st);
    // The buffer belongs to the builder, so it is copied before dispose() destroys it.
    std::vector<unsigned char> out(b, b + dpb->getBufferLength(&st));
    dpb->dispose();
    return out;
  });
}

// The client library installs its own SIGINT/SIGTERM handlers on its first
// attachment (failed ones included); the program's handling, when it has
// one, is put back afterwards.
struct ReclaimTerminationSignals {
  ~ReclaimTerminationSignals() { TerminationSignals::reclaim(); }
};

} // namespace

Connection::Connection(ConnectOptions options) : m_options(std::move(options)) {}

Connection::~Connection() {
  try {
    close();
  } catch (...) {
    // A failed detach at destruction leaves nothing to recover.
  }
}

std::unique_ptr<Connection> Connection::open(const ConnectOptions& options) {
  if (options.serverName.trimmed().isEmpty())
    throw DbError(QStringLiteral("Nenhum banco de dados informado."), QString(), {}, {},
                  ErrorKind::Connection);
  // If attaching throws, this object is destroyed with a null attachment and its close() does
  // nothing.
  std::unique_ptr<Connection> c(new Connection(options));
  const auto dpb = buildDpb(options, false);
  // Declared before the attach so that its destructor runs after success and after a throw alike.
  const ReclaimTerminationSignals reclaim;
  c->m_attachment = fb::call(
      options.serverName,
      [&](ThrowStatusWrapper& st) {
        IProvider* provider = fb::master()->getDispatcher();
        // The converted path is a temporary that lives until the end of this full expression, long
        // enough for the call.
        IAttachment* a = provider->attachDatabase(&st, pathBytes(options.serverName).constData(),
                                                  static_cast<unsigned>(dpb.size()), dpb.data());
        provider->release();
        return a;
      },
      ErrorKind::Connection);
  return c;
}

// The engine's create call also attaches, so the result is ready for use without a call to open().
std::unique_ptr<Connection> Connection::create(const ConnectOptions& options) {
  std::unique_ptr<Connection> c(new Connection(options));
  const auto dpb = buildDpb(options, true);
  const ReclaimTerminationSignals reclaim;
  c->m_attachment = fb::call(
      options.serverName,
      [&](ThrowStatusWrapper& st) {
        IProvider* provider = fb::master()->getDispatcher();
        IAttachment* a = provider->createDatabase(&st, pathBytes(options.serverName).constData(),
                                                  static_cast<unsigned>(dpb.size()), dpb.data());
        provider->release();
        return a;
      },
      ErrorKind::Connection);
  return c;
}

void Connection::close() {
  if (!m_attachment) return;
  IAttachment* a = m_attachment;
  // Cleared before the engine is called, so that a failed detach leaves this object closed and the
  // destructor does not try again.
  m_attachment = nullptr;
  fb::call(m_options.serverName, [&](ThrowStatusWrapper& st) {
    try {
      // A successful detach also gives up the interface; release() is for the failed one.
      a->detach(&st);
    } catch (...) {
      a->release();
      throw;
    }
  });
}

void Connection::dropDatabase() {
  if (!m_attachment) return;
  IAttachment* a = m_attachment;
  // As in close(), the pointer is given up first: isOpen() is false afterwards even when the drop
  // fails.
  m_attachment = nullptr;
  fb::call(m_options.serverName, [&](ThrowStatusWrapper& st) {
    try {
      a->dropDatabase(&st);
    } catch (...) {
      a->release();
      throw;
    }
  });
}

void Connection::executeImmediate(Transaction& transaction, const QString& sql) {
  const QByteArray text = win1252::encode(sql);
  fb::call(m_options.serverName, [&](ThrowStatusWrapper& st) {
    // The length counts Windows-1252 bytes. 3 is the SQL dialect, and the null pointers say that
    // there are neither parameters nor output.
    m_attachment->execute(&st, transaction.handle(), static_cast<unsigned>(text.size()), text.constData(), 3,
                          nullptr, nullptr, nullptr, nullptr);
  });
}

// The SQL must contain :NAME, since setParam() throws for an unknown parameter. The name is
// trimmed and upper-cased to match upper() in the queries, so " cliente " finds CLIENTE. One fetch
// is enough for the answer.
bool Connection::exists(Transaction& transaction, const QString& sql, const QString& name) {
  Statement q(*this, transaction, sql);
  q.setParam(QStringLiteral("NAME"), name.trimmed().toUpper());
  q.open(transaction);
  return q.fetch();
}

// The catalogue keeps views and system tables in rdb$relations too, so this is also true for
// those, unlike the list from tableNames().
bool Connection::tableExists(Transaction& transaction, const QString& name) {
  return exists(transaction,
                QStringLiteral("select 1 from rdb$relations where upper(rdb$relation_name) = :NAME"), name);
}

bool Connection::procedureExists(Transaction& transaction, const QString& name) {
  return exists(transaction,
                QStringLiteral("select 1 from rdb$procedures where upper(rdb$procedure_name) = :NAME"), name);
}

bool Connection::indexExists(Transaction& transaction, const QString& name) {
  return exists(transaction, QStringLiteral("select 1 from rdb$indices where upper(rdb$index_name) = :NAME"),
                name);
}

QStringList Connection::tableNames(Transaction& transaction) {
  // A null system flag counts as a user table, a non-null view definition marks a view, and trim
  // removes the padding of the fixed-width catalogue names.
  Statement q(*this, transaction,
              QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                             "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                             "order by 1"));
  q.open(transaction);
  QStringList out;
  while (q.fetch())
    out << q.value(0).toString();
  return out;
}

// The reference points into m_procedureInputs. A later call that adds another procedure can move
// the entries, so copy the list to keep it. An unknown procedure throws before anything is cached;
// one without inputs is cached as an empty list.
const QStringList& Connection::procedureInputs(Transaction& transaction, const QString& procedure) {
  const QString key = procedure.trimmed().toUpper();
  auto it = m_procedureInputs.find(key);
  if (it != m_procedureInputs.end()) return *it;
  if (!procedureExists(transaction, key))
    throw DbError(QStringLiteral("Procedimento [%1] não encontrado.").arg(key), serverName());
  // Parameter type 0 selects the inputs; output parameters have type 1.
  Statement q(*this, transaction,
              QStringLiteral("select trim(rdb$parameter_name) from rdb$procedure_parameters "
                             "where rdb$procedure_name = :NAME and rdb$parameter_type = 0 "
                             "order by rdb$parameter_number"));
  q.setParam(QStringLiteral("NAME"), key);
  q.open(transaction);
  QStringList names;
  while (q.fetch())
    names << q.value(0).toString();
  return *m_procedureInputs.insert(key, names);
}

} // namespace ld::db
