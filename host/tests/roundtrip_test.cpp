// The whole round trip under wine: the stand-in host writes JWC_TEMP.TXT, runs
// VYREL.BAT with wine's cmd, the batch file starts the real vyrel.exe, and
// clicker.exe clicks its draw or cancel command as the user would. Runs
// inside scripts/with-wine, which provides the display and the wine prefix.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "host/host.h"
#include "run/pattern_argument.h"
#include "run/saved_launcher.h"

namespace vyrel::host {
namespace {
namespace fs = std::filesystem;

const fs::path kWindowsBuild = VYREL_WINDOWS_BUILD;

// The program and the launcher that get installed; another pair (an older
// release, say) through the environment.
fs::path FromEnvOr(const char* name, const fs::path& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? fs::path(value) : fallback;
}
const fs::path kProgram = FromEnvOr("VYREL_EXE", kWindowsBuild / "app" / "vyrel.exe");
const fs::path kLauncher = FromEnvOr("VYREL_LAUNCHER", fs::path(VYREL_SOURCE_DIR) / "launcher" / "VYREL.BAT");
const fs::path kPathLauncher =
    FromEnvOr("VYREL_PATH_LAUNCHER", fs::path(VYREL_SOURCE_DIR) / "launcher" / "VYRELPATH.BAT");
const fs::path kAreaLauncher =
    FromEnvOr("VYREL_AREA_LAUNCHER", fs::path(VYREL_SOURCE_DIR) / "launcher" / "VYRELAREA.BAT");

// A program of the Windows build running in the background under wine: its
// output read as it comes, its input a pipe. clicker.exe plays the user,
// holder.exe a virus scanner.
class Helper {
 public:
  // Starts it and waits for its first line: "ready" once it has seen what
  // was there before it.
  Helper(const char* exe, std::vector<std::string> args) {
    // Not inherited by the other programs the test starts meanwhile, so
    // that closing the input ends it.
    int out[2];
    int in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(in[0], 0);
      close(out[0]);
      close(out[1]);
      close(in[0]);
      close(in[1]);
      const std::string path = (kWindowsBuild / "host" / exe / (std::string(exe) + ".exe")).string();
      std::vector<char*> argv = {const_cast<char*>("wine"), const_cast<char*>(path.c_str())};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("wine", argv.data());
      _exit(127);
    }
    close(out[1]);
    close(in[0]);
    fd_ = out[0];
    input_ = in[1];
    WaitFor("\n");
  }
  ~Helper() {
    if (pid_ > 0) Finish();
  }

  bool Ready() const { return output_.rfind("ready\n", 0) == 0; }

  // Reads until its output holds text; false if it ended first.
  bool WaitFor(const std::string& text) {
    while (output_.find(text) == std::string::npos) {
      if (!Read()) return false;
    }
    return true;
  }

  void Send(const std::string& line) {
    if (input_ >= 0 && write(input_, line.data(), line.size()) < 0) ADD_FAILURE() << "cannot write to it";
  }

  // Closes its input, waits for it to end; everything it printed.
  std::string Finish() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    while (Read()) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    close(fd_);
    return output_;
  }

 private:
  bool Read() {
    char buf[512];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int input_ = -1;
  std::string output_;
};

// A folder of this machine as a Windows program under wine names it.
std::string WindowsPath(const fs::path& dir) {
  std::string path = "Z:" + dir.string();
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

class RoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !std::getenv("WINEPREFIX"))
      GTEST_FAIL() << "no DISPLAY or WINEPREFIX: run these tests inside scripts/with-wine";
    root_ = fs::temp_directory_path() / ("vyrel-roundtrip-" + std::to_string(getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A folder with the program and the batch files installed, as the user would.
  fs::path Install(const std::string& name) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    fs::copy_file(kProgram, dir / "vyrel.exe");
    fs::copy_file(kLauncher, dir / "VYREL.BAT");
    fs::copy_file(kPathLauncher, dir / "VYRELPATH.BAT");
    fs::copy_file(kAreaLauncher, dir / "VYRELAREA.BAT");
    return dir;
  }

  static HostOptions Options(const fs::path& dir, Pt base, Pt direction) {
    HostOptions options;
    options.folder = dir.string();
    options.base = base;
    options.direction = direction;
    options.timeoutSeconds = 90;
    return options;
  }

  // Runs the host with the clicker playing the user; the clicker's output.
  std::string Run(const fs::path& dir, const char* command, Pt base, Pt direction, HostRun& run) {
    Helper clicker("clicker", {command, "60"});
    EXPECT_TRUE(clicker.Ready());
    run = RunHost(Options(dir, base, direction));
    EXPECT_TRUE(run.ran) << run.error << "\n" << run.batchOutput;
    return clicker.Finish();
  }

  // The same through VYRELPATH.BAT (or `launcher`), the host picking the
  // points of `path`; more of the clicker's arguments after the command's.
  std::string RunPath(const fs::path& dir, const char* command, const std::vector<Pt>& path, HostRun& run,
                      const std::vector<std::string>& more = {}, const char* launcher = "VYRELPATH.BAT") {
    std::vector<std::string> args = {command, "60"};
    args.insert(args.end(), more.begin(), more.end());
    Helper clicker("clicker", args);
    EXPECT_TRUE(clicker.Ready());
    HostOptions options;
    options.folder = dir.string();
    options.batchPath = (dir / launcher).string();
    options.path = path;
    options.timeoutSeconds = 90;
    run = RunHost(options);
    EXPECT_TRUE(run.ran) << run.error << "\n" << run.batchOutput;
    return clicker.Finish();
  }

  // The default pattern's three copies along the line from base to direction
  // (300 long), as in the first test.
  static void ExpectThreeCopies(const HostRun& run, Pt base, Pt direction) {
    ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
    const Drawing& d = run.reading.drawing;
    EXPECT_EQ(d.blocks, 3);
    ASSERT_EQ(d.circles.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      const double along = (50 + 100 * k) / 300.0;
      EXPECT_NEAR(d.circles[k].centre.x, base.x + (direction.x - base.x) * along, 1e-9);
      EXPECT_NEAR(d.circles[k].centre.y, base.y + (direction.y - base.y) * along, 1e-9);
    }
  }

  // vyrel.exe started in a folder of its own on the exchange file, with the
  // run's argument ("/path", "/area" or none), without the host or a
  // launcher, the clicker pressing 作図 (and はい to the question before a
  // long run): the temp.txt it wrote, or nothing. What the clicker said
  // goes to `clicked`, or must be a plain exit.
  std::optional<std::string> DirectRun(const std::string& name, const std::string& exchange,
                                       const std::string& argument, std::string* clicked = nullptr) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    if (!WriteFile((dir / "jwc_temp.txt").string(), exchange)) return std::nullopt;
    Helper clicker("clicker", {"draw", "60"});
    EXPECT_TRUE(clicker.Ready());
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      const std::string program = kProgram.string();
      std::vector<char*> argv = {const_cast<char*>("wine"), const_cast<char*>(program.c_str())};
      if (!argument.empty()) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execvp("wine", argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string said = clicker.Finish();
    if (clicked) {
      *clicked = said;
    } else {
      EXPECT_EQ(said, "ready\nexit 0\n") << "the direct run";
    }
    std::string drawn;
    if (!ReadFile((dir / "temp.txt").string(), drawn)) return std::nullopt;
    return drawn;
  }

  fs::path root_;
};

TEST_F(RoundTrip, DrawCommandDrawsTheDefaultPatternAlongTheLine) {
  // The dialog's defaults: W = H = 100, the four sides, both diagonals, both
  // centre lines and the circle; a 300 long line takes three copies. The
  // second folder has blanks in its path; the third is named in Japanese,
  // with an ideographic and a plain blank, as users' folders often are
  // (wine starts nothing there unless the system has a UTF-8 Japanese locale).
  const struct {
    const char* folder;
    Pt base, direction;
  } cases[] = {
      {"plain", {0, 0}, {300, 0}},
      {"with blanks in it", {10, 20}, {190, 260}},
      {"山田　太郎/図面 外部変形", {-40, 15}, {-220, -225}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path dir = Install(c.folder);
    HostRun run;
    EXPECT_EQ(Run(dir, "draw", c.base, c.direction, run), "ready\nexit 0\n");
    ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
    const Drawing& d = run.reading.drawing;
    EXPECT_EQ(d.blocks, 3);
    EXPECT_EQ(d.segments.size(), 24u);
    EXPECT_EQ(d.ellipses.size(), 0u);
    ASSERT_EQ(d.circles.size(), 3u);
    const double length = std::hypot(c.direction.x - c.base.x, c.direction.y - c.base.y);
    for (int k = 0; k < 3; ++k) {
      // Option2 puts the middle of the left side on the base point, so the
      // circles' centres lie on the line, 50, 150 and 250 from the base point.
      const double along = 50 + 100 * k;
      EXPECT_NEAR(d.circles[k].centre.x, c.base.x + (c.direction.x - c.base.x) * along / length, 1e-9);
      EXPECT_NEAR(d.circles[k].centre.y, c.base.y + (c.direction.y - c.base.y) * along / length, 1e-9);
      EXPECT_EQ(d.circles[k].radius, 50);
    }
    EXPECT_FALSE(fs::exists(dir / "temp.txt"));
  }
}

// タイル300角: W 300 x H 300, the outline only.
DialogEntries Tiles300() {
  DialogEntries entries;
  entries.widthText = "300";
  entries.heightText = "300";
  entries.copyCountText = "1";
  for (std::size_t s : {1, 2, 3, 4}) entries.switches[s] = 1;
  return entries;
}

// A launcher saved by release 1.2.0: the pattern argument on the start line.
std::string SavedBy120(const std::string& name, const DialogEntries& entries) {
  const std::string argument = " \"" + PatternArgument(ValuesOf(entries)) + "\"";
  return AssembleLauncher(RunKind::TwoPoints, "REM " + name + "（Vyrel）", argument, {});
}

// Three squares of 300 side by side along (0, 0) to (900, 0), the middle of
// each left side on the line.
void ExpectThreeSquares(const HostRun& run) {
  ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
  const Drawing& d = run.reading.drawing;
  EXPECT_EQ(d.blocks, 3);
  EXPECT_TRUE(d.circles.empty());
  ASSERT_EQ(d.segments.size(), 12u);
  for (const Segment& s : d.segments) {
    for (const Pt& p : {s.from, s.to}) {
      EXPECT_EQ(std::fmod(p.x, 300.0), 0) << p.x;
      EXPECT_EQ(std::abs(p.y), 150) << p.y;
    }
  }
}

// A pattern the user saved, picked next time like any launcher: the host
// runs it and the dialog, opened with the saved entries, draws them with no
// click but 作　　図. So do one saved along a path (of the same two points),
// one saved over an area (the same two and a third point one row deep) and
// one saved by release 1.2.0.
TEST_F(RoundTrip, ASavedLauncherDrawsItsPatternWithNoClickButDraw) {
  const fs::path dir = Install("保存した 図面/外部変形 saved");
  const struct {
    const char* what;
    std::string text;
    std::vector<Pt> points;  // picked one after another; none: the base and the direction point
  } cases[] = {
      {"saved now", SavedLauncherText("タイル300角", RunKind::TwoPoints, ValuesOf(Tiles300())), {}},
      {"saved along a path", SavedLauncherText("タイル300角", RunKind::AlongPath, ValuesOf(Tiles300())),
       {{0, 0}, {900, 0}}},
      // Its launcher asks for three points; one row of squares, 300 deep.
      {"saved over an area", SavedLauncherText("タイル300角", RunKind::OverArea, ValuesOf(Tiles300())),
       {{0, 0}, {900, 0}, {450, 300}}},
      {"saved by 1.2.0", SavedBy120("タイル300角", Tiles300()), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp932(c.text, bytes));
    ASSERT_TRUE(WriteFile((dir / "タイル300角.BAT").string(), bytes));
    Helper clicker("clicker", {"draw", "60"});
    ASSERT_TRUE(clicker.Ready());
    HostOptions options = Options(dir, {0, 0}, {900, 0});
    options.path = c.points;
    options.batchPath = (dir / "タイル300角.BAT").string();
    HostRun run = RunHost(options);
    ASSERT_TRUE(run.ran) << run.error << "\n" << run.batchOutput;
    EXPECT_EQ(clicker.Finish(), "ready\nexit 0\n");
    EXPECT_EQ(run.batch.memo, "タイル300角（Vyrel）");
    ExpectThreeSquares(run);
  }
}

// The launcher that opened the dialog saved again while it runs, as 登録…
// over its own name does: wine's cmd, like Windows' cmd, reads the batch
// file on at its old byte offset once the program has ended, here from the
// same file written anew in place (Windows' cmd opens the file again by its
// name for each line). Whatever the new entries, the launcher runs its own
// commands to their end: the host gets the drawing of the entries it was
// started with, and cmd says nothing.
TEST_F(RoundTrip, ALauncherSavedAgainWhileItRunsEndsAsItBegan) {
  const fs::path dir = Install("上書き 保存");
  DialogEntries longer = Tiles300();
  longer.widthText = "12345.67";
  longer.ends = Ends::Centred;
  longer.jointText = "3";
  longer.joinLines = true;
  DialogEntries shorter = Tiles300();
  shorter.switches = {};
  shorter.switches[1] = 1;
  shorter.widthText = "1";
  for (const DialogEntries* again : {&longer, &shorter}) {
    SCOPED_TRACE(again == &longer ? "a longer pattern" : "a shorter pattern");
    const fs::path file = dir / "タイル300角.BAT";
    std::string bytes, newBytes;
    ASSERT_TRUE(Utf8ToCp932(SavedLauncherText("タイル300角", RunKind::TwoPoints, ValuesOf(Tiles300())), bytes));
    ASSERT_TRUE(Utf8ToCp932(SavedLauncherText("タイル300角", RunKind::TwoPoints, ValuesOf(*again)), newBytes));
    ASSERT_TRUE(WriteFile(file.string(), bytes));
    Helper clicker("clicker", {"draw-later", "60"});
    ASSERT_TRUE(clicker.Ready());
    HostOptions options = Options(dir, {0, 0}, {900, 0});
    options.batchPath = file.string();
    HostRun run;
    std::jthread host([&] { run = RunHost(options); });
    ASSERT_TRUE(clicker.WaitFor("shown\n"));
    // In place, as Windows writes a file that cmd reads again by its name.
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(newBytes.data(), static_cast<std::streamsize>(newBytes.size()));
    }
    clicker.Send("go\n");
    EXPECT_EQ(clicker.Finish(), "ready\nshown\nexit 0\n");
    host.join();
    ASSERT_TRUE(run.ran) << run.error << "\n" << run.batchOutput;
    // Nothing but the memo line, which cmd echoes before "@echo off".
    std::string console;
    EXPECT_TRUE(Cp932ToUtf8(run.batchOutput, console));
    const std::size_t memo = console.find(">REM タイル300角（Vyrel）");
    ASSERT_NE(memo, std::string::npos) << console;
    console.erase(console.rfind('\n', memo) + 1, console.find('\n', memo) - console.rfind('\n', memo));
    EXPECT_EQ(console.find_first_not_of(" \r\n"), std::string::npos) << console;
    EXPECT_EQ(run.batchExitCode, 0);
    ExpectThreeSquares(run);
    EXPECT_FALSE(fs::exists(dir / "temp.txt"));
  }
}

// A run that keeps nothing (segment 2 alone, cut at both ends, on a line
// shorter than a tile) may leave a temp.txt of blank lines: the launcher
// takes it for no drawing, as an empty one, and the host keeps its own file.
TEST_F(RoundTrip, ATempTxtWithoutARecordIsNoDrawing) {
  const fs::path dir = Install("記録 なし");
  DialogEntries nothing = Tiles300();
  nothing.switches = {};
  nothing.switches[2] = 1;
  nothing.basePointChoice = 5;
  nothing.heightText = "200";
  nothing.ends = Ends::Cut;
  std::string bytes;
  ASSERT_TRUE(Utf8ToCp932(SavedLauncherText("何もない", RunKind::TwoPoints, ValuesOf(nothing)), bytes));
  ASSERT_TRUE(WriteFile((dir / "何もない.BAT").string(), bytes));
  Helper clicker("clicker", {"draw", "60"});
  ASSERT_TRUE(clicker.Ready());
  HostOptions options = Options(dir, {0, 0}, {100, 0});
  options.batchPath = (dir / "何もない.BAT").string();
  const HostRun run = RunHost(options);
  ASSERT_TRUE(run.ran) << run.error << "\n" << run.batchOutput;
  EXPECT_EQ(clicker.Finish(), "ready\nexit 0\n");
  EXPECT_EQ(run.reading.outcome, Outcome::NothingDrawn) << Report(run.reading) << "\n" << run.exchangeText;
  EXPECT_EQ(run.exchangeText, run.writtenText);
  EXPECT_FALSE(fs::exists(dir / "temp.txt"));
}

// The wall of 2,150 with tiles of 300 x 300 (the four sides and the circle)
// and a joint of 3, set in the dialog as the user sets it, with each end:
// what the host draws ends where the choice says, and a circle an end line
// crosses comes back as an arc whose ends lie on that line.
TEST_F(RoundTrip, TheWallEndsAsEachChoiceSays) {
  const struct {
    const char* what;
    const char* ends;  // the option button's id
    int blocks;
    size_t circles, arcs;
    double least, most;  // the segments' extent along the wall
  } cases[] = {
      {"通常", "207", 8, 8, 0, 0, 2421},
      {"切断", "208", 8, 7, 1, 0, 2150},
      {"振分", "209", 8, 6, 2, 0, 2150},
  };
  const fs::path dir = Install("wall");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Helper clicker("clicker", {"draw", "60", "0", "301=300", "302=300", "304=3", "105", "106", "115", "116", c.ends});
    ASSERT_TRUE(clicker.Ready());
    const HostRun run = RunHost(Options(dir, {0, 0}, {2150, 0}));
    EXPECT_EQ(clicker.Finish(), "ready\nexit 0\n");
    ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
    const Drawing& d = run.reading.drawing;
    EXPECT_EQ(d.blocks, c.blocks);
    EXPECT_EQ(d.circles.size(), c.circles);
    ASSERT_EQ(d.arcs.size(), c.arcs);
    double least = 1e9;
    double most = -1e9;
    for (const Segment& g : d.segments) {
      least = std::min({least, g.from.x, g.to.x});
      most = std::max({most, g.from.x, g.to.x});
    }
    EXPECT_NEAR(least, c.least, 1e-9);
    EXPECT_NEAR(most, c.most, 1e-9);
    for (const Arc& a : d.arcs) {
      const Pt start = ArcPoint(a, a.start);
      const Pt end = ArcPoint(a, a.end);
      const double line = a.centre.x < 1075 ? 0 : 2150;
      EXPECT_NEAR(start.x, line, 1e-9);
      EXPECT_NEAR(end.x, line, 1e-9);
      // The arc runs inside the wall: its middle lies on the wall's side.
      const Pt middle = ArcPoint(a, a.start + ArcSweep(a) / 2);
      EXPECT_TRUE(middle.x >= 0 && middle.x <= 2150) << middle.x;
    }
  }
}

// The room of the guide's pictures, 3,600 x 2,700, laid through VYRELAREA.BAT
// with tiles of 300 x 300 (the four sides), a joint of 3 both ways, the base
// point 左下 and 切断線, as the guide sets it for each picture of a floor:
// every tile comes back as a block of its own, a closed rectangle at the
// place and of the size a tiler would lay it (whole tiles, the cut pieces at
// the room's sides), and no record leaves the room.
TEST_F(RoundTrip, TheRoomIsLaidAsTheGuideShowsIt) {
  const std::vector<double> whole11(11, 300.0), whole10(10, 300.0), whole8(8, 300.0), whole7(7, 300.0);
  const auto with = [](double first, std::vector<double> middle, double last) {
    if (first > 0) middle.insert(middle.begin(), first);
    middle.push_back(last);
    return middle;
  };
  const struct {
    const char* what;
    std::vector<std::string> entries;  // after the room's own
    std::vector<double> heights;       // the rows', from the picked line up
    std::vector<double> even, odd;     // the tiles' widths in rows 0, 2, ... and 1, 3, ..., from the base point on
  } cases[] = {
      // 3,600 = 11 x 303 + 267 and 2,700 = 8 x 303 + 276.
      {"切断 both ways", {"208", "211"}, with(0, whole8, 276), with(0, whole11, 267), with(0, whole11, 267)},
      // 11 whole tiles would leave 270 (8 rows 279): one fewer, and pieces of
      // (270 + 297) / 2 and (279 + 297) / 2 at both sides.
      {"振分 both ways", {"209", "212"}, with(288, whole7, 288), with(283.5, whole10, 283.5),
       with(283.5, whole10, 283.5)},
      // Every other row shifted by half a pitch, 151.5: a piece of 148.5 at
      // its start, 11 whole tiles and 115.5 at the far side.
      {"切断 both ways, ずらし 1/2", {"208", "211", "214"}, with(0, whole8, 276), with(0, whole11, 267),
       with(148.5, whole11, 115.5)},
  };
  const fs::path dir = Install("部屋 の床");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> more = {"0", "301=300", "302=300", "304=3", "305=3", "105", "106", "115", "116", "121",
                                     "203", "126"};
    more.insert(more.end(), c.entries.begin(), c.entries.end());
    HostRun run;
    EXPECT_EQ(RunPath(dir, "draw", {{0, 0}, {3600, 0}, {3600, 2700}}, run, more, "VYRELAREA.BAT"),
              "ready\nexit 0\n");
    ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;

    // The tiles a tiler lays: each row's pieces one after another with a
    // joint of 3 between them, the rows likewise; as boxes {x0, y0, x1, y1}.
    std::vector<std::array<double, 4>> expected;
    double y = 0;
    for (std::size_t row = 0; row < c.heights.size(); ++row) {
      double x = 0;
      for (double w : row % 2 == 0 ? c.even : c.odd) {
        expected.push_back({x, y, x + w, y + c.heights[row]});
        x += w + 3;
      }
      y += c.heights[row] + 3;
    }

    // The blocks as drawn: each a closed rectangle of four sides, inside the room.
    std::vector<std::array<double, 4>> drawn;
    Drawing block;
    const auto close = [&] {
      if (block.segments.empty() && block.circles.empty() && block.arcs.empty()) return;
      EXPECT_TRUE(block.circles.empty() && block.arcs.empty() && block.ellipses.empty());
      std::array<double, 4> box = {1e9, 1e9, -1e9, -1e9};
      for (const Segment& s : block.segments) {
        for (const Pt& p : {s.from, s.to}) {
          EXPECT_TRUE(p.x >= 0 && p.x <= 3600 && p.y >= 0 && p.y <= 2700) << p.x << " " << p.y;
          box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
        }
      }
      EXPECT_EQ(block.segments.size(), 4u) << box[0] << " " << box[1];
      for (const Segment& s : block.segments) {
        const bool along = s.from.y == s.to.y && (s.from.y == box[1] || s.from.y == box[3]) &&
                           std::min(s.from.x, s.to.x) == box[0] && std::max(s.from.x, s.to.x) == box[2];
        const bool across = s.from.x == s.to.x && (s.from.x == box[0] || s.from.x == box[2]) &&
                            std::min(s.from.y, s.to.y) == box[1] && std::max(s.from.y, s.to.y) == box[3];
        EXPECT_TRUE(along || across) << "not a side of the tile at " << box[0] << " " << box[1];
      }
      drawn.push_back(box);
      block = {};
    };
    for (std::size_t pos = 0; pos < run.exchangeText.size();) {
      std::size_t end = run.exchangeText.find("\r\n", pos);
      if (end == std::string::npos) end = run.exchangeText.size();
      const std::string_view line(run.exchangeText.data() + pos, end - pos);
      pos = end + 2;
      if (line.empty()) {
        close();
      } else {
        EXPECT_EQ(ReadRecord(line, {}, block), "") << line;
      }
    }
    close();
    ASSERT_EQ(drawn.size(), expected.size());
    const auto byPlace = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
      return std::tie(a[1], a[0]) < std::tie(b[1], b[0]);
    };
    std::sort(drawn.begin(), drawn.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(drawn[i][k], expected[i][k], 1e-9) << "tile " << i << ", at " << expected[i][0] << " "
                                                       << expected[i][1];
      }
    }
  }
}

// The guide's border: the same tiles in two rows (段数 2) round the closed
// room along VYRELPATH.BAT, 切断 along, 角 留め. Every record lies inside the
// room and inside the band of two rows with their joint, 603 deep, and along
// each wall both rows come back, their sides at 0, 300, 303 and 603 from it.
// The legs up and down the room are turned by 90° and 270°, whose cosine
// leaves a residue of some 1e-14 on their coordinates: compared within 1e-9.
TEST_F(RoundTrip, TheRoomsBorderLiesInTwoRowsInsideTheRoom) {
  const fs::path dir = Install("部屋 の縁取り");
  HostRun run;
  EXPECT_EQ(RunPath(dir, "draw", {{0, 0}, {3600, 0}, {3600, 2700}, {0, 2700}, {0, 0}}, run,
                    {"0", "301=300", "302=300", "304=3", "305=3", "105", "106", "115", "116", "121", "203", "126",
                     "306=2", "208", "218"}),
            "ready\nexit 0\n");
  ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
  const auto depth = [](Pt p) { return std::min({p.x, 3600 - p.x, p.y, 2700 - p.y}); };
  // Along each wall (bottom, right, top, left), the depths from it of the
  // whole tiles' sides that run parallel to it, on the wall's leg (the wall
  // nearest to their middle).
  std::array<std::vector<double>, 4> sides;
  for (const Segment& s : run.reading.drawing.segments) {
    for (const Pt& p : {s.from, s.to}) {
      EXPECT_GE(depth(p), -1e-9) << p.x << " " << p.y;
      EXPECT_LE(depth(p), 603 + 1e-9) << p.x << " " << p.y;
    }
    const Pt middle = {(s.from.x + s.to.x) / 2, (s.from.y + s.to.y) / 2};
    const std::array<double, 4> fromWall = {middle.y, 3600 - middle.x, 2700 - middle.y, middle.x};
    const std::size_t wall = static_cast<std::size_t>(std::min_element(fromWall.begin(), fromWall.end()) -
                                                      fromWall.begin());
    const bool parallel = std::abs(wall % 2 == 0 ? s.to.y - s.from.y : s.to.x - s.from.x) < 1e-9;
    if (parallel && std::abs(std::hypot(s.to.x - s.from.x, s.to.y - s.from.y) - 300) < 1e-9) {
      sides[wall].push_back(std::round(fromWall[wall] * 1e6) / 1e6);
    }
  }
  for (std::size_t wall = 0; wall < 4; ++wall) {
    SCOPED_TRACE("wall " + std::to_string(wall));
    std::sort(sides[wall].begin(), sides[wall].end());
    sides[wall].erase(std::unique(sides[wall].begin(), sides[wall].end()), sides[wall].end());
    EXPECT_EQ(sides[wall], (std::vector<double>{0, 300, 303, 603}));
  }
}

// The closed room's border through VYRELPATH.BAT as the guide draws it (a
// 300 x 150 pattern of its sides and centre lines, the band inside,
// 線をまとめる and 切断線 on): laid over (重ね) the legs' bands overlap at the
// four corners, 16 pairs of records lying on one another; mitred (留め) or
// butted (突付け) none, and every record inside the room and the band.
TEST_F(RoundTrip, TheRoomsBorderMeetsAtItsCornersAsChosen) {
  const fs::path dir = Install("角 の縁取り");
  // Two segments on one line that share a stretch of it.
  const auto overlap = [](const Segment& a, const Segment& b) {
    const double dx = a.to.x - a.from.x, dy = a.to.y - a.from.y;
    const double length = std::hypot(dx, dy);
    const auto off = [&](Pt p) { return std::abs(dx * (p.y - a.from.y) - dy * (p.x - a.from.x)) / length; };
    if (off(b.from) > 1e-6 || off(b.to) > 1e-6) return false;
    const auto at = [&](Pt p) { return (dx * (p.x - a.from.x) + dy * (p.y - a.from.y)) / length; };
    const double lo = std::max(0.0, std::min(at(b.from), at(b.to)));
    const double hi = std::min(length, std::max(at(b.from), at(b.to)));
    return hi - lo > 1e-6;
  };
  const struct {
    const char* corners;
    int pairs;
  } cases[] = {{"217", 16}, {"218", 0}, {"219", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corners);
    HostRun run;
    EXPECT_EQ(RunPath(dir, "draw-joined", {{0, 0}, {3600, 0}, {3600, 2700}, {0, 2700}, {0, 0}}, run,
                      {"0", "301=300", "302=150", "105", "106", "121", "203", "126", c.corners}),
              "ready\nexit 0\n");
    ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
    const std::vector<Segment>& segments = run.reading.drawing.segments;
    int pairs = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      for (std::size_t j = i + 1; j < segments.size(); ++j) pairs += overlap(segments[i], segments[j]) ? 1 : 0;
    }
    EXPECT_EQ(pairs, c.pairs);
    if (c.pairs != 0) continue;
    for (const Segment& s : segments) {
      for (const Pt& p : {s.from, s.to}) {
        const double depth = std::min({p.x, 3600 - p.x, p.y, 2700 - p.y});
        EXPECT_GE(depth, -1e-9) << p.x << " " << p.y;
        EXPECT_LE(depth, 150 + 1e-9) << p.x << " " << p.y;
      }
    }
  }
}

TEST_F(RoundTrip, CancelDrawsNothingEvenAfterAnEarlierOutput) {
  const fs::path dir = Install("cancel");
  // Left by an earlier run: it must not reach the host this time. The
  // working file is what a killed run leaves; the launcher removes it.
  ASSERT_TRUE(WriteFile((dir / "temp.txt").string(), "0 0 10 10\r\n\r\n"));
  ASSERT_TRUE(WriteFile((dir / "temp.txt.tmp").string(), "0 0 20 20\r\n"));
  HostRun run;
  EXPECT_EQ(Run(dir, "cancel", {0, 0}, {300, 0}, run), "ready\nexit 0\n");
  EXPECT_EQ(run.reading.outcome, Outcome::NothingDrawn) << Report(run.reading);
  BatchFile batch = run.batch;
  EXPECT_EQ(run.exchangeText, ExchangeText(batch, {{0, 0}, {300, 0}}));
  EXPECT_FALSE(fs::exists(dir / "temp.txt"));
  EXPECT_FALSE(fs::exists(dir / "temp.txt.tmp"));
}

TEST_F(RoundTrip, CoincidentPointsMakeTheHostShowTheMessage) {
  const fs::path dir = Install("same point");
  HostRun run;
  EXPECT_EQ(Run(dir, "draw", {5, 5}, {5, 5}, run), "ready\nexit 0\n");
  EXPECT_EQ(run.reading.outcome, Outcome::Message) << Report(run.reading);
  EXPECT_EQ(run.reading.message, "▲▲基準点と方向点が同じです。やり直してください。▲▲");
  EXPECT_EQ(run.exchangeText.size(), 59u);  // the record in code page 932 and CR LF, nothing else
  EXPECT_FALSE(fs::exists(dir / "temp.txt"));
}

// Along a path through VYRELPATH.BAT, in a folder named in Japanese with
// blanks: the host picks the start and three more points, and draws the
// default pattern's three copies along each of the three legs, each leg
// starting afresh at its point. 中　　止 leaves the host's own file.
TEST_F(RoundTrip, PathLauncherDrawsAlongEveryLeg) {
  const fs::path dir = Install("経路 の図面/外部変形 path");
  const std::vector<Pt> path = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
  HostRun run;
  EXPECT_EQ(RunPath(dir, "draw", path, run), "ready\nexit 0\n");
  EXPECT_EQ(run.exchangeText.rfind("hq", 0), std::string::npos) << "nothing drawn";
  ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
  ASSERT_EQ(run.reading.drawing.blocks, 9);
  ASSERT_EQ(run.reading.drawing.circles.size(), 9u);
  for (int leg = 0; leg < 3; ++leg) {
    const Pt from = path[static_cast<size_t>(leg)];
    const Pt to = path[static_cast<size_t>(leg) + 1];
    for (int k = 0; k < 3; ++k) {
      const Circle& c = run.reading.drawing.circles[static_cast<size_t>(3 * leg + k)];
      const double along = (50 + 100 * k) / 300.0;
      EXPECT_NEAR(c.centre.x, from.x + (to.x - from.x) * along, 1e-9) << "leg " << leg << ", copy " << k;
      EXPECT_NEAR(c.centre.y, from.y + (to.y - from.y) * along, 1e-9) << "leg " << leg << ", copy " << k;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "temp.txt"));

  HostRun cancelled;
  EXPECT_EQ(RunPath(dir, "cancel", path, cancelled), "ready\nexit 0\n");
  EXPECT_EQ(cancelled.reading.outcome, Outcome::NothingDrawn) << Report(cancelled.reading);
  EXPECT_EQ(cancelled.exchangeText.rfind("hq\r\n", 0), 0u);
  EXPECT_EQ(cancelled.exchangeText, ExchangeText(cancelled.batch, path));
}

// With 線をまとめる ticked, the host reads each straight line once: along the
// line, the default pattern's three copies keep their own circles, the
// second and third copy leave out their left side, and the top, the bottom
// and the centre line along come as one record each from the first copy's
// start to the last copy's end, in a block after the copies; along a path,
// the same on every leg.
TEST_F(RoundTrip, JoinedLinesReachTheHostOnce) {
  const fs::path dir = Install("線をまとめる 図面");
  HostRun run;
  EXPECT_EQ(Run(dir, "draw-joined", {0, 0}, {300, 0}, run), "ready\nexit 0\n");
  ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
  EXPECT_EQ(run.reading.drawing.blocks, 3 + 1) << "the copies and the joined lines";
  ASSERT_EQ(run.reading.drawing.circles.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(run.reading.drawing.circles[static_cast<size_t>(k)].centre.x, 50 + 100 * k);
  const auto count = [](const Drawing& d, Pt from, Pt to) {
    return std::count_if(d.segments.begin(), d.segments.end(), [&](const Segment& s) {
      const auto near = [](Pt a, Pt b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; };
      return near(s.from, from) && near(s.to, to);
    });
  };
  const Drawing& d = run.reading.drawing;
  EXPECT_EQ(d.segments.size(), 24u - 2 - 9 + 3);
  for (double y : {50.0, 0.0, -50.0}) EXPECT_EQ(count(d, {0, y}, {300, y}), 1) << "the line at y = " << y;
  EXPECT_EQ(count(d, {100, 50}, {100, -50}) + count(d, {100, -50}, {100, 50}), 1) << "the side between copies";
  EXPECT_FALSE(fs::exists(dir / "temp.txt"));

  const std::vector<Pt> path = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
  HostRun along;
  EXPECT_EQ(RunPath(dir, "draw-joined", path, along), "ready\nexit 0\n");
  ASSERT_EQ(along.reading.outcome, Outcome::Drawing) << Report(along.reading) << "\n" << along.exchangeText;
  EXPECT_EQ(along.reading.drawing.circles.size(), 9u);
  EXPECT_EQ(along.reading.drawing.segments.size(), 3 * (24u - 2 - 9 + 3));
  EXPECT_EQ(count(along.reading.drawing, {300, 0}, {300, 300}), 1) << "the centre line along the second leg";
}

// Two host windows on one folder: the second runs the launcher while the
// first one's dialog is open, writing its own JWC_TEMP.TXT over the first
// one's. The second program gives way, and its host draws nothing, whether
// its message is answered at once or only once the first has drawn (and its
// launcher copied the drawing over the folder's one JWC_TEMP.TXT); the
// first draws at its own points, read when it started, and its host gets
// exactly its records.
TEST_F(RoundTrip, TwoHostWindowsOnOneFolder) {
  const Pt base1{0, 0}, direction1{300, 0};
  const Pt base2{1000, 500}, direction2{1000, 800};
  for (bool answeredAtOnce : {true, false}) {
    SCOPED_TRACE(answeredAtOnce ? "answered at once" : "answered once the first has drawn");
    const fs::path dir = Install(answeredAtOnce ? "two host windows" : "two host windows, one waits");
    HostRun run1, run2;
    std::jthread host1, host2;  // joined last, once the clickers are done
    Helper first("clicker", {"draw-later", "90"});
    ASSERT_TRUE(first.Ready());
    host1 = std::jthread([&] { run1 = RunHost(Options(dir, base1, direction1)); });
    ASSERT_TRUE(first.WaitFor("shown\n"));
    host2 = std::jthread([&] { run2 = RunHost(Options(dir, base2, direction2)); });
    Helper second("clicker", {"answer", "60"});
    ASSERT_TRUE(second.WaitFor("\nbox: ")) << "no message";
    if (answeredAtOnce) {
      EXPECT_EQ(second.Finish(),
                "ready\nbox: このフォルダでは別の Vyrel がすでに\n開いています。そちらを閉じてから、\nもう一度実行してください。\n"
                "exit 2\n");
      host2.join();
    }
    first.Send("go\n");
    host1.join();
    EXPECT_EQ(first.Finish(), "ready\nshown\nexit 0\n");
    if (!answeredAtOnce) {
      EXPECT_NE(second.Finish().find("\nexit 2\n"), std::string::npos);
      host2.join();
    }
    ASSERT_TRUE(run2.ran) << run2.error << "\n" << run2.batchOutput;
    EXPECT_EQ(run2.reading.outcome, Outcome::NothingDrawn) << Report(run2.reading);
    ASSERT_TRUE(run1.ran) << run1.error << "\n" << run1.batchOutput;
    ExpectThreeCopies(run1, base1, direction1);
    EXPECT_FALSE(fs::exists(dir / "temp.txt"));
  }
}

// The second host window's launcher tells its host that nothing changed
// while a scanner holds JWC_TEMP.TXT, into which the first window's
// launcher has just copied the first drawing: "hq" is written again about
// once a second until it is in place, and when a round of tries fails the
// console says so first; the second host never gets the first one's drawing.
TEST_F(RoundTrip, NothingChangedReachesTheHostWhileJwcTempIsHeld) {
  const std::string told = "jww に「変更なし」を伝えられませんでした。別のプログラムが JWC_TEMP.TXT を使用中です。";
  const struct {
    const char* what;
    int heldSeconds;  // after the second program has ended
    bool told;
  } cases[] = {
      {"held for a moment", 2, false},
      {"held through a round of tries", 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = Install(std::string("hq held ") + std::to_string(c.heldSeconds));
    HostRun run1, run2;
    Helper first("clicker", {"draw-later", "90"});
    ASSERT_TRUE(first.Ready());
    std::jthread host1([&] { run1 = RunHost(Options(dir, {0, 0}, {300, 0})); });
    ASSERT_TRUE(first.WaitFor("shown\n"));
    Helper second("clicker", {"answer", "60"});
    ASSERT_TRUE(second.Ready());
    std::jthread host2([&] { run2 = RunHost(Options(dir, {1000, 500}, {1000, 800})); });
    ASSERT_TRUE(second.WaitFor("\nbox: ")) << "no message";
    first.Send("go\n");
    EXPECT_EQ(first.Finish(), "ready\nshown\nexit 0\n");
    host1.join();
    ExpectThreeCopies(run1, {0, 0}, {300, 0});
    // The folder's JWC_TEMP.TXT holds the first drawing now; a scanner opens it.
    Helper holder("holder", {WindowsPath(dir), "JWC_TEMP.TXT", "120000", "share=r", "now", "while-input"});
    ASSERT_TRUE(holder.Ready());
    ASSERT_TRUE(holder.WaitFor("held\n"));
    second.Send("\n");
    EXPECT_NE(second.Finish().find("\nexit 2\n"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::seconds(c.heldSeconds));
    EXPECT_EQ(holder.Finish(), "ready\nheld\nreleased\n");
    host2.join();
    ASSERT_TRUE(run2.ran) << run2.error << "\n" << run2.batchOutput;
    EXPECT_EQ(run2.exchangeText, "hq\r\n") << Report(run2.reading);
    std::string console;
    EXPECT_TRUE(Cp932ToUtf8(run2.batchOutput, console));
    EXPECT_EQ(console.find(told) != std::string::npos, c.told) << console;
  }
}

// Another program holds JWC_TEMP.TXT, sharing only reading, from the moment
// temp.txt appears: the launcher's copy fails and is tried again about once
// a second. Once the holder lets go the drawing arrives and temp.txt goes;
// when every try failed the console says so first, and the drawing waits in
// temp.txt for a key (here the host's input ends at once) and another round.
TEST_F(RoundTrip, LauncherKeepsTheDrawingWhileJwcTempIsHeld) {
  const std::string told = "作図を JWC_TEMP.TXT に書き込めませんでした。別のプログラムが JWC_TEMP.TXT を使用中です。";
  const struct {
    const char* what;
    const char* milliseconds;
    bool toldOnce;
  } cases[] = {
      {"held through the first copy", "2500", false},
      {"held through every copy of a round", "7000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = Install(std::string("held ") + c.milliseconds);
    Helper holder("holder", {WindowsPath(dir), "JWC_TEMP.TXT", c.milliseconds, "share=r", "after=temp.txt", "once"});
    ASSERT_TRUE(holder.Ready());
    HostRun run;
    EXPECT_EQ(Run(dir, "draw", {0, 0}, {300, 0}, run), "ready\nexit 0\n");
    EXPECT_EQ(holder.Finish(), "ready\nheld\nreleased\n");
    ExpectThreeCopies(run, {0, 0}, {300, 0});
    std::string console;
    EXPECT_TRUE(Cp932ToUtf8(run.batchOutput, console));
    const size_t toldAt = console.find(told);
    EXPECT_EQ(toldAt != std::string::npos, c.toldOnce) << console;
    if (toldAt != std::string::npos) {
      EXPECT_EQ(console.find(told, toldAt + 1), std::string::npos) << console;
    }
    EXPECT_FALSE(fs::exists(dir / "temp.txt"));
  }
}

// The host's own JWC_TEMP.TXT, as the stand-in writes it, through every
// launcher in a folder named in Japanese with a blank: its pick lines are
// the host's layout ("hp1   x y", "hp2-  x y", the continued points and the
// area's third numbered on with the "-", "hp3-  x y"), and what comes back
// is byte for byte what the program draws when started directly on the same
// points written another way (fields 3 and 4 for the two-point program,
// single blanks for the path and the area).
TEST_F(RoundTrip, TheHostsOwnFileThroughEveryLauncher) {
  const struct {
    const char* what;
    const char* launcher;
    const char* argument;  // the launcher's argument of vyrel.exe
    std::vector<Pt> points;
    std::vector<std::string> texts;  // the points' numbers as the host writes them, x and y
  } cases[] = {
      {"VYREL.BAT", "VYREL.BAT", "",
       {{-45508.9249064654, 81199.0395873703}, {-45208.9249064654, 81499.0395873703}},
       {"-45508.9249064654", "81199.0395873703", "-45208.9249064654", "81499.0395873703"}},
      {"VYRELPATH.BAT, five points", "VYRELPATH.BAT", "/path",
       {{0, 0}, {300, 0}, {300, 300}, {0, 300}, {-150.5, 150}},
       {"0", "0", "300", "0", "300", "300", "0", "300", "-150.5", "150"}},
      {"VYRELPATH.BAT, twelve points", "VYRELPATH.BAT", "/path", {}, {}},
      {"VYRELAREA.BAT", "VYRELAREA.BAT", "/area",
       {{136190.26326708, -45574.8870993316}, {135890.26326708, -45574.8870993316}, {136040.5, -45274.8870993316}},
       {"136190.26326708", "-45574.8870993316", "135890.26326708", "-45574.8870993316", "136040.5",
        "-45274.8870993316"}},
  };
  std::vector<Pt> twelve;
  std::vector<std::string> twelveTexts;
  for (int i = 0; i < 12; ++i) {
    twelve.push_back({136190.26326708 + 250 * i, i % 2 == 0 ? -45574.8870993316 : -45374.8870993316});
    twelveTexts.push_back(std::to_string(136190 + 250 * i) + ".26326708");
    twelveTexts.push_back(i % 2 == 0 ? "-45574.8870993316" : "-45374.8870993316");
  }
  const fs::path dir = Install("山田　太郎/図面 外部変形");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool twoPoints = std::string_view(c.argument).empty();
    const std::vector<Pt>& points = c.points.empty() ? twelve : c.points;
    const std::vector<std::string>& texts = c.points.empty() ? twelveTexts : c.texts;
    std::string picks;   // as the host writes them
    std::string direct;  // the same points for the direct run
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::string xy = texts[2 * i] + " " + texts[2 * i + 1];
      picks += "hp" + std::to_string(i + 1) + (i == 0 ? "   " : "-  ") + xy + "\r\n";
      direct += "hp" + std::to_string(i + 1) + (twoPoints ? " a b " : " ") + xy + "\r\n";
    }
    HostRun run;
    if (twoPoints) {
      EXPECT_EQ(Run(dir, "draw", points[0], points[1], run), "ready\nexit 0\n");
    } else {
      EXPECT_EQ(RunPath(dir, "draw", points, run, {}, c.launcher), "ready\nexit 0\n");
    }
    std::string header, trailer;
    for (const std::string& line : HeaderLines(run.batch, "")) header += line + "\r\n";
    for (const std::string& line : TrailerLines()) trailer += line + "\r\n";
    EXPECT_EQ(run.writtenText, header + picks + trailer);
    ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading) << "\n" << run.exchangeText;
    EXPECT_GT(run.reading.drawing.blocks, 2);
    const std::optional<std::string> drawn = DirectRun(std::string("direct ") + c.what, direct, c.argument);
    ASSERT_TRUE(drawn.has_value()) << "the direct run wrote nothing";
    EXPECT_TRUE(run.exchangeText == *drawn) << "not the direct run's drawing";
    EXPECT_FALSE(fs::exists(dir / "temp.txt"));
  }
}

// Started over an area on a jwc_temp.txt whose third point is missing or
// short (the host asked only for two, or cut the line), 作　　図 says which
// and nothing reaches the host.
TEST_F(RoundTrip, AnAreaWithoutItsThirdPointDrawsNothing) {
  const struct {
    const char* what;
    const char* picks;
    const char* told;
  } cases[] = {
      {"missing", "hp1   0 0\r\nhp2-  900 0\r\n", "jwc_temp.txt に奥行きを決める点（hp3）が"},
      {"short", "hp1   0 0\r\nhp2-  900 0\r\nhp3-  450\r\n", "jwc_temp.txt の奥行きを決める点（hp3）の行の"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string clicked;
    const std::optional<std::string> drawn =
        DirectRun(std::string("area ") + c.what, std::string("hq\r\n") + c.picks + "lg0\r\n", "/area", &clicked);
    EXPECT_FALSE(drawn.has_value()) << *drawn;
    EXPECT_NE(clicked.find(std::string("warning: ") + c.told), std::string::npos) << clicked;
  }
}

// A temp.txt of an earlier run, held by another program without sharing its
// removal (a sync client, which shares writing) or sharing nothing at all
// (as a read-only file stands too), never reaches the host, whichever way the
// run ends: 中　　止, Esc during a long run, キャンセル in the question that a
// held temp.txt brings. The program empties what it cannot remove, and the
// launcher copies back no empty temp.txt; what it can neither remove nor
// empty it tells by exit code 3, on which the launcher writes "hq".
TEST_F(RoundTrip, AnEarlierDrawingNeverReachesTheHost) {
  const std::string earlier = "0 0 10 10\r\n\r\n";
  const struct {
    const char* share;
    const char* code;  // the program's exit code
  } holds[] = {{"share=rw", "0"}, {"share=none", "3"}};
  const struct {
    const char* how;
    const char* verb;
    Pt direction;  // from (0, 0)
    const char* told;  // what the clicker prints between "ready" and "exit"
  } ends[] = {
      {"中　　止", "cancel", {300, 0}, ""},
      {"Esc during a long run", "escape", {1e8, 0}, "question: "},
      {"キャンセル when temp.txt is held", "retry-cancel", {300, 0}, "retry: "},
  };
  int serial = 0;
  for (const auto& h : holds) {
    for (const auto& e : ends) {
      SCOPED_TRACE(std::string(h.share) + ", " + e.how);
      const fs::path dir = Install("earlier " + std::to_string(serial++));
      ASSERT_TRUE(WriteFile((dir / "temp.txt").string(), earlier));
      Helper holder("holder", {WindowsPath(dir), "temp.txt", "120000", h.share, "now", "while-input"});
      ASSERT_TRUE(holder.Ready());
      ASSERT_TRUE(holder.WaitFor("held\n"));
      HostRun run;
      const std::string said = Run(dir, e.verb, {0, 0}, e.direction, run);
      EXPECT_EQ(said.rfind(std::string("ready\n") + e.told, 0), 0u) << said;
      EXPECT_NE(said.find(std::string("\nexit ") + h.code + "\n"), std::string::npos) << said;
      EXPECT_EQ(run.reading.outcome, Outcome::NothingDrawn) << Report(run.reading) << "\n" << run.exchangeText;
      EXPECT_EQ(run.exchangeText.rfind("hq\r\n", 0), 0u);
      EXPECT_EQ(holder.Finish(), "ready\nheld\nreleased\n");
      fs::remove_all(dir);
    }
  }
}

// The console of the launcher ended (closed, or killed) at some moment
// after the program drew a large drawing (279 MB), in the middle of its copy
// back or around it: JWC_TEMP.TXT is the host's own file or the whole
// drawing, never a part of it. (The copy takes some 100 ms here.)
TEST_F(RoundTrip, AConsoleEndedDuringTheCopyBackLeavesAWholeFile) {
  constexpr int kCopies = 1000000;
  const std::vector<Pt> line = {{0, 0}, {100.0 * kCopies, 0}};
  for (const char* milliseconds : {"0", "25", "50", "100", "200", "1000"}) {
    SCOPED_TRACE(std::string("ended ") + milliseconds + " ms after the program");
    const fs::path dir = Install(std::string("large ") + milliseconds);
    HostRun run;
    const std::string said = RunPath(dir, "draw-end-console", line, run, {milliseconds});
    EXPECT_NE(said.find("\nexit 0\nconsole "), std::string::npos) << said;
    ASSERT_TRUE(run.ran) << run.error;
    if (run.exchangeText == run.writtenText) {
      std::printf("ended %s ms after the program: the host's own file\n", milliseconds);
    } else {
      ASSERT_EQ(run.reading.outcome, Outcome::Drawing) << Report(run.reading);
      EXPECT_EQ(run.reading.drawing.blocks, kCopies) << "a part of the drawing";
      ASSERT_EQ(run.reading.drawing.circles.size(), static_cast<std::size_t>(kCopies));
      EXPECT_EQ(run.reading.drawing.circles.back().centre.x, 100.0 * kCopies - 50);
      std::printf("ended %s ms after the program: the whole drawing\n", milliseconds);
    }
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace vyrel::host
