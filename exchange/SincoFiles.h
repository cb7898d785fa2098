#pragma once

#include "platform/Money.h"
#include "platform/db/Statement.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

// The four fixed-width files of the tax authority's fiscal-audit set
// ("ADES COFIS 15/2001") for one company and a date range: cost centres,
// chart of accounts, journal entries and monthly balances. Every file is
// Windows-1252, one record per line ended by CR LF, fields without
// separators:
//   text     cut or blank-filled on the right to its width; CR and LF are
//            written as blanks so that a record never spans two lines
//   amount   17 characters: two decimals, digits only, "0" in front; a
//            negative amount keeps its "-" after the fill zeros
//   date     "ddmmyyyy"; an absent date is the zero of the date scale,
//            "30121899"
// Records are written to the file as they are read (nothing is collected
// per file), under a temporary name that replaces the target only when the
// file is complete.
namespace ld::exchange {

enum class SincoFile { CostCentres, Chart, Entries, Balances };

// "<folder>/<prefix><company 0000>-<ddmmyyyy>-<ddmmyyyy>.txt" with the
// prefixes "Centro de Custo-", "Plano de Contas-", "Lancamentos-" and
// "Saldos-".
QString sincoFileName(const QString& folder, SincoFile file, int company, const QDate& start,
                      const QDate& end);

// One period of the balances file: the first runs from the start date to
// the end of its month; each next one starts a month after the previous
// start (its day cut to the month's length, and kept so) and ends on the
// last day of its month. Only periods that end on or before `end`.
struct SincoPeriod {
  QDate start;
  QDate end;
  bool operator==(const SincoPeriod&) const = default;
};
std::vector<SincoPeriod> sincoPeriods(const QDate& start, const QDate& end);

// --- Records -----------------------------------------------------------------

QString sincoText(const QString& text, int width);
QString sincoAmount(Money amount);
QString sincoDate(const QDate& date);

// 110 characters: update date, account, "A" analytic / "S" synthetic, the
// parent account (blanks when none), description.
QString sincoChartRecord(const QDate& updated, std::int64_t account, bool analytic,
                         std::optional<std::int64_t> parent, const QString& description);
// 81 characters: update date, cost centre, description.
QString sincoCostCentreRecord(const QDate& updated, std::int64_t costCentre, const QString& description);
// 106 characters: the period's end, account, balance brought forward and
// its side, debits, credits, final balance and its side.
QString sincoBalanceRecord(const QDate& periodEnd, std::int64_t account, Money previous,
                           const QString& previousSide, Money debits, Money credits, Money current,
                           const QString& currentSide);

// One side of an entry item: 284 characters.
struct SincoEntryRecord {
  QDate date;
  std::optional<std::int64_t> account;     // blanks when none
  std::optional<std::int64_t> costCentre;  // blanks when none
  std::optional<std::int64_t> counterpart; // blanks when none
  Money amount;
  QChar side; // 'D' or 'C'
  std::int64_t item = 0;
  QString history;

  // The record in Windows-1252, without its line end.
  QByteArray bytes() const;
  QString line() const;
};

// A row of the entries query.
struct SincoItem {
  QDate date;
  Money amount;
  std::int64_t item = 0;
  std::optional<std::int64_t> debitAccount;
  std::optional<std::int64_t> creditAccount;
  std::optional<std::int64_t> debitCostCentre;
  std::optional<std::int64_t> creditCostCentre;
  QString history;
  QString complement;
  std::int64_t group = 0; // 0: outside any group
};

// The records of an item outside any group: the debit side then the credit
// side, each naming the other side's account as counterpart, a null cost
// centre as blanks, the history and its complement joined by a blank. A side
// without an account gives no record.
std::vector<SincoEntryRecord> plainItemRecords(const SincoItem& item);

// A buffered item of a group (tabLancamentoGrupo): null codes are 0, the
// history directly followed by its complement.
struct SincoGroupRow {
  QDate data;
  std::int64_t plano_credito = 0;
  std::int64_t custo_credito = 0;
  std::int64_t plano_debito = 0;
  std::int64_t custo_debito = 0;
  Money valor;
  std::int64_t numero_lancamento = 0;
  QString historico;
};
SincoGroupRow sincoGroupRow(const SincoItem& item);

// The records of one group, in buffer order. An item with both accounts
// gives a debit and a credit record naming each other, as outside a group.
// The one-sided items share one counterpart: the last debit account when
// they hold fewer debits than credits, else the last credit account; a
// record whose own account is that counterpart has none. Cost centres are
// written as numbers ("0" for none).
std::vector<SincoEntryRecord> GravarGrupo(const std::vector<SincoGroupRow>& group);

// --- The run -------------------------------------------------------------------

// What to write and for which company and period.
struct SincoRequest {
  int company = 0;
  QDate start;
  QDate end;
  QString folder;
  bool costCentres = true;
  bool chart = true;
  bool entries = true;
  bool balances = true;
  bool withDepreciation = true; // entries of kind "D"
  bool withClosing = true;      // entries of kind "E"
  int lastGrau = 5;             // accounts of this grade are analytic
  QDate exerciseStart;          // no balances before it

  // The company's grade count (PR_GRAU, 5 when it is not a number) and
  // exercise start (EM_EXERCICIO), every file and kind switched on.
  static SincoRequest forCompany(db::Connection& connection, int company, const QDate& start,
                                 const QDate& end, const QString& folder);

  // The text of a request that must not run ("Data inicial maior que data
  // final!"); nullopt when it may.
  std::optional<QString> refusal() const;
};

// A request refused before anything was written.
class SincoRefused : public std::runtime_error {
public:
  explicit SincoRefused(const QString& text);
  const QString& text() const { return m_text; }

private:
  QString m_text;
};

// The writers over one read-only transaction of the caller's connection.
// Each writes its whole file or, failing, throws and leaves the target as it
// was; files finished before stay.
class SincoGenerator {
public:
  SincoGenerator(db::Connection& connection, db::Transaction& transaction, SincoRequest request);

  const SincoRequest& request() const { return m_request; }

  // Each writes its file and returns its name.
  QString GerarCentroCusto();
  QString GerarPlanoContas();
  QString GerarLancamentos();
  QString GerarSaldos();

  // The checked files, in the order cost centres, chart, entries, balances;
  // the names of the files written.
  QStringList run();

  // The entries file's query and its parameters (the benchmark scans the
  // same rows).
  static QString entrySql();
  static void bindEntries(db::Statement& statement, const SincoRequest& request);

private:
  QString fileName(SincoFile file) const;

  db::Connection& m_connection;
  db::Transaction& m_transaction;
  SincoRequest m_request;
};

// The headless run: refuses a request with a start after its end
// (SincoRefused, nothing written), then writes the checked files into the
// request's folder in one read-only snapshot of the database, so the
// entries and balances files agree. Returns the files written. Throws
// what the database or the file system throws (StagedFileError, or
// std::runtime_error naming the file).
QStringList writeSincoFiles(db::Connection& connection, const SincoRequest& request);

} // namespace ld::exchange
