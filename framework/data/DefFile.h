#pragma once

#include "framework/data/SysTable.h"

#include <QList>
#include <QString>

#include <functional>

// The settings file of a record-maintenance screen's table: "<table>.def"
// in the executable's folder, an INI text (Windows-1252) with three sections:
//
//   [Display]     lower-case field name = 1   columns of the search view
//   [OrderBy]     lower-case field name = 1   fields that order the search
//   [Duplicates]  <dataset>_<field>_Default, <dataset>_<field>_Checked and
//                 <dataset>_<field> (the fixed default, written by the
//                 field's type): the carry-over of a field into the next
//                 new record
//
// Booleans are written as 1 or 0 and read as true for any other integer
// than 0; decimals with the system's decimal separator, dates as
// dd/mm/yyyy, times as hh:mm:ss.
namespace ld::fw {

// "<executable folder>/<TableName>.def".
QString DefFileName(const TSysTable& table);

// Reads the search-view columns and order of the table (Displays and
// OrderBy). A file without a "Display" section shows every visible data
// field; an order entry for a field not shown is ignored. Raises
// EsysDatabaseError "LoadDisplays: base de dados deve estar aberta !" when
// the table is not open.
void LoadDisplays(TSysTable& table);
// Rewrites the "Display" and "OrderBy" sections from Displays and OrderBy,
// keeping the rest of the file. Throws std::runtime_error when the file
// cannot be written.
void SaveDisplays(const TSysTable& table);

// Reads the carry-over rules (only when the table's LoadFromFile is on).
// An entry names its dataset: the table itself when the names match,
// otherwise a dataset of that object name among the table's owner's direct
// children; entries of datasets or fields that no longer exist are skipped.
void LoadDuplicates(TSysTable& table);
// Writes the carry-over rules anew (only when LoadFromFile is on and the
// rules changed since they were read), keeping the search view's sections.
// The file is replaced through a temporary file in its folder, so it is
// never left missing or half-written. Returns false when the file cannot be
// written (the previous one stays as it was); the caller shows
// SaveDuplicatesFailedText then.
bool SaveDuplicates(TSysTable& table);
// "Não foi possível salvar o arquivo de configurações [<file>] !" and the
// advice about write-protected disks, on the next line.
QString SaveDuplicatesFailedText(const QString& fileName);

// --- The carry-over dialog's list --------------------------------------------

// One line of the carry-over dialog: a field's rule, its label, its fixed
// default as text (empty when it has none) and whether it is carried over.
struct DuplicateItem {
  TValidCommand* rule = nullptr;
  QString caption;
  QString valueText;
  bool checked = false;
};

// The lines of the dialog: one per field that may be carried over (visible
// or tagged 9999, a data field of a simple type) whose rule is not reserved.
// Fields without a rule get one (not carried over yet); building the list
// does not count as a change of the settings.
QList<DuplicateItem> BuildDuplicateItems(TSysTable& table);
// What OK in the dialog does, line by line: the tick becomes Checked, a
// non-blank value becomes the fixed default (converted to the field's
// type); a changed tick or fixed default marks the settings changed. A
// value that is not a number for a numeric field throws
// std::invalid_argument and leaves the remaining lines as they were.
void ApplyDuplicateItems(const QList<DuplicateItem>& items);

} // namespace ld::fw
