// A run that would flood the host: the question before it, at 96 and 144
// dots per inch, its two answers, and Esc, which stops a long run as the
// cancel command does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/control_ids.h"
#include "tests/e2e/state.h"
#include "tests/e2e/texts.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

// The records of `copies` copies one unit wide of the middle horizontal
// alone, along +x from (0, 0): copy k is "k-1 0 k 0".
std::string UnitCopies(long long copies) {
  std::string text;
  for (long long k = 1; k <= copies; ++k) {
    text.append(std::to_string(k - 1)).append(" 0 ").append(std::to_string(k)).append(" 0\r\n\r\n");
  }
  return text;
}

// What the question box shows and how it is made.
struct Question {
  HWND hwnd = nullptr;
  std::wstring caption, text;
  bool yes = false, no = false;  // its two buttons, and no other
  bool noIsDefault = false;
  bool hasIcon = false;
  bool questionIcon = false;  // the system's question mark, not its exclamation mark
};

// The box's icon against one of the system's: the pixels of the icon's place
// on the screen that differ visibly from `icon` drawn there in this process.
int IconDifference(HWND box, LPCWSTR icon) {
  HWND picture = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) picture = child;
  }
  if (!picture) return -1;
  RECT place{};
  GetWindowRect(picture, &place);
  MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&place), 2);
  const Picture shown = Screenshot(box).Region(place);
  if (shown.pixels.empty()) return -1;
  // The icon drawn as the box draws it: at the size of its place, on the
  // box's background, which its top left pixel shows.
  const int width = shown.width, height = shown.height;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const unsigned back = shown.pixels[0];
  HBRUSH brush = CreateSolidBrush(RGB(back >> 16 & 0xFF, back >> 8 & 0xFF, back & 0xFF));
  RECT all{0, 0, width, height};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  const auto loaded = static_cast<HICON>(LoadImageW(nullptr, icon, IMAGE_ICON, width, height, LR_SHARED));
  DrawIconEx(memory, 0, 0, loaded, width, height, 0, nullptr, DI_NORMAL);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(memory, x, y);
      const unsigned p = shown.pixels[static_cast<size_t>(y * width + x)];
      const int dr = std::abs(static_cast<int>(GetRValue(c)) - static_cast<int>(p >> 16 & 0xFF));
      const int dg = std::abs(static_cast<int>(GetGValue(c)) - static_cast<int>(p >> 8 & 0xFF));
      const int db = std::abs(static_cast<int>(GetBValue(c)) - static_cast<int>(p & 0xFF));
      if (dr + dg + db > 96) ++differing;
    }
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return differing;
}

std::optional<Question> FindQuestion(const Vyrel& v) {
  const auto box = v.FindWarningBox(10s);
  if (!box) return std::nullopt;
  Question q;
  q.hwnd = box->hwnd;
  q.caption = box->caption;
  q.text = box->text;
  q.hasIcon = box->hasIcon;
  HWND yes = GetDlgItem(box->hwnd, IDYES);
  HWND no = GetDlgItem(box->hwnd, IDNO);
  q.yes = yes && IsWindowVisible(yes);
  q.no = no && IsWindowVisible(no) && box->buttonCount == 2;
  q.noIsDefault = no && (GetWindowLongW(no, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  Sleep(300);  // painted
  const int question = IconDifference(q.hwnd, IDI_QUESTION);
  const int exclamation = IconDifference(q.hwnd, IDI_EXCLAMATION);
  q.questionIcon = question >= 0 && question < exclamation;
  return q;
}

bool Answer(const Question& q, int button) {
  PostMessageW(GetDlgItem(q.hwnd, button), BM_CLICK, 0, 0);
  return WaitUntil([&] { return !IsWindow(q.hwnd) || !IsWindowVisible(q.hwnd); }, 3s);
}

class Flood : public VyrelTest {
 protected:
  // `copies` unit copies to draw, with an earlier temp.txt in the folder.
  void StartUnitCopies(long long copies) {
    dir_.Write("temp.txt", kEarlier);
    StartWithPoints("0", "0", std::to_string(copies), "0");
    ASSERT_TRUE(vyrel_->started());
    for (int n : DefaultSwitches()) {
      if (n != 15) vyrel_->Click(Check(n));
    }
    vyrel_->Type(Text(1), L"1");
  }

  // The dialog as StartUnitCopies left it.
  static Expected UnitCopiesState() {
    Expected e = StartState();
    e.on = {15};
    e.text1 = L"1";
    for (int n : DefaultSwitches()) {
      if (n != 15 && n != 21) e.lines.push_back({n, kLineOff});
    }
    return e;
  }
};

// A million copies (a width typed 1 where 1000 was meant): the question
// first, with the copies, the records and the size; no, the default, brings
// the dialog back as it was with nothing written; yes draws every copy.
TEST_F(Flood, AQuestionFirstNoKeepsTheDialogYesDraws) {
  constexpr long long kCopies = 1000000;
  StartUnitCopies(kCopies);
  vyrel_->PostClick(kDrawCommand);
  auto question = FindQuestion(*vyrel_);
  ASSERT_TRUE(question.has_value()) << "no question";
  EXPECT_EQ(question->caption, kCaption);
  const std::wstring counts = L"コピー 1,000,000 個、線・円 1,000,000 個、\n約 ";
  ASSERT_EQ(question->text.rfind(counts, 0), 0u) << Narrow(question->text);
  // About the size then written.
  const double mb = std::wcstod(question->text.c_str() + counts.size(), nullptr);
  const double written = static_cast<double>(UnitCopies(kCopies).size()) / (1024 * 1024);
  EXPECT_GE(mb, written) << Narrow(question->text);
  EXPECT_LE(mb, written * 1.02 + 0.1) << Narrow(question->text);
  EXPECT_NE(question->text.find(L"jww はそのすべてを\n図面に読み込む"), std::wstring::npos);
  EXPECT_TRUE(question->yes && question->no) << "not a box of はい and いいえ";
  EXPECT_TRUE(question->noIsDefault);
  EXPECT_TRUE(question->hasIcon);
  EXPECT_TRUE(question->questionIcon);
  EXPECT_FALSE(dir_.Exists(kWorkingFile)) << "the working file was opened before the answer";

  ASSERT_TRUE(Answer(*question, IDNO));
  vyrel_->Settle();
  ASSERT_TRUE(vyrel_->Running()) << "いいえ ended the program";
  ExpectControls(*vyrel_, UnitCopiesState(), "after いいえ");
  ExpectPreview(*vyrel_, UnitCopiesState(), "after いいえ");
  EXPECT_FALSE(dir_.Exists("temp.txt")) << "the earlier one, which goes at the start";
  EXPECT_FALSE(dir_.Exists(kWorkingFile));

  vyrel_->PostClick(kDrawCommand);
  question = FindQuestion(*vyrel_);
  ASSERT_TRUE(question.has_value()) << "no question the second time";
  ASSERT_TRUE(Answer(*question, IDYES));
  const auto code = vyrel_->WaitForExit(60s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(dir_.Read("temp.txt") == UnitCopies(kCopies)) << "not the million copies";
  EXPECT_FALSE(dir_.Exists(kWorkingFile));
}

// 100,000 records, the most without a question: the draw command draws.
TEST_F(Flood, JustUnderTheThresholdNoQuestion) {
  constexpr long long kCopies = 100000;
  StartUnitCopies(kCopies);
  vyrel_->PostClick(kDrawCommand);
  const auto code = vyrel_->WaitForExit(30s);
  ASSERT_TRUE(code.has_value()) << "still running: a question or a warning?";
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(dir_.Read("temp.txt") == UnitCopies(kCopies));
}

// The question as the user sees it, at 96 and 144 dots per inch; the
// pictures go to the artifact folder.
TEST_F(Flood, TheQuestionAtEachDpi) {
  for (DWORD dpi : {96, 144}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    vyrel_.reset();
    LogPixels setting(dpi);
    StartUnitCopies(1000000);
    ASSERT_EQ(vyrel_->Dpi(), dpi);
    vyrel_->PostClick(kDrawCommand);
    const auto question = FindQuestion(*vyrel_);
    ASSERT_TRUE(question.has_value()) << "no question";
    EXPECT_TRUE(question->questionIcon);
    const auto file = ArtifactDir() / ("flood-question-" + std::to_string(dpi) + ".png");
    Screenshot(question->hwnd).SavePng(file);
    std::printf("screenshot: %s\n", Narrow(file.wstring()).c_str());
    ASSERT_TRUE(Answer(*question, IDNO));
    vyrel_->Settle();
    EXPECT_TRUE(vyrel_->Running());
  }
}

// Esc during a long run stops it as a click on the cancel command does: the
// process ends at once, with no temp.txt (the earlier one went at the start)
// and no working file left.
TEST_F(Flood, EscStopsALongRun) {
  StartUnitCopies(kLongRunCopies);
  vyrel_->PostClick(kDrawCommand);
  const auto question = FindQuestion(*vyrel_);
  ASSERT_TRUE(question.has_value()) << "no question";
  ASSERT_TRUE(Answer(*question, IDYES));
  ASSERT_TRUE(WaitUntil([&] { return vyrel_->Visible(kProgressBar1) && dir_.Exists(kWorkingFile); }, 10s))
      << "the run did not begin";
  ASSERT_NO_FATAL_FAILURE(WaitUntilPartWay(kWorkingFile));
  vyrel_->TypeKey(VK_ESCAPE);
  const auto pressed = std::chrono::steady_clock::now();
  const auto code = vyrel_->WaitForExit(10s);
  const auto took = std::chrono::steady_clock::now() - pressed;
  ASSERT_TRUE(code.has_value()) << "the run went on after Esc";
  EXPECT_EQ(*code, 0u);
  EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_FALSE(dir_.Exists("temp.txt"));
  EXPECT_FALSE(dir_.Exists(kWorkingFile));
}

}  // namespace
}  // namespace e2e
