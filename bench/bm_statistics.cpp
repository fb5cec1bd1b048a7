// Measures the whole statistics command, text to report, against a floor of plain copying.
#include "allocationhooks.h"
#include "stackorder.h"
#include "tally.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

enum Shape { kAscending, kDescending, kRandom };
const char* const kShapeNames[] = {"ascending", "descending", "random"};

// A possible order in the given shape, typed as the user would: numbers and commas.
std::string MakeText(Shape shape, std::int32_t mice) {
  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(mice));
  if (shape == kAscending) {
    for (std::int32_t m = 1; m <= mice; ++m)
      order.push_back(m);
  } else if (shape == kDescending) {
    for (std::int32_t m = mice; m >= 1; --m)
      order.push_back(m);
  } else {
    std::mt19937 random(12345);
    order = RandomStackOrder(random, mice);
  }
  std::string text;
  for (const std::int32_t m : order) {
    if (!text.empty())
      text += ',';
    text += std::to_string(m);
  }
  return text;
}

const std::string& TextFor(Shape shape, std::int32_t mice) {
  static std::map<std::pair<int, int>, std::string> cache;
  auto& text = cache[{shape, mice}];
  if (text.empty())
    text = MakeText(shape, mice);
  return text;
}

void BM_Statistics(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const auto mice = static_cast<std::int32_t>(state.range(1));
  const std::string& text = TextFor(shape, mice);
  std::size_t reportSize = 0;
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

// The least any implementation must do: take in the text and write out a report of that size.
void BM_Floor(benchmark::State& state) {
  const auto mice = static_cast<std::int32_t>(state.range(1));
  const std::string& text = TextFor(kAscending, mice);
  const std::size_t reportSize = tally::RunStatistics(text).size();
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

BENCHMARK(BM_Statistics)->Apply([](auto* b) { Sizes(b, true); });
BENCHMARK(BM_Floor)->Apply([](auto* b) { Sizes(b, false); });

// Prints as usual and keeps each run's time, so that the ratios can follow the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal, so that saved output stays plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }

  void PrintRatios() const {
    std::printf("\nTime of the statistics command over the floor (goal: at most 3.0):\n");
    for (const std::int64_t mice : {100000, 1000000, 10000000}) {
      const auto floor = m_times.find("BM_Floor/0/" + std::to_string(mice) + "/real_time");
      if (floor == m_times.end())
        continue;
      for (int shape = kAscending; shape <= kRandom; ++shape) {
        const auto run = m_times.find("BM_Statistics/" + std::to_string(shape) + "/" +
                                      std::to_string(mice) + "/real_time");
        if (run != m_times.end())
          std::printf("  %-10s %9lld mice: %.2fx\n", kShapeNames[shape],
                      static_cast<long long>(mice), run->second / floor->second);
      }
    }
  }

private:
  std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
  // The largest texts and reports together come near the tests' heap cap; here all is allowed.
  SetHeapCap(0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
