// The program on a busy Windows desk, from outside: another program that
// holds temp.txt or the working file for a moment, as virus scanners,
// indexers and sync clients do (holder.exe plays one); a second Vyrel that
// another host window starts in the same folder; a lock left by a run that
// was killed; an exchange file of more than 2 GiB.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/holder.h"
#include "tests/e2e/layout.h"
#include "tests/e2e/state.h"
#include "tests/e2e/texts.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

// The records of `copies` copies of the default pattern along +x from (0, 0).
const std::string& DefaultCopies(int copies) {
  static std::map<int, std::string> made;
  auto [at, fresh] = made.try_emplace(copies);
  if (fresh) at->second = ExpectedRecords({100, 2, DefaultSwitches(), 0, 0, copies});
  return at->second;
}

// A folder as the host leaves it for `copies` copies of the default pattern,
// with the temp.txt of an earlier run.
void PrepareCopies(const TempDir& dir, int copies) {
  dir.Write("jwc_temp.txt", ExchangeFile("0", "0", std::to_string(100 * copies), "0"));
  dir.Write("temp.txt", kEarlier);
}

// Waits until the program ends by itself or shows a box; the box, if any.
std::optional<WarningBox> WaitForExitOrBox(const Vyrel& v, std::chrono::milliseconds wait) {
  std::optional<WarningBox> box;
  WaitUntil([&] { return !v.Running() || (box = v.FindWarningBox(0ms)).has_value(); }, wait);
  return box;
}

// A drawing of `copies` copies while holder.exe holds the file `held` for
// `milliseconds` on each change of the folder: it arrives whole, with no box.
void DrawBesideAScanner(const char* held, int milliseconds, int copies) {
  TempDir dir;
  PrepareCopies(dir, copies);
  Holder scanner(dir.path(), held, milliseconds);
  Vyrel v(dir.path());
  VYREL_REQUIRE_STARTED(v);
  v.PostClick(kDrawCommand);
  std::optional<WarningBox> box = WaitForExitOrBox(v, 60s);
  // So many copies that the program asks first: はい.
  if (box && box->text.find(L"作図しますか") != std::wstring::npos) {
    PostMessageW(GetDlgItem(box->hwnd, IDYES), BM_CLICK, 0, 0);
    WaitUntil([&] { return !IsWindow(box->hwnd); }, 10s);
    box = WaitForExitOrBox(v, 60s);
  }
  ASSERT_FALSE(box.has_value()) << Narrow(box->text);
  ASSERT_EQ(v.WaitForExit(0ms), 0u);
  const int holds = scanner.Stop();
  if (held == std::string("temp.txt")) {
    EXPECT_GT(holds, 0) << "the scanner never held temp.txt";
  }
  EXPECT_TRUE(dir.Read("temp.txt") == DefaultCopies(copies)) << "not the whole drawing";
  EXPECT_FALSE(dir.Exists(kWorkingFile));
}

// A scanner's hold of 20 to 500 ms, on the working file or on temp.txt,
// costs the drawing nothing: the replace waits for it. The working file is
// held without sharing from its creation to its rename, so no scanner gets
// it at all; temp.txt it gets on each change of the folder, the last time
// at the replace.
TEST(BusyDesk, AScannersBriefHoldIsWaitedOut) {
  for (const char* held : {kWorkingFile, "temp.txt"}) {
    for (int milliseconds : {20, 100, 500}) {
      for (int copies : {3, 100000}) {
        SCOPED_TRACE(std::string(held) + " held " + std::to_string(milliseconds) + " ms, " +
                     std::to_string(copies) + " copies");
        DrawBesideAScanner(held, milliseconds, copies);
      }
    }
  }
}

// temp.txt held beyond the retries (here by this test, sharing reading and
// writing as a scanner does): the question with 再試行 and キャンセル, while
// the whole drawing waits in the working file. 再試行 once the holder let go
// draws; 再試行 while it still holds asks again; キャンセル ends with no
// drawing and no second box, temp.txt emptied.
TEST(BusyDesk, AHoldBeyondTheRetriesAsks) {
  const struct {
    const char* what;
    std::vector<int> answers;  // the last one after the holder let go
    std::string left;          // temp.txt afterwards
  } cases[] = {
      {"再試行 once it let go", {IDRETRY}, DefaultCopies(3)},
      {"再試行 while it holds, then once it let go", {IDRETRY, IDRETRY}, DefaultCopies(3)},
      {"キャンセル", {IDCANCEL}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    PrepareCopies(dir, 3);
    const std::wstring temp = (dir.path() / "temp.txt").wstring();
    HANDLE held = CreateFileW(temp.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Vyrel v(dir.path());
    VYREL_REQUIRE_STARTED(v);
    v.PostClick(kDrawCommand);
    for (size_t i = 0; i < c.answers.size(); ++i) {
      const std::optional<WarningBox> box = v.FindWarningBox(15s);
      ASSERT_TRUE(box.has_value()) << "no question";
      EXPECT_EQ(box->text, Wide(vyrel::warning::kOutputHeld));
      EXPECT_EQ(box->caption, kCaption);
      EXPECT_EQ(box->buttonCount, 2);
      EXPECT_NE(GetDlgItem(box->hwnd, IDRETRY), nullptr);
      EXPECT_NE(GetDlgItem(box->hwnd, IDCANCEL), nullptr);
      EXPECT_TRUE(box->hasIcon);
      EXPECT_TRUE(dir.Exists(kWorkingFile)) << "the drawing does not wait";
      if (i == 0) Screenshot(box->hwnd).SavePng(ArtifactDir() / "vyrel-temp-held.png");
      if (i + 1 == c.answers.size()) CloseHandle(held);
      ASSERT_TRUE(v.PressBoxButton(*box, c.answers[i]));
    }
    EXPECT_FALSE(WaitForExitOrBox(v, 15s).has_value()) << "a second box";
    ASSERT_EQ(v.WaitForExit(0ms), 0u);
    EXPECT_TRUE(dir.Read("temp.txt") == c.left);
    EXPECT_FALSE(dir.Exists(kWorkingFile));
  }
}

// Another host window starts the launcher in the same folder while the
// dialog is open, writing its own jwc_temp.txt first: the second program
// says so and ends (exit code 2, which the launcher knows) without touching
// a file, and the first one draws at its own points, read at its start.
TEST(BusyDesk, ASecondProgramInTheFolderLeavesTheFirstAlone) {
  TempDir dir;
  dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "300", "0"));
  Vyrel first(dir.path());
  VYREL_REQUIRE_STARTED(first);
  dir.Write("jwc_temp.txt", ExchangeFile("1000", "500", "1200", "500"));

  Vyrel second(dir.path(), VyrelExe(), false);
  const std::optional<WarningBox> box = second.FindWarningBox(15s);
  ASSERT_TRUE(box.has_value()) << "no message";
  EXPECT_EQ(box->text, Wide(vyrel::warning::kFolderTaken));
  EXPECT_EQ(box->caption, kCaption);
  EXPECT_EQ(box->buttonCount, 1);
  EXPECT_TRUE(box->hasOkButton);
  EXPECT_TRUE(box->hasIcon);
  Sleep(500);  // painted
  Screenshot(box->hwnd).SavePng(ArtifactDir() / "vyrel-folder-taken.png");
  ASSERT_TRUE(second.CloseWarningBox(*box));
  EXPECT_EQ(second.WaitForExit(5s), 2u);
  EXPECT_FALSE(dir.Exists("temp.txt"));
  EXPECT_FALSE(dir.Exists(kWorkingFile));

  ASSERT_TRUE(first.Running());
  first.PostClick(kDrawCommand);
  ASSERT_EQ(first.WaitForExit(10s), 0u);
  EXPECT_EQ(dir.Read("temp.txt"), DefaultCopies(3));
}

// The lock of the folder goes with the program, however it ends: a run
// killed with its dialog open, or a lock file that a power failure left,
// stands in no next run's way.
TEST(BusyDesk, ALockLeftBehindDoesNotBlockTheNextRun) {
  for (bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed with its dialog open" : "a lock file left behind");
    TempDir dir;
    dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "300", "0"));
    if (killed) {
      Vyrel earlier(dir.path());
      VYREL_REQUIRE_STARTED(earlier);
      earlier.Kill();
    } else {
      dir.Write("vyrel.lock", "");
    }
    Vyrel next(dir.path());
    VYREL_REQUIRE_STARTED(next);
    next.PostClick(kDrawCommand);
    ASSERT_EQ(next.WaitForExit(10s), 0u);
    EXPECT_EQ(dir.Read("temp.txt"), DefaultCopies(3));
    EXPECT_FALSE(dir.Exists("vyrel.lock"));
  }
}

// A lock file left behind by a power failure, which a scanner holds sharing
// nothing as the program starts: for half a second, or for 300 ms of every
// 600 (the start lands anywhere in the cycle, five starts in a row). No
// running Vyrel holds it: the lock names none (it is empty, or it names
// this test's own process with another start time, as a reused process id
// would), so the program waits out the hold, takes the lock and draws. Each
// was once refused as another Vyrel. Held beyond the retries, the start is
// refused with what holds the lock, exit code 2, no file touched.
TEST(BusyDesk, ALeftoverLockThatAScannerHoldsIsTakenOver) {
  const std::string reusedId = "vyrel " + std::to_string(GetCurrentProcessId()) + " 1\r\n";
  const struct {
    const char* what;
    std::string left;
    std::vector<std::wstring> hold;
    int milliseconds;
    int starts;
    bool refused;
  } cases[] = {
      {"empty, held 500 ms", "", {L"share=none", L"now", L"once"}, 500, 1, false},
      {"a reused id, held 500 ms", reusedId, {L"share=none", L"now", L"once"}, 500, 1, false},
      {"empty, held 300 ms of every 600", "", {L"share=none", L"every=600"}, 300, 5, false},
      {"a reused id, held 300 ms of every 600", reusedId, {L"share=none", L"every=600"}, 300, 5, false},
      {"empty, held beyond the retries", "", {L"share=none", L"now", L"once"}, 600000, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Holder scanner(dir.path(), "vyrel.lock", c.milliseconds, c.hold);
    for (int start = 0; start < c.starts; ++start) {
      SCOPED_TRACE("start " + std::to_string(start + 1));
      dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "300", "0"));
      dir.Write("vyrel.lock", c.left);
      if (start == 0 && !c.refused) {
        ASSERT_TRUE(scanner.WaitUntilHeld());
      }
      if (c.refused) {
        ASSERT_TRUE(scanner.WaitUntilHeld());
        Vyrel v(dir.path(), VyrelExe(), false);
        const std::optional<WarningBox> box = v.FindWarningBox(15s);
        ASSERT_TRUE(box.has_value()) << "no message";
        EXPECT_EQ(box->text, Wide(vyrel::warning::kLockHeld));
        EXPECT_EQ(box->caption, kCaption);
        Sleep(500);  // painted
        Screenshot(box->hwnd).SavePng(ArtifactDir() / "vyrel-lock-held.png");
        ASSERT_TRUE(v.CloseWarningBox(*box));
        EXPECT_EQ(v.WaitForExit(5s), 2u);
        EXPECT_FALSE(dir.Exists("temp.txt"));
        continue;
      }
      Vyrel v(dir.path());
      VYREL_REQUIRE_STARTED(v);
      v.PostClick(Command(1));
      EXPECT_FALSE(WaitForExitOrBox(v, 15s).has_value()) << "a box instead of the drawing";
      ASSERT_EQ(v.WaitForExit(0ms), 0u);
      EXPECT_EQ(dir.Read("temp.txt"), DefaultCopies(3));
      EXPECT_FALSE(dir.Exists("vyrel.lock"));
    }
    EXPECT_GE(scanner.Stop(), 1);
  }
}

// Not a test: the probe behind the figures of a leftover lock that a scanner
// holds sharing nothing, how many starts are refused of so many, run by hand
// against any build (VYREL_EXE):
//   e2e_tests.exe --gtest_also_run_disabled_tests --gtest_filter=BusyDesk.DISABLED_ProbeALeftoverLock
TEST(BusyDesk, DISABLED_ProbeALeftoverLock) {
  const struct {
    const char* what;
    std::vector<std::wstring> hold;
    int milliseconds;
    int starts;
    bool eachStart;  // a hold started before each start, else one duty cycle throughout
  } cases[] = {
      {"held 1 s as it starts", {L"share=none", L"now", L"once"}, 1000, 5, true},
      {"held 100 ms of every 1000", {L"share=none", L"every=1000"}, 100, 30, false},
      {"held 300 ms of every 1000", {L"share=none", L"every=1000"}, 300, 30, false},
  };
  for (const auto& c : cases) {
    int refused = 0;
    TempDir dir;
    std::optional<Holder> scanner;
    if (!c.eachStart) scanner.emplace(dir.path(), "vyrel.lock", c.milliseconds, c.hold);
    for (int start = 0; start < c.starts; ++start) {
      dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "300", "0"));
      dir.Write("vyrel.lock", "");
      if (c.eachStart) {
        scanner.emplace(dir.path(), "vyrel.lock", c.milliseconds, c.hold);
        scanner->WaitUntilHeld();
      }
      if (!c.eachStart) Sleep(static_cast<DWORD>(start * 37 % 1000));  // anywhere in the cycle
      Vyrel v(dir.path(), VyrelExe(), false);
      std::optional<WarningBox> box;
      WaitUntil(
          [&] {
            box = v.FindWarningBox(0ms);
            if (box) return true;
            const std::vector<DWORD> shown = Vyrel::Shown();
            return std::find(shown.begin(), shown.end(), v.processId()) != shown.end();
          },
          15s);
      if (box) ++refused;
      if (c.eachStart) scanner.reset();
    }
    std::printf("a leftover lock %s: %d of %d starts refused\n", c.what, refused, c.starts);
  }
}

// A scanner that holds a file the program opens as it starts, for half a
// second, as one does that finds a file left or changed: the lock of the
// folder left behind (held sharing reading and writing), or jwc_temp.txt
// (held sharing nothing) just written by the host. The program waits it out,
// opens its dialog and draws, at the points of jwc_temp.txt.
TEST(BusyDesk, AScannersHoldAtTheStartIsWaitedOut) {
  const struct {
    const char* held;
    const wchar_t* share;
  } cases[] = {{"vyrel.lock", L"share=rw"}, {"jwc_temp.txt", L"share=none"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    TempDir dir;
    dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "300", "0"));
    if (!dir.Exists(c.held)) dir.Write(c.held, "");
    Holder scanner(dir.path(), c.held, 500, {c.share, L"now", L"once"});
    ASSERT_TRUE(scanner.WaitUntilHeld());
    Vyrel v(dir.path());
    VYREL_REQUIRE_STARTED(v);
    v.PostClick(kDrawCommand);
    EXPECT_FALSE(WaitForExitOrBox(v, 15s).has_value()) << "a box instead of the drawing";
    ASSERT_EQ(v.WaitForExit(0ms), 0u);
    EXPECT_EQ(scanner.Stop(), 1);
    EXPECT_EQ(dir.Read("temp.txt"), DefaultCopies(3));
  }
}

// An exchange file of more than 2 GiB (a very large earlier output in a
// shared folder) with the points at its end: read a piece at a time at the
// start, and drawn. The file is sparse, so that its zeros take no disk.
TEST(BusyDesk, AnExchangeFileOfMoreThanTwoGigabytes) {
  TempDir dir;
  const std::wstring path = (dir.path() / "jwc_temp.txt").wstring();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD bytes = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &bytes, nullptr);
  const std::string head = "hq\r\nhp1 0 0 1000 1000\r\nhp2 0 0 2000 1000\r\n";
  const std::string tail = "\r\n" + ExchangeFile("0", "0", "300", "0");
  LARGE_INTEGER end;
  end.QuadPart = (LONGLONG{1} << 31) + 4096;
  const bool written = WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &bytes, nullptr) &&
                       SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
                       WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &bytes, nullptr);
  CloseHandle(file);
  ASSERT_TRUE(written);

  Vyrel v(dir.path());
  VYREL_REQUIRE_STARTED(v);
  v.PostClick(kDrawCommand);
  ASSERT_EQ(v.WaitForExit(10s), 0u);
  EXPECT_EQ(dir.Read("temp.txt"), DefaultCopies(3));
}

}  // namespace
}  // namespace e2e
