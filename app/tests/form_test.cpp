// VyrelForm in the test process: its start state, its keyboard (Tab, the
// arrows, Space, Enter and Esc), the switch handlers and their interlocks, the
// draw command's warnings over the open window, and the picture of the
// preview. What only the real program shows (its pixels on the screen, real
// input, the hover tooltip, the process ending, the files it writes) the
// tests in tests/e2e/ drive from outside.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/controls.h"
#include "app/preview.h"
#include "app/unicode.h"
#include "app/vyrel_form.h"
#include "figure/figure.h"
#include "run/output_file.h"
#include "run/user_texts.h"
#include "tests/core/working_dir.h"

namespace vyrel::app {
namespace {

using namespace vyrel::ids;

// ---------------------------------------------------------------------------
// Helpers.

HWND g_form = nullptr;
// The controls of g_form by id, each looked up once: under wine GetDlgItem
// asks the server for the list of children every time.
std::map<int, HWND> g_items;

HWND Item(int id) {
  auto [at, added] = g_items.try_emplace(id, nullptr);
  if (added) at->second = GetDlgItem(g_form, id);
  return at->second;
}
bool Checked(int id) { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
bool TabStop(int id) { return (GetWindowLongPtrW(Item(id), GWL_STYLE) & WS_TABSTOP) != 0; }
void Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }

std::wstring WindowText(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}
std::wstring TextOf(int id) { return WindowText(Item(id)); }

// Selects the whole text of an edit and types text into it, one WM_CHAR per
// character, so that the edit's own limit applies.
void Type(int id, const std::wstring& text) {
  SendMessageW(Item(id), EM_SETSEL, 0, -1);
  for (wchar_t c : text) SendMessageW(Item(id), WM_CHAR, c, 1);
}

// Feeds a key press to the window's keyboard as the message loop would.
void PressKey(HWND target, WPARAM key) {
  for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
    // The key-up flags set bit 31, so the value goes through unsigned: LPARAM
    // is 32 bits wide on x86.
    const auto flags = static_cast<LPARAM>(message == WM_KEYUP ? 0xC0000001u : 1u);
    MSG msg{target, message, key, flags, static_cast<DWORD>(GetMessageTime()), {}};
    if (!TranslateFormMessage(g_form, msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// Closes every message box that opens while it lives, keeping its caption and text.
class WarningBoxWatcher {
 public:
  struct Box {
    std::wstring caption;
    std::wstring text;
  };

  WarningBoxWatcher() {
    boxes_.clear();
    timer_ = SetTimer(nullptr, 0, 50, &WarningBoxWatcher::OnTimer);
  }
  ~WarningBoxWatcher() { KillTimer(nullptr, timer_); }

  static const std::vector<Box>& Boxes() { return boxes_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &WarningBoxWatcher::CloseBox, 0);
  }
  static BOOL CALLBACK CloseBox(HWND hwnd, LPARAM) {
    wchar_t className[32] = {};
    GetClassNameW(hwnd, className, 32);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
    boxes_.push_back({WindowText(hwnd), WindowText(GetDlgItem(hwnd, 0xFFFF))});
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
  }

  static inline std::vector<Box> boxes_;
  UINT_PTR timer_ = 0;
};

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_items.clear();
    g_form = CreateVyrelForm(GetModuleHandleW(nullptr), ReadResult{});
    ASSERT_NE(g_form, nullptr);
    ShowVyrelForm(g_form, SW_SHOW);
    PumpMessages();
  }
  void TearDown() override {
    DestroyWindow(g_form);
    PumpMessages();
    g_form = nullptr;
    g_items.clear();
  }
};

// The segment and circle switches that start on.
const std::set<int> kOnAtStart = {1, 2, 3, 4, 5, 6, 15, 16, 21};

// What the dialog shows apart from the preview: the ticked check boxes, which
// of the controls that the copy switch locks are greyed, the three texts and
// the selected option button. As at start unless changed.
struct Shown {
  std::set<int> on = kOnAtStart;  // numbers of the ticked boxes, Check1..Check24
  std::set<int> disabled = {Text(3)};  // among Text3 and Check22..Check24
  std::wstring text1 = L"100", text2 = L"100", text3 = L"1";
  int option = 2;
  bool joinLines = false;  // 線をまとめる
  bool cutLines = false;   // 切断線
};

Shown With(const std::set<int>& added, const std::set<int>& removed = {}) {
  Shown s;
  for (int n : removed) s.on.erase(n);
  s.on.insert(added.begin(), added.end());
  return s;
}

// The copy switch on: both uniform switches greyed, the count field open.
Shown Copying(const wchar_t* text3 = L"1") {
  Shown s = With({22});
  s.disabled = {Check(23), Check(24)};
  s.text3 = text3;
  return s;
}

void ExpectDialog(const Shown& e, const std::string& where) {
  SCOPED_TRACE(where);
  for (int n = 1; n <= 24; ++n) EXPECT_EQ(Checked(Check(n)), e.on.count(n) == 1) << "Check" << n;
  for (int n = 1; n <= 21; ++n) EXPECT_TRUE(Enabled(Check(n))) << "Check" << n;
  for (int id : {Text(3), Check(22), Check(23), Check(24)}) {
    EXPECT_EQ(Enabled(id), e.disabled.count(id) == 0) << "enabled state of control " << id;
  }
  EXPECT_EQ(TextOf(Text(1)), e.text1);
  EXPECT_EQ(TextOf(Text(2)), e.text2);
  EXPECT_EQ(TextOf(Text(3)), e.text3);
  for (int n = 1; n <= kBasePointChoices; ++n) EXPECT_EQ(Checked(Option(n)), n == e.option) << "Option" << n;
  const DialogEntries entries = FormEntries(g_form);
  for (std::size_t n = 1; n <= kAcrossSlot; ++n) {
    EXPECT_EQ(entries.switches[n], e.on.count(static_cast<int>(n))) << "what the draw command reads of Check" << n;
  }
  EXPECT_EQ(entries.basePointChoice, e.option) << "what the draw command reads of the option buttons";
  EXPECT_EQ(Checked(kJoinLinesBox), e.joinLines);
  EXPECT_TRUE(Enabled(kJoinLinesBox));
  EXPECT_EQ(entries.joinLines, e.joinLines) << "what the draw command reads of 線をまとめる";
  EXPECT_EQ(Checked(kCutLinesBox), e.cutLines);
  EXPECT_TRUE(Enabled(kCutLinesBox));
  EXPECT_EQ(entries.cutLines, e.cutLines) << "what the draw command reads of 切断線";
  EXPECT_FALSE(IsWindowVisible(Item(kProgressBar1)));
}

bool SamePreview(const PreviewState& a, const PreviewState& b) {
  return a.lineColour == b.lineColour && a.circleColour == b.circleColour && a.shapeShown == b.shapeShown;
}

// A step that sets up a case: a click, or some typing into a text box.
struct Input {
  int id;
  const wchar_t* typed = nullptr;  // nullptr: click
};

void Apply(const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    if (in.typed) {
      Type(in.id, in.typed);
    } else {
      Click(in.id);
    }
  }
}

// ---------------------------------------------------------------------------
// The table.

// The rows' keyboard places and the lines' and shapes' numbers are held at
// compile time (controls.h); the ids here.
TEST(ControlTable, EveryKeyboardPlaceOnceAndEveryIdOnce) {
  std::set<int> tabOrders, controlIds;
  for (const ControlDef& def : kControls) {
    EXPECT_TRUE(tabOrders.insert(def.tabOrder).second) << "tab order " << def.tabOrder;
    EXPECT_TRUE(controlIds.insert(def.id).second) << "id " << def.id;
  }
}

const ControlDef& Def(int id) {
  for (const ControlDef& def : kControls) {
    if (def.id == id) return def;
  }
  ADD_FAILURE() << "no row for control " << id;
  return kControls[0];
}

// The distance in twips from (x, y) to the segment (x1, y1)-(x2, y2).
double TwipsToLine(double x, double y, const LineDef& line) {
  const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  const double t = std::clamp(((x - line.x1) * dx + (y - line.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (line.x1 + t * dx), y - (line.y1 + t * dy));
}

// The 20 segments are written three times: SegmentTable, which the output
// draws, the preview's lines and the switches' names. Line n runs between the
// grid points of SegmentTable[n], within a pixel; switch n sits on line n,
// nearer to it than to any other; and its name says which points it joins,
// in SegmentTable's order. Option n sits on grid point n and says where it is.
TEST(ControlTable, PreviewLinesAndNamesFollowTheSegmentTable) {
  // Grid point k on the preview in twips, and the name of its place.
  const struct {
    int x, y;
    const wchar_t* place;
  } grid[10] = {
      {0, 0, L""},
      {960, 840, L"左上"},  {960, 2400, L"左中"},  {960, 3960, L"左下"},
      {2520, 840, L"中上"}, {2520, 2400, L"中央"}, {2520, 3960, L"中下"},
      {4080, 840, L"右上"}, {4080, 2400, L"右中"}, {4080, 3960, L"右下"},
  };
  const auto at = [&](int x, int y, int point) {
    return std::abs(x - grid[point].x) <= 15 && std::abs(y - grid[point].y) <= 15;
  };
  const auto centre = [](const ControlDef& def) {
    return std::pair{def.box.left + def.box.width / 2.0, def.box.top + def.box.height / 2.0};
  };
  for (std::size_t n = 1; n <= kSegmentSlots; ++n) {
    SCOPED_TRACE("segment " + std::to_string(n));
    const Segment segment = SegmentTable[n];
    const LineDef& line = kLines[n - 1];
    EXPECT_TRUE((at(line.x1, line.y1, segment.from) && at(line.x2, line.y2, segment.to)) ||
                (at(line.x1, line.y1, segment.to) && at(line.x2, line.y2, segment.from)))
        << "Line" << n << " does not join grid points " << segment.from << " and " << segment.to;
    const ControlDef& box = Def(Check(n));
    const auto [x, y] = centre(box);
    for (std::size_t other = 1; other <= kSegmentSlots; ++other) {
      if (other == n) continue;
      EXPECT_LT(TwipsToLine(x, y, line), TwipsToLine(x, y, kLines[other - 1])) << "Check" << n << " by Line" << other;
    }
    EXPECT_EQ(std::wstring(box.name),
              std::wstring(L"線 ") + grid[segment.from].place + L"から" + grid[segment.to].place);
  }
  for (int n = 1; n <= kBasePointChoices; ++n) {
    const ControlDef& option = Def(Option(n));
    const auto [x, y] = centre(option);
    for (int other = 1; other <= 9; ++other) {
      if (other == n) continue;
      EXPECT_LT(std::hypot(x - grid[n].x, y - grid[n].y), std::hypot(x - grid[other].x, y - grid[other].y))
          << "Option" << n << " by grid point " << other;
    }
    EXPECT_EQ(std::wstring(option.name), std::wstring(L"基準点 ") + grid[n].place) << "Option" << n;
  }
}

// ---------------------------------------------------------------------------
// The window and its start state.

TEST_F(FormTest, WindowIsAFixedCaptionWithoutControlBox) {
  const LONG_PTR style = GetWindowLongPtrW(g_form, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  for (LONG_PTR absent : {WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) {
    EXPECT_EQ(style & absent, 0) << std::hex << absent;
  }
  EXPECT_EQ(WindowText(g_form), Utf16(kCaption));
  wchar_t className[32] = {};
  GetClassNameW(g_form, className, 32);
  EXPECT_STREQ(className, L"VyrelForm");
}

// Each window keeps its own state: a click on one leaves another's preview,
// entries and caption as they were, and the other outlives the first.
TEST(FormState, EachWindowKeepsItsOwn) {
  const PathResult path{ReadStatus::Points, {{0, 0}, {100, 0}, {100, 100}}};
  HWND plain = CreateVyrelForm(GetModuleHandleW(nullptr), ReadResult{});
  HWND alongPath = CreateVyrelForm(GetModuleHandleW(nullptr), ReadResult{}, path);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(alongPath, nullptr);
  ShowVyrelForm(plain, SW_SHOW);
  ShowVyrelForm(alongPath, SW_SHOW);
  PumpMessages();
  SendMessageW(GetDlgItem(plain, Check(7)), BM_CLICK, 0, 0);
  EXPECT_EQ(FormPreview(plain).lineColour[7], kSegmentOnColour);
  EXPECT_EQ(FormEntries(plain).switches[7], 1);
  EXPECT_EQ(FormPreview(alongPath).lineColour[7], kOffColour);
  EXPECT_EQ(FormEntries(alongPath).switches[7], 0);
  EXPECT_EQ(std::wstring(FormCaption(plain)), Utf16(kCaption));
  EXPECT_EQ(std::wstring(FormCaption(alongPath)), Utf16(kPathCaption));
  DestroyWindow(plain);
  PumpMessages();
  SendMessageW(GetDlgItem(alongPath, Check(8)), BM_CLICK, 0, 0);
  EXPECT_EQ(FormPreview(alongPath).lineColour[8], kSegmentOnColour);
  EXPECT_EQ(std::wstring(FormCaption(alongPath)), Utf16(kPathCaption));
  DestroyWindow(alongPath);
  PumpMessages();
}

// The legend under the preview names the points the run uses: the base and
// the direction point of the two-point run and of an area, the start and the
// next point of a path; each text inside its label's box in the label's
// font. The path's caption is the path run's only.
TEST(FormLegend, NamesThePointsOfEachRun) {
  const PathResult three{ReadStatus::Points, {{0, 0}, {100, 0}, {100, 100}}};
  const struct {
    const char* what;
    std::optional<PathResult> path;
    bool overArea;
    const wchar_t* basePoint;
    const wchar_t* directionPoint;
    const wchar_t* depthPoint;
    std::string_view caption;
  } cases[] = {
      {"two points", std::nullopt, false, L"基準点", L"方向点", L"", kCaption},
      {"a path", three, false, L"始点", L"次の点", L"", kPathCaption},
      {"an area", three, true, L"基準点", L"方向点", L"3点目：奥行きの点", kAreaCaption},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND form = CreateVyrelForm(GetModuleHandleW(nullptr), ReadResult{}, c.path, {}, c.overArea);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(std::wstring(FormCaption(form)), Utf16(c.caption));
    for (const auto& [id, text] : {std::pair{kBasePointLegend, c.basePoint}, std::pair{kDirectionPointLegend, c.directionPoint},
                                   std::pair{kDepthPointLegend, c.depthPoint}}) {
      HWND label = GetDlgItem(form, id);
      EXPECT_EQ(WindowText(label), text);
      HDC dc = GetDC(label);
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
      SelectObject(dc, old);
      ReleaseDC(label, dc);
      RECT box{};
      GetClientRect(label, &box);
      EXPECT_LE(extent.cx, box.right) << "Label" << id - Label(0) << " is cut off";
      EXPECT_LE(extent.cy, box.bottom) << "Label" << id - Label(0) << " is cut off";
    }
    DestroyWindow(form);
    PumpMessages();
  }
}

// Each run says what it does in the caption, and takes the entries that
// apply to it: 段数 but over an area (the third point gives the rows), 角
// along a path alone. A disabled entry keeps its start value, which the
// draw command and the argument read as ever.
TEST(FormRuns, EachRunSaysWhatItDoesAndTakesItsOwnEntries) {
  const PathResult three{ReadStatus::Points, {{0, 0}, {100, 0}, {100, 100}}};
  const struct {
    const char* what;
    std::optional<PathResult> path;
    bool overArea;
    std::string_view caption;
    bool rowCount;
    bool corners;
  } cases[] = {
      {"two points", std::nullopt, false, kCaption, true, false},
      {"a path", three, false, kPathCaption, true, true},
      {"an area", three, true, kAreaCaption, false, false},
      {"an area without its points", std::nullopt, true, kCaption, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND form = CreateVyrelForm(GetModuleHandleW(nullptr), ReadResult{}, c.path, {}, c.overArea);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(WindowText(form), Utf16(c.caption));
    EXPECT_EQ(std::wstring(FormCaption(form)), Utf16(c.caption)) << "the caption of its boxes";
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(form, kRowCountField)) != FALSE, c.rowCount);
    for (int n = 0; n < kCornersChoices; ++n) {
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(form, Option(kFirstCornersOption + n))) != FALSE, c.corners) << n;
    }
    for (int id : {Option(kFirstRowEndsOption), kRowJointField, Option(kFirstStaggerOption)}) {
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(form, id))) << id;
    }
    const DialogEntries entries = FormEntries(form);
    EXPECT_EQ(entries.rowCountText, "1");
    EXPECT_EQ(entries.corners, Corners::Overlap);
    DestroyWindow(form);
    PumpMessages();
  }
}

TEST_F(FormTest, ControlsStartAsDesigned) {
  for (int n = 1; n <= 24; ++n) {
    EXPECT_EQ(Checked(Check(n)), kOnAtStart.count(n) == 1) << "Check" << n;
    EXPECT_TRUE(Enabled(Check(n))) << "Check" << n;
  }
  for (int n = 1; n <= kBasePointChoices; ++n) {
    EXPECT_EQ(Checked(Option(n)), n == 2) << "Option" << n;
    EXPECT_EQ(TabStop(Option(n)), n == 2) << "Option" << n;
    EXPECT_EQ(GetWindowLongPtrW(Item(Option(n)), GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON);
  }
  const struct {
    int id;
    const wchar_t* text;
    bool enabled;
    LRESULT limit;
  } edits[] = {{Text(1), L"100", true, 8}, {Text(2), L"100", true, 8}, {Text(3), L"1", false, 2}, {Text(4), L"0", true, 8},
               {Text(5), L"0", true, 8},   {Text(6), L"1", true, 2}};
  for (const auto& e : edits) {
    EXPECT_EQ(TextOf(e.id), e.text) << e.id;
    EXPECT_EQ(Enabled(e.id), e.enabled) << e.id;
    EXPECT_EQ(SendMessageW(Item(e.id), EM_GETLIMITTEXT, 0, 0), e.limit) << e.id;
  }
  EXPECT_FALSE(IsWindowVisible(Item(kProgressBar1)));
  EXPECT_EQ(TextOf(kDrawCommand), L"作　　図");
  EXPECT_EQ(TextOf(kCancelCommand), L"中　　止");
  EXPECT_EQ(TextOf(kSaveCommand), L"登　　録…");

  const DialogEntries entries = FormEntries(g_form);
  for (std::size_t slot = 0; slot <= kAcrossSlot; ++slot) {
    EXPECT_EQ(entries.switches[slot], kOnAtStart.count(static_cast<int>(slot))) << "slot " << slot;
  }
  EXPECT_EQ(entries.basePointChoice, 2);
  EXPECT_EQ(entries.ends, Ends::Plain);
  EXPECT_EQ(entries.jointText, "0");
  EXPECT_EQ(entries.rowEnds, Ends::Plain);
  EXPECT_EQ(entries.rowJointText, "0");
  EXPECT_EQ(entries.rowCountText, "1");
  EXPECT_EQ(entries.stagger, Stagger::None);
  EXPECT_EQ(entries.corners, Corners::Overlap);
  // Each choice on its first button, the one tab stop of its group.
  for (int n = kFirstEndsOption; n < kFirstCornersOption + kCornersChoices; ++n) {
    const bool first = n == kFirstEndsOption || n == kFirstRowEndsOption || n == kFirstStaggerOption ||
                       n == kFirstCornersOption;
    EXPECT_EQ(Checked(Option(n)), first) << "Option" << n;
    EXPECT_EQ(TabStop(Option(n)), first) << "Option" << n;
  }

  const PreviewState& preview = FormPreview(g_form);
  for (int n = 1; n <= 26; ++n) {
    const bool on = n > 20 || kOnAtStart.count(n) == 1;
    EXPECT_EQ(preview.lineColour[n], on ? GetSysColor(COLOR_WINDOWTEXT) : 0x00E0E0E0u)
        << "Line" << n;
  }
  EXPECT_EQ(preview.circleColour, 0x00000000u);
  EXPECT_FALSE(preview.shapeShown[2]);
  EXPECT_TRUE(preview.shapeShown[3]);
  EXPECT_FALSE(preview.shapeShown[4]);
}

// A ninth character in the width or height field, or a third in the copy
// count field, is refused: the field keeps what fits.
TEST_F(FormTest, TextBoxesRefuseCharactersBeyondTheirLimit) {
  Click(Check(22));  // the copy count field takes text only while copying
  const struct {
    int id;
    const wchar_t* typed;
    const wchar_t* kept;
  } cases[] = {
      {Text(1), L"123456789", L"12345678"},
      {Text(2), L"abcdefghi", L"abcdefgh"},
      {Text(3), L"123", L"12"},
      {Text(5), L"123456789", L"12345678"},
      {Text(6), L"123", L"12"},
  };
  for (const auto& c : cases) {
    Type(c.id, c.typed);
    EXPECT_EQ(TextOf(c.id), c.kept) << "control " << c.id;
  }
}

// ---------------------------------------------------------------------------
// The keyboard.

// The controls that Tab gives the focus to, pressed as the message loop
// passes the key on, from the focused control round to it again.
std::vector<int> TabRound() {
  const HWND start = GetFocus();
  std::vector<int> order = {GetDlgCtrlID(start)};
  do {
    PressKey(GetFocus(), VK_TAB);
    order.push_back(GetDlgCtrlID(GetFocus()));
  } while (GetFocus() != start && order.size() < 60);
  return order;
}

std::vector<int> Checks(int from, int to) {
  std::vector<int> ids;
  for (int n = from; n <= to; ++n) ids.push_back(Check(n));
  return ids;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(FormTest, TabVisitsTheSelectedOptionAndSkipsDisabledControls) {
  ASSERT_EQ(GetFocus(), Item(Option(2))) << "the first tab stop has the focus at start";
  EXPECT_EQ(TabRound(), Concat({{Option(2), Text(1), Text(2), kDrawCommand, kCancelCommand},
                                Checks(1, 17),
                                {Check(19), Check(18), Check(20), Check(21), Check(22), Check(23),
                                 Check(24), kSaveCommand, kPlainEndsOption, Text(4), kJoinLinesBox, kCutLinesBox,
                                 // The rows' and the stagger's; 角 is disabled but along a path.
                                 Option(kFirstRowEndsOption), Text(5), Text(6), Option(kFirstStaggerOption), Option(2)}}));

  // Copy mode enables the copy count field and disables both uniform switches.
  Click(Check(22));
  Click(Option(5));
  SetFocus(Item(Text(1)));
  EXPECT_EQ(TabRound(), Concat({{Text(1), Text(2), Option(5), kDrawCommand, kCancelCommand},
                                Checks(1, 17),
                                {Text(3), Check(19), Check(18), Check(20), Check(21), Check(22),
                                 kSaveCommand, kPlainEndsOption, Text(4), kJoinLinesBox, kCutLinesBox,
                                 Option(kFirstRowEndsOption), Text(5), Text(6), Option(kFirstStaggerOption), Text(1)}}));
}

TEST_F(FormTest, ArrowKeysSelectTheNeighbouringOptionRound) {
  const struct {
    int from;
    WPARAM key;
    int to;
    int marker;  // the one shape of 2..4 shown afterwards
  } cases[] = {
      {2, VK_DOWN, 3, 4}, {3, VK_RIGHT, 4, 2}, {6, VK_DOWN, 1, 2},
      {1, VK_UP, 6, 4},   {1, VK_LEFT, 6, 4},  {5, VK_UP, 4, 2},
  };
  for (const auto& c : cases) {
    Click(Option(c.from));
    SetFocus(Item(Option(c.from)));
    PressKey(Item(Option(c.from)), c.key);
    EXPECT_EQ(GetFocus(), Item(Option(c.to))) << c.from << " key " << c.key;
    for (int n = 1; n <= kBasePointChoices; ++n) {
      EXPECT_EQ(Checked(Option(n)), n == c.to) << c.from << " key " << c.key << " Option" << n;
      EXPECT_EQ(TabStop(Option(n)), n == c.to) << c.from << " key " << c.key << " Option" << n;
    }
    for (int shape = 2; shape <= 4; ++shape) {
      EXPECT_EQ(FormPreview(g_form).shapeShown[shape], shape == c.marker) << c.from << " Shape" << shape;
    }
  }
}

// The ends (Option7 to Option9) are a group of their own: a click or an
// arrow key selects within it, round, and leaves the base point as it was;
// the draw command reads the choice and the joint's text.
TEST_F(FormTest, TheEndsAreAGroupOfTheirOwn) {
  const struct {
    int click;     // the option clicked first
    WPARAM key;    // then this key on it; 0: none
    int selected;  // the option of the group selected afterwards
  } cases[] = {
      {8, 0, 8}, {9, 0, 9}, {7, 0, 7}, {7, VK_DOWN, 8}, {9, VK_RIGHT, 7}, {7, VK_UP, 9}, {8, VK_LEFT, 7},
  };
  Click(Option(5));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Option" << c.click << " key " << c.key);
    Click(Option(c.click));
    if (c.key) {
      SetFocus(Item(Option(c.click)));
      PressKey(Item(Option(c.click)), c.key);
      EXPECT_EQ(GetFocus(), Item(Option(c.selected)));
    }
    for (int n = 7; n <= 9; ++n) {
      EXPECT_EQ(Checked(Option(n)), n == c.selected) << "Option" << n;
      EXPECT_EQ(TabStop(Option(n)), n == c.selected) << "Option" << n;
    }
    for (int n = 1; n <= kBasePointChoices; ++n) EXPECT_EQ(Checked(Option(n)), n == 5) << "Option" << n;
    const DialogEntries entries = FormEntries(g_form);
    EXPECT_EQ(static_cast<int>(entries.ends), c.selected - 6);
    EXPECT_EQ(entries.basePointChoice, 5);
  }
  Type(Text(4), L"３");
  EXPECT_EQ(FormEntries(g_form).jointText, "３");
}

// The other choices (段の端部, ずらし, 角) are groups of their own too, in a
// window along a path, where each is enabled: a click or an arrow key
// selects within the group, round, and leaves every other group as it was;
// the draw command reads the choice into its own field.
TEST(FormChoices, TheRowsTheStaggerAndTheCornersAreGroupsOfTheirOwn) {
  g_items.clear();
  g_form = CreateVyrelForm(GetModuleHandleW(nullptr), ReadResult{},
                           PathResult{ReadStatus::Points, {{0, 0}, {100, 0}, {100, 100}}});
  ASSERT_NE(g_form, nullptr);
  ShowVyrelForm(g_form, SW_SHOW);
  PumpMessages();
  using Read = int (*)(const DialogEntries&);
  const Read rowEnds = [](const DialogEntries& e) { return static_cast<int>(e.rowEnds); };
  const Read stagger = [](const DialogEntries& e) { return static_cast<int>(e.stagger); };
  const Read corners = [](const DialogEntries& e) { return static_cast<int>(e.corners); };
  const struct {
    const char* what;
    int first;  // the group's first option button
    int count;
    int click;     // the button clicked first, 0 on
    WPARAM key;    // then this key on it; 0: none
    int selected;  // the button selected afterwards, 0 on
    Read read;  // the choice's field, 1 on
  } cases[] = {
      {"段の端部 切断", kFirstRowEndsOption, kEndsChoices, 1, 0, 1, rowEnds},
      {"段の端部 振分, then round to 通常", kFirstRowEndsOption, kEndsChoices, 2, VK_DOWN, 0, rowEnds},
      {"段の端部 通常, back round to 振分", kFirstRowEndsOption, kEndsChoices, 0, VK_UP, 2, rowEnds},
      {"ずらし 1/3", kFirstStaggerOption, kStaggerChoices, 2, 0, 2, stagger},
      {"ずらし 1/4, then round to なし", kFirstStaggerOption, kStaggerChoices, 3, VK_RIGHT, 0, stagger},
      {"ずらし なし, then 1/2", kFirstStaggerOption, kStaggerChoices, 0, VK_DOWN, 1, stagger},
      {"角 突付け", kFirstCornersOption, kCornersChoices, 2, 0, 2, corners},
      {"角 重ね, back round to 突付け", kFirstCornersOption, kCornersChoices, 0, VK_LEFT, 2, corners},
      {"角 留め", kFirstCornersOption, kCornersChoices, 1, 0, 1, corners},
  };
  Click(Option(5));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DialogEntries before = FormEntries(g_form);
    Click(Option(c.first + c.click));
    if (c.key) {
      SetFocus(Item(Option(c.first + c.click)));
      PressKey(Item(Option(c.first + c.click)), c.key);
      EXPECT_EQ(GetFocus(), Item(Option(c.first + c.selected)));
    }
    for (int n = 0; n < c.count; ++n) {
      EXPECT_EQ(Checked(Option(c.first + n)), n == c.selected) << "Option" << c.first + n;
      EXPECT_EQ(TabStop(Option(c.first + n)), n == c.selected) << "Option" << c.first + n;
    }
    DialogEntries entries = FormEntries(g_form);
    EXPECT_EQ(c.read(entries), c.selected + 1);
    // Every other entry as it was.
    for (const Read read : {rowEnds, stagger, corners}) {
      if (read != c.read) {
        EXPECT_EQ(read(entries), read(before));
      }
    }
    EXPECT_EQ(entries.ends, Ends::Plain);
    EXPECT_EQ(entries.basePointChoice, 5);
  }
  DestroyWindow(g_form);
  PumpMessages();
  g_form = nullptr;
  g_items.clear();
}

// A joint, a rows' joint or a row count the run refuses: its warning, and
// the focus in its field with the text selected.
TEST_F(FormTest, ABadJointOrRowCountSendsTheFocusToItsField) {
  const struct {
    int field;
    const wchar_t* typed;
    std::string_view warning;
  } cases[] = {
      {Text(4), L"-1", warning::kBadJoint},
      {Text(5), L"-1", warning::kBadRowJoint},
      {Text(6), L"0", warning::kBadRowCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.typed) + " in Text" + std::to_string(c.field - Text(0)));
    const std::wstring before = TextOf(c.field);
    Type(c.field, c.typed);
    WarningBoxWatcher watcher;
    Click(kDrawCommand);
    PumpMessages();
    ASSERT_EQ(WarningBoxWatcher::Boxes().size(), 1u);
    EXPECT_EQ(WarningBoxWatcher::Boxes()[0].text, Utf16(c.warning));
    EXPECT_EQ(TextOf(c.field), c.typed) << "the entries are kept";
    EXPECT_EQ(GetFocus(), Item(c.field));
    DWORD from = 0;
    DWORD to = 0;
    SendMessageW(Item(c.field), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, wcslen(c.typed));
    Type(c.field, before);
  }
}

TEST_F(FormTest, SpaceOnASwitchActsAsAClick) {
  SetFocus(Item(Check(7)));
  PressKey(Item(Check(7)), VK_SPACE);
  EXPECT_TRUE(Checked(Check(7)));
  EXPECT_EQ(FormEntries(g_form).switches[7], 1);
  EXPECT_EQ(FormPreview(g_form).lineColour[7], 0x00000008u);
}

TEST_F(FormTest, EscAndEnterStartNothingButEnterPressesAFocusedCommand) {
  // A zero width makes the draw command stop at its first warning, before it
  // touches any file.
  SetWindowTextW(Item(Text(1)), L"0");
  WarningBoxWatcher watcher;
  const struct {
    int focus;
    WPARAM key;
  } cases[] = {
      {Text(1), VK_RETURN},   {Text(2), VK_RETURN},   {Check(1), VK_RETURN},  {Check(7), VK_RETURN},
      {Option(2), VK_RETURN}, {Text(1), VK_ESCAPE},   {Text(2), VK_ESCAPE},   {Check(1), VK_ESCAPE},
      {Check(22), VK_ESCAPE}, {Option(2), VK_ESCAPE}, {kDrawCommand, VK_ESCAPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.focus) + (c.key == VK_RETURN ? ", Enter" : ", Esc"));
    SetFocus(Item(c.focus));
    PressKey(Item(c.focus), c.key);
    PumpMessages();
    ASSERT_TRUE(IsWindow(g_form));
    EXPECT_TRUE(WarningBoxWatcher::Boxes().empty());
  }
  Shown zeroWidth;
  zeroWidth.text1 = L"0";
  ExpectDialog(zeroWidth, "after the keys");
  EXPECT_TRUE(SamePreview(FormPreview(g_form), StartPreview())) << "no switch handler ran";

  SetFocus(Item(kDrawCommand));
  PressKey(Item(kDrawCommand), VK_RETURN);
  ASSERT_EQ(WarningBoxWatcher::Boxes().size(), 1u);
  EXPECT_EQ(WarningBoxWatcher::Boxes()[0].caption, Utf16(kCaption));
  EXPECT_EQ(WarningBoxWatcher::Boxes()[0].text, Utf16(warning::kSizeNotPositive));
  EXPECT_EQ(TextOf(Text(1)), L"0") << "the entries are kept";
  EXPECT_EQ(GetFocus(), Item(Text(1))) << "the focus is on the width to correct";
}

// No input method in the number fields, where one left on would type
// full-width digits; the window itself keeps the thread's default context.
TEST_F(FormTest, NumberFieldsHaveNoInputMethod) {
  Click(Check(22));  // Text3 enabled, as when the user types into it
  for (int n = 1; n <= 4; ++n) {
    HIMC context = ImmGetContext(Item(Text(n)));
    EXPECT_EQ(context, nullptr) << "Text" << n;
    if (context) ImmReleaseContext(Item(Text(n)), context);
  }
  HIMC context = ImmGetContext(g_form);
  EXPECT_NE(context, nullptr) << "no context anywhere: the check above proves nothing";
  if (context) ImmReleaseContext(g_form, context);
}

// ---------------------------------------------------------------------------
// The switch handlers.

TEST_F(FormTest, SegmentAndCircleSwitchesStoreTheirSlotAndRecolour) {
  Shown shown;
  for (int n = 1; n <= 21; ++n) {
    const int start = kOnAtStart.count(n) == 1 ? 1 : 0;
    const COLORREF onColour = n == 21 ? 0x00000000 : 0x00000008;
    auto colour = [n] { return n == 21 ? FormPreview(g_form).circleColour : FormPreview(g_form).lineColour[n]; };
    for (int value : {1 - start, start}) {
      Click(Check(n));
      EXPECT_EQ(FormEntries(g_form).switches[static_cast<std::size_t>(n)], value) << "Check" << n;
      EXPECT_EQ(colour(), value ? onColour : 0x00E0E0E0u) << "Check" << n;
      if (value) {
        shown.on.insert(n);
      } else {
        shown.on.erase(n);
      }
      ExpectDialog(shown, "Check" + std::to_string(n) + " clicked");
    }
  }
  for (std::size_t n = kCopySlot; n <= kAcrossSlot; ++n) EXPECT_EQ(FormEntries(g_form).switches[n], 0) << "untouched slot " << n;
}

// 線をまとめる is a way of writing the copies, not a switch of the pattern:
// a click on it or on its caption ticks it for the run alone, whatever the
// repetition mode; no switch, no greyed control and no line of the preview
// changes with it.
TEST_F(FormTest, JoinLinesAndCutLinesBoxesGoToTheRunAlone) {
  static const struct {
    int box, caption;
    bool Shown::*value;
  } boxes[] = {{kJoinLinesBox, kJoinLinesCaption, &Shown::joinLines}, {kCutLinesBox, kCutLinesCaption, &Shown::cutLines}};
  for (const auto& b : boxes) {
    SCOPED_TRACE("box " + std::to_string(b.box));
    const PreviewState atStart = FormPreview(g_form);
    const auto clickCaption = [&b] {
      SendMessageW(g_form, WM_COMMAND, MAKEWPARAM(b.caption, STN_CLICKED), reinterpret_cast<LPARAM>(Item(b.caption)));
    };
    const auto clickBox = [&b] { Click(b.box); };
    Shown shown;
    if (Checked(Check(22))) Click(Check(22));
    for (bool copying : {false, true}) {
      if (copying) {
        Click(Check(22));
        shown = Copying();
      }
      for (const std::function<void()>& click : {std::function<void()>(clickBox), std::function<void()>(clickCaption)}) {
        for (bool ticked : {true, false}) {
          click();
          shown.*b.value = ticked;
          ExpectDialog(shown, std::string(copying ? "copying, " : "") + (ticked ? "ticked" : "cleared"));
          EXPECT_TRUE(SamePreview(FormPreview(g_form), atStart));
        }
      }
    }
    clickCaption();
    EXPECT_EQ(GetFocus(), Item(b.box)) << "the caption's click leaves the focus on its box";
    clickCaption();
  }
}

// The copy switch and the uniform switches, click by click, each step from
// where the one before left the dialog: what the dialog shows and the slots
// that the handlers keep. None of them touches the preview.
TEST_F(FormTest, CopySwitchClearsAndLocksTheUniformSwitches) {
  const struct {
    const char* what;
    Input input;
    Shown after;
    std::int16_t copy, along, across;  // slots 22, 23, 24
  } steps[] = {
      {"uniform-along on", {Check(23)}, With({23}), 0, 1, 0},
      {"uniform-across on", {Check(24)}, With({23, 24}), 0, 1, 1},
      {"copy on: both uniform switches cleared and greyed", {Check(22)}, Copying(), 1, 0, 0},
      {"5 typed", {Text(3), L"5"}, Copying(L"5"), 1, 0, 0},
      {"copy off: the count back to 1", {Check(22)}, Shown{}, 0, 0, 0},
      {"copy on with the uniform switches off", {Check(22)}, Copying(), 1, 0, 0},
      {"copy off", {Check(22)}, Shown{}, 0, 0, 0},
      {"uniform-along on: the copy switch stays as it was", {Check(23)}, With({23}), 0, 1, 0},
      {"uniform-along off", {Check(23)}, Shown{}, 0, 0, 0},
  };
  const PreviewState start = StartPreview();
  for (const auto& step : steps) {
    Apply({step.input});
    ExpectDialog(step.after, step.what);
    const SwitchStates switches = FormEntries(g_form).switches;
    EXPECT_EQ(switches[kCopySlot], step.copy) << step.what;
    EXPECT_EQ(switches[kAlongSlot], step.along) << step.what;
    EXPECT_EQ(switches[kAcrossSlot], step.across) << step.what;
    EXPECT_TRUE(SamePreview(FormPreview(g_form), start)) << step.what;
  }
}

TEST_F(FormTest, BasePointShowsOneMarkerOnTheRowsRightEnd) {
  const int markerOfChoice[] = {0, 2, 3, 4, 2, 3, 4};
  for (int choice : {5, 4, 6, 1, 3, 2}) {
    Click(Option(choice));
    for (int shape = 2; shape <= 4; ++shape) {
      EXPECT_EQ(FormPreview(g_form).shapeShown[shape], shape == markerOfChoice[choice])
          << "Option" << choice << " Shape" << shape;
    }
    Shown shown;
    shown.option = choice;
    ExpectDialog(shown, "Option" + std::to_string(choice) + " clicked");
  }
}

// The draw command reads the dialog's entries: each fault found in them is a
// warning over the open window, with the window's caption, after which every
// entry is still there as it was, for the user to correct; each step starts
// from what the one before left. (Which entries give which warning, and that
// nothing is read or written then, the tests of the drawing run show.)
TEST_F(FormTest, DrawCommandWarnsOfTheEntriesAndKeepsThemAll) {
  std::vector<Input> defaults;  // a click on each switch that starts on
  for (int n : kOnAtStart) defaults.push_back({Check(n)});
  auto plus = [](std::vector<Input> a, const std::vector<Input>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  Shown nothingOn;
  nothingOn.on = {};
  Shown zeroWidthNothingOn = nothingOn;
  zeroWidthNothingOn.text1 = L"0";
  Shown zeroWidth;
  zeroWidth.text1 = L"0";
  Shown negativeHeight;
  negativeHeight.text2 = L"-5";

  const struct {
    const char* what;
    std::vector<Input> inputs;
    std::string_view warning;
    Shown after;
  } steps[] = {
      {"uniform-across alone", {{Check(24)}}, warning::kAcrossAlone, With({24})},
      {"no switch on", plus({{Check(24)}}, defaults), warning::kNoLineSelected, nothingOn},
      {"zero width before no switch", {{Text(1), L"0"}}, warning::kSizeNotPositive, zeroWidthNothingOn},
      {"zero width", defaults, warning::kSizeNotPositive, zeroWidth},
      {"negative height", {{Text(1), L"100"}, {Text(2), L"-5"}}, warning::kSizeNotPositive, negativeHeight},
      {"copy count 0", {{Text(2), L"100"}, {Check(22)}, {Text(3), L"0"}}, warning::kBadCopyCount,
       Copying(L"0")},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    Apply(step.inputs);
    WarningBoxWatcher watcher;
    Click(kDrawCommand);
    PumpMessages();
    ASSERT_TRUE(IsWindow(g_form));
    ASSERT_EQ(WarningBoxWatcher::Boxes().size(), 1u) << "one warning, and only one";
    EXPECT_EQ(WarningBoxWatcher::Boxes()[0].caption, Utf16(kCaption));
    EXPECT_EQ(WarningBoxWatcher::Boxes()[0].text, Utf16(step.warning));
    ExpectDialog(step.after, "after the warning");
  }
}

// ---------------------------------------------------------------------------
// The end of the window.

class FormEnd : public InFreshWorkingDirectory {};

// Each command that ends the window ends it as a Win32 window ends: it is
// destroyed, and the message loop returns the exit code that tells the
// launchers whether temp.txt may go back to the host (0 for this run's own
// drawing, 3 while an earlier one stays). A draw command clicked behind a
// cancel never runs: the window, its controls and its commands are gone.
TEST_F(FormEnd, CommandsEndTheMessageLoopWithTheirExitCode) {
  const ReadResult points{ReadStatus::Points, {0, 0, 250, 0}};
  const ReadResult none{};  // an empty jwc_temp.txt: the run ends quietly
  const struct {
    const char* what;
    const ReadResult& picked;
    bool earlier;  // a temp.txt of an earlier run, which the program could not remove
    int command;
    bool enter;  // Enter on the focused command instead of a click
    int exitCode;
    bool drawn;  // temp.txt holds this run's drawing
  } cases[] = {
      {"中　　止", points, false, kCancelCommand, false, kExitDone, false},
      {"Enter on 中　　止", points, false, kCancelCommand, true, kExitDone, false},
      {"中　　止 with an earlier temp.txt", points, true, kCancelCommand, false, kExitEarlierOutput, false},
      {"作　　図", points, false, kDrawCommand, false, kExitDone, true},
      {"Enter on 作　　図", points, false, kDrawCommand, true, kExitDone, true},
      {"作　　図 over an earlier temp.txt", points, true, kDrawCommand, false, kExitDone, true},
      {"作　　図 with no points", none, false, kDrawCommand, false, kExitDone, false},
      {"作　　図 with no points and an earlier temp.txt", none, true, kDrawCommand, false, kExitEarlierOutput,
       false},
  };
  const std::string earlier = "0 0 10 -2.5\r\n\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    if (c.earlier) WriteFile("temp.txt", earlier);
    g_items.clear();
    g_form = CreateVyrelForm(GetModuleHandleW(nullptr), c.picked);
    ASSERT_NE(g_form, nullptr);
    ShowVyrelForm(g_form, SW_SHOW);
    PumpMessages();
    WarningBoxWatcher watcher;

    if (c.enter) {
      SetFocus(Item(c.command));
      PressKey(Item(c.command), VK_RETURN);
    } else {
      PostMessageW(Item(c.command), BM_CLICK, 0, 0);
    }
    PostMessageW(Item(kDrawCommand), BM_CLICK, 0, 0);  // too late for any window
    EXPECT_EQ(RunMessageLoop(g_form), c.exitCode);
    EXPECT_FALSE(IsWindow(g_form));
    EXPECT_TRUE(WarningBoxWatcher::Boxes().empty());
    const std::optional<std::string> left = ReadFile("temp.txt");
    if (c.drawn) {
      ASSERT_TRUE(left.has_value());
      EXPECT_EQ(left->rfind("0 50 100 50\r\n", 0), 0u) << *left;
    } else {
      EXPECT_EQ(left, c.earlier ? std::optional(earlier) : std::nullopt);
    }
  }
  g_form = nullptr;
  g_items.clear();
}

// ---------------------------------------------------------------------------
// The picture.

// A top-down 32-bit bitmap to paint into and read back.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                               nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  RECT rect() const { return {0, 0, width_, height_}; }

  COLORREF At(int x, int y) const {
    GdiFlush();
    const DWORD p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Whether colour lies within one pixel of (x, y): a sloping line's pixels
  // may round either way.
  bool Near(int x, int y, COLORREF colour) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (At(x + dx, y + dy) == colour) return true;
    return false;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
};

struct PointD {
  double x, y;
};

double DistanceToSegment(PointD p, PointD a, PointD b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

PointD End1(const LineDef& l, UINT dpi) { return {double(Px(l.x1, dpi)), double(Px(l.y1, dpi))}; }
PointD End2(const LineDef& l, UINT dpi) { return {double(Px(l.x2, dpi)), double(Px(l.y2, dpi))}; }

// A point of something in the picture that lies clear of every other line and
// shape, where the pixel can only be that thing's.
bool ClearOfOthers(PointD p, int ownLine, bool onCircle, UINT dpi) {
  const double margin = 4.0 * dpi / 96;
  for (const LineDef& other : kLines) {
    if (other.number != ownLine && DistanceToSegment(p, End1(other, dpi), End2(other, dpi)) < margin)
      return false;
  }
  const RECT circle = ToPixels(kShapes[0].box, dpi);
  const double cx = (circle.left + circle.right) / 2.0, cy = (circle.top + circle.bottom) / 2.0;
  const double r = (circle.right - circle.left) / 2.0;
  if (!onCircle && std::abs(std::hypot(p.x - cx, p.y - cy) - r) < margin) return false;
  for (const ShapeDef& shape : kShapes) {
    if (shape.number == 1) continue;
    const RECT box = ToPixels(shape.box, dpi);
    if (p.x > box.left - margin && p.x < box.right + margin && p.y > box.top - margin &&
        p.y < box.bottom + margin)
      return false;
  }
  return true;
}

PointD SamplePointOfLine(const LineDef& line, UINT dpi) {
  const PointD a = End1(line, dpi), b = End2(line, dpi);
  for (double t : {0.5, 0.45, 0.55, 0.4, 0.6, 0.35, 0.65, 0.3, 0.7, 0.25, 0.75, 0.2, 0.8}) {
    const PointD p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    if (ClearOfOthers(p, line.number, false, dpi)) return p;
  }
  ADD_FAILURE() << "no clear point on Line" << line.number;
  return a;
}

PointD SamplePointOfCircle(UINT dpi) {
  const RECT box = ToPixels(kShapes[0].box, dpi);
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  const double r = (box.right - box.left - 1) / 2.0;
  for (int degrees = 10; degrees < 360; degrees += 7) {
    const double a = degrees * 3.14159265358979 / 180;
    const PointD p{cx + r * std::cos(a), cy - r * std::sin(a)};
    if (ClearOfOthers(p, 0, true, dpi)) return p;
  }
  ADD_FAILURE() << "no clear point on the circle";
  return {cx, cy};
}

PointD Centre(const ShapeDef& shape, UINT dpi) {
  const RECT box = ToPixels(shape.box, dpi);
  return {(box.left + box.right - 1) / 2.0, (box.top + box.bottom - 1) / 2.0};
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

class PaintPreviewAt : public ::testing::TestWithParam<UINT> {};

TEST_P(PaintPreviewAt, EveryLineCircleAndMarkerInItsPlaceAndColour) {
  const UINT dpi = GetParam();
  // A colour of its own for each line, so that a pixel tells which line it is.
  PreviewState preview = StartPreview();
  for (int n = 1; n <= 26; ++n) preview.lineColour[n] = RGB(n, 40, 200);
  preview.circleColour = RGB(1, 2, 3);
  preview.shapeShown = {false, true, true, false, true, true, true};  // Shape3 hidden

  Canvas canvas(Px(6120, dpi), Px(4920, dpi));
  PaintPreview(canvas.dc(), canvas.rect(), preview, dpi);

  for (const LineDef& line : kLines) {
    const PointD p = SamplePointOfLine(line, dpi);
    EXPECT_TRUE(canvas.Near(Round(p.x), Round(p.y), preview.lineColour[line.number]))
        << "Line" << line.number << " at " << p.x << "," << p.y << " dpi " << dpi;
  }
  const PointD c = SamplePointOfCircle(dpi);
  EXPECT_TRUE(canvas.Near(Round(c.x), Round(c.y), RGB(1, 2, 3))) << "dpi " << dpi;

  const struct {
    int shape;
    COLORREF centre;
  } shown[] = {{2, 0x000000FF}, {4, 0x000000FF}, {5, 0x00FFFFFF}, {6, 0x000000FF}};
  for (const auto& s : shown) {
    const PointD p = Centre(kShapes[s.shape - 1], dpi);
    EXPECT_EQ(canvas.At(Round(p.x), Round(p.y)), s.centre) << "Shape" << s.shape << " dpi " << dpi;
  }
  const PointD hidden = Centre(kShapes[2], dpi);
  EXPECT_NE(canvas.At(Round(hidden.x), Round(hidden.y)), 0x000000FFu) << "Shape3 is hidden";
  EXPECT_EQ(canvas.At(2, 2), GetSysColor(COLOR_BTNFACE)) << "the background";
}

INSTANTIATE_TEST_SUITE_P(Dpi, PaintPreviewAt, ::testing::Values(96u, 144u));

// A themed control asks for the background under itself through a DC of its
// own size whose origin is moved to its place: there the picture must be the
// whole picture's, pixel for pixel, even where only the edge of a line or
// circle reaches in.
TEST_F(FormTest, PrintClientUnderEachControlMatchesTheWholePicture) {
  const UINT dpi = FormDpi(g_form);
  Canvas whole(Px(kClientWidth, dpi), Px(kClientHeight, dpi));
  SendMessageW(g_form, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(whole.dc()), PRF_CLIENT);

  for (const ControlDef& def : kControls) {
    const RECT box = ToPixels(def.box, dpi);
    Canvas part(box.right - box.left, box.bottom - box.top);
    SetViewportOrgEx(part.dc(), -box.left, -box.top, nullptr);
    SendMessageW(g_form, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(part.dc()), PRF_CLIENT);

    int wrong = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        if (part.At(x - box.left, y - box.top) != whole.At(x, y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels under control " << def.id;
  }
}

// The live window paints its state with exact colours: Line1 after a click,
// the circle off, the marker moved.
TEST_F(FormTest, PrintClientShowsTheHandlersColours) {
  Click(Check(1));
  Click(Check(1));
  Click(Check(21));
  Click(Option(1));
  const UINT dpi = FormDpi(g_form);
  Canvas canvas(Px(6120, dpi), Px(4920, dpi));
  SendMessageW(g_form, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);

  const PointD line1 = SamplePointOfLine(kLines[0], dpi);
  EXPECT_TRUE(canvas.Near(Round(line1.x), Round(line1.y), 0x00000008));
  const PointD line7 = SamplePointOfLine(kLines[6], dpi);
  EXPECT_TRUE(canvas.Near(Round(line7.x), Round(line7.y), 0x00E0E0E0));
  const PointD circle = SamplePointOfCircle(dpi);
  EXPECT_TRUE(canvas.Near(Round(circle.x), Round(circle.y), 0x00E0E0E0));
  const PointD marker = Centre(kShapes[1], dpi);
  EXPECT_EQ(canvas.At(Round(marker.x), Round(marker.y)), 0x000000FFu);
}

// ---------------------------------------------------------------------------
// The focus cue and the accessible names.

// The picture a control paints of itself when asked for it.
std::vector<COLORREF> Printed(int id) {
  RECT client;
  GetClientRect(Item(id), &client);
  Canvas canvas(client.right, client.bottom);
  SendMessageW(Item(id), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) pixels.push_back(canvas.At(x, y));
  return pixels;
}

// Hidden until a key is used, then shown; on Windows also shown and hidden
// as the system's keyboard cues come and go. Only the focused control shows it.
TEST_F(FormTest, FocusCueFollowsTheKeyboardAndTheSystemsCues) {
  SetFocus(Item(Check(1)));
  const std::vector<COLORREF> plain = Printed(Check(1));
  const struct {
    const char* step;
    void (*act)();
    bool shown;
  } steps[] = {
      {"the focus given without a key", [] { SetFocus(Item(Check(1))); }, false},
      {"an arrow key, which leaves the focus where it is", [] { PressKey(Item(Check(1)), VK_RIGHT); }, true},
      {"the system hiding its cues",
       [] { SendMessageW(g_form, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0); }, false},
      {"the system showing them",
       [] { SendMessageW(g_form, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0); }, true},
      {"the focus moved on", [] { SetFocus(Item(Check(2))); }, false},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(Printed(Check(1)) != plain, step.shown) << step.step;
  }
}

// What a screen reader gets for a control of the table is one COM object,
// whichever of its interfaces it is reached through, and it knows its window.
TEST_F(FormTest, NamedControlsHandOutOneObjectWithTheirName) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  for (int id : {Check(1), Option(2), Text(1)}) {
    SCOPED_TRACE("control " + std::to_string(id));
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(Item(id), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(self, &name), S_OK);
    EXPECT_EQ(std::wstring(name ? name : L""), AccessibleName(Def(id)));
    SysFreeString(name);

    IUnknown* identity = nullptr;
    IDispatch* dispatch = nullptr;
    IOleWindow* window = nullptr;
    ASSERT_EQ(object->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&identity)), S_OK);
    ASSERT_EQ(object->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&dispatch)), S_OK);
    ASSERT_EQ(object->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void**>(&window)), S_OK);
    for (IUnknown* via : {static_cast<IUnknown*>(dispatch), static_cast<IUnknown*>(window)}) {
      IUnknown* same = nullptr;
      ASSERT_EQ(via->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&same)), S_OK);
      EXPECT_EQ(same, identity);
      same->Release();
    }
    HWND hwnd = nullptr;
    EXPECT_EQ(window->GetWindow(&hwnd), S_OK);
    EXPECT_EQ(hwnd, Item(id));
    IUnknown* other = nullptr;
    EXPECT_EQ(object->QueryInterface(__uuidof(IClassFactory), reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    window->Release();
    dispatch->Release();
    identity->Release();
    object->Release();
  }
  CoUninitialize();
}

}  // namespace
}  // namespace vyrel::app
