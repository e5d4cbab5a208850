// VyrelForm as tables: every control with its kind, place, text, keyboard
// order and start state, and the preview's lines and shapes. Places are in
// twips (1/1440 inch) in the window's client area; colours are 0x00BBGGRR.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "app/control_ids.h"
#include "figure/switches.h"

namespace vyrel::app {

// Left, top, width, height in twips.
struct Twips {
  int left;
  int top;
  int width;
  int height;
};

enum class ControlKind { CheckBox, OptionButton, TextBox, Static, PushButton, GroupBox, ProgressBar };

enum class FontKind {
  Default,    // the window's font for controls without one of their own
  Large,      // "ＭＳ Ｐゴシック" 9.75 pt
  LargeBold,  // the same, bold
};

struct ControlDef {
  int id;
  ControlKind kind;
  const wchar_t* text;
  const wchar_t* name;  // what screen readers call it; nullptr where the text says it
  Twips box;
  int tabOrder;  // keyboard order; frames go last whatever their number
  int start;     // check box: value at start; option button: 1 when selected;
                 // text box: maximum length
  DWORD style;   // beyond the kind's own: alignment, WS_DISABLED, SS_NOTIFY
  FontKind font;
};

namespace table {
using namespace vyrel::ids;
using enum ControlKind;
using enum FontKind;

// The start value of option button n: the default base point is selected.
constexpr int StartsSelected(int n) { return n == kDefaultBasePoint ? 1 : 0; }
// The same for the ends: 通常.
constexpr int EndsStartsSelected(Ends ends) { return ends == Ends::Plain ? 1 : 0; }

inline constexpr ControlDef kControls[] = {
    // The segment switches on their lines, the circle switch on the circle.
    {Check(1), CheckBox, L"", L"線 左上から右上", {3480, 750, 195, 180}, 12, 1, 0, Default},
    {Check(2), CheckBox, L"", L"線 左上から左下", {870, 3420, 195, 180}, 13, 1, 0, Default},
    {Check(3), CheckBox, L"", L"線 左下から右下", {1410, 3900, 195, 180}, 14, 1, 0, Default},
    {Check(4), CheckBox, L"", L"線 右上から右下", {3990, 1245, 195, 180}, 15, 1, 0, Default},
    {Check(5), CheckBox, L"", L"線 左下から右上", {3315, 1455, 195, 180}, 16, 1, 0, Default},
    {Check(6), CheckBox, L"", L"線 左上から右下", {1440, 1320, 195, 180}, 17, 1, 0, Default},
    {Check(7), CheckBox, L"", L"線 左下から右中", {1680, 3480, 195, 180}, 18, 0, 0, Default},
    {Check(8), CheckBox, L"", L"線 左上から右中", {1740, 1170, 195, 180}, 19, 0, 0, Default},
    {Check(9), CheckBox, L"", L"線 左中から右上", {3135, 1170, 195, 180}, 20, 0, 0, Default},
    {Check(10), CheckBox, L"", L"線 左中から右下", {3120, 3480, 195, 180}, 21, 0, 0, Default},
    {Check(11), CheckBox, L"", L"線 左上から中下", {1275, 1575, 195, 180}, 22, 0, 0, Default},
    {Check(12), CheckBox, L"", L"線 中下から右上", {3555, 1620, 195, 180}, 23, 0, 0, Default},
    {Check(13), CheckBox, L"", L"線 左下から中上", {2190, 1170, 195, 180}, 24, 0, 0, Default},
    {Check(14), CheckBox, L"", L"線 中上から右下", {2655, 1155, 195, 180}, 25, 0, 0, Default},
    {Check(15), CheckBox, L"", L"線 左中から右中", {2040, 2325, 195, 180}, 26, 1, 0, Default},
    {Check(16), CheckBox, L"", L"線 中上から中下", {2445, 1920, 195, 180}, 27, 1, 0, Default},
    {Check(17), CheckBox, L"", L"線 左中から中上", {1200, 1920, 195, 180}, 28, 0, 0, Default},
    {Check(18), CheckBox, L"", L"線 左中から中下", {1200, 2640, 195, 180}, 32, 0, 0, Default},
    {Check(19), CheckBox, L"", L"線 中下から右中", {3600, 2640, 195, 180}, 31, 0, 0, Default},
    {Check(20), CheckBox, L"", L"線 中上から右中", {3600, 1920, 195, 180}, 33, 0, 0, Default},
    {Check(21), CheckBox, L"", L"円", {3840, 3000, 195, 180}, 34, 1, 0, Default},

    // The base point choices on the grid points of the left and centre columns.
    {Option(1), OptionButton, L"", L"基準点 左上", {840, 720, 255, 255}, 0, StartsSelected(1), 0, Default},
    {Option(2), OptionButton, L"", L"基準点 左中", {840, 2280, 255, 255}, 1, StartsSelected(2), 0, Default},
    {Option(3), OptionButton, L"", L"基準点 左下", {840, 3840, 255, 255}, 2, StartsSelected(3), 0, Default},
    {Option(4), OptionButton, L"", L"基準点 中上", {2430, 720, 255, 255}, 7, StartsSelected(4), 0, Default},
    {Option(5), OptionButton, L"", L"基準点 中央", {2415, 2280, 255, 255}, 8, StartsSelected(5), 0, Default},
    {Option(6), OptionButton, L"", L"基準点 中下", {2430, 3840, 255, 255}, 9, StartsSelected(6), 0, Default},

    // The legend under the preview.
    {Label(3), Static, L"基準点", nullptr, {720, 4200, 735, 375}, 3, 0, 0, Default},
    {Label(4), Static, L"方向点", nullptr, {3840, 4200, 735, 375}, 4, 0, 0, Default},

    // The width and height fields on their dimension lines.
    {Text(1), TextBox, L"100", L"幅 (mm)", {2190, 120, 705, 375}, 5, 8, ES_RIGHT, LargeBold},
    {Label(1), Static, L"(mm)", nullptr, {2895, 180, 495, 270}, 36, 0, 0, Large},
    {Text(2), TextBox, L"100", L"高さ (mm)", {60, 1890, 720, 375}, 6, 8, ES_RIGHT, LargeBold},
    {Label(2), Static, L"(mm)", nullptr, {330, 2250, 495, 270}, 37, 0, 0, Large},

    // The options area. Text3, Label5 and Label6 lie inside the frames but are
    // children of the window like the rest, at their window coordinates.
    {Frame(3), GroupBox, L"Option", nullptr, {4440, 1800, 1455, 2295}, 43, 0, 0, Default},
    {Frame(1), GroupBox, L"Copy", nullptr, {4560, 2040, 1245, 735}, 29, 0, 0, Default},
    {Check(22), CheckBox, L"", L"コピー", {4680, 2400, 195, 180}, 35, 0, 0, Default},
    {Text(3), TextBox, L"1", L"コピー回数", {5040, 2280, 630, 375}, 30, 2, ES_CENTER | WS_DISABLED, LargeBold},
    {Frame(2), GroupBox, L"均等変形", nullptr, {4560, 2880, 1230, 1095}, 38, 0, 0, Default},
    {Check(23), CheckBox, L"", L"均等変形 作図方向", {4680, 3240, 195, 180}, 39, 0, 0, Default},
    // SS_NOTIFY on the captions: a click on the words ticks the box (kCaptions).
    {Label(5), Static, L"作図方向", nullptr, {4950, 3240, 735, 255}, 41, 0, SS_NOTIFY, Default},
    {Check(24), CheckBox, L"", L"均等変形 直行方向", {4680, 3600, 195, 180}, 40, 0, 0, Default},
    // A plain static answers WM_NCHITTEST with HTTRANSPARENT, so without
    // SS_NOTIFY the mouse messages would go to the window and the tooltip
    // would never show.
    {Label(6), Static, L"直行方向", nullptr, {4950, 3600, 735, 255}, 42, 0, SS_NOTIFY, Default},

    // The commands and the progress bar (hidden until the draw command shows it).
    {Command(1), PushButton, L"作　　図", nullptr, {4695, 120, 1095, 495}, 10, 0, 0, Default},
    {Command(2), PushButton, L"中　　止", nullptr, {4680, 840, 1095, 495}, 11, 0, 0, Default},

    // The column right of the commands, for the options beyond the design's:
    // 登録… in the top row, then the frame of how the copies are laid out. Its
    // keyboard places follow every one of the controls before, in reading
    // order.
    {Command(3), PushButton, L"登　　録…", L"登録（パターンをランチャーとして保存）", {6255, 120, 1095, 495}, 45, 0, 0,
     Default},
    // The frame of the tile layout (割付): how the copies end at the picked
    // points, the joint between them, and whether their lines are joined.
    // It reaches from the 中止 row down to the bottom of Frame3.
    {Frame(4), GroupBox, L"割付", nullptr, {6015, 840, 1575, 3255}, 51, 0, 0, Default},
    {Frame(5), GroupBox, L"端部", nullptr, {6135, 1080, 1335, 1095}, 52, 0, 0, Default},
    {Option(7), OptionButton, L"通常", L"端部 通常", {6255, 1350, 1000, 255}, 46, EndsStartsSelected(Ends::Plain), 0, Default},
    {Option(8), OptionButton, L"切断", L"端部 切断", {6255, 1620, 1000, 255}, 47, EndsStartsSelected(Ends::Cut), 0, Default},
    {Option(9), OptionButton, L"振分", L"端部 振分", {6255, 1890, 1000, 255}, 48, EndsStartsSelected(Ends::Centred), 0, Default},
    {Frame(6), GroupBox, L"目地", nullptr, {6135, 2280, 1335, 735}, 53, 0, 0, Default},
    {Text(4), TextBox, L"0", L"目地 (mm)", {6255, 2520, 630, 375}, 49, 8, ES_RIGHT, LargeBold},
    {Label(7), Static, L"(mm)", nullptr, {6900, 2580, 495, 270}, 54, 0, 0, Large},
    // 線をまとめる at the left edge of the frames above it: its caption, as
    // wide as six characters, would touch the frame's right side from where
    // the options in those frames start.
    {ids::kJoinLinesBox, CheckBox, L"", L"線をまとめる", {6135, 3360, 195, 180}, 50, 0, 0, Default},
    {ids::kJoinLinesCaption, Static, L"線をまとめる", nullptr, {6405, 3360, 1155, 255}, 55, 0, SS_NOTIFY, Default},
    {kProgressBar1, ProgressBar, L"", nullptr, {240, 4560, 5775, 255}, 44, 0, 0, Default},
};
}  // namespace table
using table::kControls;

// The keyboard places 0 to 55: 0 to 44 those of the original design's 45
// controls, 45 on those of the column on the right.
inline constexpr int kKeyboardPlaces = 56;

// Each control with its own place in the keyboard order.
constexpr bool EveryKeyboardPlaceOnce() {
  bool taken[kKeyboardPlaces] = {};
  for (const ControlDef& def : kControls) {
    if (def.tabOrder < 0 || def.tabOrder >= kKeyboardPlaces) return false;
    if (taken[def.tabOrder]) return false;
    taken[def.tabOrder] = true;
  }
  return true;
}
static_assert(EveryKeyboardPlaceOnce());

// The row of a control, or nullptr.
constexpr const ControlDef* FindControlDef(int id) {
  for (const ControlDef& def : kControls) {
    if (def.id == id) return &def;
  }
  return nullptr;
}

// The name by which screen readers and UI automation know a control.
inline const wchar_t* AccessibleName(const ControlDef& def) { return def.name ? def.name : def.text; }

inline constexpr wchar_t kLabel6Tooltip[] = L"直行方向単独では指定できません。";
// Over 線をまとめる, its box and its caption alike.
inline constexpr wchar_t kJoinLinesTooltip[] =
    L"隣り合うコピーの重なる辺を1本にし、\n作図方向に続く線をつなげて1本で出力します。";

// The width in twips at which the tooltips wrap: three and a half inches.
// Each text carries its own line breaks, after 、 or 。 or between words,
// and every line is narrower than this, so that no tooltip breaks a line
// inside a word (tests/e2e/text_wrap_test.cpp).
inline constexpr int kTooltipWidth = 5040;

// The tooltips the mouse finds over a control: the control and its text.
struct Tooltip {
  int control;
  const wchar_t* text;
};
inline constexpr Tooltip kTooltips[] = {
    {ids::kAcrossCaption, kLabel6Tooltip},
    {ids::Option(ids::kFirstEndsOption), L"基準点から方向点に届くまで並べます。\n最後の 1 個は方向点を越えることがあります。"},
    {ids::Option(ids::kFirstEndsOption + 1), L"基準点から並べ、\n方向点の位置で最後の 1 個を切断します。"},
    {ids::Option(ids::kFirstEndsOption + 2), L"二点の間の中央に並べ、\n両端に同じ長さの切り物を振り分けます。"},
    {ids::kJointField, L"隣り合う図形の間の目地の幅 (mm)。\n0 で目地なし。"},
    {ids::kJoinLinesBox, kJoinLinesTooltip},
    {ids::kJoinLinesCaption, kJoinLinesTooltip},
};

// What a screen reader reads after a control's name: the hint that a
// tooltip shows the mouse, which the keyboard never sees; for Check24 that of
// Label6, its caption.
inline const wchar_t* AccessibleDescription(const ControlDef& def) {
  if (def.id == ids::Check(kAcrossSlot)) return kLabel6Tooltip;
  for (const Tooltip& tip : kTooltips) {
    if (tip.control == def.id && tip.control != ids::kAcrossCaption) return tip.text;
  }
  return nullptr;
}

// The labels that are the captions of check boxes: a click on one is a
// click on its box.
struct Caption {
  int label;
  int box;
};
inline constexpr Caption kCaptions[] = {{ids::kAlongCaption, ids::Check(kAlongSlot)},
                                        {ids::kAcrossCaption, ids::Check(kAcrossSlot)},
                                        {ids::kJoinLinesCaption, ids::kJoinLinesBox}};

inline constexpr wchar_t kFontFace[] = L"ＭＳ Ｐゴシック";

// The client area: the original design's 6120 twips and the column on the
// right, with the same margin right of it.
inline constexpr int kClientWidth = 7815;
inline constexpr int kClientHeight = 4920;

// Colours of the preview.
inline constexpr COLORREF kSegmentOnColour = 0x00000008;
inline constexpr COLORREF kOffColour = 0x00E0E0E0;
inline constexpr COLORREF kCircleOnColour = 0x00000000;
inline constexpr COLORREF kMarkerRed = 0x000000FF;
inline constexpr COLORREF kLegendWhite = 0x00FFFFFF;

enum class LineStart {
  WindowText,  // the system's window-text colour
  Off,         // kOffColour
};

// Line N (1 to 26) from (x1, y1) to (x2, y2). Lines 1 to 20 are the segments,
// 21 to 26 the dimension marks, which never change colour.
struct LineDef {
  int number;
  int x1, y1, x2, y2;
  LineStart start;
};

inline constexpr LineDef kLines[] = {
    {1, 960, 840, 4080, 840, LineStart::WindowText},
    {2, 960, 840, 960, 3960, LineStart::WindowText},
    {3, 960, 3975, 4080, 3975, LineStart::WindowText},
    {4, 4080, 840, 4080, 3960, LineStart::WindowText},
    {5, 960, 3960, 4080, 840, LineStart::WindowText},
    {6, 960, 840, 4080, 3960, LineStart::WindowText},
    {7, 960, 3960, 4080, 2400, LineStart::Off},
    {8, 960, 855, 4080, 2415, LineStart::Off},
    {9, 960, 2400, 4080, 840, LineStart::Off},
    {10, 4080, 3960, 960, 2400, LineStart::Off},
    {11, 2520, 3960, 960, 840, LineStart::Off},
    {12, 4080, 840, 2520, 3960, LineStart::Off},
    {13, 960, 3960, 2520, 840, LineStart::Off},
    {14, 4080, 3960, 2520, 840, LineStart::Off},
    {15, 960, 2415, 4080, 2415, LineStart::WindowText},
    {16, 2535, 840, 2520, 3975, LineStart::WindowText},
    {17, 2520, 840, 960, 2400, LineStart::Off},
    {18, 2520, 3960, 960, 2400, LineStart::Off},
    {19, 2520, 3960, 4080, 2400, LineStart::Off},
    {20, 2520, 840, 4080, 2400, LineStart::Off},
    {21, 360, 3960, 360, 840, LineStart::WindowText},
    {22, 240, 840, 720, 840, LineStart::WindowText},
    {23, 240, 3960, 720, 3960, LineStart::WindowText},
    {24, 960, 600, 960, 120, LineStart::WindowText},
    {25, 4080, 600, 4080, 120, LineStart::WindowText},
    {26, 960, 240, 4080, 240, LineStart::WindowText},
};

enum class ShapeFill {
  None,   // Shape1: an outline in the circle's colour
  Red,    // the direction-point markers and the legend's red dot
  White,  // the legend's option-button look-alike
};

// Shape N (1 to 6): a circle in its box. The filled ones have the default
// black outline.
struct ShapeDef {
  int number;
  Twips box;
  ShapeFill fill;
  bool shownAtStart;
};

inline constexpr ShapeDef kShapes[] = {
    {1, {960, 840, 3135, 3135}, ShapeFill::None, true},
    {2, {4020, 780, 135, 135}, ShapeFill::Red, false},
    {3, {4035, 2340, 135, 135}, ShapeFill::Red, true},
    {4, {4035, 3900, 135, 135}, ShapeFill::Red, false},
    {5, {450, 4185, 180, 195}, ShapeFill::White, true},
    {6, {3600, 4200, 135, 135}, ShapeFill::Red, true},
};

// Line N and shape N are row N - 1 of their tables, where LineBounds and
// ShapeBounds look for them.
template <class Row, std::size_t N>
constexpr bool NumberedInOrder(const Row (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].number != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(std::size(kLines) == 26 && NumberedInOrder(kLines));
static_assert(std::size(kShapes) == 6 && NumberedInOrder(kShapes));

// Which marker (Shape2, Shape3, Shape4) each base point choice shows: the one
// at the right-hand end of the chosen grid point's row.
inline constexpr int kMarkerOfChoice[kBasePointChoices + 1] = {0, 2, 3, 4, 2, 3, 4};

// Twips to pixels at dpi dots per inch.
inline int Px(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

inline RECT ToPixels(const Twips& box, UINT dpi) {
  const int left = Px(box.left, dpi);
  const int top = Px(box.top, dpi);
  return {left, top, left + Px(box.width, dpi), top + Px(box.height, dpi)};
}

// One pixel at 96 dpi, scaled like everything else.
inline int PenWidth(UINT dpi) { return std::max(1, MulDiv(1, static_cast<int>(dpi), 96)); }

}  // namespace vyrel::app
