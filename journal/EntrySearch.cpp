/*
 * Turns what the user asks for into a call of one of two stored procedures, runs it, and supplies
 * the captions, colours and texts for the rows found. The builders only fill a SearchCall and do
 * not touch the database; OpenSearch is the one place that composes SQL and executes it. In
 * between, the call can be inspected or passed on as plain data. The display functions are pure
 * mappings from an entry's type and exporter code, and their colours have to agree with one
 * another.
 */
#include "journal/EntrySearch.h"

#include "framework/base/StrUtils.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchContext.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <limits>
#include <stdexcept>

namespace ld::journal {

namespace {

// Both procedures take the same parameter list, so OpenSearch can build either call from
// searchParams.
const QString kSearch = QStringLiteral("SP_LIST_LANCAMENTO");
const QString kSearchInPeriod = QStringLiteral("SP_LIST_LANCAMENTO3");
const QString kSearchOutsideExercise = QStringLiteral("Data está fora do exercício !!!");
const QString kBadCheckDigit = QStringLiteral("Digito verificador inválido !!!");

// The parameters of both search procedures, in their order.
const QStringList& searchParams() {
  // The placeholders are written in this order and the procedures take their arguments by
  // position, so the order is part of the contract. The names also serve as the keys of
  // SearchCall::params.
  static const QStringList names{
      QStringLiteral("PID_EMPRESA"), QStringLiteral("PTEXTO"),    QStringLiteral("PVALOR1"),
      QStringLiteral("PVALOR2"),     QStringLiteral("PLOTE_INI"), QStringLiteral("PLOTE_FIM"),
      QStringLiteral("PITEM1"),      QStringLiteral("PITEM2"),    QStringLiteral("PDATA1"),
      QStringLiteral("PDATA2"),      QStringLiteral("PTIPO"),     QStringLiteral("PID_USUARIO"),
      QStringLiteral("PTIPOPESQ"),   QStringLiteral("PID_PLANO")};
  return names;
}

// Sends an account of 0 as null, so that "no account" does not travel as an account number.
db::Value orNull(int n) {
  return n != 0 ? db::Value(n) : db::Value();
}

// Every builder starts here, which makes sure that each call is limited to the company of the
// context.
SearchCall baseCall(const QString& procedure, const WorkbenchContext& context) {
  SearchCall call;
  call.procedure = procedure;
  call.params.insert(QStringLiteral("PID_EMPRESA"), context.Company);
  return call;
}

void setBatchRange(SearchCall& call, bool given, int from, int to) {
  // When no range is given both ends are sent as null, not as 0, so the numbers passed in are
  // ignored.
  call.params.insert(QStringLiteral("PLOTE_INI"), given ? db::Value(from) : db::Value());
  call.params.insert(QStringLiteral("PLOTE_FIM"), given ? db::Value(to) : db::Value());
}

void setDates(SearchCall& call, const QDate& from, const QDate& to) {
  call.params.insert(QStringLiteral("PDATA1"), from);
  call.params.insert(QStringLiteral("PDATA2"), to);
}

// The kind of search the field asks for; empty lists every entry.
QString searchKind(const SearchRequest& r) {
  // A field left blank gives an empty kind, which RunSearch sends as null. For ranges, one filled
  // end is enough to make the search count as asked for.
  switch (r.field) {
  case SearchField::Account:
    return r.account > 0 ? QStringLiteral("C") : QString();
  case SearchField::Amount:
    return r.amountFrom.isZero() && r.amountTo.isZero() ? QString() : QStringLiteral("V");
  case SearchField::History: {
    const QString text = r.historyText.trimmed();
    // A lone "*" counts as no text, so it lists entries just as a blank field does.
    return text.isEmpty() || text == QStringLiteral("*") ? QString() : QStringLiteral("H");
  }
  case SearchField::Date:
    return !r.dateFrom.isValid() && !r.dateTo.isValid() ? QString() : QStringLiteral("D");
  case SearchField::Entry:
    return r.entryFrom == 0 && r.entryTo == 0 ? QString() : QStringLiteral("N");
  case SearchField::Batch:
    return r.batchFrom == 0 && r.batchTo == 0 ? QString() : QStringLiteral("L");
  case SearchField::BatchAndEntry:
    // Looks at the batch and the first entry number only; RunSearch uses batchFrom for both ends
    // in this case, so batchTo plays no part.
    return r.batchFrom == 0 && r.entryFrom == 0 ? QString() : QStringLiteral("T");
  }
  return {};
}

} // namespace

// The order must stay that of SearchFieldAt, which turns the chosen position back into a field.
// With batches there are six captions, without them five.
QStringList SearchFieldCaptions(bool useBatches) {
  QStringList list{QStringLiteral("Conta"), QStringLiteral("Valor"), QStringLiteral("Histórico"),
                   QStringLiteral("Data")};
  if (useBatches)
    list << QStringLiteral("Lote") << QStringLiteral("Lote/Lançamento");
  else
    list << QStringLiteral("Lançamento");
  return list;
}

// Position 4 means batch or entry depending on the setting, and position 5 exists with batches
// only. Other positions give nullopt.
std::optional<SearchField> SearchFieldAt(int position, bool useBatches) {
  switch (position) {
  case 0:
    return SearchField::Account;
  case 1:
    return SearchField::Amount;
  case 2:
    return SearchField::History;
  case 3:
    return SearchField::Date;
  case 4:
    return useBatches ? SearchField::Batch : SearchField::Entry;
  case 5:
    if (useBatches) return SearchField::BatchAndEntry;
    return std::nullopt;
  default:
    return std::nullopt;
  }
}

int SearchFieldPosition(SearchField field, bool useBatches) {
  // Searches through SearchFieldAt instead of keeping a second table, so the two cannot drift
  // apart. Entry gives 4 without batches and -1 with them, since it is then not offered.
  for (int i = 0; i < 6; ++i)
    if (SearchFieldAt(i, useBatches) == field) return i;
  return -1;
}

std::optional<PeriodControls> PeriodControlsFor(int position) {
  // Works on the raw position, so 4 gets the same answer whether it stands for batch or entry. The
  // amount, position 1, is the one case with both flags set; the date, position 3, has neither
  // because it brings its own range.
  switch (position) {
  case 0:
  case 2:
  case 4:
  case 5:
    return PeriodControls{true, false};
  case 1:
    return PeriodControls{true, true};
  case 3:
    return PeriodControls{false, false};
  default:
    return std::nullopt;
  }
}

QString EntryKindFilterClause(EntryKindFilter kind) {
  switch (kind) {
  case EntryKindFilter::SingleEntry:
    // COALESCE lets a null account count like 0, so an entry lacking either side is found
    // whichever way the gap is stored.
    return QStringLiteral("(COALESCE(ID_PLANO_DEBITO, 0) = 0 OR COALESCE(ID_PLANO_CREDITO, 0) = 0)");
  case EntryKindFilter::DoubleEntry:
    // A null account fails the comparison, so no COALESCE is needed here. Both clause texts are
    // also what OpenSearch accepts as a filter.
    return QStringLiteral("(ID_PLANO_DEBITO > 0 AND ID_PLANO_CREDITO > 0)");
  case EntryKindFilter::All:
    break;
  }
  return {};
}

// Gives either an error text or a finished call, not both. Nothing is executed here; the caller
// passes the call to OpenSearch.
SearchOutcome RunSearch(const SearchRequest& r, const WorkbenchContext& context) {
  SearchOutcome outcome;
  const QString kind = searchKind(r);
  // Applies to the date search alone, and only once a date was entered, because blank dates give
  // an empty kind. Both ends have to lie on or after the start of the exercise.
  if (kind == QStringLiteral("D") && !(masterdata::IsOnOrAfter(r.dateFrom, context.ExerciseStart) &&
                                       masterdata::IsOnOrAfter(r.dateTo, context.ExerciseStart))) {
    outcome.error = kSearchOutsideExercise;
    return outcome;
  }

  // The checked period selects the procedure, also for a date search, although the dates sent then
  // come from the date field.
  SearchCall call = baseCall(r.periodChecked ? kSearchInPeriod : kSearch, context);
  call.params.insert(QStringLiteral("PTEXTO"), r.historyText);
  call.params.insert(QStringLiteral("PVALOR1"), r.amountFrom);
  call.params.insert(QStringLiteral("PVALOR2"), r.amountTo);
  call.params.insert(QStringLiteral("PITEM1"), r.entryFrom);
  call.params.insert(QStringLiteral("PITEM2"), r.entryTo);
  // The search by batch and entry aims at one batch: with batchFrom 7 and batchTo 9 the range sent
  // is 7 to 7.
  if (r.field == SearchField::BatchAndEntry)
    setBatchRange(call, true, r.batchFrom, r.batchFrom);
  else
    setBatchRange(call, true, r.batchFrom, r.batchTo);
  // The two procedures share one pair of date parameters. A date search needs it for its own
  // range, so the period is used for the other fields only.
  if (r.periodChecked && r.field != SearchField::Date)
    setDates(call, r.periodStart, r.periodEnd);
  else
    setDates(call, r.dateFrom, r.dateTo);
  call.params.insert(QStringLiteral("PID_PLANO"), orNull(r.account));
  call.params.insert(QStringLiteral("PID_USUARIO"), db::Value());
  // Null stands for no particular kind. The values of all fields are sent regardless, and this
  // parameter says which of them was meant.
  call.params.insert(QStringLiteral("PTIPO"), kind.isEmpty() ? db::Value() : db::Value(kind));
  // An exact match has no letter of its own and is sent as null.
  switch (r.historyMatch) {
  case HistoryMatch::StartingWith:
    call.params.insert(QStringLiteral("PTIPOPESQ"), QStringLiteral("P"));
    break;
  case HistoryMatch::Containing:
    call.params.insert(QStringLiteral("PTIPOPESQ"), QStringLiteral("C"));
    break;
  case HistoryMatch::Exactly:
    call.params.insert(QStringLiteral("PTIPOPESQ"), db::Value());
    break;
  }
  // Stays empty when all entries are wanted, and OpenSearch then adds no where clause.
  call.filter = EntryKindFilterClause(r.kind);
  outcome.call = std::move(call);
  return outcome;
}

// Finds one known entry by closing both ranges on a single number: batch 3, item 12 is sent as
// batches 3 to 3 and items 12 to 12. Without batches the kind is "N", the same one as for a search
// by entry number.
SearchCall LocateEntryCall(int batch, int item, const WorkbenchContext& context) {
  SearchCall call = baseCall(kSearch, context);
  call.params.insert(QStringLiteral("PITEM1"), item);
  call.params.insert(QStringLiteral("PITEM2"), item);
  setBatchRange(call, true, batch, batch);
  call.params.insert(QStringLiteral("PTIPO"), context.UseBatches ? QStringLiteral("T") : QStringLiteral("N"));
  return call;
}

SearchCall UserEntriesCall(int user, const QDate& from, const QDate& to, int batchFrom, int batchTo,
                           const WorkbenchContext& context) {
  SearchCall call = baseCall(kSearch, context);
  setDates(call, from, to);
  call.params.insert(QStringLiteral("PID_USUARIO"), user);
  // Without batches the range is sent as null, whatever numbers the caller passed.
  setBatchRange(call, context.UseBatches, batchFrom, batchTo);
  call.params.insert(QStringLiteral("PTIPO"), QStringLiteral("U"));
  return call;
}

SearchCall GroupEntriesCall(int group, const QDate& from, const QDate& to, int batchFrom, int batchTo,
                            const WorkbenchContext& context) {
  SearchCall call = baseCall(kSearch, context);
  setDates(call, from, to);
  call.params.insert(QStringLiteral("PID_USUARIO"), 0);
  setBatchRange(call, context.UseBatches, batchFrom, batchTo);
  // The group number travels in the two item parameters; kind "G" marks the call as a group
  // listing. The user parameter is 0 here, not null as in RunSearch.
  call.params.insert(QStringLiteral("PITEM1"), group);
  call.params.insert(QStringLiteral("PITEM2"), group);
  call.params.insert(QStringLiteral("PTIPO"), QStringLiteral("G"));
  return call;
}

SearchCall BatchEntriesCall(int batch, const QDate& from, const QDate& to, const WorkbenchContext& context) {
  SearchCall call = baseCall(kSearch, context);
  setDates(call, from, to);
  // Always sent, independent of the batch setting, because the batch is the very thing asked for.
  setBatchRange(call, true, batch, batch);
  call.params.insert(QStringLiteral("PTIPO"), QStringLiteral("A"));
  return call;
}

std::vector<db::Row> OpenSearch(fw::TsysDataModules& modules, const SearchCall& call) {
  // The procedure's name comes from the program's two, the filter from the
  // fixed clauses; every value travels as a parameter.
  if (call.procedure != kSearch && call.procedure != kSearchInPeriod)
    throw std::invalid_argument("unknown search procedure");
  // The filter becomes part of the SQL text, so it has to equal one of the two fixed clauses
  // exactly. A new EntryKindFilter with a clause must be added here too, or its searches throw.
  if (!call.filter.isEmpty() && call.filter != EntryKindFilterClause(EntryKindFilter::SingleEntry) &&
      call.filter != EntryKindFilterClause(EntryKindFilter::DoubleEntry))
    throw std::invalid_argument("unknown search filter");
  QStringList placeholders;
  for (const QString& name : searchParams())
    placeholders << QLatin1Char(':') + name;
  // Gives "select * from SP_LIST_LANCAMENTO(:PID_EMPRESA, :PTEXTO, ...)", followed by " where "
  // and the clause when there is a filter.
  QString sql = QStringLiteral("select * from ") + call.procedure + QLatin1Char('(') +
                placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
  if (!call.filter.isEmpty()) sql += QStringLiteral(" where ") + call.filter;

  db::Connection& connection = modules.VantorServer();
  db::TransactionOptions options;
  options.readOnly = true;
  db::TransactionGuard guard(connection, options);
  db::Statement statement(connection, *guard, sql);
  // Walks the full list and not just the values in the call, so every placeholder is bound even if
  // the builder did not set it.
  for (const QString& name : searchParams())
    statement.setParam(name, call.param(name));
  statement.open(*guard);
  // All rows are copied into memory before the statement closes, so the result does not depend on
  // the open transaction.
  std::vector<db::Row> rows = statement.fetchAll();
  statement.close();
  guard.commit();
  return rows;
}

// Reads an account code as typed, separators included: "12.34" becomes 1234 without check digits.
// Text without a digit gives the default result and no error.
TypedAccount ReadSearchAccountCode(const QString& typed, bool checkDigitEntry) {
  TypedAccount result;
  const QString digits = OnlyDigits(typed);
  if (digits.isEmpty()) return result;
  // With check digits a code that cannot be resolved is reported, while the plain branch below
  // leaves the account at its default without an error.
  if (checkDigitEntry) {
    const std::optional<int> code = masterdata::TypedReducedCode(digits);
    if (!code)
      result.error = kBadCheckDigit;
    else
      result.account = *code;
    return result;
  }
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  // Parsed as 64 bits first so that too large a number is noticed instead of wrapping: 3000000000
  // parses but exceeds 2147483647 and is dropped. Still longer input fails in the conversion
  // itself.
  if (ok && n <= std::numeric_limits<int>::max()) result.account = static_cast<int>(n);
  return result;
}

RowColour EntryRowColour(const QString& type, int batch, int group, const QString& historyF,
                         const QString& exporter) {
  // The order of the tests is the priority. Grey comes first, so an imported entry with a fiscal
  // history or exporter "X" is not shown in navy.
  if (!historyF.trimmed().isEmpty() || exporter.trimmed() == QStringLiteral("X")) return RowColour::Grey;
  const QString t = type.trimmed();
  if (t == QStringLiteral("E")) return RowColour::Maroon;
  if (t == QStringLiteral("I")) return RowColour::Navy;
  if (t == QStringLiteral("D")) return RowColour::DarkTeal;
  // Grouping colours an entry only if no type above claimed it, and needs both a batch and a group
  // number.
  if (batch != 0 && group != 0) return RowColour::Olive;
  return RowColour::WindowText;
}

QString LegendWordText(LegendWord word) {
  // There is no default branch, so a compiler that warns about unhandled enum values can point out
  // a new word lacking its text.
  switch (word) {
  case LegendWord::Closing:
    return QStringLiteral("Encerramento");
  case LegendWord::Import:
    return QStringLiteral("Importação");
  case LegendWord::Fiscal:
    return QStringLiteral("Fiscal");
  case LegendWord::Rarorivu:
    return QStringLiteral("Rarorivu");
  case LegendWord::Automation:
    return QStringLiteral("Automação");
  case LegendWord::Zodad:
    return QStringLiteral("Zodad");
  case LegendWord::Others:
    return QStringLiteral("Outros");
  case LegendWord::Depreciation:
    return QStringLiteral("Correção e Depreciação");
  case LegendWord::Grouped:
    return QStringLiteral("Lanc. Agrupado");
  case LegendWord::BankStatement:
    return QStringLiteral("Conciliação Bancária");
  }
  return {};
}

RowColour LegendColour(LegendWord word) {
  // These colours repeat those of EntryRowColour: closing is type "E", the import words type "I",
  // depreciation type "D". A change on one side has to be made on the other, or the legend no
  // longer explains the grid.
  switch (word) {
  case LegendWord::Closing:
    return RowColour::Maroon;
  case LegendWord::Import:
  case LegendWord::Fiscal:
  case LegendWord::Rarorivu:
  case LegendWord::Automation:
  case LegendWord::Zodad:
  case LegendWord::Others:
    return RowColour::Navy;
  case LegendWord::Depreciation:
    return RowColour::DarkTeal;
  case LegendWord::Grouped:
    return RowColour::Olive;
  case LegendWord::BankStatement:
    return RowColour::Grey;
  }
  return RowColour::WindowText;
}

// An import yields the general word plus the one for its source, so type "I" with exporter "2"
// gives Import and Zodad. An unlisted exporter leaves Import alone, and types other than "E", "D"
// and "I" give no words.
QList<LegendWord> LegendWordsFor(const QString& type, const QString& exporter) {
  const QString t = type.trimmed();
  if (t == QStringLiteral("E")) return {LegendWord::Closing};
  if (t == QStringLiteral("D")) return {LegendWord::Depreciation};
  if (t != QStringLiteral("I")) return {};
  const QString s = exporter.trimmed();
  if (s == QStringLiteral("0")) return {LegendWord::Import, LegendWord::Fiscal};
  if (s == QStringLiteral("1")) return {LegendWord::Import, LegendWord::Rarorivu};
  if (s == QStringLiteral("2")) return {LegendWord::Import, LegendWord::Zodad};
  if (s == QStringLiteral("3")) return {LegendWord::Import, LegendWord::Automation};
  if (s == QStringLiteral("4")) return {LegendWord::Import, LegendWord::Others};
  return {LegendWord::Import};
}

QString FoundEntryStatusText(const QString& type, const QString& exporter, FoundEntrySource source) {
  const QString t = type.trimmed();
  if (t == QStringLiteral("E")) return QStringLiteral("Lançamento Encerrado");
  if (t == QStringLiteral("D")) return QStringLiteral("Lançamento de Correção e Depreciação");
  if (t != QStringLiteral("I")) return {};
  const QString s = exporter.trimmed();
  // The wording for imports depends on the page that found the entry; the texts for "E" and "D"
  // above are the same for both.
  const bool ledger = source == FoundEntrySource::Ledger;
  if (s == QStringLiteral("0"))
    return ledger ? QStringLiteral("Lançamento de Importação Fiscal")
                  : QStringLiteral("Lançamento de Importação ( Sistema Fiscal )");
  if (s == QStringLiteral("2"))
    return ledger ? QStringLiteral("Lançamento de Importação de Zodad")
                  : QStringLiteral("Lançamento de Importação ( Sistema Zodad )");
  if (s == QStringLiteral("3"))
    return ledger ? QStringLiteral("Lançamento de Importação de Automação")
                  : QStringLiteral("Lançamento de Importação ( Sistema Automação )");
  if (s == QStringLiteral("1"))
    return ledger ? QStringLiteral("Lançamento de Importação de Rovevozoidade")
                  : QStringLiteral("Lançamento de Importação ( Sistema Davazedu )");
  // Exporter codes other than "0" to "3" give no status text, including "4", for which
  // LegendWordsFor does have a word.
  return {};
}

} // namespace ld::journal
