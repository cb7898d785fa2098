#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ld::db {
class Connection;
}

// The small lists the entry-typing dialogs choose from and the rules their
// edits share. Lists are read for the company given as a parameter, each in
// a read-only transaction of its own.
namespace ld::journal {

// One line of a list: an id and its name.
struct IdName {
  int id = 0;
  QString name;
};

// The first index whose text starts with `text`, ignoring case; -1 when none
// (or when `text` is empty).
int locateByPrefix(const QStringList& names, const QString& text);
// The index whose text equals `code` exactly; -1 when none.
int locateExact(const QStringList& codes, const QString& code);
// The keys a code edit accepts: digits, Backspace and Enter (the keypad's
// included). Everything else is dropped.
bool isCodeEditKey(int key, const QString& text);

// The company's standard histories (sp_list_historico), by id.
std::vector<IdName> readHistories(db::Connection& connection, int company);
// The company's branches, by name.
std::vector<IdName> readBranches(db::Connection& connection, int company);
// The company's cost centres, by description.
std::vector<IdName> readCostCentres(db::Connection& connection, int company);
// The company's accounts of the last grade, by name.
std::vector<IdName> readLastGradeAccounts(db::Connection& connection, int company, int lastGrade);

// The check of "&Localizar": the information text to show, or nullopt when
// the numbers may be searched.
std::optional<QString> locateEntryProblem(bool useBatches, int batch, int item);

// The caption of the period-difference dialog: the base, then " Lote: " and
// the batch as five digits when both batches are equal and above 0, or
// " Lote Inicial: " and " Lote Final: " when they differ.
QString periodDifferenceCaption(const QString& base, int firstBatch, int lastBatch);

} // namespace ld::journal
