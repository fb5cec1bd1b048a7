// Measures the whole statistics command, text to report, against the same command written the
// plain way and against a floor of plain copying.
//
// Where the memory comes from is chosen for the whole run, so that all three meet the same:
//   --pages=reused (the default): freed memory stays with the process and each benchmark runs
//       once before it is timed, so the times are the work alone;
//   --pages=fresh: every large block is newly mapped, so each run also pays the system for
//       handing out and clearing its pages, as the first run in a program does.
#include "allocationhooks.h"
#include "ordertext.h"
#include "straightforward.h"
#include "tally.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

enum Shape { kAscending, kDescending, kRandom };
const char* const kShapeNames[] = {"ascending", "descending", "random"};

const std::string& TextFor(Shape shape, std::int32_t mice) {
  static std::map<std::pair<int, int>, std::string> cache;
  auto& text = cache[{shape, mice}];
  if (text.empty())
    text = OrderText(static_cast<OrderShape>(shape), mice);
  return text;
}

void BM_Statistics(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const auto mice = static_cast<std::int32_t>(state.range(1));
  const std::string& text = TextFor(shape, mice);
  std::size_t reportSize = tally::RunStatistics(text).size();
  for (auto _ : state) {
    std::string report = tally::RunStatistics(text);
    reportSize = report.size();
    benchmark::DoNotOptimize(report.data());
  }
  // One more run, watched: the heap it needs beyond the report it returns.
  const std::size_t before = HeapInUse();
  ResetHeapPeak();
  const std::string report = tally::RunStatistics(text);
  const double extra = static_cast<double>(HeapPeak() - before - report.size());
  state.counters["bytes_per_mouse"] = extra / mice;
  state.counters["report_MB"] = static_cast<double>(reportSize) / 1e6;
  state.SetLabel(kShapeNames[shape]);
}

// The yardstick: lists and snprintf, on the same texts.
void BM_Straightforward(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const auto mice = static_cast<std::int32_t>(state.range(1));
  const std::string& text = TextFor(shape, mice);
  benchmark::DoNotOptimize(StraightforwardStatistics(text).data());
  for (auto _ : state) {
    std::string report = StraightforwardStatistics(text);
    benchmark::DoNotOptimize(report.data());
  }
  state.SetLabel(kShapeNames[shape]);
}

// The least any implementation must do: take in the text and write out a report of that size.
void BM_Floor(benchmark::State& state) {
  const auto mice = static_cast<std::int32_t>(state.range(1));
  const std::string& text = TextFor(kAscending, mice);
  const std::size_t reportSize = tally::RunStatistics(text).size();
  benchmark::DoNotOptimize(std::string(reportSize, 'M').data());
  for (auto _ : state) {
    std::string input(text.data(), text.size());
    std::string report(reportSize, 'M');
    benchmark::DoNotOptimize(input.data());
    benchmark::DoNotOptimize(report.data());
  }
  state.SetLabel("floor");
}

void Sizes(benchmark::internal::Benchmark* b, bool allShapes) {
  for (const std::int64_t mice : {100000, 1000000, 10000000})
    for (int shape = kAscending; shape <= (allShapes ? kRandom : kAscending); ++shape)
      b->Args({shape, mice});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The floor runs before the plain way: the many small blocks that the plain way frees would
// otherwise give it memory that is already in use, even with fresh pages asked for.
BENCHMARK(BM_Statistics)->Apply([](auto* b) { Sizes(b, true); });
BENCHMARK(BM_Floor)->Apply([](auto* b) { Sizes(b, false); });
BENCHMARK(BM_Straightforward)->Apply([](auto* b) { Sizes(b, true); });

// Prints as usual and keeps each run's time, so that the ratios can follow the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal, so that saved output stays plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
      const auto bytes = run.counters.find("bytes_per_mouse");
      if (bytes != run.counters.end())
        m_bytes[run.benchmark_name()] = bytes->second;
    }
  }

  // The engine against the yardstick (goal: at least 15 times faster) and the floor, with the
  // heap it needs beyond text and report (goal: at most 8 bytes per mouse).
  void PrintRatios() const {
    std::printf("\n%-10s %9s %10s %10s %12s %12s %12s\n", "shape", "mice", "engine ms", "plain ms",
                "plain/engine", "engine/floor", "bytes/mouse");
    for (const std::int64_t mice : {100000, 1000000, 10000000}) {
      const std::string size = std::to_string(mice);
      const auto floor = m_times.find("BM_Floor/0/" + size + "/real_time");
      for (int shape = kAscending; shape <= kRandom; ++shape) {
        const std::string args = std::to_string(shape) + "/" + size + "/real_time";
        const auto engine = m_times.find("BM_Statistics/" + args);
        const auto plain = m_times.find("BM_Straightforward/" + args);
        if (engine == m_times.end() || plain == m_times.end() || floor == m_times.end())
          continue;
        std::printf("%-10s %9lld %10.1f %10.1f %11.1fx %11.2fx %12.2f\n", kShapeNames[shape],
                    static_cast<long long>(mice), engine->second, plain->second,
                    plain->second / engine->second, engine->second / floor->second,
                    m_bytes.at("BM_Statistics/" + args));
      }
    }
  }

private:
  std::map<std::string, double> m_times;
  std::map<std::string, double> m_bytes;
};

// Takes --pages=reused|fresh out of the arguments and sets the C library up for it; false for
// an unknown value.
bool ChoosePages(int& argc, char** argv, const char*& pages) {
  pages = "reused";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pages=", 8) == 0)
      pages = argv[i] + 8;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (std::strcmp(pages, "reused") == 0) {
    // Nothing is mapped for a block of its own and nothing is given back.
    return mallopt(M_MMAP_MAX, 0) == 1 &&
           mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max()) == 1;
  }
  if (std::strcmp(pages, "fresh") == 0) {
    // A fixed threshold keeps the C library from raising it after the first large block.
    return mallopt(M_MMAP_THRESHOLD, 128 << 10) == 1 && mallopt(M_TRIM_THRESHOLD, 128 << 10) == 1;
  }
  return false;
}

} // namespace

int main(int argc, char** argv) {
  // The largest texts and reports together come near the tests' heap cap; here all is allowed.
  SetHeapCap(0);
  const char* pages = nullptr;
  if (!ChoosePages(argc, argv, pages)) {
    std::fprintf(stderr, "%s: --pages=%s: use reused or fresh\n", argv[0], pages);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPages: %s\n", pages);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
