#pragma once

#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTable.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>

// The checks of a validating table (TSysTable::ValidateRecord,
// ValidateDelete, TValidCommand::GenerateCode live in RecordValidation.cpp),
// the emptiness test they rely on, the trigger switches for bulk work, and
// the link between the duplicate rules and the unique constraints that back
// them in the database.
namespace ld::fw {

// Whether a field counts as not filled in: NULL, blank text, or a zero
// number, time or date (a Boolean False is empty too).
bool IsFieldEmpty(const TField& field);

// The texts of a rule's messages.
QString DuplicateMessage(const TValidCommand& rule);

// --- Trigger switches ---------------------------------------------------------------
//
// A trigger that bulk operations may switch off tests, at its start, the
// transaction's context variable named by TriggerSwitchVariable:
//
//   IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TRIGGER_OFF_TD_LANCAMENTO') IS NOT NULL) THEN EXIT;
//
// The switch holds only for the transaction that set it (no other
// workstation is affected, and a rollback or commit ends it), so it must be
// set through a query that runs in an open transaction.
QString TriggerSwitchVariable(const QString& triggerName);
void DisableDeleteTrigger(SqlQuery& query, const QString& triggerName);
void EnableDeleteTrigger(SqlQuery& query, const QString& triggerName);
void DisableUpdateTrigger(SqlQuery& query, const QString& triggerName);
void EnableUpdateTrigger(SqlQuery& query, const QString& triggerName);

// --- Unique constraints behind the duplicate rules -------------------------------
//
// A duplicate rule is checked by a search before the write, and the table's
// unique constraint (or unique index) over the same columns guarantees it
// when two workstations save at once. A table only has to declare the
// constraint: when a write fails on it, ReportUniqueViolation turns the
// engine's error into the rule's own duplicate message.

// A primary key, unique constraint or unique index: its names (constraint
// and index) and its columns in order (upper case).
struct UniqueKey {
  QStringList names;
  QStringList columns;
};
QList<UniqueKey> UniqueKeysOf(SqlQuery& query, const QString& tableName);

// When the error is a unique violation on a constraint of the table that
// backs one of its duplicate rules, adds that rule's duplicate message as a
// blocking error and returns true.
bool ReportUniqueViolation(TSysTable& table, const db::DbError& error);

// Duplicate rules (ignorable ones apart) that no unique constraint of their
// table backs, by field name: a schema check for the screens' tests.
QStringList UnbackedDuplicateRules(TSysTable& table);

} // namespace ld::fw
