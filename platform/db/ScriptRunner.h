#pragma once

#include <QString>

#include <vector>

namespace ld::db {

class Connection;

struct ScriptStatement {
  QString text;
  int line = 1; // line of the script where the statement starts
};

// Splits a script into statements on its terminator (";" at first). A
// "SET TERM <x>" statement declares a new terminator, as isql reads it.
// Terminators inside strings, quoted names and comments do not count.
// Text after the last terminator that is not blank or comment is an error.
std::vector<ScriptStatement> splitScript(const QString& script, const QString& sourceName = {});

// Runs the project's SQL files on an open connection, no isql needed.
// DDL is committed statement by statement (the next one may use what it
// made); data statements run in one transaction committed at the next DDL,
// at a COMMIT statement, or at the end. SET SQL DIALECT and SET NAMES are
// accepted and ignored (the connection is dialect 3, WIN1252).
class ScriptRunner {
public:
  explicit ScriptRunner(Connection& connection) : m_connection(connection) {}
  // Throws DbError naming the source and the statement's line on failure;
  // the failing statement's uncommitted data work is rolled back.
  void run(const QString& script, const QString& sourceName = {});
  void runFile(const QString& path);

private:
  Connection& m_connection;
};

} // namespace ld::db
