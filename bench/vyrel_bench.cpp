// Measures, in one run, FormatNumber against snprintf("%.15G") and plain
// std::to_chars, and the drawing run's writing of temp.txt against a naive
// writer and a raw write of the same bytes; then prints the ratios and the
// peak memory of a run of 1,000 and of 1,000,000 copies.
//
//   vyrel_bench [--benchmark_min_time=0.5]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "figure/figure.h"
#include "run/drawing_run.h"
#include "run/number.h"
#include "run/records.h"

namespace {

namespace fs = std::filesystem;

// ---- Numbers ---------------------------------------------------------------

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

void BM_AppendNumber(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (double v : Values()) vyrel::AppendNumber(out, v);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(PerRun(state, Values().size()));
}

void BM_FormatNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (double v : Values()) {
      std::string text = vyrel::FormatNumber(v);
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

// ---- The whole run -----------------------------------------------------------

constexpr std::int64_t kBenchCopies = 20000;

// The default pattern: segments 1 to 6, 15 and 16 and the circle switch;
// W = 100 and H = 50 make the circle an ellipse. Copy mode sets the count.
vyrel::DialogEntries PatternEntries(std::int64_t copies) {
  vyrel::DialogEntries entries;
  entries.widthText = "100";
  entries.heightText = "50";
  entries.copyCountText = std::to_string(copies);
  for (int slot : {1, 2, 3, 4, 5, 6, 15, 16, 21, 22}) entries.checks[static_cast<std::size_t>(slot)] = 1;
  entries.basePointChoice = 2;
  return entries;
}

// A picked line at an angle, so that every coordinate goes through the turn.
constexpr double kX1 = 12.5, kY1 = -40, kX2 = 1012.5, kY2 = 260;

void WriteExchangeFile() {
  std::ofstream out("jwc_temp.txt", std::ios::binary);
  out << "hp1 0 0 " << vyrel::FormatNumber(kX1) << ' ' << vyrel::FormatNumber(kY1) << "\r\n"
      << "hp2 0 0 " << vyrel::FormatNumber(kX2) << ' ' << vyrel::FormatNumber(kY2) << "\r\n";
}

class SilentView final : public vyrel::RunView {
 public:
  void ShowWarning(std::string_view) override {}
  void ShowProgress(float) override {}
  void SetProgressValue(float) override {}
};

vyrel::RunOutcome RunPattern(std::int64_t copies) {
  vyrel::SwitchStates switchStates{};
  SilentView view;
  return vyrel::DrawingRun(PatternEntries(copies), switchStates, view);
}

std::string ReadOutput() {
  std::ifstream in("temp.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// %.15G by snprintf with the same fix-ups as FormatNumber's text.
void NaiveNumber(char (&buf)[40], double v) {
  std::snprintf(buf, sizeof buf, "%.15G", v);
  char* digits = buf + (buf[0] == '-');
  if (std::strcmp(buf, "-0") == 0) std::strcpy(buf, "0");
  else if (digits[0] == '0' && digits[1] == '.') std::memmove(digits, digits + 1, std::strlen(digits));
}

// The same file as the drawing run writes for PatternEntries, the way it is
// often done: snprintf for every number and one fprintf per record.
bool NaiveWriter(std::int64_t copies) {
  const double w = 100, h = 50;
  const double dx = kX2 - kX1, dy = kY2 - kY1;
  const double a = std::atan(std::fabs(dy / dx));
  const vyrel::Direction direction = vyrel::ComputeDirection(dx, dy, std::cos(a) * w, std::sin(a) * w, w);
  vyrel::PointTable framePoints = vyrel::BuildFramePoints(w, h, 2);
  vyrel::PointTable copyPoints{};
  vyrel::PlaceFigure(framePoints, copyPoints, 2, kX1, kY1, direction.angle);
  std::FILE* file = std::fopen("temp.txt", "wb");
  if (!file) return false;
  char n1[40], n2[40], n3[40], n4[40], n5[40];
  for (std::int64_t k = 1; k <= copies; ++k) {
    vyrel::CopyFigure(framePoints, copyPoints, k, direction.step);
    for (int slot : {1, 2, 3, 4, 5, 6, 15, 16}) {
      const vyrel::Segment s = vyrel::SegmentTable[static_cast<std::size_t>(slot)];
      const vyrel::Point from = copyPoints[static_cast<std::size_t>(s.from)];
      const vyrel::Point to = copyPoints[static_cast<std::size_t>(s.to)];
      NaiveNumber(n1, from.x);
      NaiveNumber(n2, from.y);
      NaiveNumber(n3, to.x);
      NaiveNumber(n4, to.y);
      std::fprintf(file, "%s %s %s %s\r\n", n1, n2, n3, n4);
    }
    NaiveNumber(n1, copyPoints[5].x);
    NaiveNumber(n2, copyPoints[5].y);
    NaiveNumber(n3, w / 2);
    NaiveNumber(n4, h / w);
    NaiveNumber(n5, direction.angle);
    std::fprintf(file, "ci %s %s %s 0 0 %s %s\r\n", n1, n2, n3, n4, n5);
    std::fprintf(file, "\r\n");
  }
  return std::fclose(file) == 0;
}

// The drawing run's bytes for kBenchCopies copies, made once.
const std::string& PatternBytes() {
  static const std::string bytes = [] {
    RunPattern(kBenchCopies);
    return ReadOutput();
  }();
  return bytes;
}

void BM_DrawingRun(benchmark::State& state) {
  for (auto _ : state) {
    if (RunPattern(kBenchCopies) != vyrel::RunOutcome::EndedWithOutput) state.SkipWithError("run failed");
  }
  state.SetBytesProcessed(PerRun(state, PatternBytes().size()));
}

void BM_NaiveWriter(benchmark::State& state) {
  for (auto _ : state) {
    if (!NaiveWriter(kBenchCopies)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(PerRun(state, PatternBytes().size()));
}

void BM_RawWrite(benchmark::State& state) {
  const std::string& bytes = PatternBytes();
  for (auto _ : state) {
    std::FILE* file = std::fopen("temp.txt", "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
      state.SkipWithError("write failed");
    }
  }
  state.SetBytesProcessed(PerRun(state, bytes.size()));
}

BENCHMARK(BM_DrawingRun)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->DisplayAggregatesOnly();
BENCHMARK(BM_NaiveWriter)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->DisplayAggregatesOnly();
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->DisplayAggregatesOnly();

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

// ---- Peak memory -------------------------------------------------------------

// A scratch working directory for the run, removed again by the destructor.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("vyrel-bench-" + std::to_string(seed()));
    fs::create_directory(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
    WriteExchangeFile();
  }
  ~ScratchDirectory() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  fs::path dir_;
  fs::path previous_;
};

// The child's side: one run of the given number of copies in a directory of
// its own.
int PeakChild(std::int64_t copies) {
  ScratchDirectory scratch;
  return RunPattern(copies) == vyrel::RunOutcome::EndedWithOutput ? 0 : 1;
}

struct PeakResult {
  long maxRssKiB = -1;
  double seconds = 0;
};

// Runs a fresh process (this program again) for the copies, so that its peak
// resident set is the run's alone.
PeakResult MeasurePeak(const char* self, std::int64_t copies) {
  PeakResult result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string count = std::to_string(copies);
    execl(self, self, "--peak-child", count.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return result;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.maxRssKiB = usage.ru_maxrss;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peak-child") == 0) return PeakChild(std::atoll(argv[2]));

  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  bool sameBytes = false;
  {
    ScratchDirectory scratch;
    NaiveWriter(kBenchCopies);
    sameBytes = ReadOutput() == PatternBytes();
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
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
  std::printf("  FormatNumber / to_chars         = %5.2f   (returns a std::string each time)\n",
              ratio("BM_FormatNumber", "BM_ToChars"));
  std::printf("  naive writer / DrawingRun       = %5.2f   (the run must be >= 4 times faster)\n",
              ratio("BM_NaiveWriter", "BM_DrawingRun"));
  std::printf("  DrawingRun / raw write          = %5.2f\n", ratio("BM_DrawingRun", "BM_RawWrite"));
  std::printf("  naive writer wrote the same bytes as the run: %s (%zu bytes for %lld copies)\n",
              sameBytes ? "yes" : "NO", PatternBytes().size(), static_cast<long long>(kBenchCopies));

  std::printf("\nPeak resident memory of a whole run, each in a fresh process:\n");
  for (std::int64_t copies : {std::int64_t{1000}, std::int64_t{1000000}}) {
    const PeakResult peak = MeasurePeak("/proc/self/exe", copies);
    std::printf("  %8lld copies: %6.1f MiB peak, %6.2f s\n", static_cast<long long>(copies),
                static_cast<double>(peak.maxRssKiB) / 1024, peak.seconds);
  }
  return 0;
}
