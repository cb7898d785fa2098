/*
 * Gives journal entries a shared group number or takes it away, for a hand-made selection, for the
 * imported batches of one month, or for a period's ungrouped entries. The writing runs pass
 * through runUnit, which puts the updates and their audit row in one transaction, so they are
 * committed or lost together. The two period runs first read in a separate read-only transaction
 * and ask the user before the write unit starts. Because time passes in between, the write unit
 * checks the stored rows again. The body of a unit can run more than once, so counters it changes
 * are reset at its start.
 */
#include "journal/EntryGroups.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalShared.h"
#include "journal/JournalWriteRetry.h"
#include "masterdata/AccountingLib.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace ld::journal {

namespace {

const QString kDifferentDates = QStringLiteral("Existem lançamentos com datas diferentes! Operação abortada");
const QString kAlreadyGrouped = QStringLiteral("Existem lançamentos agrupados na seleção! Operação abortada");
const QString kGrouped = QStringLiteral("Os Lançamentos foram agrupados!");
const QString kUngrouped = QStringLiteral("Os Lançamentos foram desagrupados!");
const QString kOneMonth = QStringLiteral("Agrupamento so pode ser realizado dentro do mesmo mes");
const QString kBadPeriod = QStringLiteral("Período inválido !!!");
const QString kAskBatches = QStringLiteral("Deseja Sincronizar todos os lotes desse periodo?");
const QString kBatchesGrouped = QStringLiteral("Lançamentos Agrupados");
const QString kNoImported = QStringLiteral("Nenhum lançamento importado no período.");
// Shown when the user said Yes but no batch needed a new group.
const QString kAlreadyByBatch = QStringLiteral("Os lotes importados do período já estão agrupados.");
const QString kAskKeep =
    QStringLiteral("O sistema concluiu o processamento!!!\nDeseja gravar definitivamente?");
const QString kNothingToGroup = QStringLiteral("Nenhum lançamento sem grupo no período.");
// Heads failures of GroupPeriod, both while planning and while writing; the database message
// follows on the next line.
const QString kToolFailed = QStringLiteral("Ocorreu um erro tentando agrupar lançamentos: \n");
const QString kAuditTable = QStringLiteral("ITEM_LANCAMENTO");

constexpr int kFirstYear = 1995;
constexpr int kLastListedYear = 2020;

// A refusal found inside a unit: the unit is rolled back and the text shown.
// An amount as the plain number format writes it: no grouping, no trailing
// zeros, a comma before the decimals.
QString plainNumber(const Money& amount) {
  // The comma test in the loop protects whole numbers: "12,50" becomes "12,5" and "100,00" becomes
  // "100," and then "100", but a text without a comma keeps its zeros.
  QString text = amount.toString(Money::Decimals, QLatin1Char(','));
  while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char(',')))
    text.chop(1);
  if (text.endsWith(QLatin1Char(','))) text.chop(1);
  // A negative zero such as "-0,00" is cut down to "-0" by the steps above and loses its sign
  // here.
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Binds the three key parameters, so the statement's text must name them :E, :L and :I. Any
// further parameter, such as :G, is left to the caller.
void setKey(db::Statement& s, int company, const EntryKey& key) {
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("L"), key.batch);
  s.setParam(QStringLiteral("I"), key.item);
}

// The tools change entries: without the right the user is told and nothing
// runs.
bool mayEdit(MessagePresenter& presenter, const WorkbenchContext& context) {
  if (context.CanEdit) return true;
  ShowInfoMessage(presenter, kNoEditRight);
  return false;
}

} // namespace

EntryGroups::EntryGroups(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

// The work and the hook run inside the same attempt, and the hook comes last, so an exception from
// either one leaves before the commit. Work passed in must be repeatable: whatever it captures
// from outside has to be set afresh on each attempt.
void EntryGroups::runUnit(const std::function<void(db::Transaction&)>& work) {
  JournalWriteRetry(m_modules.VantorServer()).run([&](db::Transaction& transaction) {
    work(transaction);
    if (m_beforeCommit) m_beforeCommit(transaction);
  });
}

// Uses the caller's transaction rather than one of its own, so no audit row remains for a unit
// that was rolled back.
void EntryGroups::writeAudit(db::Transaction& transaction, int company, const QString& text) {
  m_modules.InsertLogRecord(transaction, m_modules.control(), kAuditTable, text, company);
}

// --- "Criar Grupo" and "Remover Grupo" ------------------------------------------------------

GroupRunResult EntryGroups::CreateGroup(const std::vector<EntryKey>& selected,
                                        const WorkbenchContext& context) {
  GroupRunResult result;
  if (selected.empty()) return result;
  if (!mayEdit(m_presenter, context)) return result;
  int group = 0;
  try {
    runUnit([&](db::Transaction& tx) {
      db::Connection& c = tx.connection();
      // The lock keeps each row as it was read until the transaction ends, so dates, groups and
      // amounts cannot change between the checks and the update below. One statement serves all
      // keys, which is why it is closed before the next open.
      db::Statement read(c, tx,
                         QStringLiteral("select IT_DATA, ID_ITEM_GRUPO, IT_VALOR, ID_PLANO_DEBITO, "
                                        "ID_PLANO_CREDITO from ITEM_LANCAMENTO where ID_EMPRESA = :E "
                                        "and ID_LANCAMENTO = :L and ID_ITEM = :I with lock"));
      // The checks walk the rows in selection order, as stored now.
      std::optional<QDate> previous;
      bool differentDates = false;
      bool grouped = false;
      Money debits;
      Money credits;
      for (const EntryKey& key : selected) {
        setKey(read, context.Company, key);
        read.open(tx);
        // An entry deleted since the grid was filled refuses the whole selection rather than being
        // skipped, since the remaining entries may no longer balance.
        if (!read.fetch()) {
          read.close();
          throw Refused{kNotFound};
        }
        const QDate date = read.value(0).toDate();
        const int rowGroup = intOf(read.value(1));
        const Money amount = read.value(2).isNull() ? Money() : read.value(2).toMoney();
        const int debitAccount = intOf(read.value(3));
        const int creditAccount = intOf(read.value(4));
        read.close();
        // Comparing each row with the one before it is enough to prove a single date, as any
        // change along the way sets the flag. Rows that set a flag are left out of the totals,
        // which does no harm because both flags refuse the run before the totals are compared.
        if (previous && *previous != date)
          differentDates = true;
        else if (rowGroup > 0)
          grouped = true;
        else {
          // A side counts when it has an account, as the group totals do.
          if (debitAccount > 0) debits += amount;
          // An entry with both accounts adds its amount to both totals and cannot unbalance them.
          // Only one-sided entries can: a debit of 50 needs credits adding up to 50, such as 30
          // and 20.
          if (creditAccount > 0) credits += amount;
        }
        previous = date;
      }
      // With several reasons to refuse, the user sees one box: dates come first, then existing
      // groups, then the totals.
      if (differentDates) throw Refused{kDifferentDates};
      if (grouped) throw Refused{kAlreadyGrouped};
      if (debits != credits)
        throw Refused{QStringLiteral("Total de Débitos difere do total de Crédito! \n Tot Débito: ") +
                      plainNumber(debits) + QStringLiteral(" Tót Crédito: ") + plainNumber(credits) +
                      QStringLiteral(", operação abortada.")};

      // The number is drawn only after every check has passed and before the first update, so all
      // selected entries receive the same one.
      group = masterdata::AccountingLib(m_modules, context.LastGrau).NewEntryGroup(tx);
      db::Statement update(
          c, tx,
          QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = :G where ID_EMPRESA = :E "
                         "and ID_LANCAMENTO = :L and ID_ITEM = :I"));
      for (const EntryKey& key : selected) {
        update.setParam(QStringLiteral("G"), group);
        setKey(update, context.Company, key);
        update.execute(tx);
      }
      writeAudit(tx, context.Company,
                 QStringLiteral("Criar Grupo: [Grupo:=%1; Lançamentos:=%2]").arg(group).arg(selected.size()));
    });
  } catch (const Refused& refused) {
    // A refusal is shown as its bare text; other failures get the "Erro " heading.
    ShowErrorMessage(m_presenter, refused.text);
    return result;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QStringLiteral("Erro ") + db::errorMessage(e));
    return result;
  }
  // Reached only when runUnit returned without an exception, so the flag stands for a finished
  // commit.
  result.written = true;
  result.entries = static_cast<int>(selected.size());
  result.groups = 1;
  ShowInfoMessage(m_presenter, kGrouped);
  return result;
}

GroupRunResult EntryGroups::RemoveGroup(const std::vector<EntryKey>& selected,
                                        const WorkbenchContext& context) {
  GroupRunResult result;
  if (selected.empty()) return result;
  if (!mayEdit(m_presenter, context)) return result;
  int removed = 0;
  try {
    runUnit([&](db::Transaction& tx) {
      // A repeated attempt starts counting from zero, otherwise the entries of the failed attempt
      // would be counted twice.
      removed = 0;
      db::Statement update(
          tx.connection(), tx,
          QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = null where ID_EMPRESA = :E "
                         "and ID_LANCAMENTO = :L and ID_ITEM = :I and ID_ITEM_GRUPO is not null"));
      for (const EntryKey& key : selected) {
        setKey(update, context.Company, key);
        update.execute(tx);
        // The update matches only rows that still have a group, so this counts real removals: five
        // selected entries of which two have no group give 3. An entry selected twice counts once,
        // because its group is already null the second time.
        removed += static_cast<int>(update.affectedRows());
      }
      writeAudit(tx, context.Company, QStringLiteral("Remover Grupo: [Lançamentos:=%1]").arg(removed));
    });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QStringLiteral("Erro ") + db::errorMessage(e));
    return result;
  }
  result.written = true;
  result.entries = removed;
  ShowInfoMessage(m_presenter, kUngrouped);
  return result;
}

// --- The grouping page ----------------------------------------------------------------------

QString EntryGroups::ImportPeriodRefusal(const QDate& first, const QDate& last) {
  // The order decides the text: 10 March to 5 February is refused as two months, while 20 March to
  // 5 March passes the month test and is refused as an invalid period. The year is compared too,
  // so March of two different years does not pass.
  if (!first.isValid() || !last.isValid()) return kBadPeriod;
  if (first.year() != last.year() || first.month() != last.month()) return kOneMonth;
  if (first > last) return kBadPeriod;
  return QString();
}

// Reads in its own short transaction and leaves database errors to the caller. A batch appears
// once however many imported entries it has, in ascending order. Rows with a null
// IT_SISTEMA_EXPORTADOR drop out, since a comparison with null is never true in SQL.
std::vector<int> EntryGroups::ImportedBatches(const WorkbenchContext& context, const QDate& first,
                                              const QDate& last) {
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c, readOnlyCommitted());
  db::Statement s(c, *tx,
                  QStringLiteral("select distinct ID_LANCAMENTO from ITEM_LANCAMENTO where ID_EMPRESA = :E "
                                 "and IT_DATA between :D1 and :D2 and IT_SISTEMA_EXPORTADOR <> '' "
                                 "order by ID_LANCAMENTO"));
  s.setParam(QStringLiteral("E"), context.Company);
  s.setParam(QStringLiteral("D1"), first);
  s.setParam(QStringLiteral("D2"), last);
  s.open(*tx);
  std::vector<int> batches;
  while (s.fetch())
    batches.push_back(intOf(s.value(0)));
  s.close();
  tx.commit();
  return batches;
}

GroupRunResult EntryGroups::GroupImportedBatches(const WorkbenchContext& context, const QDate& first,
                                                 const QDate& last, const BatchesListed& listed,
                                                 const BatchProgress& progress) {
  GroupRunResult result;
  if (!mayEdit(m_presenter, context)) return result;
  const QString refusal = ImportPeriodRefusal(first, last);
  if (!refusal.isEmpty()) {
    ShowInfoMessage(m_presenter, refusal);
    return result;
  }
  std::vector<int> batches;
  try {
    batches = ImportedBatches(context, first, last);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, db::errorMessage(e));
    return result;
  }
  // Called before the empty check, so the page also receives an empty list and can clear what it
  // showed before.
  if (listed) listed(batches);
  if (batches.empty()) {
    ShowInfoMessage(m_presenter, kNoImported);
    return result;
  }
  // Asked after the reading transaction has ended and before the unit starts, so no transaction of
  // this run waits on the user's answer.
  if (!ConfirmYesNo(m_presenter, kAskBatches)) return result;

  int groups = 0;
  int entries = 0;
  try {
    runUnit([&](db::Transaction& tx) {
      groups = entries = 0;
      db::Connection& c = tx.connection();
      // Shared by the count and the update, so that both always cover the same rows.
      const QString imported =
          QStringLiteral("ID_EMPRESA = :E and ID_LANCAMENTO = :L and IT_DATA between :D1 "
                         "and :D2 and IT_SISTEMA_EXPORTADOR <> ''");
      // The batch keeps its group when its imported entries of the period
      // share one that holds nothing else.
      db::Statement shared(
          c, tx,
          QStringLiteral("select count(*), count(ID_ITEM_GRUPO), count(distinct ID_ITEM_GRUPO), "
                         "min(ID_ITEM_GRUPO) from ITEM_LANCAMENTO where ") +
              imported);
      db::Statement others(c, tx,
                           QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :E and "
                                          "ID_ITEM_GRUPO = :G and not (ID_LANCAMENTO = :L and IT_DATA "
                                          "between :D1 and :D2 and IT_SISTEMA_EXPORTADOR <> '')"));
      db::Statement update(c, tx,
                           QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = :G where ") + imported);
      const masterdata::AccountingLib lib(m_modules, context.LastGrau);
      // Sets what the three statements have in common; :G belongs to only two of them and is set
      // where they are used.
      const auto bind = [&](db::Statement& s, int batch) {
        s.setParam(QStringLiteral("E"), context.Company);
        s.setParam(QStringLiteral("L"), batch);
        s.setParam(QStringLiteral("D1"), first);
        s.setParam(QStringLiteral("D2"), last);
      };
      for (const int batch : batches) {
        if (progress) progress(batch);
        bind(shared, batch);
        shared.execute(tx);
        const int rows = intOf(shared.value(0));
        const int withGroup = intOf(shared.value(1));
        const int distinctGroups = intOf(shared.value(2));
        const int group = intOf(shared.value(3));
        // The batch list was read before the question, so its imported entries may have been
        // deleted or moved out of the period since.
        if (rows == 0) continue;
        // count(ID_ITEM_GRUPO) skips nulls, so equal counts mean no entry is without a group. Five
        // rows, all in group 12, give 5, 5, 1 and 12 and pass on to the next check; with only four
        // of them grouped the counts are 5 and 4, and the whole batch gets a new group.
        if (withGroup == rows && distinctGroups == 1 && group > 0) {
          bind(others, batch);
          others.setParam(QStringLiteral("G"), group);
          others.execute(tx);
          if (intOf(others.value(0)) == 0) continue;
        }
        // The new number replaces whatever group the batch's imported entries had. Entries outside
        // the batch that shared the old group keep it.
        const int newGroup = lib.NewEntryGroup(tx);
        bind(update, batch);
        update.setParam(QStringLiteral("G"), newGroup);
        update.execute(tx);
        entries += static_cast<int>(update.affectedRows());
        ++groups;
      }
      // A run in which every batch kept its group changes nothing and leaves no audit row.
      if (groups > 0)
        writeAudit(tx, context.Company,
                   QStringLiteral("Agrupar Lançamentos Importados: [Período:=%1 a %2; Lotes:=%3; "
                                  "Lançamentos:=%4]")
                       .arg(dayText(first), dayText(last))
                       .arg(groups)
                       .arg(entries));
    });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QStringLiteral("Erro ") + db::errorMessage(e));
    return result;
  }
  result.written = groups > 0;
  result.groups = groups;
  result.entries = entries;
  ShowInfoMessage(m_presenter, groups > 0 ? kBatchesGrouped : kAlreadyByBatch);
  return result;
}

// --- The grouping tool ----------------------------------------------------------------------

std::optional<GroupingPeriod> EntryGroups::MonthsPeriod(int firstMonth, int lastMonth, int year) {
  // The order of the months is not checked here: May to March of one year gives a period that ends
  // before it starts, which GroupPeriod refuses.
  if (year <= 0 || firstMonth < 1 || firstMonth > 12 || lastMonth < 1 || lastMonth > 12) return std::nullopt;
  return GroupingPeriod{QDate(year, firstMonth, 1), masterdata::LastDayOfMonth(QDate(year, lastMonth, 1))};
}

std::pair<int, int> EntryGroups::YearRange(int workingYear) {
  // In 2025 with a working year of 2030 the candidates are 2020, 2026 and 2030, so the list ends
  // at 2030 and still contains the working year.
  return {kFirstYear, std::max({kLastListedYear, QDate::currentDate().year() + 1, workingYear})};
}

GroupRunResult EntryGroups::GroupPeriod(const WorkbenchContext& context, const GroupingPeriod& period,
                                        bool singleEntries, const Progress& progress) {
  GroupRunResult result;
  if (!period.first.isValid() || !period.last.isValid() || period.first > period.last) {
    ShowInfoMessage(m_presenter, kBadPeriod);
    return result;
  }

  // The plan: which entries get which group, a negative number standing for
  // the n-th new group. Read without locks, so that the question below is
  // asked with nothing held.
  struct Assignment {
    EntryKey key;
    // Counts from 1 in the order the groups are planned; entries with the same slot end up in the
    // same group. Real group numbers are drawn only when the plan is written.
    int slot = 0;
  };
  std::vector<Assignment> plan;
  int newGroups = 0;
  try {
    db::Connection& c = m_modules.VantorServer();
    db::TransactionGuard tx(c, readOnlyCommitted());
    db::Statement s(c, *tx,
                    QStringLiteral("select ID_ITEM_GRUPO, ID_PLANO_CREDITO, ID_PLANO_DEBITO, ID_LANCAMENTO, "
                                   "ID_ITEM, IT_DATA from SP_LIST_LANCAMENTO(:E, '', 0, 0, 0, 0, 0, 0, :D1, "
                                   ":D2, 'D', 0, '', 0) order by IT_DATA, ID_LANCAMENTO, ID_ITEM"));
    s.setParam(QStringLiteral("E"), context.Company);
    s.setParam(QStringLiteral("D1"), period.first);
    s.setParam(QStringLiteral("D2"), period.last);
    s.open(*tx);
    // All rows are taken into memory so the transaction can end before planning and the progress
    // calls begin.
    const std::vector<db::Row> rows = s.fetchAll();
    s.close();
    tx.commit();
    const int total = static_cast<int>(rows.size());
    plan.reserve(rows.size());
    int singleSlot = 0;
    QDate singleDate;
    int done = 0;
    for (const db::Row& row : rows) {
      // Told before the row is handled: three rows give (0,3), (1,3) and (2,3), and the call after
      // the loop adds (3,3). An empty period gives just (0,0), so a receiver must not divide by
      // the total.
      if (progress) progress(done, total);
      ++done;
      if (intOf(row.value(0)) > 0) continue;
      const int credit = intOf(row.value(1));
      const int debit = intOf(row.value(2));
      const EntryKey key{intOf(row.value(3)), intOf(row.value(4))};
      const QDate date = row.value(5).toDate();
      // Suppose 3 March has a two-sided entry, a debit only, another two-sided entry and a credit
      // only, and 4 March has a debit only. With singleEntries the slots are 1, 2, 3, 2 and 4.
      // Entries in between do not end a shared slot; only a new date does, which relies on the
      // query's order by date. An entry with neither account is left out.
      if (credit > 0 && debit > 0) {
        plan.push_back({key, ++newGroups});
      } else if (singleEntries && (credit > 0) != (debit > 0)) {
        if (singleSlot == 0 || date != singleDate) singleSlot = ++newGroups;
        plan.push_back({key, singleSlot});
        singleDate = date;
      }
    }
    if (progress) progress(total, total);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, kToolFailed + db::errorMessage(e));
    return result;
  }
  if (plan.empty()) {
    ShowInfoMessage(m_presenter, kNothingToGroup);
    return result;
  }
  if (!ConfirmYesNo(m_presenter, kAskKeep)) return result;

  int entries = 0;
  int groups = 0;
  try {
    runUnit([&](db::Transaction& tx) {
      // Reset for a repeated attempt, as is the table of numbers below, so every attempt draws its
      // own group numbers.
      entries = groups = 0;
      const masterdata::AccountingLib lib(m_modules, context.LastGrau);
      // Indexed by slot. Slots start at 1, hence the extra element, and 0 marks a slot that has no
      // number yet.
      std::vector<int> numbers(static_cast<size_t>(newGroups) + 1, 0);
      // An entry that got a group since the plan was made keeps it.
      db::Statement update(
          tx.connection(), tx,
          QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = :G where ID_EMPRESA = :E "
                         "and ID_LANCAMENTO = :L and ID_ITEM = :I and "
                         "coalesce(ID_ITEM_GRUPO, 0) <= 0"));
      for (const Assignment& a : plan) {
        int& number = numbers[static_cast<size_t>(a.slot)];
        // The first entry of a slot draws the number and the reference stores it in the table,
        // where later entries of the slot find it.
        if (number == 0) {
          number = lib.NewEntryGroup(tx);
          ++groups;
        }
        update.setParam(QStringLiteral("G"), number);
        setKey(update, context.Company, a.key);
        update.execute(tx);
        // Adds 0 for an entry that was grouped or deleted after planning, so the total can be
        // smaller than the plan.
        entries += static_cast<int>(update.affectedRows());
      }
      writeAudit(tx, context.Company,
                 QStringLiteral("Agrupar Lançamentos: [Período:=%1 a %2; Grupos:=%3; Lançamentos:=%4]")
                     .arg(dayText(period.first), dayText(period.last))
                     .arg(groups)
                     .arg(entries));
    });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, kToolFailed + db::errorMessage(e));
    return result;
  }
  // Success shows no box here; the caller learns the outcome from the returned counts.
  result.written = true;
  result.groups = groups;
  result.entries = entries;
  return result;
}

} // namespace ld::journal
