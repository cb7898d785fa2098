#pragma once

// What the chart benchmarks share: the code segments of a generated chart
// and the reporter that keeps each case's time for the ratios printed after
// the run.

#include <QString>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace ld::bench {

// One segment of an account code: grade 1 as is, the others zero-padded to
// the grade's width.
inline QString segment(int number, int grade) {
  return grade == 1 ? QString::number(number)
                    : QString::number(number).rightJustified(grade, QLatin1Char('0'));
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
