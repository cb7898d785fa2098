#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace ld::updater {

// The version of the schema this program builds and expects.
QString programVersion();

// One SQL file of a subsystem's sql/ folder, as compiled into the program.
struct SchemaFile {
  QString folder; // e.g. "01_framework"
  QString name;   // e.g. "001_LOG_RECORD.sql"
  QString text;
};

// Every subsystem's SQL files, in subsystem order and by name within each.
std::vector<SchemaFile> schemaFiles();

// The *.sql files of one folder on disk, by name (folder = the folder's own
// name). Throws DbError when the folder holds none.
std::vector<SchemaFile> schemaFilesIn(const QString& path);

// Runs SQL files in the three phases described below (no version row).
void runSchemaFiles(db::Connection& connection, const std::vector<SchemaFile>& files);

// Builds a new client database from the subsystems' SQL files.
//
// Files run in three phases so that objects of a later subsystem can be
// used by procedures of an earlier one:
//  1. numbered files below 500 ("001_TABLES.sql"): tables, generators,
//     indexes, in subsystem order and by name;
//  2. files without a number ("SP_INSERT_ITEM.sql"): procedures, triggers,
//     views; one that refers to an object not made yet is retried after
//     the others;
//  3. numbered files from 500 on ("900_UF.sql"): reference data.
// Finally VTNVersionDB receives its one row: the program's version, today.
class DatabaseCreator {
public:
  // Creates the database file (or server database) and builds it.
  static std::unique_ptr<db::Connection> create(const db::ConnectOptions& options,
                                                QDate today = QDate::currentDate());
  // Builds the schema into an open, empty database.
  static void build(db::Connection& connection, QDate today = QDate::currentDate());
};

} // namespace ld::updater
