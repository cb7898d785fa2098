#pragma once

#include "platform/Money.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

// Where the journal does not balance: the difference page's day, user and
// group lists for a date range (and a batch range with batches).
namespace ld::journal {

struct WorkbenchContext;

struct DifferenceRequest {
  int batchFrom = 0; // "Lote Inicial" / "Lote Final" (with batches)
  int batchTo = 0;
  QDate from; // "Data Inical" / "Data Final"
  QDate to;
};

// A refusal of the request: the text of the information box, and whether
// the initial batch takes the focus. Nothing when the request may run.
struct DifferenceRefusal {
  QString text;
  bool focusInitialBatch = false;
};
std::optional<DifferenceRefusal> CheckDifferenceRequest(const DifferenceRequest& request,
                                                        const WorkbenchContext& context);

// A call of one of the two difference procedures with its parameters.
struct DifferenceCall {
  QString procedure;
  QMap<QString, db::Value> params;
  db::Value param(const QString& name) const { return params.value(name); }
};
// The days: the batch range with batches (null bounds without), kind "D".
DifferenceCall DayDifferencesCall(const DifferenceRequest& request, const WorkbenchContext& context);
// The users: the two batch edits as they stand (0 without batches), "D".
DifferenceCall UserDifferencesCall(const DifferenceRequest& request, const WorkbenchContext& context);
// The groups: no batch restriction, kind "G".
DifferenceCall GroupDifferencesCall(const DifferenceRequest& request, const WorkbenchContext& context);

struct DayDifference {
  QDate day;
  Money debit;
  Money credit;
  Money difference;
};
struct UserDifference {
  int user = 0;
  QString name;
  Money debit;
  Money credit;
  Money difference;
};
struct GroupDifference {
  int group = 0;
  Money debit;
  Money credit;
  Money difference;
};
struct DifferenceResult {
  std::vector<DayDifference> days;
  std::vector<UserDifference> users;
  std::vector<GroupDifference> groups;
};

// Runs the page: the checks (information boxes), then the three lists on
// the data module's main connection in a read-only transaction. A database
// error shows "Erro ao exibir pesquisa de diferença !!! " and the message.
class DifferenceFinder {
public:
  DifferenceFinder(fw::TsysDataModules& modules, MessagePresenter& presenter);

  // Nothing when refused or failed (the box was shown); `refusal` receives
  // a refusal so the page can move the focus.
  std::optional<DifferenceResult> run(const DifferenceRequest& request, const WorkbenchContext& context,
                                      std::optional<DifferenceRefusal>* refusal = nullptr);

  // The text heading a failure of these lists and of the searches they open.
  static QString failureText();

private:
  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
};

} // namespace ld::journal
