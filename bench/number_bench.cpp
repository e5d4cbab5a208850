// FormatNumber against snprintf("%.15G") and plain std::to_chars.
#include "bench/number_bench.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "text/number.h"

namespace vyrel::bench {

namespace {

// Coordinates of the kind a turned pattern produces: whole numbers, halves,
// sums that miss by one unit in the last place, residues near 0, and the
// cosines and sines of arbitrary angles times lengths.
std::vector<double> RotationLikeValues() {
  std::vector<double> values = {0, 100, 50, 25, -25, 12.5, -2.5, 0.5, -0.5,
                                60.000000000000007, 3.0616169978683831e-15, -1.2246467991473532e-14,
                                83.333333333333343, 124.5, 1e15, 1.5e-16};
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> angle(0, 360);
  std::uniform_int_distribution<int> length(1, 2000);
  const double pi = 4 * std::atan(1.0);
  while (values.size() < 1024) {
    const double a = (angle(random) * pi) / 180;
    const double l = length(random) / 2.0;
    values.push_back(std::cos(a) * l + 1000);
    values.push_back(std::sin(a) * l - 250);
    values.push_back(std::floor(l));
  }
  return values;
}

// A count per iteration times the iterations, for the rates in the table.
std::int64_t PerRun(const benchmark::State& state, std::size_t count) {
  return static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(count);
}

const std::vector<double>& Values() {
  static const std::vector<double> values = RotationLikeValues();
  return values;
}

// As the records take them: each text formatted into a NumberText, then
// appended.
void BM_AppendNumber(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (double v : Values()) out.append(FormatNumberText(v).View());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(PerRun(state, Values().size()));
}

void BM_FormatNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (double v : Values()) {
      std::string text = FormatNumber(v);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(PerRun(state, Values().size()));
}

void BM_ToChars(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (double v : Values()) {
      char buf[32];
      const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
      out.append(buf, static_cast<std::size_t>(end - buf));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(PerRun(state, Values().size()));
}

void BM_Snprintf(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (double v : Values()) {
      char buf[32];
      const int n = std::snprintf(buf, sizeof buf, "%.15G", v);
      out.append(buf, static_cast<std::size_t>(n));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(PerRun(state, Values().size()));
}

constexpr int kRepetitions = 3;

BENCHMARK(BM_AppendNumber)->Repetitions(kRepetitions)->DisplayAggregatesOnly();
BENCHMARK(BM_FormatNumber)->Repetitions(kRepetitions)->DisplayAggregatesOnly();
BENCHMARK(BM_ToChars)->Repetitions(kRepetitions)->DisplayAggregatesOnly();
BENCHMARK(BM_Snprintf)->Repetitions(kRepetitions)->DisplayAggregatesOnly();

// Keeps each benchmark's median real time per iteration, in seconds, for the
// ratios; the median of a few repetitions keeps a busy machine's outliers out.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      seconds[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> seconds;
};

}  // namespace

void RunNumberBenchmarks(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto ratio = [&](const char* a, const char* b) {
    const auto x = reporter.seconds.find(a);
    const auto y = reporter.seconds.find(b);
    return x == reporter.seconds.end() || y == reporter.seconds.end() ? NAN : x->second / y->second;
  };
  std::printf("\nRatios of the median real times:\n");
  std::printf("  snprintf(%%.15G) / AppendNumber  = %5.2f   (FormatNumber must be >= 3 times faster)\n",
              ratio("BM_Snprintf", "BM_AppendNumber"));
  std::printf("  snprintf(%%.15G) / FormatNumber  = %5.2f\n", ratio("BM_Snprintf", "BM_FormatNumber"));
  std::printf("  AppendNumber / to_chars         = %5.2f   (must be <= 1.3)\n", ratio("BM_AppendNumber", "BM_ToChars"));
  std::printf("  FormatNumber / to_chars         = %5.2f   (returns a std::string each time)\n\n",
              ratio("BM_FormatNumber", "BM_ToChars"));
  std::fflush(stdout);
}

}  // namespace vyrel::bench
