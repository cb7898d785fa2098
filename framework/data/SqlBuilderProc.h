#pragma once

#include "framework/data/SysTableDataSet.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Value.h"

#include <QString>

// Stored procedures filled from a dataset and read back by name: an input
// "P" + name takes the dataset's field of that name, an output "R" + name
// gives back the value of that field. A field's NULL travels as NULL and a
// zero as zero.
namespace ld::fw {

class TsysDataModules;

// Fills every input parameter whose name without its first character names
// a field of the dataset with that field's value (the value in the edit
// buffer: with useNewValues the row's new values, which in this dataset are
// the current ones). Inputs without a field keep what they had (NULL when
// never set).
void SetStoredProcParams(db::StoredProc& proc, const TDataSet& dataSet, bool useNewValues,
                         db::Transaction& transaction);
// Executes the procedure (not a selectable one).
void ExecStoredProc(db::StoredProc& proc, db::Transaction& transaction);
void ExecStoredProcFrom(db::StoredProc& proc, const TDataSet& dataSet, bool useNewValues,
                        db::Transaction& transaction);

// The same on a data module's main connection: in its transaction when one
// is open, else in a short one of their own.
void SetStoredProcParams(TsysDataModules& modules, db::StoredProc& proc, const TDataSet& dataSet,
                         bool useNewValues);
void ExecStoredProc(TsysDataModules& modules, db::StoredProc& proc);
void ExecStoredProcFrom(TsysDataModules& modules, db::StoredProc& proc, const TDataSet& dataSet,
                        bool useNewValues);

// The output "R" + name of the last execution, or the default when the
// procedure has no such output, was not executed or returned NULL.
db::Value GetStoredProcResult(db::StoredProc& proc, const QString& name, const db::Value& defaultValue);

// The name of a database kind (the session's SGDB setting).
QString GetSGDBName(int sgdb);

} // namespace ld::fw
