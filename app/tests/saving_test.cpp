// The pattern a user keeps: the window set from a pattern argument, the size
// fields' tooltips, and the saved launcher's bytes against the shipped ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/control_ids.h"
#include "app/controls.h"
#include "app/save_command.h"
#include "app/unicode.h"
#include "app/vyrel_form.h"
#include "run/pattern_argument.h"
#include "run/saved_launcher.h"

namespace vyrel::app {
namespace {

using namespace vyrel::ids;

class StartPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateVyrelForm(GetModuleHandleW(nullptr), ReadResult{});
    ASSERT_NE(form_, nullptr);
  }
  void TearDown() override { DestroyWindow(form_); }
  HWND Item(int id) const { return GetDlgItem(form_, id); }
  bool Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  std::wstring Text(int id) const {
    wchar_t buffer[64] = {};
    GetWindowTextW(Item(id), buffer, 64);
    return buffer;
  }
  HWND form_ = nullptr;
};

// The window as a saved launcher opens it: every control as the argument
// names it, set through the handlers, so that the preview and the locks
// follow as after the user's clicks.
TEST_F(StartPatternTest, TheArgumentSetsTheControlsAsClicksWould) {
  const struct {
    const char* pattern;
    bool countEnabled;
    bool uniformEnabled;
  } cases[] = {
      {"lines=1,2,3,4 circle=0 w=300 h=250 base=3 copy=1 count=12 along=0 across=0", true, false},
      {"lines=7,20 circle=1 w=.5 h=1E2 base=6 copy=0 count=1 along=1 across=1", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const PatternReading read = ReadPattern(c.pattern);
    ASSERT_TRUE(read.entries) << read.fault;
    ApplyStartPattern(form_, *read.entries);
    const DialogEntries shown = FormEntries(form_);
    EXPECT_EQ(shown.switches, read.entries->switches);
    EXPECT_EQ(shown.widthText, read.entries->widthText);
    EXPECT_EQ(shown.heightText, read.entries->heightText);
    EXPECT_EQ(shown.copyCountText, read.entries->copyCountText);
    EXPECT_EQ(shown.basePointChoice, read.entries->basePointChoice);
    EXPECT_EQ(IsWindowEnabled(Item(kCopyCountField)) != FALSE, c.countEnabled);
    EXPECT_EQ(IsWindowEnabled(Item(Check(kAlongSlot))) != FALSE, c.uniformEnabled);
    for (int n = 1; n <= kBasePointChoices; ++n) EXPECT_EQ(Checked(Option(n)), n == read.entries->basePointChoice);
    // A switch left as it starts keeps its line's start colour, as when the
    // user leaves it; one changed takes its handler's.
    const PreviewState& preview = FormPreview(form_);
    const PreviewState start = StartPreview();
    const DialogEntries atStart = ReadPattern("lines=1,2,3,4,5,6,15,16 circle=1 w=1 h=1 base=2 copy=0 count=1 along=0 across=0").entries.value();
    for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
      const bool on = read.entries->switches[s] != 0;
      const COLORREF expected = on == (atStart.switches[s] != 0) ? start.lineColour[s] : on ? kSegmentOnColour : kOffColour;
      EXPECT_EQ(preview.lineColour[s], expected) << "line " << s;
    }
    const bool circle = read.entries->switches[kCircleSlot] != 0;
    EXPECT_EQ(preview.circleColour, circle ? start.circleColour : kOffColour);
    for (int marker = 2; marker <= 4; ++marker) {
      EXPECT_EQ(preview.shapeShown[static_cast<std::size_t>(marker)],
                kMarkerOfChoice[read.entries->basePointChoice] == marker);
    }
  }
}

BOOL CALLBACK FindTooltip(HWND hwnd, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  if (std::wstring(name) == TOOLTIPS_CLASSW) *reinterpret_cast<HWND*>(found) = hwnd;
  return TRUE;
}

// The text of the tooltip the window gives a control.
std::wstring TooltipOf(HWND form, HWND control) {
  HWND tooltip = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&tooltip));
  wchar_t text[80] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  return text;
}

// A value too long for its field is seen whole in the tooltip, as it is read.
TEST_F(StartPatternTest, SizeFieldsTellTheValueAsReadInTheirTooltips) {
  const struct {
    const wchar_t* typed;
    const wchar_t* width;
  } cases[] = {
      {L"1234.567", L"幅 1234.567 mm"}, {L"0.000001", L"幅 1E-06 mm"}, {L"１２．５", L"幅 12.5 mm"},
      {L"1,500", L"幅 1 mm"},           {L"", L"幅 0 mm"},
  };
  EXPECT_EQ(TooltipOf(form_, Item(kHeightField)), L"高さ 100 mm");
  for (const auto& c : cases) {
    SetWindowTextW(Item(kWidthField), c.typed);
    EXPECT_EQ(TooltipOf(form_, Item(kWidthField)), c.width) << c.typed;
  }
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of CR LF text.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// The saved launcher is the shipped one, byte for byte in code page 932,
// but for its memo line and the start line, which takes the launcher's own
// path, and for the rem lines after the last command: the pattern, last,
// and the lines that explain it. The program reads the pattern back from
// the file's bytes as Windows decodes them.
TEST(SavedLauncher, TheShippedLauncherButForTheMemoThePathAndThePattern) {
  DialogEntries entries;
  entries.widthText = "300";
  entries.heightText = "300";
  entries.copyCountText = "1";
  for (std::size_t s : {1, 2, 3, 4}) entries.switches[s] = 1;
  const std::string pattern = PatternArgument(ValuesOf(entries));
  const struct {
    RunKind kind;
    const char* file;
    const char* argument;
  } runs[] = {
      {RunKind::TwoPoints, "VYREL.BAT", ""},
      {RunKind::AlongPath, "VYRELPATH.BAT", " /path"},
      {RunKind::OverArea, "VYRELAREA.BAT", " /area"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.file);
    const std::string shipped = ReadWhole(std::string(VYREL_LAUNCHER_DIR) + "/" + run.file);
    const std::string saved = CodePage932(SavedLauncherText("タイル300角", run.kind, ValuesOf(entries)));
    ASSERT_FALSE(shipped.empty());
    std::vector<std::string> a = CrLfLines(shipped);
    std::vector<std::string> b = CrLfLines(saved);
    EXPECT_EQ(b.front(), CodePage932("REM タイル300角（Vyrel）"));
    const std::string start = std::string("start \"\" /w \"%~dp0vyrel.exe\"") + run.argument;
    const auto startLine = std::find(b.begin(), b.end(), start + " \"/launcher:%~f0\"");
    ASSERT_NE(startLine, b.end()) << saved;
    *startLine = start;
    a.front() = b.front();
    // The lines after the shipped ones: rem lines, the help first and the
    // pattern last.
    ASSERT_GT(b.size(), a.size());
    const std::vector<std::string> tail(b.begin() + static_cast<std::ptrdiff_t>(a.size()), b.end());
    b.resize(a.size());
    EXPECT_EQ(b, a);
    for (const std::string& line : tail) EXPECT_EQ(line.rfind("rem ", 0), 0u) << line;
    EXPECT_NE(std::find(tail.begin(), tail.end(), CodePage932("rem " + PatternHelpLines(kLauncherLineColumns - 4).front())),
              tail.end());
    EXPECT_EQ(tail.back(), CodePage932("rem " + pattern));
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
    // Read back as the program reads the file that started it.
    const std::wstring file = std::filesystem::temp_directory_path().wstring() + L"vyrel-saved-タイル300角.BAT";
    {
      std::ofstream out(std::filesystem::path(file), std::ios::binary);
      out << saved;
    }
    EXPECT_EQ(PatternOfLauncherFile(Utf8(file)), pattern.substr(kPatternPrefix.size()));
    std::filesystem::remove(std::filesystem::path(file));
  }
  EXPECT_EQ(PatternOfLauncherFile("Z:\\no such folder\\x.BAT"), std::nullopt);
}

TEST(CodePage932, WhatANameMayHold) {
  const struct {
    const char* name;
    bool fits;
  } cases[] = {
      {"タイル300角", true}, {"ﾀｲﾙ", true},  {"①②", true},     {"髙", true},  {"tiles", true},
      {"é", false},          {"€", false},   {"한국", false},  {"𠮷", false}, {"😀", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FitsCodePage932(c.name), c.fits) << c.name;
}

}  // namespace
}  // namespace vyrel::app
