#pragma once

#include "journal/WorkbenchContext.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace ld::fw {
class TsysDataModules;
}

// The running totals of the entry page: the debit and credit totals and
// the difference of the posting's group, its number, its lines, and the
// difference of the batch (or of the whole company) under "Diferença
// Geral:". Also the fixed branch and cost centre the page proposes.
namespace ld::journal {

struct GroupTotals {
  Money debit;
  Money credit;
  Money difference; // debit minus credit
};

// One line of the group grid.
struct GroupLine {
  int batch = 0;
  int item = 0;
  QString debit;  // the debit account's description
  QString credit; // the credit account's description
  QDate date;
  Money amount;
  QString history;
  std::optional<qint64> recordVersion; // RDB$RECORD_VERSION as listed
};

// Where the totals come from.
class EntryTotalsSource {
public:
  virtual ~EntryTotalsSource() = default;
  // SP_DIFERENCA_SALDO_GRUPO of the company's group.
  virtual GroupTotals groupTotals(int company, int group) = 0;
  // SP_DIFERENCA_SALDO_LANCAMENTO: the batch's difference (the company's
  // when batches are not used).
  virtual Money generalDifference(int company, int batch, bool useBatches) = 0;
};

// What the totals show.
struct TotalsView {
  QString debit;       // "Tot. Débito:"
  QString credit;      // "Tot. Crédito:"
  QString difference;  // "Diferença Grupo:"
  QString groupNumber; // "Grupo Nº"
  // Open the group grid on this group (0: keep the lines it shows).
  int gridGroup = 0;
  // The general difference, when the check box is checked.
  std::optional<QString> general;
};

// ",0.00": 1.234,56
QString FormatTotal(const Money& amount);
// "0000000000"
QString FormatEntryNumber(qint64 number);

// Recomputes the totals of the context's current group (GroupDifference
// too). The grid is opened when forced or when the group does not balance.
TotalsView RefreshTotals(WorkbenchContext& context, EntryTotalsSource& source, int batch,
                         bool differenceChecked, bool forceGrid);

// The group closes only when its difference is exactly 0: the current
// group becomes 0 and the labels show zero. True when it closed.
bool CloseGroupIfBalanced(WorkbenchContext& context, TotalsView& view);

// The totals read from the database, on the data module's main connection
// (a read-only transaction per call).
class DatabaseTotalsSource : public EntryTotalsSource {
public:
  explicit DatabaseTotalsSource(fw::TsysDataModules& modules) : m_modules(modules) {}
  GroupTotals groupTotals(int company, int group) override;
  Money generalDifference(int company, int batch, bool useBatches) override;
  // The group's lines (SP_LIST_LANCAMENTO kind "G"), newest entry first.
  std::vector<GroupLine> groupLines(int company, int group);

private:
  fw::TsysDataModules& m_modules;
};

// The branch and cost centre fixed for every side.
struct EntryFixedValues {
  int branch = 0;
  QString branchName;
  int costCentre = 0;
  QString costCentreName;

  // The hints of "Limpar Filial" and "Limpar Centro de Custo".
  QString branchHint() const;
  QString costCentreHint() const;
};

} // namespace ld::journal
