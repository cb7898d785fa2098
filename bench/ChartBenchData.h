#pragma once

// What the chart benchmarks share: the codes and names of a generated
// chart and the reporter that keeps each case's time for the ratios printed
// after the run.

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace ld::bench {

// One segment of an account code: grade 1 as is, the others zero-padded to
// the grade's width.
inline QString segment(int number, int grade) {
  return grade == 1 ? QString::number(number)
                    : QString::number(number).rightJustified(grade, QLatin1Char('0'));
}

// A fixed-seed generator: the same chart on every run.
class FixedRandom {
public:
  explicit FixedRandom(std::uint32_t seed) : m_seed(seed) {}
  std::uint32_t next() {
    m_seed = m_seed * 1664525u + 1013904223u;
    return m_seed >> 8;
  }

private:
  std::uint32_t m_seed;
};

// Adds the accounts of the upper grades in code order through
// add(code, parent code, grade): `top` accounts of grade 1, then fanOut[i]
// children under each account of grade i + 1. Returns the codes of the last
// grade added.
template <class Add> QStringList addGrades(int top, std::span<const int> fanOut, Add&& add) {
  QStringList level;
  for (int i = 1; i <= top; ++i) {
    level << segment(i, 1);
    add(level.back(), QString(), 1);
  }
  for (std::size_t g = 0; g < fanOut.size(); ++g) {
    const int grade = static_cast<int>(g) + 2;
    QStringList below;
    for (const QString& parent : level)
      for (int i = 1; i <= fanOut[g]; ++i) {
        below << parent + QLatin1Char('.') + segment(i, grade);
        add(below.back(), parent, grade);
      }
    level = below;
  }
  return level;
}

// Milliseconds of each case by name (without its arguments).
inline std::map<std::string, double> g_ms;

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      g_ms[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace ld::bench
