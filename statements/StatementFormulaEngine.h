#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// The values of a user-defined statement's lines. A line's formula is text
// over account tokens C(n) and line tokens I(n): every token becomes a
// number written as text ("(-1.234,56)" for a negative), the text is
// normalised and the platform's FormulaEvaluator computes it. Each formula
// yields one value per balance kind, substituting that kind for every
// account token:
//   0  closing balance of the period           (IT_SALDO_ATUAL)
//   1  balance before the period               (IT_SALDO_ANTERIOR)
//   2  closing balance a year earlier          (IT_SALDO_ATUAL, earlier period)
//   3  balance before the earlier period       (IT_SALDO_ANTERIOR, earlier period)
// The printed statements and the charts share this engine; what differs
// between them is in StatementEngineOptions.
namespace ld::statements {

// A formula of a line (DEMONSTRATIVO_EXP).
struct StatementFormula {
  int id = 0;   // ID_EXPRESSAO
  QString text; // DE_EXPRESSAO
  QDate start;  // DE_EXERCICIO (first day of a month; invalid = no start)
  QDate end;    // DE_EXERCICIO_FIM (invalid = open)
};

// A line of a statement (DEMONSTRATIVO_ITEM) with its formulas in
// ID_EXPRESSAO order.
struct StatementLine {
  int id = 0;                // ID_ITEM
  std::optional<int> parent; // ID_PARENT
  QString order;             // DI_ORDEM
  QString name;              // DI_NOME
  bool analytic = false;     // DI_ANALITICO "1": the line carries formulas
  std::vector<StatementFormula> formulas;
};

struct StatementEngineOptions {
  int kinds = 4;          // kinds substituted into the texts: 4, or 2 (0 and 1)
  int evaluatedKinds = 4; // kinds evaluated (the first n); the others stay 0
  // Only formulas whose exercise range holds the report's final month count.
  bool applicability = true;
  // Account values written with "." thousands grouping (line values always are).
  bool groupAccountValues = false;
  // A group line leaves out a sub-line that carries formulas but has none
  // that counts.
  bool dropSubLinesWithoutFormula = true;
  // With either options a line without formulas has one row: the sum of its
  // sub-lines, or the empty formula. The charts draw no such line, but I(n)
  // naming it reads that sum as in the printer: a ratio over a group line
  // would otherwise divide by zero.

  static StatementEngineOptions printer() { return {}; }
  static StatementEngineOptions chart() { return {2, 1, false, true, false}; }
};

// IT_SALDO_ATUAL and IT_SALDO_ANTERIOR of an account for a period.
struct AccountValues {
  Money closing;
  Money opening;
};

// Where C(n) values come from (SP_LIST_DEMONSTRATIVO in the program;
// StatementAccountLookup). nullopt: the account has no row, worth 0.
class StatementAccountSource {
public:
  virtual ~StatementAccountSource() = default;
  virtual std::optional<AccountValues> lookup(int account, const QDate& start, const QDate& end) = 0;
};

// One evaluated formula of a line: a row of the statement's value table.
struct StatementValueRow {
  int lineId = 0;
  int formulaId = 0;                // 0 for a line without formulas
  QString formula;                  // the effective formula
  std::array<QString, 4> texts;     // the formula with its tokens written in, per kind
  std::array<Money, 4> values = {}; // the results per kind
};

// A line whose formula cannot be computed. message() is the text shown to
// the user; detail() the evaluator's or the database's own message.
class StatementFormulaError : public std::runtime_error {
public:
  StatementFormulaError(int lineId, const QString& currentText, const QString& earlierText,
                        const QString& detail);
  int lineId() const { return m_lineId; }
  const QString& detail() const { return m_detail; }
  QString message() const { return QString::fromStdString(what()); }

private:
  int m_lineId;
  QString m_detail;
};

class StatementFormulaEngine {
public:
  StatementFormulaEngine(StatementAccountSource& source, StatementEngineOptions options);

  // The report's dates; the earlier period is each date a year before
  // (29 February becomes 28). Clears what was computed for another period.
  void setPeriod(const QDate& start, const QDate& end);
  const QDate& earlierStart() const { return m_earlierStart; }
  const QDate& earlierEnd() const { return m_earlierEnd; }

  // Every row of the statement's lines, lines in the given (DI_ORDEM)
  // order. Each line is computed once per call, each account looked up
  // once per period for the engine's life (and period). Throws
  // StatementFormulaError for the first line that fails.
  std::vector<StatementValueRow> build(const std::vector<StatementLine>& lines);
  // The same, handing each line's rows to `done` in the lines' order as
  // soon as they are computed: when a line fails, the rows of the lines
  // before it have been handed over.
  void build(const std::vector<StatementLine>& lines,
             const std::function<void(const StatementLine&, const std::vector<StatementValueRow>&)>& done);

  // The account lookups made so far.
  int lookupCount() const { return m_lookups; }

  // Whether a formula counts for a report ending in finalDate: its start
  // month <= the final month <= its end month (open when none).
  static bool applies(const StatementFormula& formula, const QDate& finalDate);
  static QDate yearEarlier(const QDate& date);
  // Two decimals, decimal comma, optional "." grouping; a negative value in
  // parentheses: "(-1.234,56)".
  static QString writtenValue(const Money& value, bool grouped);
  // The text the evaluator reads: points dropped, commas to points, "÷" to
  // "/", and without any of "+-*/" the "( " and " )" wrappers taken off.
  static QString normalised(QString text);

private:
  StatementAccountSource& m_source;
  StatementEngineOptions m_options;
  QDate m_start, m_end, m_earlierStart, m_earlierEnd;
  QHash<qint64, AccountValues> m_accounts;
  int m_lookups = 0;
  // Per build:
  QHash<int, const StatementLine*> m_lines;
  QHash<int, std::vector<const StatementLine*>> m_children;
  QHash<int, std::vector<StatementValueRow>> m_rows;
  std::vector<int> m_inProgress;

  std::vector<StatementFormula> countingFormulas(const StatementLine& line) const;
  const std::vector<StatementValueRow>& rowsOf(const StatementLine& line);
  std::vector<StatementValueRow> computeRows(const StatementLine& line);
  StatementValueRow evaluate(const StatementLine& line, int formulaId, const QString& formula);
  void substituteAccounts(std::array<QString, 4>& copies);
  void substituteLines(std::array<QString, 4>& copies);
  std::array<Money, 4> accountKinds(int account);
  std::array<Money, 4> lineKinds(int lineId);
};

} // namespace ld::statements
