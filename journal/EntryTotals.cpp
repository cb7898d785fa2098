/*
 * Works out the totals of the current entry group, decides whether the group can close, and reads
 * the figures through stored procedures. RefreshTotals takes its numbers from an
 * EntryTotalsSource, formats them for the page and leaves the difference in the shared
 * WorkbenchContext. CloseGroupIfBalanced judges by that stored difference and reads nothing
 * itself, so a refresh has to come first whenever the group's entries have changed.
 */
#include "journal/EntryTotals.h"

#include "framework/session/SysDataModules.h"
#include "journal/JournalShared.h"
#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace ld::journal {

namespace {} // namespace

QString FormatTotal(const Money& amount) {
  return amount.toString(2, QLatin1Char(','), QLatin1Char('.'));
}

QString FormatEntryNumber(qint64 number) {
  // Pads with zeros to ten places in base 10: 42 gives "0000000042". A longer number is shown
  // whole, not cut.
  return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

TotalsView RefreshTotals(WorkbenchContext& context, EntryTotalsSource& source, int batch,
                         bool differenceChecked, bool forceGrid) {
  TotalsView view;
  view.debit = view.credit = view.difference = FormatTotal(Money());
  // Without a group nothing is read: the view keeps the zeros set above, and the zero difference
  // lets CloseGroupIfBalanced succeed.
  if (context.CurrentGroup <= 0) {
    context.GroupDifference = Money();
  } else {
    // A read that fails leaves the difference as it was: an unknown
    // difference must not read as 0 and close the group.
    const GroupTotals totals = source.groupTotals(context.Company, context.CurrentGroup);
    view.debit = FormatTotal(totals.debit);
    view.credit = FormatTotal(totals.credit);
    view.difference = FormatTotal(totals.difference);
    context.GroupDifference = totals.difference;
    // With 100,00 debit and 80,00 credit the difference of 20,00 sends the group to the grid. A
    // balanced group leaves gridGroup at 0 unless the caller forces it.
    if (forceGrid || !totals.difference.isZero()) view.gridGroup = context.CurrentGroup;
  }
  view.groupNumber = FormatEntryNumber(context.CurrentGroup);
  // When unchecked, general stays without a value and the second database call is spared.
  if (differenceChecked)
    view.general = FormatTotal(source.generalDifference(context.Company, batch, context.UseBatches));
  return view;
}

bool CloseGroupIfBalanced(WorkbenchContext& context, TotalsView& view) {
  // A remaining 0,01 keeps the group open and leaves context and view untouched. On closing, the
  // difference label is not rewritten, since a refresh that found balance has already set it to
  // zero.
  if (!context.GroupDifference.isZero()) return false;
  context.CurrentGroup = 0;
  view.debit = view.credit = FormatTotal(Money());
  view.groupNumber = FormatEntryNumber(0);
  return true;
}

GroupTotals DatabaseTotalsSource::groupTotals(int company, int group) {
  db::Transaction read(m_modules.VantorServer(), readOnlyCommitted());
  read.start();
  db::StoredProc proc(m_modules.VantorServer(), QStringLiteral("SP_DIFERENCA_SALDO_GRUPO"));
  proc.setParam(QStringLiteral("PID_EMPRESA"), company);
  proc.setParam(QStringLiteral("PID_ITEM_GRUPO"), group);
  proc.execute(read);
  // The results are copied into Money values before the commit ends the transaction they were read
  // in.
  GroupTotals totals{proc.value(QStringLiteral("RTOT_DEBITO")).toMoney(),
                     proc.value(QStringLiteral("RTOT_CREDITO")).toMoney(),
                     proc.value(QStringLiteral("RDIFERENCA")).toMoney()};
  read.commit();
  return totals;
}

Money DatabaseTotalsSource::generalDifference(int company, int batch, bool useBatches) {
  db::Transaction read(m_modules.VantorServer(), readOnlyCommitted());
  read.start();
  db::StoredProc proc(m_modules.VantorServer(), QStringLiteral("SP_DIFERENCA_SALDO_LANCAMENTO"));
  proc.setParam(QStringLiteral("PID_EMPRESA"), company);
  proc.setParam(QStringLiteral("PID_LANCAMENTO"), batch);
  // The batch number is sent either way; this flag tells the procedure whether batches are in use.
  proc.setParam(QStringLiteral("PUSALOTE"), useBatches ? QStringLiteral("S") : QStringLiteral("N"));
  proc.execute(read);
  const Money difference = proc.value(QStringLiteral("RDIFERENCA")).toMoney();
  read.commit();
  return difference;
}

std::vector<GroupLine> DatabaseTotalsSource::groupLines(int company, int group) {
  db::Transaction read(m_modules.VantorServer(), readOnlyCommitted());
  read.start();
  db::StoredProc proc(m_modules.VantorServer(), QStringLiteral("SP_LIST_LANCAMENTO"));
  proc.setParam(QStringLiteral("PID_EMPRESA"), company);
  proc.setParam(QStringLiteral("PTIPO"), QStringLiteral("G"));
  // The group number goes into both PITEM1 and PITEM2, which with kind "G" asks for the lines of
  // this one group.
  proc.setParam(QStringLiteral("PITEM1"), group);
  proc.setParam(QStringLiteral("PITEM2"), group);
  proc.open(read);
  std::vector<GroupLine> lines;
  while (proc.fetch()) {
    GroupLine line;
    line.batch = static_cast<int>(proc.value(QStringLiteral("ID_LANCAMENTO")).toInt());
    line.item = static_cast<int>(proc.value(QStringLiteral("ID_ITEM")).toInt());
    line.debit = proc.value(QStringLiteral("PL_DESCRICAO_DEBITO")).toString();
    line.credit = proc.value(QStringLiteral("PL_DESCRICAO_CREDITO")).toString();
    line.date = proc.value(QStringLiteral("IT_DATA")).toDate();
    line.amount = proc.value(QStringLiteral("IT_VALOR")).toMoney();
    line.history = proc.value(QStringLiteral("IT_HISTORICO")).toString();
    const db::Value version = proc.value(QStringLiteral("IT_VERSAO"));
    // A null version leaves recordVersion empty, so an unknown version stays distinct from version
    // 0.
    if (!version.isNull()) line.recordVersion = version.toInt();
    lines.push_back(line);
  }
  proc.close();
  read.commit();
  // The newest entry first.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const GroupLine& a, const GroupLine& b) { return a.item > b.item; });
  return lines;
}

QString EntryFixedValues::branchHint() const {
  // The number is padded to three places: branch 7 named "Centro" reads "Filial Fixada: 007
  // Centro", and 1234 would appear whole.
  return QStringLiteral("Filial Fixada: ") + QStringLiteral("%1").arg(branch, 3, 10, QLatin1Char('0')) +
         QLatin1Char(' ') + branchName;
}

QString EntryFixedValues::costCentreHint() const {
  return QStringLiteral("Custo Fixado: ") + QStringLiteral("%1").arg(costCentre, 3, 10, QLatin1Char('0')) +
         QLatin1Char(' ') + costCentreName;
}

} // namespace ld::journal
