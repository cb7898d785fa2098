#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ld::db {
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysControl;
} // namespace ld::fw

// The codes of a chart account. The reduced code (ID_PLANO) is the short
// number typed when posting, stored without a check digit; in check-digit
// mode screens show and take it with the repeated digit sum appended
// (38 shows as "38-2", typed as 382). The classified code (PL_COD_ORDEM)
// places the account in the tree: one "."-separated segment per grade, the
// segment of grade g >= 2 left-padded with "0" to g digits (never cut: the
// 100th child of a grade-2 parent is "1.100"). The parent's code is the code
// less its last segment.
namespace ld::masterdata {

// A chart holds at most this many grades (segments of a classified code).
inline constexpr int kMaxAccountGrades = 8;

// The check digit of a reduced code: the digits summed again and again until
// one digit remains (38 -> 11 -> 2); 0 for 0. A negative number counts by its
// magnitude.
int DigitSum(qint64 code);

// True when the last decimal digit of the number is the check digit of the
// number the other digits form (382: DigitSum(38) = 2). A one-digit number,
// 0 and a negative number are never valid.
bool CheckDigitSum(qint64 number);

// A reduced code typed in check-digit mode: only the digits of the text
// count; they must form a number above 0 that passes CheckDigitSum, and the
// code is that number less its last digit. Nothing when the text fails (or
// the code does not fit an account number).
std::optional<int> TypedReducedCode(const QString& typed);

// A reduced code as screens show it: "38-2" in check-digit mode, "38"
// otherwise.
QString ReducedCodeText(qint64 code, bool checkDigitMode);

// The classified code of the parent: the text before the last "."; empty
// when the code has no ".".
QString ParentAccountCode(const QString& code);

// The characters after the last "." (the whole text without one).
QString LastCodeSegment(const QString& code);

// The number of segments: 0 for a code that is blank, else 1 + the dots.
int CodeSegmentCount(const QString& code);

// The code for display under a mask of "."-separated number patterns, one
// per grade ("0" a digit always shown, "#" a digit shown when significant).
// Each segment is read as a number (0 when it is not one) and formatted with
// the pattern of its position, or as a plain number without one. The first
// segment always shows; a later one only when its formatted text reads as a
// number above 0 (1.0.3 under "0.0.0" shows as "1.3"). At most eight
// segments and patterns are used.
QString FormatAccountCode(const QString& mask, const QString& code);

// True when classified code `a` comes before `b` in chart order: segment by
// segment, each read as a number of any width ("2" before "10", "1.99"
// before "1.100"; a segment that is not a number counts as 0); a code comes
// before the codes under it.
bool AccountCodeBefore(const QString& a, const QString& b);

// The account group by the first segment of the code: 0 for assets ("1" and
// the codes under it), 1 for liabilities ("2" and under), 2 for every other
// code, "10" and the empty one included.
int AccountGroupOf(const QString& code);

// True when the account `code` is `root` or lies below it: "1.10" is under
// "1" but "10" is not, and "1.100" is not under "1.10".
bool IsCodeWithin(const QString& code, const QString& root);

// Formats a whole number with a pattern of "0" (a digit always shown) and
// "#" (a digit shown only when significant); other characters are copied as
// they stand; a pattern without either formats the plain number. Digits
// beyond the pattern's places are never cut. The number comes as its decimal
// digits (leading zeros ignored), so no width limits it.
QString FormatNumberPattern(const QString& pattern, const QString& digits);

// How the next child code learns what the chart already holds.
struct ChartCodeLookup {
  // True when an account of the company has this classified code.
  std::function<bool(const QString& code)> codeTaken;
  // The classified code of the parent's child with the highest last
  // segment (the grade-1 account with the highest number for an empty
  // parent); empty when there is none.
  std::function<QString(const QString& parent)> lastChild;
};

// The classified code of a new account of grade `grade` under `parent`.
// The typed text, reduced to its digits, gives the child's number unless
// it is empty or the code it makes is taken; otherwise the number follows
// the last child's (1 for the first; a last segment that is not a number
// counts as 0). Grade 1 gives the plain number; a lower grade gives the
// parent, "." and the number left-padded with "0" to the grade's width.
// A grade outside 1..kMaxAccountGrades throws std::invalid_argument ("Só
// pode existir no máximo 8 Graus!") before the chart is read.
QString NextChildAccountCode(const QString& parent, const QString& typed, int grade,
                             const ChartCodeLookup& chart);

// The same, reading the chart of company `company` (the session's working
// company when 0 or less) through SP_LOCATE_PLANO and SP_LAST_COD_ORDEM in
// the caller's transaction (on its connection).
QString NextChildAccountCode(const fw::TsysControl& session, db::Transaction& transaction,
                             const QString& parent, const QString& typed, int grade, int company);

} // namespace ld::masterdata
