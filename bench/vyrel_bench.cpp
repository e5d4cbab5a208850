// Measures, in one run, the peak memory of a drawing run of 1,000 and of
// 1,000,000 copies and of reading a jwc_temp.txt of 1 KiB and of 2 GiB,
// each in a fresh process; natively, the number formatting on Google
// Benchmark; and the drawing run's writing of temp.txt against a raw write
// of the same bytes, a writer that formats each distinct number of a
// copy once with std::to_chars, a naive writer, and its own way of writing
// without worker threads; and the run of a frame with its centre lines,
// its straight lines joined and one by one, each against a raw write of its
// own bytes; and a floor of 1,000 x 1,000 squares laid over an area (the
// run's rows), one by one and joined over its rows, each against a raw
// write of its own bytes, and its peak memory against a floor of 1,000
// squares, each in a fresh process, with what the difference is made of.
//
//   vyrel_bench [--copies N] [--naive-copies N] [--rounds N] [--floor-rounds N] [--floor-only]
//               [Google Benchmark flags]
//
// The contenders take turns within every round, each round starting with the
// next one, so that a slow phase of a shared machine hits them all alike; the
// figures are the median and the range over the rounds, and a ratio is given
// of the medians, of the minimums, and as the range of the ratios within each
// round. The floor is timed in pairs, each pair in rounds of its own (A B,
// B A, A B, ...), so that the two of a ratio always run one right after the
// other.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/peak_memory.h"
#include "bench/settle.h"
#include "figure/figure.h"
#include "figure/leg.h"
#include "figure/rows.h"
#include "run/copy_blocks.h"
#include "run/drawing_run.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "text/number.h"
#include "text/records.h"

#ifdef VYREL_NUMBER_BENCHMARKS
#include "bench/number_bench.h"
#endif

namespace {

namespace fs = std::filesystem;

// ---- The pattern and the lines it is drawn along ---------------------------

// The dialog's default pattern: segments 1 to 6, 15 and 16 and the circle
// switch; W = 100 and H = 50 make the circle an ellipse.
constexpr double kW = 100;
constexpr double kH = 50;
constexpr int kSegmentSlots[] = {1, 2, 3, 4, 5, 6, 15, 16};
constexpr int kBasePointChoice = 2;

struct Line {
  const char* name;
  double x1, y1, x2, y2;
};

// Along +x most coordinates of a copy repeat (each row's y, and a copy's right
// column is the next copy's left one); on the oblique line every coordinate
// goes through the turn and no two are alike.
constexpr Line kLines[] = {
    {"along +x", 12.5, -40, 1012.5, -40},
    {"oblique, 16.7 degrees", 12.5, -40, 1012.5, 260},
};

vyrel::SwitchStates PatternSwitches() {
  vyrel::SwitchStates switches{};
  for (int slot : kSegmentSlots) switches[static_cast<std::size_t>(slot)] = 1;
  switches[21] = 1;
  return switches;
}

// Copy mode sets the count, whatever the line's length.
vyrel::DialogEntries PatternEntries(std::int64_t copies) {
  vyrel::DialogEntries entries;
  entries.widthText = "100";
  entries.heightText = "50";
  entries.copyCountText = std::to_string(copies);
  entries.switches = PatternSwitches();
  entries.switches[vyrel::kCopySlot] = 1;
  entries.basePointChoice = kBasePointChoice;
  return entries;
}

void WriteExchangeFile(const Line& line) {
  std::ofstream out("jwc_temp.txt", std::ios::binary);
  out << "hp1 0 0 " << vyrel::FormatNumber(line.x1) << ' ' << vyrel::FormatNumber(line.y1) << "\r\n"
      << "hp2 0 0 " << vyrel::FormatNumber(line.x2) << ' ' << vyrel::FormatNumber(line.y2) << "\r\n";
}

// temp.txt whole, read in one piece: the file of a long run takes a good part
// of a 32-bit process's memory, too much to grow a string to it.
std::string ReadOutput() {
  std::ifstream in("temp.txt", std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) bytes.clear();
  return bytes;
}

// Whether temp.txt holds exactly these bytes, read a piece at a time.
bool OutputIs(std::string_view bytes) {
  std::ifstream in("temp.txt", std::ios::binary);
  std::string piece(std::size_t{1} << 20, '\0');
  for (std::size_t at = 0;; at += piece.size()) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (at + got > bytes.size() || bytes.substr(at, got) != std::string_view(piece.data(), got)) return false;
    if (got < piece.size()) return at + got == bytes.size();
  }
}

// The placed first copy and the step, as the run computes them in copy mode.
struct PlacedPattern {
  vyrel::PointTable frame;
  vyrel::Direction direction;
};

PlacedPattern Place(const Line& line) {
  const double dx = line.x2 - line.x1;
  const double dy = line.y2 - line.y1;
  const double a = std::atan(std::fabs(dy / dx));
  PlacedPattern p;
  p.direction = vyrel::ComputeDirection(dx, dy, std::cos(a) * kW, std::sin(a) * kW, kW);
  p.frame = vyrel::PlaceFigure(vyrel::BuildFramePoints(kW, kH, kBasePointChoice), kBasePointChoice,
                               line.x1, line.y1, p.direction.angle);
  return p;
}

// ---- The contenders ----------------------------------------------------------

class SilentView final : public vyrel::RunView {
 public:
  void ShowWarning(std::string_view, vyrel::Entry) override {}
  // The benchmark's runs are far beyond the question: they draw.
  bool Confirm(std::string_view, vyrel::Entry) override { return true; }
  void ShowProgress(float) override {}
  void SetProgressValue(float) override {}
};

// The program's own run, from the dialog's entries to the closed temp.txt.
bool WholeRun(const Line&, std::int64_t copies) {
  SilentView view;
  return vyrel::DrawingRun(PatternEntries(copies), vyrel::ReadPickedPoints(), view) ==
         vyrel::RunOutcome::EndedWithOutput;
}

// The run's own way of writing the copies, but with no worker thread: each
// batch of blocks is built between two writes, as on a single core.
bool OneThreadRun(const Line& line, std::int64_t copies) {
  const PlacedPattern p = Place(line);
  const vyrel::LegPlan plan = vyrel::PlanLeg(PatternSwitches(), kW, kH, p.direction.angle, copies, false);
  vyrel::OutputFile out;
  if (out.Open() != vyrel::OpenStatus::Opened) return false;
  vyrel::CopyBlocks blocks(vyrel::LegOf(p.frame, p.direction.step, plan), 0);
  for (std::int64_t k = 1; k <= copies;) {
    const vyrel::CopyBatch batch = blocks.Next();
    k = batch.last + 1;
    if (!out.Write(batch.text)) return false;
  }
  return out.Close() == vyrel::ReplaceStatus::Replaced;
}

// A stdio buffer of a few batches of the run's.
constexpr std::size_t kStdioBuffer = std::size_t{1} << 18;

// std::to_chars' %.15G with the changes of our text: no zero before the
// point, an uppercase E, "0" for negative zero. Returns the text's length.
std::size_t ToCharsNumber(char (&buf)[32], double v) {
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
  const bool negative = buf[0] == '-';
  char* digits = buf + negative;
  if (digits[0] == '0' && digits + 1 == end) {  // "0" and "-0"
    buf[0] = '0';
    return 1;
  }
  if (digits[0] == '0' && digits[1] == '.') {
    std::memmove(digits, digits + 1, static_cast<std::size_t>(end - digits - 1));
    --end;
  }
  for (char* p = buf; p != end; ++p) {
    if (*p == 'e') *p = 'E';
  }
  return static_cast<std::size_t>(end - buf);
}

struct ToCharsText {
  char chars[32];
  std::size_t size;
  std::string_view view() const { return {chars, size}; }
};

ToCharsText ToChars(double v) {
  ToCharsText t;
  t.size = ToCharsNumber(t.chars, v);
  return t;
}

// Formats each of a copy's 18 coordinates and 3 ellipse values once with
// std::to_chars, builds the copy's block and writes it with one fwrite,
// through a large stdio buffer.
bool ToCharsWriter(const Line& line, std::int64_t copies) {
  const PlacedPattern p = Place(line);
  std::FILE* file = std::fopen("temp.txt", "wb");
  if (!file) return false;
  std::vector<char> buffer(kStdioBuffer);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  std::string block;
  bool ok = true;
  for (std::int64_t k = 1; k <= copies && ok; ++k) {
    const vyrel::PointTable copyPoints = vyrel::CopyFigure(p.frame, k, p.direction.step);
    ToCharsText x[10], y[10];
    for (std::size_t i = 1; i <= 9; ++i) {
      x[i] = ToChars(copyPoints[i].x);
      y[i] = ToChars(copyPoints[i].y);
    }
    const ToCharsText radius = ToChars(kW / 2), flatness = ToChars(kH / kW),
                      tilt = ToChars(p.direction.angle);
    block.clear();
    for (int slot : kSegmentSlots) {
      const vyrel::Segment s = vyrel::SegmentTable[static_cast<std::size_t>(slot)];
      const auto from = static_cast<std::size_t>(s.from), to = static_cast<std::size_t>(s.to);
      block.append(x[from].view()).append(" ").append(y[from].view()).append(" ");
      block.append(x[to].view()).append(" ").append(y[to].view()).append("\r\n");
    }
    block.append("ci ").append(x[5].view()).append(" ").append(y[5].view()).append(" ");
    block.append(radius.view()).append(" 0 0 ").append(flatness.view()).append(" ");
    block.append(tilt.view()).append("\r\n\r\n");
    ok = std::fwrite(block.data(), 1, block.size(), file) == block.size();
  }
  return std::fclose(file) == 0 && ok;
}

// %.15G by snprintf with the same changes.
void NaiveNumber(char (&buf)[40], double v) {
  std::snprintf(buf, sizeof buf, "%.15G", v);
  char* digits = buf + (buf[0] == '-');
  if (std::strcmp(buf, "-0") == 0) std::strcpy(buf, "0");
  else if (digits[0] == '0' && digits[1] == '.') std::memmove(digits, digits + 1, std::strlen(digits));
}

// The way it is often done: snprintf for every number and one fprintf per
// record, through stdio's default buffer.
bool NaiveWriter(const Line& line, std::int64_t copies) {
  const PlacedPattern p = Place(line);
  std::FILE* file = std::fopen("temp.txt", "wb");
  if (!file) return false;
  char n1[40], n2[40], n3[40], n4[40], n5[40];
  for (std::int64_t k = 1; k <= copies; ++k) {
    const vyrel::PointTable copyPoints = vyrel::CopyFigure(p.frame, k, p.direction.step);
    for (int slot : kSegmentSlots) {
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
    NaiveNumber(n3, kW / 2);
    NaiveNumber(n4, kH / kW);
    NaiveNumber(n5, p.direction.angle);
    std::fprintf(file, "ci %s %s %s 0 0 %s %s\r\n", n1, n2, n3, n4, n5);
    std::fprintf(file, "\r\n");
  }
  return std::fclose(file) == 0;
}

// The run's bytes from memory, in one fwrite.
bool RawWrite(const std::string& bytes) {
  std::FILE* file = std::fopen("temp.txt", "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// ---- Rounds, medians and ranges ---------------------------------------------

struct Contender {
  const char* name;
  std::function<bool()> run;
  std::vector<double> seconds;  // one per round
};

// Runs every contender once per round, each round starting one further on.
bool RunRounds(std::vector<Contender>& contenders, int rounds) {
  const std::size_t n = contenders.size();
  vyrel::bench::FlushAndRemove("temp.txt");
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < n; ++i) {
      Contender& c = contenders[(static_cast<std::size_t>(r) + i) % n];
      const auto start = std::chrono::steady_clock::now();
      if (!c.run()) {
        std::printf("  %s failed\n", c.name);
        return false;
      }
      c.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      vyrel::bench::FlushAndRemove("temp.txt");
    }
  }
  return true;
}

struct Spread {
  double median, low, high;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

// The column heads of PrintTimes and PrintRatio.
void PrintHeads() {
  std::printf("  %-44s %8s     %-13s %s\n", "seconds", "median", "min - max", "");
  std::printf("  %-44s %8s     %-13s %s\n", "ratios", "medians", "per round", "minimums");
}

void PrintTimes(const Contender& c) {
  const Spread s = SpreadOf(c.seconds);
  std::printf("  %-44s %8.3f s   %.3f - %.3f\n", c.name, s.median, s.low, s.high);
}

// a / b: the ratio of the medians, the range of the ratios within a round,
// and the ratio of the minimums (each contender's least disturbed round).
void PrintRatio(const Contender& a, const Contender& b, const char* target) {
  std::vector<double> perRound;
  for (std::size_t r = 0; r < a.seconds.size(); ++r) perRound.push_back(a.seconds[r] / b.seconds[r]);
  const Spread s = SpreadOf(perRound);
  const Spread sa = SpreadOf(a.seconds);
  const Spread sb = SpreadOf(b.seconds);
  const std::string name = std::string(a.name) + " / " + b.name;
  std::printf("  %-44s %8.2f     %.2f - %.2f   %.2f   %s\n", name.c_str(), sa.median / sb.median, s.low, s.high,
              sa.low / sb.low, target);
}

// ---- Scratch directories -------------------------------------------------------

// A scratch working directory for the runs, removed again by the destructor.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("vyrel-bench-" + std::to_string(seed()));
    fs::create_directory(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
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

// ---- The comparisons -------------------------------------------------------------

struct Options {
  std::int64_t copies = 1000000;
  std::int64_t naiveCopies = 20000;
  int rounds = 5;
  // The floor's pairs are quick (a tenth of a second or so each), and a raw
  // write of 108 MB swings tenfold on a shared machine: more rounds.
  int floorRounds = 15;
};

bool CompareWriters(const Line& line, const Options& o) {
  ScratchDirectory scratch;
  WriteExchangeFile(line);

  // The run's bytes, against which the other writers are checked and which
  // the raw write writes.
  if (!WholeRun(line, o.naiveCopies)) return false;
  const std::string naiveReference = ReadOutput();
  NaiveWriter(line, o.naiveCopies);
  const bool naiveSame = OutputIs(naiveReference);
  if (!WholeRun(line, o.copies)) return false;
  const std::string bytes = ReadOutput();
  ToCharsWriter(line, o.copies);
  const bool toCharsSame = OutputIs(bytes);
  OneThreadRun(line, o.copies);
  const bool oneThreadSame = OutputIs(bytes);

  std::printf("Line %s from (%g, %g) to (%g, %g): %lld copies, %zu bytes\n", line.name, line.x1,
              line.y1, line.x2, line.y2, static_cast<long long>(o.copies), bytes.size());
  std::fflush(stdout);
  std::vector<Contender> writers = {
      {"whole run", [&] { return WholeRun(line, o.copies); }, {}},
      {"to_chars writer", [&] { return ToCharsWriter(line, o.copies); }, {}},
      {"raw write", [&] { return RawWrite(bytes); }, {}},
      {"run on one thread", [&] { return OneThreadRun(line, o.copies); }, {}},
  };
  if (!RunRounds(writers, o.rounds)) return false;
  PrintHeads();
  for (const Contender& c : writers) PrintTimes(c);
  PrintRatio(writers[0], writers[2], "target <= 1.5");
  PrintRatio(writers[0], writers[1], "target <= 0.5");
  PrintRatio(writers[3], writers[2], "");

  std::vector<Contender> naive = {
      {"naive writer", [&] { return NaiveWriter(line, o.naiveCopies); }, {}},
      {"whole run", [&] { return WholeRun(line, o.naiveCopies); }, {}},
  };
  if (!RunRounds(naive, o.rounds)) return false;
  std::printf("  %lld copies:\n", static_cast<long long>(o.naiveCopies));
  for (const Contender& c : naive) PrintTimes(c);
  PrintRatio(naive[0], naive[1], "");
  std::printf("  the same bytes from every writer: %s\n\n",
              naiveSame && toCharsSame && oneThreadSame ? "yes" : "NO");
  std::fflush(stdout);
  return naiveSame && toCharsSame && oneThreadSame;
}

// A frame with its centre lines (segments 1 to 4, 15 and 16), W 100 and
// H 50, in copy mode, with its straight lines joined or one by one.
vyrel::DialogEntries FrameEntries(std::int64_t copies, bool joinLines) {
  vyrel::DialogEntries entries;
  entries.widthText = "100";
  entries.heightText = "50";
  entries.copyCountText = std::to_string(copies);
  for (int slot : {1, 2, 3, 4, 15, 16}) entries.switches[static_cast<std::size_t>(slot)] = 1;
  entries.switches[vyrel::kCopySlot] = 1;
  entries.basePointChoice = kBasePointChoice;
  entries.joinLines = joinLines;
  return entries;
}

bool FrameRun(std::int64_t copies, bool joinLines) {
  SilentView view;
  return vyrel::DrawingRun(FrameEntries(copies, joinLines), vyrel::ReadPickedPoints(), view) ==
         vyrel::RunOutcome::EndedWithOutput;
}

// The records of a temp.txt: its lines but the blank ones between blocks.
std::int64_t RecordCount(std::string_view text) {
  std::int64_t records = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", at), text.size());
    records += end > at;
    at = end + 2;
  }
  return records;
}

// The frame with its centre lines, its lines one by one and joined: the
// records and bytes of each, and each run against a raw write of its own
// bytes, side by side in the same rounds.
bool CompareJoined(const Line& line, const Options& o) {
  ScratchDirectory scratch;
  WriteExchangeFile(line);
  std::string bytes[2];
  std::int64_t records[2] = {};
  for (bool joinLines : {false, true}) {
    if (!FrameRun(o.copies, joinLines)) return false;
    bytes[joinLines] = ReadOutput();
    records[joinLines] = RecordCount(bytes[joinLines]);
  }
  std::printf("Line %s, a frame with its centre lines: %lld copies\n", line.name,
              static_cast<long long>(o.copies));
  std::printf("  one by one: %lld records, %zu bytes\n", static_cast<long long>(records[0]), bytes[0].size());
  std::printf("  joined:     %lld records, %zu bytes (%.3f and %.3f of them)\n", static_cast<long long>(records[1]),
              bytes[1].size(), static_cast<double>(records[1]) / static_cast<double>(records[0]),
              static_cast<double>(bytes[1].size()) / static_cast<double>(bytes[0].size()));
  std::fflush(stdout);
  std::vector<Contender> writers = {
      {"run, one by one", [&] { return FrameRun(o.copies, false); }, {}},
      {"raw write, one by one", [&] { return RawWrite(bytes[0]); }, {}},
      {"run, joined", [&] { return FrameRun(o.copies, true); }, {}},
      {"raw write, joined", [&] { return RawWrite(bytes[1]); }, {}},
  };
  if (!RunRounds(writers, o.rounds)) return false;
  PrintHeads();
  for (const Contender& c : writers) PrintTimes(c);
  PrintRatio(writers[0], writers[1], "target <= 1.5");
  PrintRatio(writers[2], writers[3], "");
  PrintRatio(writers[2], writers[0], "");
  std::printf("\n");
  std::fflush(stdout);
  return true;
}

// The child's side of a peak measurement: one run along the first line, in a
// directory of its own; joined, of the frame with its centre lines.
int PeakChild(std::int64_t copies, bool joined) {
  ScratchDirectory scratch;
  WriteExchangeFile(kLines[0]);
  if (!(joined ? FrameRun(copies, true) : WholeRun(kLines[0], copies))) return 1;
  vyrel::bench::ReportPeakToParent();
  return 0;
}

// Natively the children are forked, and a child's peak counts what it shared
// with this process before it started the program again: so they run first,
// while this process is still small.
bool ComparePeaks() {
  for (bool joined : {false, true}) {
    std::printf("Peak memory of a whole run %s%s, each in a fresh process:\n", kLines[0].name,
                joined ? ", a frame with its centre lines, its lines joined" : "");
    double peaks[2] = {};
    int i = 0;
    for (std::int64_t copies : {std::int64_t{1000}, std::int64_t{1000000}}) {
      std::vector<std::string> args = {"--peak-child", std::to_string(copies)};
      if (joined) args.push_back("joined");
      const vyrel::bench::PeakMemory peak = vyrel::bench::MeasureChildPeak(args);
      if (!peak.ok) {
        std::printf("  %8lld copies: the run failed\n", static_cast<long long>(copies));
        return false;
      }
      peaks[i++] = static_cast<double>(peak.bytes);
      std::printf("  %8lld copies: %6.1f MiB peak, %6.2f s\n", static_cast<long long>(copies),
                  static_cast<double>(peak.bytes) / (1024 * 1024), peak.seconds);
    }
    std::printf("  1000000 / 1000 copies: %.3f   target within 10 %%\n\n", peaks[1] / peaks[0]);
    std::fflush(stdout);
  }
  return true;
}

// The child's side of a peak of reading jwc_temp.txt: a file of `bytes`
// bytes, mostly a hole (no disk for the zeros), with the points at its end.
int ExchangePeakChild(std::uint64_t bytes) {
  ScratchDirectory scratch;
  const std::string tail = "\r\nhp1 0 0 12.5 -40\r\nhp2 0 0 1012.5 -40\r\n";
  std::ofstream("jwc_temp.txt", std::ios::binary) << "hq\r\n";
  std::error_code error;
  fs::resize_file("jwc_temp.txt", bytes - tail.size(), error);
  if (error) return 1;
  if (!(std::ofstream("jwc_temp.txt", std::ios::binary | std::ios::app) << tail)) return 1;
  const vyrel::ReadResult read = vyrel::ReadPickedPoints();
  if (read.status != vyrel::ReadStatus::Points || read.points.x1 != 12.5 || read.points.x2 != 1012.5) return 1;
  vyrel::bench::ReportPeakToParent();
  return 0;
}

// Reading the exchange file keeps only what the points need, however large
// the file: the peak of a 2 GiB file against a small one.
bool CompareExchangePeaks() {
  std::printf("Peak memory of reading jwc_temp.txt with the points at its end, each in a fresh process:\n");
  double peaks[2] = {};
  int i = 0;
  for (std::uint64_t bytes : {std::uint64_t{1} << 10, std::uint64_t{1} << 31}) {
    const vyrel::bench::PeakMemory peak =
        vyrel::bench::MeasureChildPeak({"--exchange-peak-child", std::to_string(bytes)});
    if (!peak.ok) {
      std::printf("  %10llu bytes: the read failed\n", static_cast<unsigned long long>(bytes));
      return false;
    }
    peaks[i++] = static_cast<double>(peak.bytes);
    std::printf("  %10llu bytes: %6.1f MiB peak, %6.2f s\n", static_cast<unsigned long long>(bytes),
                static_cast<double>(peak.bytes) / (1024 * 1024), peak.seconds);
  }
  std::printf("  2 GiB / 1 KiB: %.3f\n\n", peaks[1] / peaks[0]);
  std::fflush(stdout);
  return true;
}

// ---- A floor over an area ----------------------------------------------------

// Squares of 100, 切断 along, laid over the area from (0, 0) along +x to a
// third point `rows` squares down: `columns` x `rows` copies in `rows` rows,
// with their lines one by one or joined over the rows.
struct Floor {
  std::int64_t columns, rows;
};

void WriteFloorExchange(const Floor& floor) {
  std::ofstream out("jwc_temp.txt", std::ios::binary);
  out << "hq\r\nhp1   0 0\r\n"
      << "hp2-  " << floor.columns * 100 << " 0\r\n"
      << "hp3-  " << floor.columns * 50 << ' ' << -floor.rows * 100 << "\r\n";
}

vyrel::DialogEntries FloorEntries(bool joinLines) {
  vyrel::DialogEntries entries;
  entries.widthText = "100";
  entries.heightText = entries.widthText;  // squares
  entries.copyCountText = std::to_string(1);  // not used: the rows count their copies
  for (int slot : {1, 2, 3, 4}) entries.switches[static_cast<std::size_t>(slot)] = 1;
  entries.basePointChoice = 1;
  entries.ends = vyrel::Ends::Cut;
  entries.joinLines = joinLines;
  return entries;
}

bool FloorRun(bool joinLines) {
  SilentView view;
  return vyrel::DrawingRunOverArea(FloorEntries(joinLines), vyrel::ReadPathPoints(), view) ==
         vyrel::RunOutcome::EndedWithOutput;
}

// The floor of 1,000 x 1,000 squares one by one and joined over its rows:
// the records and bytes of each; the run one by one against a raw write of
// its own bytes, and joined against one by one, each pair taking turns in
// rounds of its own.
bool CompareFloor(const Options& o) {
  ScratchDirectory scratch;
  const Floor floor{1000, 1000};
  WriteFloorExchange(floor);
  std::string bytes[2];
  std::int64_t records[2] = {};
  for (bool joinLines : {false, true}) {
    if (!FloorRun(joinLines)) return false;
    bytes[joinLines] = ReadOutput();
    records[joinLines] = RecordCount(bytes[joinLines]);
  }
  std::printf("A floor of %lld x %lld squares (W = H = 100, 切断 along), over an area, %d rounds of each pair:\n",
              static_cast<long long>(floor.columns), static_cast<long long>(floor.rows), o.floorRounds);
  std::printf("  one by one: %lld records, %zu bytes\n", static_cast<long long>(records[0]), bytes[0].size());
  std::printf("  joined:     %lld records, %zu bytes\n", static_cast<long long>(records[1]), bytes[1].size());
  PrintHeads();
  std::fflush(stdout);
  std::vector<Contender> write = {
      {"floor, one by one", [&] { return FloorRun(false); }, {}},
      {"raw write of its bytes", [&] { return RawWrite(bytes[0]); }, {}},
  };
  if (!RunRounds(write, o.floorRounds)) return false;
  for (const Contender& c : write) PrintTimes(c);
  PrintRatio(write[0], write[1], "target <= 1.5");
  std::fflush(stdout);
  std::vector<Contender> join = {
      {"floor, joined", [&] { return FloorRun(true); }, {}},
      {"floor, one by one", [&] { return FloorRun(false); }, {}},
  };
  if (!RunRounds(join, o.floorRounds)) return false;
  for (const Contender& c : join) PrintTimes(c);
  PrintRatio(join[0], join[1], "");
  std::printf("\n");
  std::fflush(stdout);
  return true;
}

// The child's side of a floor's peak: one run of the floor, one by one; or,
// with `laidOnly`, only its rows laid out, as the run lays them before its
// first byte.
int FloorPeakChild(std::int64_t columns, std::int64_t rows, bool laidOnly) {
  ScratchDirectory scratch;
  WriteFloorExchange({columns, rows});
  if (laidOnly) {
    const vyrel::PathResult picked = vyrel::ReadPathPoints();
    SilentView view;
    const std::optional<vyrel::EntryValues> values = vyrel::CheckEntries(FloorEntries(false), view);
    if (picked.status != vyrel::ReadStatus::Points || picked.points.size() != 3 || !values) return 1;
    const std::optional<vyrel::AreaDepth> depth =
        vyrel::AreaDepthOf(picked.points[0], picked.points[1], picked.points[2]);
    const std::optional<std::vector<vyrel::Leg>> laid =
        vyrel::LayOutRows(vyrel::LegOptionsOf(*values), picked.points[0], picked.points[1], depth);
    if (!laid || laid->size() != static_cast<std::size_t>(rows)) return 1;
  } else if (!FloorRun(false)) {
    return 1;
  }
  vyrel::bench::ReportPeakToParent();
  return 0;
}

// The child's side of the cost of threads: `count` threads that do nothing
// but wait until all of them have started, as the run's workers wait for a
// free slot.
int ThreadsPeakChild(unsigned count) {
  std::mutex mutex;
  std::condition_variable started;
  unsigned running = 0;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < count; ++t) {
    threads.emplace_back([&] {
      std::unique_lock lock(mutex);
      ++running;
      started.notify_all();
      started.wait(lock, [&] { return running == count; });
    });
  }
  {
    std::unique_lock lock(mutex);
    started.wait(lock, [&] { return running == count; });
  }
  vyrel::bench::ReportPeakToParent();
  for (std::thread& t : threads) t.join();
  return 0;
}

double MiB(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024 * 1024); }

// The peak of the floor of 10^6 squares against one of 10^3 (50 x 20), and
// what the difference is made of: the rows laid out (a Leg each, held from
// the start of the run) and the worker threads the run starts (no more than
// it has batches: the small floor has two).
bool CompareFloorPeaks() {
  std::printf("Peak memory of a floor over an area, one by one, each in a fresh process:\n");
  double peaks[2] = {};
  double laidPeaks[2] = {};
  int i = 0;
  for (const Floor floor : {Floor{50, 20}, Floor{1000, 1000}}) {
    const std::string columns = std::to_string(floor.columns);
    const std::string rows = std::to_string(floor.rows);
    const vyrel::bench::PeakMemory peak = vyrel::bench::MeasureChildPeak({"--floor-peak-child", columns, rows});
    const vyrel::bench::PeakMemory laid =
        vyrel::bench::MeasureChildPeak({"--floor-peak-child", columns, rows, "laid"});
    if (!peak.ok || !laid.ok) {
      std::printf("  %lld x %lld: the run failed\n", static_cast<long long>(floor.columns),
                  static_cast<long long>(floor.rows));
      return false;
    }
    peaks[i] = static_cast<double>(peak.bytes);
    laidPeaks[i++] = static_cast<double>(laid.bytes);
    std::printf("  %4lld x %4lld squares: %6.1f MiB peak, %6.2f s; its rows laid out only: %6.1f MiB\n",
                static_cast<long long>(floor.columns), static_cast<long long>(floor.rows), MiB(peak.bytes),
                peak.seconds, MiB(laid.bytes));
  }
  std::printf("  10^6 / 10^3 squares: %.3f   target within 10 %%\n", peaks[1] / peaks[0]);
  std::printf("  the rows laid out, 10^6 less 10^3: %.2f MiB (%zu bytes a row, 1000 and 20 rows)\n",
              (laidPeaks[1] - laidPeaks[0]) / (1024 * 1024), sizeof(vyrel::Leg));
  // The worker threads: those of the small floor and of the large one.
  const unsigned most = vyrel::CopyWorkerCount();
  std::printf("  a process of this program with threads that only wait (up to %u workers here):\n", most);
  for (unsigned count : {0u, std::min(2u, most), most}) {
    const vyrel::bench::PeakMemory peak = vyrel::bench::MeasureChildPeak({"--threads-peak-child", std::to_string(count)});
    if (!peak.ok) return false;
    std::printf("    %u threads: %6.1f MiB peak\n", count, MiB(peak.bytes));
  }
  std::printf("\n");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || (argc == 4 && std::strcmp(argv[3], "joined") == 0)) && std::strcmp(argv[1], "--peak-child") == 0) {
    return PeakChild(std::atoll(argv[2]), argc == 4);
  }
  if ((argc == 4 || (argc == 5 && std::strcmp(argv[4], "laid") == 0)) &&
      std::strcmp(argv[1], "--floor-peak-child") == 0) {
    return FloorPeakChild(std::atoll(argv[2]), std::atoll(argv[3]), argc == 5);
  }
  if (argc == 3 && std::strcmp(argv[1], "--threads-peak-child") == 0) {
    return ThreadsPeakChild(static_cast<unsigned>(std::atoi(argv[2])));
  }
  if (argc == 3 && std::strcmp(argv[1], "--exchange-peak-child") == 0) {
    return ExchangePeakChild(std::strtoull(argv[2], nullptr, 10));
  }

  // Our own options; the rest goes to Google Benchmark.
  Options o;
  bool floorOnly = false;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (i + 1 < argc && a == "--copies") o.copies = std::atoll(argv[++i]);
    else if (i + 1 < argc && a == "--naive-copies") o.naiveCopies = std::atoll(argv[++i]);
    else if (i + 1 < argc && a == "--rounds") o.rounds = std::atoi(argv[++i]);
    else if (i + 1 < argc && a == "--floor-rounds") o.floorRounds = std::atoi(argv[++i]);
    else if (a == "--floor-only") floorOnly = true;
    else rest.push_back(argv[i]);
  }
  if (o.copies < 1 || o.naiveCopies < 1 || o.rounds < 1 || o.floorRounds < 1) {
    std::fprintf(stderr,
                 "usage: vyrel_bench [--copies N] [--naive-copies N] [--rounds N] [--floor-rounds N] [--floor-only]\n");
    return 2;
  }
  // The floor first, while this process is still small (see ComparePeaks).
  if (floorOnly) return CompareFloorPeaks() && CompareFloor(o) ? 0 : 1;

  bool ok = ComparePeaks();
  ok = CompareFloorPeaks() && ok;
  ok = CompareExchangePeaks() && ok;

#ifdef VYREL_NUMBER_BENCHMARKS
  int restCount = static_cast<int>(rest.size());
  vyrel::bench::RunNumberBenchmarks(&restCount, rest.data());
#endif

  std::printf("The whole run against the other writers of the same temp.txt: the default\n"
              "pattern (W 100, H 50, segments 1-6, 15, 16 and the ellipse), copy mode,\n"
              "%d rounds; median and range (min - max) of the real time.\n\n", o.rounds);
  std::fflush(stdout);
  for (const Line& line : kLines) ok = CompareWriters(line, o) && ok;

  std::printf("The whole run with its straight lines joined and one by one,\n"
              "each against a raw write of its own bytes: a frame with its centre lines\n"
              "(W 100, H 50, segments 1-4, 15, 16), copy mode, %d rounds.\n\n", o.rounds);
  std::fflush(stdout);
  for (const Line& line : kLines) ok = CompareJoined(line, o) && ok;
  ok = CompareFloor(o) && ok;
  return ok ? 0 : 1;
}
