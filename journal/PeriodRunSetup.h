#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace ld {
class MessagePresenter;
}
namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db
namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

// A company's head office: the first of its branches with FL_MATRIZ "S".
struct HeadOffice {
  int id = 0;
  QString name; // FL_NOME; empty when null
};

// The head office of the company; nullopt when it has none.
std::optional<HeadOffice> readHeadOffice(db::Connection& connection, db::Transaction& tx, int company);

// What the depreciation and closing dialogs keep while they are open.
struct PeriodRunSetup {
  int headOffice = 0;      // the branch with FL_MATRIZ "S"; 0 when none
  QDate exerciseStart;     // EM_EXERCICIO
  bool useBatches = false; // PR_USAR_LOTE "S"
  int lastGrau = 5;        // PR_GRAU: the grade of the analytic accounts
};

// Reads the batch mode, the grade count, the exercise start and the head
// office of the session's company into `setup`. Without a head office says
// "Você precisa informar uma matriz !!! " and returns false.
bool readPeriodRunSetup(fw::TsysDataModules& modules, const fw::TsysControl& session,
                        MessagePresenter& presenter, PeriodRunSetup& setup);

// How many entries of one kind ("D" depreciation, "E" closing) the company
// has dated within [first, last].
int countItemsOfType(db::Transaction& tx, int company, const QString& type, const QDate& first,
                     const QDate& last);

} // namespace ld::journal
