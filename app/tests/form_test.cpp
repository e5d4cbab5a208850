// VyrelForm in the test process: its start state, its keyboard order, the
// switch handlers and the picture of the preview.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/controls.h"
#include "app/preview.h"
#include "app/vyrel_form.h"
#include "figure/figure.h"

namespace vyrel::app {
namespace {

using namespace vyrel::ids;

// ---------------------------------------------------------------------------
// Helpers.

HWND g_form = nullptr;

HWND Item(int id) { return GetDlgItem(g_form, id); }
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
    g_form = CreateVyrelForm(GetModuleHandleW(nullptr));
    ASSERT_NE(g_form, nullptr);
    ShowVyrelForm(g_form, SW_SHOW);
    PumpMessages();
  }
  void TearDown() override {
    DestroyWindow(g_form);
    PumpMessages();
    g_form = nullptr;
  }
};

// The segment and circle switches that start on.
const std::set<int> kOnAtStart = {1, 2, 3, 4, 5, 6, 15, 16, 21};

// ---------------------------------------------------------------------------
// The table.

TEST(ControlTable, EveryKeyboardPlaceOnceAndEveryIdOnce) {
  std::set<int> tabOrders, controlIds;
  for (const ControlDef& def : kControls) {
    EXPECT_TRUE(tabOrders.insert(def.tabOrder).second) << "tab order " << def.tabOrder;
    EXPECT_TRUE(controlIds.insert(def.id).second) << "id " << def.id;
  }
  EXPECT_EQ(tabOrders.size(), 45u);
  EXPECT_EQ(*tabOrders.begin(), 0);
  EXPECT_EQ(*tabOrders.rbegin(), 44);
  for (int n = 1; n <= 26; ++n) EXPECT_EQ(kLines[n - 1].number, n);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(kShapes[n - 1].number, n);
}

const ControlDef& Def(int id) {
  for (const ControlDef& def : kControls) {
    if (def.id == id) return def;
  }
  ADD_FAILURE() << "no row for control " << id;
  return kControls[0];
}

std::string Narrow(const std::wstring& text) {
  std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.pop_back();
  return out;
}

TEST(ControlTable, EveryKeyboardStopHasANameOfItsOwn) {
  std::set<std::wstring> names;
  for (const ControlDef& def : kControls) {
    if (def.kind == ControlKind::Static || def.kind == ControlKind::GroupBox ||
        def.kind == ControlKind::ProgressBar) {
      continue;
    }
    const std::wstring name = AccessibleName(def);
    EXPECT_FALSE(name.empty()) << "control " << def.id;
    EXPECT_TRUE(names.insert(name).second) << "a second control named " << Narrow(name);
  }
}

// A segment switch is named after the two grid points its segment joins, and
// an option button after the grid point it puts on the base point, in the
// words of the picture: left, centre, right column; top, middle, bottom row.
TEST(ControlTable, SwitchesAreNamedAfterTheirGridPoints) {
  const wchar_t* const point[10] = {nullptr,   L"左上", L"左中", L"左下", L"中上",
                                    L"中央", L"中下", L"右上", L"右中", L"右下"};
  for (int n = 1; n <= 20; ++n) {
    const Segment& segment = SegmentTable[static_cast<size_t>(n)];
    EXPECT_EQ(std::wstring(Def(Check(n)).name),
              std::wstring(L"線 ") + point[segment.from] + L"から" + point[segment.to])
        << "Check" << n;
  }
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(std::wstring(Def(Option(k)).name), std::wstring(L"基準点 ") + point[k]) << "Option" << k;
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
  EXPECT_EQ(WindowText(g_form), L"Ｖｙｒｅｌ　ｊｗｗ外部変形");
  wchar_t className[32] = {};
  GetClassNameW(g_form, className, 32);
  EXPECT_STREQ(className, L"VyrelForm");

  RECT client;
  GetClientRect(g_form, &client);
  EXPECT_EQ(client.right, MulDiv(6120, static_cast<int>(FormDpi()), 1440));
  EXPECT_EQ(client.bottom, MulDiv(4920, static_cast<int>(FormDpi()), 1440));
}

TEST_F(FormTest, ControlsStartAsDesigned) {
  for (int n = 1; n <= 24; ++n) {
    EXPECT_EQ(Checked(Check(n)), kOnAtStart.count(n) == 1) << "Check" << n;
    EXPECT_TRUE(Enabled(Check(n))) << "Check" << n;
  }
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(Checked(Option(n)), n == 2) << "Option" << n;
    EXPECT_EQ(TabStop(Option(n)), n == 2) << "Option" << n;
    EXPECT_EQ(GetWindowLongPtrW(Item(Option(n)), GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON);
  }
  const struct {
    int id;
    const wchar_t* text;
    bool enabled;
    LRESULT limit;
  } edits[] = {{Text(1), L"100", true, 8}, {Text(2), L"100", true, 8}, {Text(3), L"1", false, 2}};
  for (const auto& e : edits) {
    EXPECT_EQ(TextOf(e.id), e.text) << e.id;
    EXPECT_EQ(Enabled(e.id), e.enabled) << e.id;
    EXPECT_EQ(SendMessageW(Item(e.id), EM_GETLIMITTEXT, 0, 0), e.limit) << e.id;
  }
  EXPECT_FALSE(IsWindowVisible(Item(kProgressBar1)));
  EXPECT_EQ(TextOf(Command(1)), L"作　　図");
  EXPECT_EQ(TextOf(Command(2)), L"中　　止");

  for (int slot = 0; slot <= 24; ++slot) EXPECT_EQ(FormSwitchStates()[slot], 0) << slot;

  const PreviewState& preview = FormPreview();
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

struct ToolFinder {
  HWND owner;
  std::vector<HWND> found;
  static BOOL CALLBACK Visit(HWND hwnd, LPARAM self) {
    auto* finder = reinterpret_cast<ToolFinder*>(self);
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    if (std::wstring(className) == TOOLTIPS_CLASSW && GetWindow(hwnd, GW_OWNER) == finder->owner) {
      finder->found.push_back(hwnd);
    }
    return TRUE;
  }
};

TEST_F(FormTest, OnlyTheAcrossLabelHasATooltipAndItHearsTheMouse) {
  ToolFinder finder{g_form, {}};
  EnumThreadWindows(GetCurrentThreadId(), &ToolFinder::Visit, reinterpret_cast<LPARAM>(&finder));
  ASSERT_EQ(finder.found.size(), 1u);
  HWND tooltip = finder.found[0];
  ASSERT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);

  wchar_t text[128] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.lpszText = text;
  ASSERT_TRUE(SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(reinterpret_cast<HWND>(tool.uId), Item(Label(6)));
  EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), UINT{TTF_IDISHWND | TTF_SUBCLASS});
  EXPECT_STREQ(text, L"直行方向単独では指定できません。");
  // Without SS_NOTIFY the label would pass the mouse through to the window.
  EXPECT_NE(GetWindowLongPtrW(Item(Label(6)), GWL_STYLE) & SS_NOTIFY, 0);
}

// ---------------------------------------------------------------------------
// The keyboard.

std::vector<int> TabCycle() {
  std::vector<int> order;
  HWND first = GetNextDlgTabItem(g_form, nullptr, FALSE);
  HWND start = GetFocus();
  HWND at = start;
  do {
    order.push_back(GetDlgCtrlID(at));
    at = GetNextDlgTabItem(g_form, at, FALSE);
  } while (at && at != start && order.size() < 60);
  (void)first;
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
  EXPECT_EQ(TabCycle(), Concat({{Option(2), Text(1), Text(2), Command(1), Command(2)},
                                Checks(1, 17),
                                {Check(19), Check(18), Check(20), Check(21), Check(22), Check(23),
                                 Check(24)}}));

  // Copy mode enables the copy count field and disables both uniform switches.
  Click(Check(22));
  Click(Option(5));
  SetFocus(Item(Text(1)));
  EXPECT_EQ(TabCycle(), Concat({{Text(1), Text(2), Option(5), Command(1), Command(2)},
                                Checks(1, 17),
                                {Text(3), Check(19), Check(18), Check(20), Check(21), Check(22)}}));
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
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(Checked(Option(n)), n == c.to) << c.from << " key " << c.key << " Option" << n;
      EXPECT_EQ(TabStop(Option(n)), n == c.to) << c.from << " key " << c.key << " Option" << n;
    }
    for (int shape = 2; shape <= 4; ++shape) {
      EXPECT_EQ(FormPreview().shapeShown[shape], shape == c.marker) << c.from << " Shape" << shape;
    }
  }
}

TEST_F(FormTest, SpaceOnASwitchActsAsAClick) {
  SetFocus(Item(Check(7)));
  PressKey(Item(Check(7)), VK_SPACE);
  EXPECT_TRUE(Checked(Check(7)));
  EXPECT_EQ(FormSwitchStates()[7], 1);
  EXPECT_EQ(FormPreview().lineColour[7], 0x00000008u);
}

TEST_F(FormTest, EscAndEnterStartNothingButEnterPressesAFocusedCommand) {
  // A zero width makes the draw command stop at its first warning, before it
  // touches any file.
  SetWindowTextW(Item(Text(1)), L"0");
  WarningBoxWatcher watcher;
  for (int id : {Text(1), Text(2), Check(1), Option(2)}) {
    SetFocus(Item(id));
    PressKey(Item(id), VK_RETURN);
    PressKey(Item(id), VK_ESCAPE);
    PumpMessages();
    ASSERT_TRUE(IsWindow(g_form)) << id;
    EXPECT_TRUE(WarningBoxWatcher::Boxes().empty()) << id;
  }

  SetFocus(Item(Command(1)));
  PressKey(Item(Command(1)), VK_RETURN);
  ASSERT_EQ(WarningBoxWatcher::Boxes().size(), 1u);
  EXPECT_EQ(WarningBoxWatcher::Boxes()[0].caption, L"Ｖｙｒｅｌ　ｊｗｗ外部変形");
  EXPECT_EQ(WarningBoxWatcher::Boxes()[0].text, L"幅または高さが0以下です");
  EXPECT_EQ(TextOf(Text(1)), L"0") << "the entries are kept";
  EXPECT_EQ(GetFocus(), Item(Text(1))) << "the focus is on the width to correct";
}

// No input method in the number fields, where one left on would type
// full-width digits; the window itself keeps the thread's default context.
TEST_F(FormTest, NumberFieldsHaveNoInputMethod) {
  Click(Check(22));  // Text3 enabled, as when the user types into it
  for (int n = 1; n <= 3; ++n) {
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
  for (int n = 1; n <= 21; ++n) {
    const int start = kOnAtStart.count(n) == 1 ? 1 : 0;
    const COLORREF onColour = n == 21 ? 0x00000000 : 0x00000008;
    auto colour = [n] { return n == 21 ? FormPreview().circleColour : FormPreview().lineColour[n]; };
    for (int value : {1 - start, start}) {
      Click(Check(n));
      EXPECT_EQ(FormSwitchStates()[n], value) << "Check" << n;
      EXPECT_EQ(colour(), value ? onColour : 0x00E0E0E0u) << "Check" << n;
    }
  }
  for (int n = 22; n <= 24; ++n) EXPECT_EQ(FormSwitchStates()[n], 0) << "untouched slot " << n;
}

TEST_F(FormTest, CopySwitchClearsAndLocksTheUniformSwitches) {
  auto expectAcrossSlotFollowsBox = [] {
    EXPECT_EQ(FormSwitchStates()[24], Checked(Check(24)) ? 1 : 0);
  };
  Click(Check(23));
  Click(Check(24));
  EXPECT_EQ(FormSwitchStates()[23], 1);
  EXPECT_EQ(FormSwitchStates()[24], 1);

  Click(Check(22));
  EXPECT_EQ(FormSwitchStates()[22], 1);
  for (int n : {23, 24}) {
    EXPECT_FALSE(Checked(Check(n))) << n;
    EXPECT_FALSE(Enabled(Check(n))) << n;
    EXPECT_EQ(FormSwitchStates()[n], 0) << n;
  }
  EXPECT_TRUE(Enabled(Text(3)));
  EXPECT_EQ(TextOf(Text(3)), L"1");
  expectAcrossSlotFollowsBox();

  SetWindowTextW(Item(Text(3)), L"5");
  Click(Check(22));
  EXPECT_EQ(FormSwitchStates()[22], 0);
  EXPECT_FALSE(Enabled(Text(3)));
  EXPECT_EQ(TextOf(Text(3)), L"1");
  for (int n : {23, 24}) {
    EXPECT_TRUE(Enabled(Check(n))) << n;
    EXPECT_FALSE(Checked(Check(n))) << n;
  }
  expectAcrossSlotFollowsBox();

  // The uniform-along switch leaves the copy switch as it was.
  Click(Check(23));
  Click(Check(23));
  EXPECT_EQ(FormSwitchStates()[23], 0);
  EXPECT_TRUE(Enabled(Check(22)));
  EXPECT_FALSE(Checked(Check(22)));
}

TEST_F(FormTest, BasePointShowsOneMarkerOnTheRowsRightEnd) {
  const int markerOfChoice[] = {0, 2, 3, 4, 2, 3, 4};
  for (int choice : {5, 4, 6, 1, 3, 2}) {
    Click(Option(choice));
    for (int shape = 2; shape <= 4; ++shape) {
      EXPECT_EQ(FormPreview().shapeShown[shape], shape == markerOfChoice[choice])
          << "Option" << choice << " Shape" << shape;
    }
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(Checked(Option(n)), n == choice) << choice;
  }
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
  const UINT dpi = FormDpi();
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
  const UINT dpi = FormDpi();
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
    EXPECT_EQ(std::wstring(name ? name : L""), Def(id).name);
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
