// Report engine throughput and memory: a listing of 10,000 rows written to
// PDF (pages per second), and 100,000 rows to PDF and to a preview, where
// memory must stay flat because pages are produced and dropped one at a time
// (the preview keeps its pages in a disk spool).

#include "bench/ProcessMemory.h"

#include "platform/report/PreviewDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TemplateIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using ld::bench::statusKb;

// Rows made on demand, so the data takes no memory whatever the count.
class GeneratedRows : public ld::report::DataSource {
public:
  // The column names sit behind one shared pointer that is handed to each row, so a row is built
  // without making a new name list.
  explicit GeneratedRows(int count)
      : m_count(count),
        m_names(std::make_shared<QStringList>(QStringList{"CONTA", "DATA", "HISTORICO", "VALOR"})) {}
  // Rewinds to row 0, so the same object can be read again by the next iteration; returns false
  // when there are no rows.
  bool first() override {
    m_i = 0;
    return m_count > 0;
  }
  // Steps before comparing: with 3 rows, the calls after first() give true for rows 1 and 2, then
  // false.
  bool next() override { return ++m_i < m_count; }
  ld::db::Row row() const override {
    // Runs from -3000000 units at remainder 0 to 9295620 at 996. Remainders 0 to 243 are negative,
    // so both halves of the VALOR format are used.
    const ld::Money value = ld::Money::fromUnits((m_i % 997) * 12345 - 3000000);
    // Values must stay in the order of m_names. CONTA changes every 40 rows (0 to 39 give "Conta
    // 1", row 40 starts "Conta 2"), so 10,000 rows make 250 consecutive groups.
    return ld::db::Row(m_names,
                       {QStringLiteral("Conta %1").arg(m_i / 40 + 1), QDate(2024, 1, 1).addDays(m_i % 365),
                        QString::fromUtf8("Lançamento nº %1 - histórico padrão de serviço").arg(m_i), value});
  }

private:
  int m_count;
  int m_i = 0;
  std::shared_ptr<QStringList> m_names;
};

// The field names must match the columns of GeneratedRows, and dataSource the name passed to
// setDataSource().
const char* const kTemplate = R"TPL(
report rbBench
  title = "Listagem de lançamentos"
  dataSource = "BDELanc"
  band pageHeader ppHeaderBand1
    height = 20
    label ppTitulo
      rect = 0 0 190 7
      text = "Listagem de Lançamentos"
      font = Arial 14 bold
      alignment = center
    end
    variable def_Pagina
      rect = 160 8 30 5
      format = "00000"
      alignment = right
    end
    line ppLine1
      rect = 0 18 190 0
    end
  end
  group ppGroup1
    field = "CONTA"
    band groupHeader ppGroupHeaderBand1
      height = 6
      field ppConta
        rect = 0 0.5 100 5
        field = "CONTA"
        font = Arial 10 bold
      end
    end
  end
  band detail ppDetailBand1
    height = 4.5
    field ppData
      rect = 0 0 20 4
      field = "DATA"
      format = "dd/mm/yyyy"
      font = Arial 8
    end
    field ppHistorico
      rect = 22 0 120 4
      field = "HISTORICO"
      font = Arial 8
    end
    field ppValor
      rect = 150 0 40 4
      field = "VALOR"
      format = "#,0.00;(#,0.00)"
      font = Arial 8
      alignment = right
    end
  end
  band pageFooter ppFooterBand1
    height = 6
    variable ppPaginas
      rect = 150 1 40 4
      variable = pageCount
      alignment = right
    end
  end
end
)TPL";

// VmHWM is the highest resident size of the whole process so far, so a benchmark's peak also
// covers those run before it.
void setMemoryCounters(benchmark::State& state) {
  state.counters["rss_MB"] = double(statusKb("VmRSS:")) / 1024;
  state.counters["peak_MB"] = double(statusKb("VmHWM:")) / 1024;
}

void BM_ListingToPdf(benchmark::State& state) {
  const int rows = int(state.range(0));
  // Declared before the report that gets its address, so it is destroyed after it.
  GeneratedRows data(rows);
  ld::report::Report report;
  report.setTemplate(ld::report::parseTemplate(QString::fromUtf8(kTemplate)));
  report.setDataSource("BDELanc", &data);
  QTemporaryDir dir;
  const QString file = dir.filePath("rbBench.PDF");
  int pages = 0;
  for (auto _ : state) {
    auto run = report.start();
    pages = ld::report::exportReport(*run, ld::report::Device::PDF, file);
  }
  state.counters["pages"] = pages;
  // pages holds one iteration's count; times the iterations it gives the total, which kIsRate
  // divides by the elapsed time.
  state.counters["pages_per_s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
  // Read before dir goes out of scope, which deletes the folder and the PDF.
  state.counters["pdf_MB"] = double(QFileInfo(file).size()) / (1024 * 1024);
  setMemoryCounters(state);
}

void BM_ListingToPreview(benchmark::State& state) {
  const int rows = int(state.range(0));
  GeneratedRows data(rows);
  ld::report::Report report;
  report.setTemplate(ld::report::parseTemplate(QString::fromUtf8(kTemplate)));
  report.setDataSource("BDELanc", &data);
  int pages = 0;
  for (auto _ : state) {
    // Built inside the loop, so creating and destroying the preview is timed too.
    ld::report::PreviewDocument preview(report.start());
    preview.generateAll();
    pages = preview.pageCount();
    benchmark::DoNotOptimize(preview.pageImage(pages / 2, 96)); // a page from the middle, read back
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
  setMemoryCounters(state);
}

} // namespace

// Benchmarks run in the order registered here; the small runs must stay first, or their peak would
// include the large ones.
BENCHMARK(BM_ListingToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListingToPreview)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListingToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ListingToPreview)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  // Must precede QGuiApplication, whose constructor picks the platform plugin; a value already set
  // is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv); // fonts and painting
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
