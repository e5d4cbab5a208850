// The whole round trip under wine: the stand-in host writes JWC_TEMP.TXT, runs
// VYREL.BAT with wine's cmd, the batch file starts the real vyrel.exe, and
// clicker.exe clicks its draw or cancel command as the user would. Runs
// inside scripts/with-wine, which provides the display and the wine prefix.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/host.h"

namespace vyrel::host {
namespace {
namespace fs = std::filesystem;

const fs::path kWindowsBuild = VYREL_WINDOWS_BUILD;
const fs::path kLauncher = fs::path(VYREL_SOURCE_DIR) / "launcher" / "VYREL.BAT";

// clicker.exe running in the background under wine.
class Clicker {
 public:
  // Starts it and waits until it has seen the windows that were already there.
  explicit Clicker(const char* command) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string exe = (kWindowsBuild / "host" / "clicker" / "clicker.exe").string();
      execlp("wine", "wine", exe.c_str(), command, "60", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    while (output_.find('\n') == std::string::npos && Read()) {
    }
  }
  ~Clicker() {
    if (pid_ > 0) Finish();
  }

  bool Ready() const { return output_.rfind("ready\n", 0) == 0; }

  // Waits for it to end; everything it printed.
  std::string Finish() {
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
  std::string output_;
};

class RoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !std::getenv("WINEPREFIX"))
      GTEST_FAIL() << "no DISPLAY or WINEPREFIX: run these tests inside scripts/with-wine";
    root_ = fs::temp_directory_path() / ("vyrel-roundtrip-" + std::to_string(getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A folder with the program and the batch file installed, as the user would.
  fs::path Install(const std::string& name) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    fs::copy_file(kWindowsBuild / "app" / "vyrel.exe", dir / "vyrel.exe");
    fs::copy_file(kLauncher, dir / "VYREL.BAT");
    return dir;
  }

  // Runs the host with the clicker playing the user; the clicker's output.
  std::string Run(const fs::path& dir, const char* command, Pt base, Pt direction, HostRun& run) {
    Clicker clicker(command);
    EXPECT_TRUE(clicker.Ready());
    HostOptions options;
    options.folder = dir.string();
    options.base = base;
    options.direction = direction;
    options.timeoutSeconds = 90;
    run = RunHost(options);
    EXPECT_TRUE(run.ran) << run.error << "\n" << run.batchOutput;
    return clicker.Finish();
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

}  // namespace
}  // namespace vyrel::host
