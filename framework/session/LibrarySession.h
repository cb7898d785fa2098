#pragma once

#include "framework/session/DadosFB.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QString>

#include <cstdint>
#include <memory>

// The database session of a library that the host loads by file name
// (Ledgerex, ofx). The library gets only the parameter record, so it opens a
// connection of its own to the host's database and builds a session and a
// data module on it for the call's company, branch and user. The password is
// taken from the host's session at the moment of connecting and is kept
// nowhere in the library.
namespace ld::fw {

enum class LibraryAccess {
  ReadOnly,  // the data module's transaction is read-only (Ledgerex)
  ReadWrite, // the library posts into the database (ofx)
};

// One call's connection, session and data module; everything is closed and
// freed with it.
class LibrarySession {
public:
  LibrarySession(std::unique_ptr<TsysControl> control, std::unique_ptr<TsysDataModules> modules);
  ~LibrarySession();
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;

  TsysControl& control() const { return *m_control; }
  TsysDataModules& modules() const { return *m_modules; }
  db::Connection& connection() const { return m_modules->VantorServer(); }

private:
  std::unique_ptr<TsysControl> m_control;
  std::unique_ptr<TsysDataModules> m_modules;
};

// The connection string of the record: its trimmed server and database path
// joined as "server:path"; a record without a server names a file that the
// embedded engine opens ("path" alone).
QString LibraryServerName(const TDadosFB& record);

// Connects to the record's database as the database administrator with the
// host session's password, and builds a session of its own (company, branch,
// user, working year and month from the record's date, server and path, the
// host's folders) with a data module whose main connection is the new one.
// Throws db::DbError when the database cannot be reached or the login is
// refused.
std::unique_ptr<LibrarySession> OpenLibrarySession(const TDadosFB& record, const TsysControl& host,
                                                   std::int32_t empresa, std::int32_t filial,
                                                   LibraryAccess access);

} // namespace ld::fw
