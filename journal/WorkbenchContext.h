#pragma once

#include "framework/session/SysTableSecurity.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

namespace ld::fw {
class PropertyList;
class TsysDataModules;
} // namespace ld::fw

// The journal workbench's state besides the page: the user's rights on the
// window's command, the company switches, who is working and on what. The
// validator and the writer read it; the writer updates the group and the
// mode after a save.
namespace ld::journal {

enum class WorkbenchMode { Insert = 0, Edit = 1, Browse = 2 };

struct WorkbenchContext {
  // Rights of the window's command.
  bool CanInsert = false;
  bool CanEdit = false;
  bool CanBrowse = false;
  bool CanDelete = false;

  // Company switches (on when the property is "S").
  bool UseBranches = false;     // PR_FILIAL
  bool UseCostCentres = false;  // PR_CENTRO_CUSTO
  bool UseAssets = false;       // PR_PATRIMONIO
  bool UseBatches = false;      // PR_USAR_LOTE
  bool AutoCounterpart = false; // PR_CP_AUTOMATICA
  bool CodeEntry = false;       // PR_PESQ_CODIGO "S" or "D"
  bool CheckDigitEntry = false; // PR_PESQ_CODIGO "D"
  int LastGrau = 0;             // PR_GRAU: the grade of the analytic accounts

  bool IsSupervisor = false; // the session user's US_SUPER is "S"

  int Company = 0;
  int UserId = 0;
  int WorkingYear = 0;
  QDate ExerciseStart;      // EM_EXERCICIO
  QDate LastClosingDate;    // as read when the context was built; null when none
  int HeadOfficeBranch = 0; // the branch with FL_MATRIZ "S", 0 when none
  QString HeadOfficeName;
  QString DefaultCostCentreName; // cost centre 1's description

  int CurrentGroup = 0; // ID_ITEM_GRUPO of the posting being typed, 0 when none
  Money GroupDifference;
  WorkbenchMode Mode = WorkbenchMode::Insert;
  WorkbenchMode SavedMode = WorkbenchMode::Insert;

  // Takes the four rights from the command's options.
  void setRights(fw::TSecurityOptions options);
  // Takes the switches from a company property row.
  void setSwitches(const fw::PropertyList& properties);

  // Builds the context for the data module's session: the rights given,
  // the switches from the session's company properties, the company, user
  // and working year of the session, and from the database (on the main
  // connection, in a read-only transaction of its own) the supervisor
  // flag, exercise start, last closing date, head office and default cost
  // centre. Database errors pass to the caller.
  static WorkbenchContext read(fw::TsysDataModules& modules, fw::TSecurityOptions rights);
};

} // namespace ld::journal
