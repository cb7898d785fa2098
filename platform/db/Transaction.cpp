/*
 * Runs a Firebird transaction from start to commit or rollback, with m_handle as the only record
 * of whether one is active. start() encodes the options into a parameter block and obtains the
 * handle; a finished commit() or rollback() clears it, after which start() can begin another.
 * Committing or rolling back without a handle does nothing.
 */
#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/FbApi.h"

#include <ibase.h>

#include <vector>

namespace ld::db {

using namespace Firebird;

Transaction::Transaction(Connection& connection, TransactionOptions options)
    : m_connection(connection), m_options(options) {}

Transaction::~Transaction() {
  if (!m_handle) return;
  try {
    rollback();
  } catch (...) {
    // The connection may already be gone; the engine rolls back on detach.
  }
}

ITransaction* Transaction::handle() const {
  if (!m_handle) throw DbError(QStringLiteral("Transação não iniciada."), m_connection.serverName());
  return m_handle;
}

void Transaction::start() {
  // A second start() keeps the running transaction and its work.
  if (m_handle) return;
  if (!m_connection.isOpen())
    throw DbError(QStringLiteral("Conexão fechada."), m_connection.serverName(), {}, {},
                  ErrorKind::Connection);
  std::vector<unsigned char> tpb{isc_tpb_version3};
  tpb.push_back(m_options.readOnly ? isc_tpb_read : isc_tpb_write);
  if (m_options.isolation == TransactionOptions::Isolation::ReadCommitted) {
    tpb.push_back(isc_tpb_read_committed);
    tpb.push_back(isc_tpb_rec_version);
  } else {
    tpb.push_back(isc_tpb_concurrency);
  }
  tpb.push_back(m_options.wait ? isc_tpb_wait : isc_tpb_nowait);
  // A timeout goes in only when waiting with a positive limit. Its four bytes are written lowest
  // first: 300 becomes 2C 01 00 00.
  if (m_options.wait && m_options.lockTimeoutSeconds > 0) {
    tpb.push_back(isc_tpb_lock_timeout);
    tpb.push_back(4);
    const int t = m_options.lockTimeoutSeconds;
    for (int i = 0; i < 4; ++i)
      tpb.push_back(static_cast<unsigned char>((t >> (8 * i)) & 0xFF));
  }
  m_handle = fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
    return m_connection.attachment()->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
  });
}

void Transaction::commit() {
  if (!m_handle) return;
  fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) { m_handle->commit(&st); });
  // Reached only if the commit succeeded; after a failure the handle remains, so rollback() or the
  // destructor can still undo the work.
  m_handle = nullptr;
}

void Transaction::commitRetaining() {
  if (!m_handle) return;
  fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) { m_handle->commitRetaining(&st); });
}

void Transaction::rollback() {
  if (!m_handle) return;
  ITransaction* h = m_handle;
  // Cleared before the call, so the transaction counts as inactive even when the rollback throws;
  // the local copy is then released below.
  m_handle = nullptr;
  fb::call(m_connection.serverName(), [&](ThrowStatusWrapper& st) {
    try {
      h->rollback(&st);
    } catch (...) {
      h->release();
      throw;
    }
  });
}

} // namespace ld::db
