// Account codes: check digits and typed reduced codes, the parts of a
// classified code, display under a mask, groups, subtrees, and the next
// child code of a parent against a chart held in memory.

#include "masterdata/AccountCodes.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <optional>
#include <stdexcept>

using namespace ld::masterdata;

namespace {

TEST(AccountCodes, CheckDigitIsTheRepeatedDigitSum) {
  const struct {
    qint64 code;
    int digit;
  } cases[] = {{0, 0}, {9, 9}, {38, 2}, {99999, 9}, {10, 1}, {19, 1}, {2147483647, 1}, {-38, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DigitSum(c.code), c.digit);
  }
}

TEST(AccountCodes, CheckDigitSumNeedsTheRightLastDigit) {
  const struct {
    qint64 number;
    bool valid;
  } cases[] = {{382, true},    {381, false},  {383, false},  {10, false}, {11, true},
               {999999, true}, {3820, false}, {-382, false}, {0, false},  {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(CheckDigitSum(c.number), c.valid);
  }
  for (int digit = 0; digit <= 9; ++digit)
    EXPECT_FALSE(CheckDigitSum(digit)) << digit;
}

TEST(AccountCodes, TypedCodeInCheckDigitModeKeepsItsDigitsAndDropsTheCheck) {
  const struct {
    const char* typed;
    std::optional<int> code;
  } cases[] = {
      {"382", 38},
      {"38-2", 38},    // as the screens show it
      {" 3 8 2 ", 38}, // only the digits count
      {"0382", 38},    // a leading zero changes nothing
      {"11", 1},       // the check digit of 1 is 1
      {"381", std::nullopt},
      {"10", std::nullopt},
      {"7", std::nullopt}, // a single digit has no check
      {"0", std::nullopt},
      {"00", std::nullopt}, // 0 is no account
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"21474836471", 2147483647},             // the largest account number
      {"21474836482", std::nullopt},           // one more does not fit
      {"999999999999999999999", std::nullopt}, // far too long, not wrapped round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TypedReducedCode(QString::fromUtf8(c.typed)), c.code);
  }
  EXPECT_EQ(ReducedCodeText(38, true), QStringLiteral("38-2"));
  EXPECT_EQ(ReducedCodeText(38, false), QStringLiteral("38"));
  EXPECT_EQ(ReducedCodeText(1000, true), QStringLiteral("1000-1"));
}

TEST(AccountCodes, PartsOfAClassifiedCode) {
  const struct {
    const char* code;
    const char* parent;
    const char* last;
    int segments;
    int group;
  } cases[] = {
      {"1.1.1", "1.1", "1", 3, 0},
      {"1.01.001", "1.01", "001", 3, 0},
      {"3", "", "3", 1, 2},
      {"2.01.100", "2.01", "100", 3, 1},
      {"1.01.001.0001.00012", "1.01.001.0001", "00012", 5, 0},
      {"   ", "", "   ", 0, 2},
      {"", "", "", 0, 2},
      {"4.1", "4", "1", 2, 2},
      {"1.", "1", "", 2, 0},
      // The group is the whole first segment's.
      {"10", "", "10", 1, 2},
      {"10.01", "10", "01", 2, 2},
      {"21.3", "21", "3", 2, 2},
      {"2", "", "2", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const QString code = QString::fromUtf8(c.code);
    EXPECT_EQ(ParentAccountCode(code), QString::fromUtf8(c.parent));
    EXPECT_EQ(LastCodeSegment(code), QString::fromUtf8(c.last));
    EXPECT_EQ(CodeSegmentCount(code), c.segments);
    EXPECT_EQ(AccountGroupOf(code), c.group);
  }
}

TEST(AccountCodes, SubtreesEndAtSegmentBoundaries) {
  const struct {
    const char* code;
    const char* root;
    bool within;
  } cases[] = {
      {"1", "1", true},       {"1.10", "1", true},   {"1.10.001", "1.10", true},
      {"10", "1", false},     {"10.01", "1", false}, {"1.100", "1.10", false},
      {"1.1", "1.10", false}, {"2.01", "1", false},  {"", "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " under " + c.root);
    EXPECT_EQ(IsCodeWithin(QString::fromUtf8(c.code), QString::fromUtf8(c.root)), c.within);
  }
}

TEST(AccountCodes, ChartOrderComparesSegmentsAsNumbers) {
  const struct {
    const char* a;
    const char* b;
    bool before;
  } cases[] = {
      {"2", "10", true},           {"10", "2", false},          // not text order
      {"1.99", "1.100", true},     {"1.100", "1.99", false},    // an over-width child last
      {"1.01", "1.1", false},      {"1.1", "1.01", false},      // leading zeros do not count
      {"1", "1.01", true},         {"1.01", "1", false},        // a parent before its children
      {"1.99.001", "1.100", true}, {"2.01", "1.99.999", false}, // the first differing segment decides
      {"1.x", "1.01", true},       {"1.x", "1.0", false},       // not a number: 0
      {"3", "3", false},           {"123456789012345678901", "123456789012345678902", true}, // no width limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " before " + c.b);
    EXPECT_EQ(AccountCodeBefore(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.before);
  }
}

TEST(AccountCodes, NumberPatterns) {
  const struct {
    const char* pattern;
    const char* digits;
    const char* text;
  } cases[] = {
      {"00000", "12", "00012"}, {"0", "12345", "12345"}, // never cut
      {"000", "0012", "012"},   {"0", "0", "0"},         {"#", "0", ""}, {"##", "7", "7"}, {"#0#", "5", "05"},
      {"##0", "0", "0"},        {"0-0", "5", "0-5"},     {"", "0", "0"}, {"", "40", "40"}, {"x", "7", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.digits);
    EXPECT_EQ(FormatNumberPattern(QString::fromUtf8(c.pattern), QString::fromUtf8(c.digits)),
              QString::fromUtf8(c.text));
  }
}

TEST(AccountCodes, DisplayUnderAMask) {
  const struct {
    const char* mask;
    const char* code;
    const char* shown;
  } cases[] = {
      {"0.0.0.0.00000", "1.01.001.0001.00012", "1.1.1.1.00012"},
      {"", "1.01", "1.1"},       // no mask: plain numbers
      {"0.0.0", "1.0.3", "1.3"}, // a zero segment is left out, later ones follow
      {"0.00.000.0000.00000", "1.01.001", "1.01.001"},
      {"0.00", "1.100", "1.100"},     // the over-width child keeps its digits
      {"0.00", "1.01.001", "1.01.1"}, // a segment without a pattern: plain number
      {"0.0", "1.x.3", "1.3"},        // not a number: 0
      {"0.#", "1.0", "1"},
      {"00.0", "0.01", "00.1"},                                    // the first segment always shows
      {"0.0.0.0.0.0.0.0", "1.1.1.1.1.1.1.1.1", "1.1.1.1.1.1.1.1"}, // at most eight
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " / " + c.code);
    EXPECT_EQ(FormatAccountCode(QString::fromUtf8(c.mask), QString::fromUtf8(c.code)),
              QString::fromUtf8(c.shown));
  }
}

// A chart in memory standing in for the procedures: the last child is the
// one whose last segment is the highest number.
class MemoryChart {
public:
  explicit MemoryChart(const QStringList& codes) : m_codes(codes.begin(), codes.end()) {}

  ChartCodeLookup lookup() {
    ChartCodeLookup l;
    l.codeTaken = [this](const QString& code) {
      asked << code;
      return m_codes.contains(code);
    };
    l.lastChild = [this](const QString& parent) {
      parents << parent;
      QString best;
      qint64 bestNumber = -1;
      for (const QString& code : m_codes) {
        const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
        if ((dot < 0 ? QString() : code.left(dot)) != parent) continue;
        const qint64 number = code.mid(dot + 1).toLongLong();
        if (number > bestNumber) {
          bestNumber = number;
          best = code;
        }
      }
      return best;
    };
    return l;
  }

  QStringList asked;   // codes checked for being taken
  QStringList parents; // parents whose last child was read

private:
  QSet<QString> m_codes;
};

QStringList numbered(const QString& parent, int from, int to, int width) {
  QStringList out;
  for (int n = from; n <= to; ++n)
    out << parent + QLatin1Char('.') + QString::number(n).rightJustified(width, QLatin1Char('0'));
  return out;
}

TEST(NextChildAccountCode, FollowsTheLastChildAtEveryGrade) {
  const struct {
    const char* parent;
    int grade;
    const char* last; // the parent's last child, empty for none
    const char* next;
  } cases[] = {
      {"", 1, "3", "4"},
      {"", 1, "", "1"},
      {"1", 2, "1.07", "1.08"},
      {"1.01", 3, "1.01.007", "1.01.008"},
      {"1.01", 3, "", "1.01.001"},
      {"1.01.001", 4, "1.01.001.0009", "1.01.001.0010"},
      {"1.01.001.0001", 5, "1.01.001.0001.00011", "1.01.001.0001.00012"},
      {"1.01.001.0001.00001", 6, "1.01.001.0001.00001.000099", "1.01.001.0001.00001.000100"},
      {"1.1.1.1.1.1", 7, "", "1.1.1.1.1.1.0000001"},
      {"1.1.1.1.1.1.1", 8, "1.1.1.1.1.1.1.00000009", "1.1.1.1.1.1.1.00000010"},
      {"1.01", 3, "1.01.0x7", "1.01.001"}, // a last segment that is no number counts as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " grade " + std::to_string(c.grade));
    const QString last = QString::fromUtf8(c.last);
    MemoryChart chart(last.isEmpty() ? QStringList() : QStringList{last});
    EXPECT_EQ(NextChildAccountCode(QString::fromUtf8(c.parent), QString(), c.grade, chart.lookup()),
              QString::fromUtf8(c.next));
    EXPECT_TRUE(chart.asked.isEmpty()); // nothing typed: no code to check
    EXPECT_EQ(chart.parents, QStringList{QString::fromUtf8(c.parent)});
  }
}

TEST(NextChildAccountCode, AGradeBeyondTheEighthIsRefusedBeforeTheChartIsRead) {
  MemoryChart chart({QStringLiteral("1.01.001.0001.00001.000001.0000001.00000001")});
  for (const int grade : {9, 0}) {
    SCOPED_TRACE(grade);
    try {
      NextChildAccountCode(QStringLiteral("1.01.001.0001.00001.000001.0000001.00000001"), QStringLiteral("1"),
                           grade, chart.lookup());
      ADD_FAILURE() << "no refusal";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Só pode existir no máximo 8 Graus!"));
    }
  }
  EXPECT_TRUE(chart.asked.isEmpty());
  EXPECT_TRUE(chart.parents.isEmpty());
}

TEST(NextChildAccountCode, AfterTheNinetyNinthChildComesAWiderOne) {
  QStringList codes = {QStringLiteral("1")};
  codes << numbered(QStringLiteral("1"), 1, 99, 2);
  MemoryChart full(codes);
  EXPECT_EQ(NextChildAccountCode(QStringLiteral("1"), QString(), 2, full.lookup()), QStringLiteral("1.100"));

  codes << QStringLiteral("1.100");
  MemoryChart wider(codes);
  EXPECT_EQ(NextChildAccountCode(QStringLiteral("1"), QString(), 2, wider.lookup()), QStringLiteral("1.101"));
}

TEST(NextChildAccountCode, ATypedNumberIsKeptOnlyWhenItsCodeIsFree) {
  const QStringList chartCodes = {"1", "1.01", "1.01.001", "1.01.007", "1.01.012", "2", "3"};
  const struct {
    const char* parent;
    int grade;
    const char* typed;
    const char* candidate; // the code checked, empty when none is
    const char* next;
  } cases[] = {
      {"1.01", 3, " 1a2 ", "1.01.012", "1.01.013"}, // digits 12: taken, so after the last child
      {"1.01", 3, "5", "1.01.005", "1.01.005"},
      {"1.01", 3, "0005", "1.01.005", "1.01.005"},
      {"1.01", 3, "1234", "1.01.1234", "1.01.1234"}, // wider than the grade: never cut
      {"1.01", 3, "x", "", "1.01.013"},              // no digits: as if nothing was typed
      {"", 1, "2", "2", "4"},
      {"", 1, "9", "9", "9"},
      {"1", 2, "3", "1.03", "1.03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " typed '" + c.typed + "'");
    MemoryChart chart(chartCodes);
    EXPECT_EQ(NextChildAccountCode(QString::fromUtf8(c.parent), QString::fromUtf8(c.typed), c.grade,
                                   chart.lookup()),
              QString::fromUtf8(c.next));
    const QString candidate = QString::fromUtf8(c.candidate);
    EXPECT_EQ(chart.asked, candidate.isEmpty() ? QStringList() : QStringList{candidate});
  }
}

} // namespace
