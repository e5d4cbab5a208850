// temp.txt at the edges of real use, from outside: a long run stopped by a
// click on the cancel command or killed, input during a run, a second run in
// the same folder, and an output too large for the disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/control_ids.h"
#include "tests/e2e/state.h"
#include "tests/e2e/texts.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

// A drawing of `copies` copies one unit wide of the middle horizontal alone,
// along +x from (0, 0): copy k is the record "k-1 0 k 0". Small copies, so
// that a long run stays within the disk's free space.
class Output : public VyrelTest {
 protected:
  void StartUnitCopies(long long copies) {
    StartWithPoints("0", "0", std::to_string(copies), "0");
    ASSERT_TRUE(vyrel_->started());
    for (int n : DefaultSwitches()) {
      if (n != 15) vyrel_->Click(Check(n));
    }
    vyrel_->Type(Text(1), L"1");
  }

  // Whether the file holds exactly the records of `copies` unit copies. Read
  // a piece at a time: the file of a long run is too large to hold twice in
  // a 32-bit test.
  static bool HoldsUnitCopies(const std::filesystem::path& file, long long copies) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string expected;
    std::string got;
    long long k = 1;
    for (;;) {
      expected.clear();
      for (; k <= copies && expected.size() < (1 << 20); ++k) {
        expected.append(std::to_string(k - 1)).append(" 0 ").append(std::to_string(k)).append(" 0\r\n\r\n");
      }
      if (expected.empty()) return in.peek() == std::char_traits<char>::eof();
      got.resize(expected.size());
      in.read(got.data(), static_cast<std::streamsize>(got.size()));
      if (static_cast<size_t>(in.gcount()) != got.size() || got != expected) return false;
    }
  }

  // Presses the draw command, answers はい to the question that comes before
  // so many copies, and waits until the copies are being written.
  void StartRun() {
    vyrel_->PostClick(kDrawCommand);
    const auto question = vyrel_->FindWarningBox(10s);
    ASSERT_TRUE(question.has_value()) << "no question before the copies";
    PostMessageW(GetDlgItem(question->hwnd, IDYES), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return vyrel_->Visible(kProgressBar1) && dir_.Exists(kWorkingFile); }, 10s))
        << "the run did not begin";
  }
};

// The cancel command during the copies: a real click ends the process at
// once (the run polls for it every 30 ms), and nothing of the run is left,
// nor the earlier temp.txt, which went as the program started.
TEST_F(Output, CancelDuringALongRunEndsAtOnceAndLeavesNoOutput) {
  dir_.Write("temp.txt", kEarlier);
  StartUnitCopies(kLongRunCopies);
  StartRun();
  ASSERT_NO_FATAL_FAILURE(WaitUntilPartWay(kWorkingFile));
  vyrel_->MouseClick(kCancelCommand);
  const auto clicked = std::chrono::steady_clock::now();
  const auto code = vyrel_->WaitForExit(10s);
  const auto took = std::chrono::steady_clock::now() - clicked;
  ASSERT_TRUE(code.has_value()) << "the run went on after the cancel click";
  EXPECT_EQ(*code, 0u);
  EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_FALSE(dir_.Exists("temp.txt"));
  EXPECT_FALSE(dir_.Exists(kWorkingFile));
}

// During the copies a click on a switch or an option button and a key press
// other than Esc are read and dropped: the drawing is the one set when the
// draw command was pressed. A click that another program sends (as an
// automation tool would) reaches the window only while the run looks for
// input, and runs no handler either.
TEST_F(Output, InputDuringARunChangesNothing) {
  StartUnitCopies(kLongRunCopies);
  StartRun();
  vyrel_->MouseClick(Check(7));
  vyrel_->MouseClick(Option(1));
  vyrel_->TypeKey(VK_SPACE);
  vyrel_->TypeKey(VK_RETURN);
  vyrel_->Click(Check(8));
  // Several looks at the input go by; the questions below are answered at
  // the next one, as the run takes messages sent to it only then.
  Sleep(200);
  EXPECT_FALSE(vyrel_->Checked(Check(7)));
  EXPECT_TRUE(vyrel_->Checked(Option(2)));
  ASSERT_TRUE(vyrel_->Running()) << "the run ended before the input was given; make it longer";
  const auto code = vyrel_->WaitForExit(120s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(HoldsUnitCopies(dir_.path() / "temp.txt", kLongRunCopies)) << "the drawing changed during the run";
  EXPECT_FALSE(dir_.Exists(kWorkingFile));
}

// Killed part way, the run leaves no temp.txt (the earlier one went as it
// started), only its working file, which the next run in the folder takes
// over.
TEST_F(Output, KilledRunLeavesNoOutput) {
  dir_.Write("temp.txt", kEarlier);
  StartUnitCopies(kLongRunCopies);
  StartRun();
  ASSERT_NO_FATAL_FAILURE(WaitUntilPartWay(kWorkingFile));
  vyrel_->Kill();
  EXPECT_FALSE(dir_.Exists("temp.txt"));
  EXPECT_TRUE(dir_.Exists(kWorkingFile));

  dir_.Write("jwc_temp.txt", ExchangeFile("0", "0", "200", "0"));
  Vyrel next(dir_.path());
  VYREL_REQUIRE_STARTED(next);
  next.PostClick(kDrawCommand);
  ASSERT_TRUE(next.WaitForExit(10s).has_value());
  EXPECT_EQ(dir_.Read("temp.txt"), ExpectedRecords({100, 2, DefaultSwitches(), 0, 0, 2}));
  EXPECT_FALSE(dir_.Exists(kWorkingFile));
}

// While another program holds the working file beyond the wait (here this
// test, with no sharing, as an older Vyrel that takes no lock would), the
// draw command says so and the dialog stays with every entry; once it is
// free, the same draw command draws.
TEST_F(Output, SecondRunInTheFolderWaitsForTheFirst) {
  dir_.Write("temp.txt", kEarlier);
  StartWithPoints("0", "0", "200", "0");
  VYREL_REQUIRE_STARTED(*vyrel_);
  vyrel_->Click(Check(7));
  const std::wstring working = (dir_.path() / kWorkingFile).wstring();
  HANDLE held = CreateFileW(working.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  vyrel_->PostClick(kDrawCommand);
  auto box = vyrel_->FindWarningBox(15s);
  ASSERT_TRUE(box.has_value()) << "no warning box";
  EXPECT_EQ(box->text, Wide(vyrel::warning::kWorkingFileHeld));
  ASSERT_TRUE(vyrel_->CloseWarningBox(*box));
  vyrel_->Settle();
  ASSERT_TRUE(vyrel_->Running());
  Expected kept = StartState();
  kept.on = DefaultSwitchesWith({7});
  kept.lines = {{7, kLineOn}};
  ExpectControls(*vyrel_, kept, "after the warning");
  CloseHandle(held);
  EXPECT_FALSE(dir_.Exists("temp.txt"));

  vyrel_->PostClick(kDrawCommand);
  ASSERT_TRUE(vyrel_->WaitForExit(10s).has_value());
  EXPECT_EQ(dir_.Read("temp.txt"), ExpectedRecords({100, 2, DefaultSwitchesWith({7}), 0, 0, 2}));
  EXPECT_FALSE(dir_.Exists(kWorkingFile));
}

// A width typed wrong by some orders of magnitude would fill any disk: a
// warning with the sizes, and the dialog back with the typo in it to correct.
TEST_F(Output, OutputBeyondTheFreeSpaceKeepsTheDialog) {
  dir_.Write("temp.txt", kEarlier);
  StartWithPoints("0", "0", "1000000000", "0");
  VYREL_REQUIRE_STARTED(*vyrel_);
  vyrel_->Type(Text(1), L"0.000001");  // 10^15 copies

  vyrel_->PostClick(kDrawCommand);
  auto box = vyrel_->FindWarningBox(5s);
  ASSERT_TRUE(box.has_value()) << "no warning box";
  EXPECT_EQ(box->text.rfind(L"出力（最大 ", 0), 0u) << Narrow(box->text);
  EXPECT_NE(box->text.find(L"）に\n収まらないおそれがあります。"), std::wstring::npos) << Narrow(box->text);
  ASSERT_TRUE(vyrel_->CloseWarningBox(*box));
  vyrel_->Settle();
  ASSERT_TRUE(vyrel_->Running());
  Expected kept = StartState();
  kept.text1 = L"0.000001";
  ExpectControls(*vyrel_, kept, "after the warning");
  EXPECT_FALSE(dir_.Exists("temp.txt"));
  EXPECT_FALSE(dir_.Exists(kWorkingFile));

  vyrel_->Type(Text(1), L"5E8");  // two copies
  vyrel_->PostClick(kDrawCommand);
  ASSERT_TRUE(vyrel_->WaitForExit(10s).has_value());
  const std::string out = dir_.Read("temp.txt").value_or("");
  EXPECT_EQ(out.rfind("0 50 500000000 50\r\n", 0), 0u) << out.substr(0, 100);
  EXPECT_EQ(out.find("\r\n\r\n", out.find("\r\n\r\n") + 4) + 4, out.size()) << "not two copies";
}

}  // namespace
}  // namespace e2e
