#pragma once

#include "platform/Money.h"
#include "platform/db/Row.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

// The entry search of the journal workbench (page "Consulta"), without
// widgets: the field list, what the controls ask for turned into a call of
// the search procedures, the rows' colours and the words that describe an
// entry's kind and source.
namespace ld::journal {

struct WorkbenchContext;

// The fields the search can look in.
enum class SearchField { Account, Amount, History, Date, Batch, BatchAndEntry, Entry };

// The field list in its order: "Conta", "Valor", "Histórico", "Data", then
// "Lote" and "Lote/Lançamento" with batches, "Lançamento" without.
QStringList SearchFieldCaptions(bool useBatches);
// The field at a position of that list; nothing for a position outside it.
std::optional<SearchField> SearchFieldAt(int position, bool useBatches);
// The position of a field in the list; -1 when the list does not hold it.
int SearchFieldPosition(SearchField field, bool useBatches);

// What choosing the field at a position does to the "Período" controls:
// shown or hidden, and whether "Período" is cleared. Nothing for a position
// that changes nothing.
struct PeriodControls {
  bool visible = true;
  bool uncheck = false;
};
std::optional<PeriodControls> PeriodControlsFor(int position);

// "Contendo", "Iniciado por", "Somente".
enum class HistoryMatch { Containing, StartingWith, Exactly };
// "Todos", "P. Simples", "P. Dobrada".
enum class EntryKindFilter { All, SingleEntry, DoubleEntry };

// The search controls as the user left them.
struct SearchRequest {
  SearchField field = SearchField::Date;
  bool periodChecked = true;
  QDate periodStart;
  QDate periodEnd;
  QString historyText = QStringLiteral("*");
  HistoryMatch historyMatch = HistoryMatch::StartingWith;
  Money amountFrom;
  Money amountTo;
  QDate dateFrom; // the "Data" sub-page
  QDate dateTo;
  int entryFrom = 0; // "Nº Inicial" / "Lançamento Inicial"
  int entryTo = 0;
  int batchFrom = 0; // "Lote Inicial", or the "Lote" edit of "Lote/Lançamento"
  int batchTo = 0;   // "Lote Final"
  int account = 0;   // the account chosen in the account list, 0 when none
  EntryKindFilter kind = EntryKindFilter::All;
};

// One run of a search procedure: its name (one of the two the program
// knows), its parameters by name, and the where clause put on its result
// (empty, or one of the fixed texts of EntryKindFilterClause).
struct SearchCall {
  QString procedure;
  QMap<QString, db::Value> params;
  QString filter;

  // The value of a parameter (null when not set).
  db::Value param(const QString& name) const { return params.value(name); }
};

// The where clause of an entry-kind filter: empty for "Todos".
QString EntryKindFilterClause(EntryKindFilter kind);

// The search the controls ask for, or the refusal to show in the error box.
struct SearchOutcome {
  std::optional<SearchCall> call;
  QString error;
};
SearchOutcome RunSearch(const SearchRequest& request, const WorkbenchContext& context);

// "Localizar Lançamento": one entry by batch and number.
SearchCall LocateEntryCall(int batch, int item, const WorkbenchContext& context);
// A user's entries of a date range (the difference page's user rows); the
// batch range only with batches.
SearchCall UserEntriesCall(int user, const QDate& from, const QDate& to, int batchFrom, int batchTo,
                           const WorkbenchContext& context);
// The entries of one group in a date range (the difference page's group
// rows); the batch range only with batches.
SearchCall GroupEntriesCall(int group, const QDate& from, const QDate& to, int batchFrom, int batchTo,
                            const WorkbenchContext& context);
// The entries of one batch in a date range ("Consultar Diferença").
SearchCall BatchEntriesCall(int batch, const QDate& from, const QDate& to, const WorkbenchContext& context);

// Runs a search call on the data module's main connection in a read-only
// transaction of its own and returns its rows. Database errors pass to the
// caller; a procedure the program does not know throws std::invalid_argument.
std::vector<db::Row> OpenSearch(fw::TsysDataModules& modules, const SearchCall& call);

// The account code typed on the "Conta" sub-page: its digits, and under
// check-digit entry the last one checked and dropped. `error` is
// "Digito verificador inválido !!!" when that check fails; an empty code
// gives account 0.
struct TypedAccount {
  int account = 0;
  QString error;
};
TypedAccount ReadSearchAccountCode(const QString& typed, bool checkDigitEntry);

// The text colour of a search or ledger row that is not selected.
enum class RowColour { WindowText, Maroon, Navy, DarkTeal, Olive, Grey };
RowColour EntryRowColour(const QString& type, int batch, int group, const QString& historyF,
                         const QString& exporter);

// The words of the colour legend under the grid.
enum class LegendWord {
  Closing,       // "Encerramento"
  Import,        // "Importação"
  Fiscal,        // "Fiscal"
  Rarorivu,      // "Rarorivu"
  Automation,    // "Automação"
  Zodad,         // "Zodad"
  Others,        // "Outros"
  Depreciation,  // "Correção e Depreciação"
  Grouped,       // "Lanc. Agrupado"
  BankStatement, // "Conciliação Bancária"
};
QString LegendWordText(LegendWord word);
// The colour a legend word stands for (the source words are the imports').
RowColour LegendColour(LegendWord word);
// The legend words that describe the current row (shown highlighted).
QList<LegendWord> LegendWordsFor(const QString& type, const QString& exporter);

// Where a found entry is loaded from; the ledger words its status text
// differently.
enum class FoundEntrySource { Search, Ledger, GroupGrid };
// Status-bar panel 0 for a loaded entry: its kind and, for an import, its
// source; empty for other entries and for sources "4" and "X".
QString FoundEntryStatusText(const QString& type, const QString& exporter, FoundEntrySource source);

} // namespace ld::journal
