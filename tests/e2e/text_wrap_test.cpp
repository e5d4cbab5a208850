// Texts that wrap between words: every tooltip and every box text of the
// program carries its own line breaks, each after 、 or 。 or between words,
// and each line is narrow enough that the tooltip or the box never breaks it
// again (inside a word, since Japanese has no blanks to break at), at 96 and
// 144 dots per inch.
//
// Two checks for each: each line measured with the font the control uses
// against the width at which it would wrap; and the texts as the running
// program shows them, whose height must be exactly their own lines.
//
// How the two wrap. A tooltip with a maximum width (TTM_SETMAXTIPWIDTH)
// draws its text with DT_WORDBREAK in that width, in the status font of the
// system's non-client metrics (comctl32's and wine's tooltips alike). Wine's
// MessageBox draws its text with DT_WORDBREAK in the width of the text field
// of its dialog template, 176 dialog units of the box's font, and never
// wider. Windows sizes its box by rules of its own, which let a line grow to
// a share of the screen's width before it wraps; this test measures against
// wine's narrower field.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/controls.h"
#include "run/saved_launcher.h"
#include "tests/e2e/layout.h"
#include "tests/e2e/state.h"
#include "tests/e2e/texts.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

const DWORD kDpis[] = {96, 144};

// A line may be this share of the wrapping width at most: room for a font
// a little wider than the one measured here.
constexpr double kRoom = 0.9;

std::vector<std::wstring> Lines(std::wstring_view text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L'\n', start);
    std::wstring line(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    if (end == std::wstring_view::npos) return lines;
    start = end + 1;
  }
}

bool Hiragana(wchar_t c) { return c >= 0x3041 && c <= 0x309F; }
bool Katakana(wchar_t c) { return c >= 0x30A1 && c <= 0x30FF; }
bool Kanji(wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// A break between two lines where a phrase ends: after a mark that closes a
// clause or a bracket, or after a bracket and its particle (「名前」は);
// before an opening bracket, or before or after a Latin word or a number
// (「目地 0 mm」 and its hint); or from a
// word's hiragana ending (a particle, a verb's ending) to the kanji or
// katakana with which the next word begins. So never inside a word: not
// between the kanji of 続 and the く of its ending (続/く), nor inside an
// ending (振/り分けます, くださ/い), nor between two kanji of one word.
bool BreaksBetweenPhrases(const std::wstring& line, const std::wstring& next) {
  if (line.empty() || next.empty()) return true;
  const wchar_t last = line.back(), first = next.front();
  if (std::wstring_view(L"、。）」？！：").find(last) != std::wstring_view::npos) return true;
  if (std::wstring_view(L"「（［").find(first) != std::wstring_view::npos) return true;
  if (line.size() >= 2 && Hiragana(last) && std::wstring_view(L"）」").find(line[line.size() - 2]) != std::wstring_view::npos) {
    return true;
  }
  if (first < 0x80 && first > L' ') return true;
  if (last < 0x80 && last > L' ') return true;
  return Hiragana(last) && (Kanji(first) || Katakana(first));
}

// A font like `logFont` (taken at the 96 dpi of this process) at dpi.
class ScaledFont {
 public:
  ScaledFont(LOGFONTW logFont, UINT dpi) {
    logFont.lfHeight = MulDiv(logFont.lfHeight, static_cast<int>(dpi), 96);
    font_ = CreateFontIndirectW(&logFont);
    dc_ = CreateCompatibleDC(nullptr);
    SelectObject(dc_, font_);
  }
  ~ScaledFont() {
    DeleteDC(dc_);
    DeleteObject(font_);
  }
  ScaledFont(const ScaledFont&) = delete;
  ScaledFont& operator=(const ScaledFont&) = delete;
  int Width(const std::wstring& line) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, line.c_str(), static_cast<int>(line.size()), &size);
    return size.cx;
  }
  // What DrawText advances from one line to the next.
  int LineHeight(bool externalLeading) const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight + (externalLeading ? metrics.tmExternalLeading : 0);
  }
  // The horizontal dialog unit times 4, as the dialog manager takes it from
  // the font: the mean width of the Latin letters.
  int DialogUnitsAcross(int units) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    return MulDiv(units, (size.cx / 26 + 1) / 2, 4);
  }

 private:
  HFONT font_ = nullptr;
  HDC dc_ = nullptr;
};

LOGFONTW TooltipFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfStatusFont;
}

// The font of a message box, read off one that this process shows, and the
// width of its text field there at 96 dpi (the box's own dialog units).
struct BoxProbe {
  LOGFONTW font{};
  int fieldWidth = 0;
};
BoxProbe ProbeMessageBox() {
  static const wchar_t kProbeCaption[] = L"text wrap probe";
  std::thread box([] { MessageBoxW(nullptr, L"probe", kProbeCaption, MB_OK); });
  HWND hwnd = nullptr;
  WaitUntil([&] { return (hwnd = FindWindowW(L"#32770", kProbeCaption)) != nullptr; }, 5s);
  BoxProbe probe;
  if (hwnd) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t cls[32] = {}, text[32] = {};
      GetClassNameW(child, cls, 32);
      GetWindowTextW(child, text, 32);
      if (_wcsicmp(cls, L"Static") == 0 && std::wstring_view(text) == L"probe") {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        GetObjectW(font, sizeof probe.font, &probe.font);
      }
    }
    RECT field{0, 0, 176, 0};
    MapDialogRect(hwnd, &field);
    probe.fieldWidth = field.right;
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
  }
  box.join();
  return probe;
}

// The checks of one text: its own breaks, each at the end of a phrase, and
// each line at most kRoom of the width `wrapsAt`.
void ExpectLinesFit(const std::wstring& text, const ScaledFont& font, int wrapsAt, const std::string& what) {
  const std::vector<std::wstring> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + 1 < lines.size()) {
      EXPECT_TRUE(BreaksBetweenPhrases(lines[i], lines[i + 1]))
          << what << ": 「" << Narrow(lines[i]) << "」 breaks inside a word before 「" << Narrow(lines[i + 1]) << "」";
    }
    const int width = font.Width(lines[i]);
    EXPECT_LE(width, wrapsAt * kRoom) << what << ": the line 「" << Narrow(lines[i]) << "」 is " << width
                                      << " pixels wide; it wraps at " << wrapsAt;
  }
}

// Every text of the boxes, with arguments as long as they come in use.
struct BoxText {
  const char* what;
  std::string text;
};
std::vector<BoxText> BoxTexts() {
  using namespace vyrel;
  std::vector<BoxText> texts = {
      {"kSizeNotPositive", std::string(warning::kSizeNotPositive)},
      {"kNoLineSelected", std::string(warning::kNoLineSelected)},
      {"kAcrossAlone", std::string(warning::kAcrossAlone)},
      {"kBadCopyCount", std::string(warning::kBadCopyCount)},
      {"kBadJoint", std::string(warning::kBadJoint)},
      {"kBadRowJoint", std::string(warning::kBadRowJoint)},
      {"kBadRowCount", std::string(warning::kBadRowCount)},
      {"kSizeTooLarge", std::string(warning::kSizeTooLarge)},
      {"kCannotReadExchange", std::string(warning::kCannotReadExchange)},
      {"kNoBasePoint", std::string(warning::kNoBasePoint)},
      {"kNoDirectionPoint", std::string(warning::kNoDirectionPoint)},
      {"kShortBasePoint", std::string(warning::kShortBasePoint)},
      {"kShortDirectionPoint", std::string(warning::kShortDirectionPoint)},
      {"kFolderTaken", std::string(warning::kFolderTaken)},
      {"kLockHeld", std::string(warning::kLockHeld)},
      {"kCannotWrite", std::string(warning::kCannotWrite)},
      {"kOutputHeld", std::string(warning::kOutputHeld)},
      {"kWorkingFileHeld", std::string(warning::kWorkingFileHeld)},
      {"kTwoPatterns", std::string(kTwoPatterns)},
      {"OverwriteQuestion", saving::OverwriteQuestion("タイル300x300目地3.BAT")},
      {"CannotSaveWarning", saving::CannotSaveWarning("タイル300x300目地3.BAT", "C:\\jww\\外部変形")},
      {"SaveHeldWarning", saving::SaveHeldWarning("タイル300x300目地3.BAT", "タイル300x300目地3.BAT.new")},
      {"SavedNotice", saving::SavedNotice("タイル300x300目地3.BAT", "C:\\jww\\外部変形")},
      {"PatternWarning", PatternWarning("")},
      {"LauncherWithoutPattern", PatternWarning(LauncherWithoutPattern("C:\\jww\\外部変形\\タイル300x300目地3.BAT"))},
      {"FloodQuestion", FloodQuestion(10000000, 40000000, 906.0 * 1024 * 1024)},
      {"NoRoomWarning", NoRoomWarning(1.5 * 1024 * 1024 * 1024, 906ull * 1024 * 1024)},
  };
  // The fields by the names the questions give them.
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind != EntryKind::Number) continue;
    texts.push_back({"CommaQuestion", CommaQuestion(row.name, "1,234,567", "1", !row.unit.empty())});
  }
  return texts;
}

class TextWrap : public VyrelTest {
 protected:
  // Along a path: the run in which 角 is enabled.
  void StartAt(DWORD dpi, bool alongPath = false) {
    vyrel_.reset();
    dpi_.reset();  // first, so that it puts back the value it found
    dpi_ = std::make_unique<LogPixels>(dpi);
    if (!alongPath) return StartWithPoints("0", "0", "2150", "0");
    dir_.Write("jwc_temp.txt", "hq\r\nhp1   0 0\r\nhp2-  2150 0\r\nhp3-  2150 1000\r\n#\r\n");
    vyrel_ = std::make_unique<Vyrel>(dir_.path(), VyrelExe(), true, L"/path");
  }
  void TearDown() override {
    vyrel_.reset();
    dpi_.reset();
  }
  std::unique_ptr<LogPixels> dpi_;
};

// The rule of a break holds the breaks that wrapped inside words at 144 dpi
// before, and lets those of the texts through.
TEST(TextWrapRule, TellsABreakInsideAWordFromOneBetweenWords) {
  const struct {
    const wchar_t* line;
    const wchar_t* next;
    bool betweenPhrases;
  } cases[] = {
      {L"両端に同じ長さの切り物を振", L"り分けます。", false},
      {L"作図方向に続", L"く線をつなげて", false},
      {L"0 以上の数値を入力してくださ", L"い。", false},
      {L"目地の", L"幅", true},
      {L"基準点の行の項", L"目が足りません。", false},
      {L"二点の間の中央に並べ、", L"両端に", true},
      {L"目地の値が不正です。", L"0 以上の", true},
      {L"jww はそのすべてを", L"図面に", true},
      {L"vyrel.exe のあるフォルダ", L"（C:\\jww）に", true},
      {L"「タイル.BAT」は", L"すでにあります。", true},
      {L"［キャンセル］を押すと、作図は出力されませ", L"ん。", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BreaksBetweenPhrases(c.line, c.next), c.betweenPhrases) << Narrow(c.line) << " / " << Narrow(c.next);
  }
}

// Each line of each text at most kRoom of the width at which its tooltip or
// box wraps, at both sizes, and every break at the end of a phrase.
TEST_F(TextWrap, EveryLineFitsItsTooltipOrBox) {
  const BoxProbe box = ProbeMessageBox();
  ASSERT_GT(box.fieldWidth, 0) << "no message box to measure";
  for (DWORD dpi : kDpis) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    const ScaledFont tipFont(TooltipFont(), dpi);
    const int tipWidth = vyrel::app::Px(vyrel::app::kTooltipWidth, dpi);
    for (const vyrel::app::Tooltip& tip : vyrel::app::StartTooltips()) {
      ExpectLinesFit(tip.text, tipFont, tipWidth, "the tooltip of control " + std::to_string(tip.control));
    }
    const ScaledFont boxFont(box.font, dpi);
    const int boxWidth = boxFont.DialogUnitsAcross(176);
    if (dpi == 96) {
      EXPECT_EQ(boxWidth, box.fieldWidth) << "the box's field measured otherwise than wine lays it out";
    }
    for (const BoxText& text : BoxTexts()) ExpectLinesFit(Wide(text.text), boxFont, boxWidth, text.what);
    std::printf("at %lu dpi: tooltips wrap at %d pixels, boxes at %d\n", dpi, tipWidth, boxWidth);
  }
}

// The tooltips as the program shows them: each exactly as tall as its own
// lines (a tooltip that wrapped a line would be a line taller), against
// the one-line tip of the width field; pictures of those of 端部, 目地,
// 線をまとめる, 段数, ずらし and 角 at both sizes. Those of the controls
// disabled in the two-point run (角) are shown along a path.
TEST_F(TextWrap, TheTooltipsShowTheirOwnLines) {
  const auto away = [&] {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    WaitUntil([&] { return !VisibleTooltip(vyrel_->processId()).has_value(); }, 3s);
  };
  // The tip window over the control, once it shows `text`.
  const auto hover = [&](int id, const std::wstring& text) -> HWND {
    RECT r{};
    GetWindowRect(vyrel_->Control(id), &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    HWND shown = nullptr;
    WaitUntil(
        [&] {
          for (HWND tip : TopWindows(vyrel_->processId(), TOOLTIPS_CLASSW, true)) {
            // WM_GETTEXT: GetWindowText does not ask a window of another process.
            wchar_t buffer[512] = {};
            DWORD_PTR copied = 0;
            SendMessageTimeoutW(tip, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                                2000, &copied);
            if (buffer == text) shown = tip;
          }
          return shown != nullptr;
        },
        3s);
    return shown;
  };
  const auto height = [](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.bottom - r.top;
  };
  for (DWORD dpi : kDpis) {
    for (bool alongPath : {false, true}) {
      SCOPED_TRACE(std::string("at ") + std::to_string(dpi) + " dpi" + (alongPath ? " along a path" : ""));
      StartAt(dpi, alongPath);
      VYREL_REQUIRE_STARTED(*vyrel_);
      ASSERT_EQ(vyrel_->Dpi(), dpi);
      const ScaledFont font(TooltipFont(), dpi);
      const int line = font.LineHeight(true);
      away();
      HWND one = hover(kWidthField, L"幅 100 mm");
      ASSERT_TRUE(one) << "no tooltip over the width field";
      const int oneLine = height(one);
      away();
      for (const vyrel::app::Tooltip& tip : vyrel::app::StartTooltips()) {
        // Disabled at start (the copy count, 角 but along a path): no tooltip
        // shows. Along a path only those that the two-point run left out.
        const bool corner = tip.control >= Option(kFirstCornersOption) &&
                            tip.control < Option(kFirstCornersOption + vyrel::kCornersChoices);
        if (tip.control == vyrel::ids::kCopyCountField || corner != alongPath) continue;
        HWND shown = hover(tip.control, tip.text);
        ASSERT_TRUE(shown) << "no tooltip over control " << tip.control;
        Sleep(200);  // painted
        const int lines = static_cast<int>(Lines(tip.text).size());
        EXPECT_EQ(height(shown), oneLine + (lines - 1) * line)
            << "the tooltip of control " << tip.control << ", " << lines << " lines of " << line << " pixels";
        const struct {
          int id;
          const char* name;
        } pictures[] = {{Option(7), "ends-plain"},  {Option(8), "ends-cut"},    {Option(9), "ends-centred"},
                        {kJointField, "joint"},     {kJoinLinesBox, "join-lines"},
                        {kCutLinesBox, "cut-lines"}, {Option(kFirstRowEndsOption + 2), "row-ends-centred"},
                        {kRowCountField, "row-count"}, {Option(kFirstStaggerOption + 1), "stagger-half"},
                        {Option(kFirstCornersOption + 1), "corners-mitre"}};
        for (const auto& p : pictures) {
          if (p.id != tip.control) continue;
          const auto file = ArtifactDir() / ("tooltip-" + std::string(p.name) + "-" + std::to_string(dpi) + ".png");
          Screenshot(shown).SavePng(file);
          std::printf("screenshot: %s\n", Narrow(file.wstring()).c_str());
        }
        away();
      }
    }
  }
}

// The boxes as the program shows them: the text field of each exactly as
// tall as its own lines. The warning of a bad joint, which wrapped at 144
// dpi, with a picture at both sizes; the question before a value with a
// comma, the longest that the entries alone bring up.
TEST_F(TextWrap, TheBoxesShowTheirOwnLines) {
  const BoxProbe probe = ProbeMessageBox();
  const struct {
    const char* name;
    int field;
    const wchar_t* typed;
    std::wstring text;
  } cases[] = {
      {"joint-warning", kJointField, L"-1", Wide(vyrel::warning::kBadJoint)},
      {"comma-question", kWidthField, L"1,500", Wide(vyrel::CommaQuestion("幅", "1,500", "1", true))},
  };
  for (DWORD dpi : kDpis) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    const ScaledFont font(probe.font, dpi);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      StartAt(dpi);
      VYREL_REQUIRE_STARTED(*vyrel_);
      ASSERT_EQ(vyrel_->Dpi(), dpi);
      vyrel_->Type(c.field, c.typed);
      vyrel_->PostClick(kDrawCommand);
      const auto box = vyrel_->FindWarningBox(10s);
      ASSERT_TRUE(box.has_value()) << "no box";
      EXPECT_EQ(box->text, c.text);
      HWND field = nullptr;
      for (HWND child = GetWindow(box->hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        if (_wcsicmp(cls, L"Static") == 0 && GetWindowTextLengthW(child) > 0) field = child;
      }
      ASSERT_TRUE(field) << "no text in the box";
      RECT r{};
      GetClientRect(field, &r);
      const int lines = static_cast<int>(Lines(c.text).size());
      EXPECT_EQ(r.bottom, lines * font.LineHeight(false)) << lines << " lines";
      Sleep(300);  // painted
      const auto file = ArtifactDir() / (std::string(c.name) + "-" + std::to_string(dpi) + ".png");
      Screenshot(box->hwnd).SavePng(file);
      std::printf("screenshot: %s\n", Narrow(file.wstring()).c_str());
      EXPECT_TRUE(vyrel_->PressBoxButton(*box, box->hasOkButton ? IDOK : IDNO));
    }
  }
}

}  // namespace
}  // namespace e2e
