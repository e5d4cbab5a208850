// VyrelForm as tables: every control with its kind, place, text, keyboard
// order and start state, and the preview's lines and shapes. Places are in
// twips (1/1440 inch) in the window's client area; colours are 0x00BBGGRR.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/unicode.h"
#include "figure/switches.h"
#include "run/entries.h"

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
  // The control of one of the dialog's entries (run/entries.h), whose row
  // gives its text, name, start state and limit in place of the fields above:
  // its field, one of its option buttons, its box or its box's caption.
  Entry entry = Entry::None;
};

// The legend under the preview: what the white dot (the base point the
// pattern sits on) and the red dot (the point it is laid towards) stand for in
// the run. The two-point run has the base point and the direction point; a
// path starts at its first point and lays each leg towards the next point.
// Over an area the rows reach as far as a third point, which the legend
// names between the two (it has no dot of the preview's).
struct Legend {
  const wchar_t* basePoint;       // kBasePointLegend
  const wchar_t* directionPoint;  // kDirectionPointLegend
  const wchar_t* depthPoint;      // kDepthPointLegend: empty but over an area
};
inline constexpr Legend kTwoPointLegend{L"基準点", L"方向点", L""};
inline constexpr Legend kPathLegend{L"始点", L"次の点", L""};
inline constexpr Legend kAreaLegend{L"基準点", L"方向点", L"3点目：奥行きの点"};
inline constexpr const Legend& LegendOf(bool alongPath, bool overArea = false) {
  return overArea ? kAreaLegend : alongPath ? kPathLegend : kTwoPointLegend;
}

namespace table {
using namespace vyrel::ids;
using enum ControlKind;
using enum FontKind;

// The start value of option button n: the default base point is selected.
constexpr int StartsSelected(int n) { return n == kDefaultBasePoint ? 1 : 0; }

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

    // The legend under the preview, as the two-point run has it (LegendOf).
    {Label(3), Static, kTwoPointLegend.basePoint, nullptr, {720, 4200, 735, 375}, 3, 0, 0, Default},
    {Label(4), Static, kTwoPointLegend.directionPoint, nullptr, {3840, 4200, 735, 375}, 4, 0, 0, Default},
    // The third point's, between the two, with no text but over an area.
    {ids::kDepthPointLegend, Static, kTwoPointLegend.depthPoint, nullptr, {1680, 4200, 1800, 375}, 71, 0, 0, Default},

    // The width and height fields on their dimension lines.
    {kWidthField, TextBox, nullptr, nullptr, {2190, 120, 705, 375}, 5, 0, ES_RIGHT, LargeBold, Entry::Width},
    {Label(1), Static, L"(mm)", nullptr, {2895, 180, 495, 270}, 36, 0, 0, Large},
    {kHeightField, TextBox, nullptr, nullptr, {60, 1890, 720, 375}, 6, 0, ES_RIGHT, LargeBold, Entry::Height},
    {Label(2), Static, L"(mm)", nullptr, {330, 2250, 495, 270}, 37, 0, 0, Large},

    // The options area. Text3, Label5 and Label6 lie inside the frames but are
    // children of the window like the rest, at their window coordinates.
    {Frame(3), GroupBox, L"Option", nullptr, {4440, 1800, 1455, 2295}, 43, 0, 0, Default},
    {Frame(1), GroupBox, L"Copy", nullptr, {4560, 2040, 1245, 735}, 29, 0, 0, Default},
    {Check(22), CheckBox, L"", L"コピー", {4680, 2400, 195, 180}, 35, 0, 0, Default},
    {kCopyCountField, TextBox, nullptr, nullptr, {5040, 2280, 630, 375}, 30, 0, ES_CENTER | WS_DISABLED, LargeBold,
     Entry::CopyCount},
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

    // The column right of the commands, for the options beyond the plain run:
    // 登録… in the top row, then the frame of how the copies are laid out. Its
    // keyboard places follow every one of the controls before, in reading
    // order.
    {Command(3), PushButton, L"登　　録…", L"登録（パターンをランチャーとして保存）", {6255, 120, 1095, 495}, 45, 0, 0,
     Default},
    // The frame of the tile layout (割付): how the copies end at the picked
    // points, the joint between them, and whether their lines are joined.
    // It reaches from the 中止 row down to the bottom of Frame3.
    {Frame(4), GroupBox, L"割付", nullptr, {6015, 840, 1575, 3255}, 51, 0, 0, Default},
    {Frame(5), GroupBox, nullptr, nullptr, {6135, 1080, 1335, 1095}, 52, 0, 0, Default, Entry::Ends},
    {Option(kFirstEndsOption), OptionButton, nullptr, nullptr, {6255, 1350, 1000, 255}, 46, 0, 0, Default, Entry::Ends},
    {Option(kFirstEndsOption + 1), OptionButton, nullptr, nullptr, {6255, 1620, 1000, 255}, 47, 0, 0, Default, Entry::Ends},
    {Option(kFirstEndsOption + 2), OptionButton, nullptr, nullptr, {6255, 1890, 1000, 255}, 48, 0, 0, Default, Entry::Ends},
    {Frame(6), GroupBox, nullptr, nullptr, {6135, 2280, 1335, 735}, 53, 0, 0, Default, Entry::Joint},
    {kJointField, TextBox, nullptr, nullptr, {6255, 2520, 630, 375}, 49, 0, ES_RIGHT, LargeBold, Entry::Joint},
    {Label(7), Static, L"(mm)", nullptr, {6900, 2580, 495, 270}, 54, 0, 0, Large},
    // 線をまとめる at the left edge of the frames above it: its caption, as
    // wide as six characters, would touch the frame's right side from where
    // the options in those frames start.
    {ids::kJoinLinesBox, CheckBox, nullptr, nullptr, {6135, 3360, 195, 180}, 50, 0, 0, Default, Entry::JoinLines},
    {ids::kJoinLinesCaption, Static, nullptr, nullptr, {6405, 3360, 1155, 255}, 55, 0, SS_NOTIFY, Default,
     Entry::JoinLines},
    // 切断線 below it, as it is laid out.
    {ids::kCutLinesBox, CheckBox, nullptr, nullptr, {6135, 3690, 195, 180}, 56, 0, 0, Default, Entry::CutLines},
    {ids::kCutLinesCaption, Static, nullptr, nullptr, {6405, 3690, 1155, 255}, 57, 0, SS_NOTIFY, Default,
     Entry::CutLines},
    {kProgressBar1, ProgressBar, L"", nullptr, {240, 4560, 5775, 255}, 44, 0, 0, Default},

    // Right of 割付, the frame of the rows (段): how they end across, the
    // joint between them and their count, in frames laid as 割付's are; the
    // frames of the row ends and the rows' joint say 端部 and 目地 again,
    // inside 段, and their controls' names say 段の端部 and 段の目地.
    {Frame(7), GroupBox, L"段", nullptr, {7710, 840, 1575, 3255}, 72, 0, 0, Default},
    {Frame(8), GroupBox, L"端部", nullptr, {7830, 1080, 1335, 1095}, 73, 0, 0, Default, Entry::RowEnds},
    {Option(kFirstRowEndsOption), OptionButton, nullptr, nullptr, {7950, 1350, 1000, 255}, 58, 0, 0, Default,
     Entry::RowEnds},
    {Option(kFirstRowEndsOption + 1), OptionButton, nullptr, nullptr, {7950, 1620, 1000, 255}, 59, 0, 0, Default,
     Entry::RowEnds},
    {Option(kFirstRowEndsOption + 2), OptionButton, nullptr, nullptr, {7950, 1890, 1000, 255}, 60, 0, 0, Default,
     Entry::RowEnds},
    {Frame(9), GroupBox, L"目地", nullptr, {7830, 2280, 1335, 735}, 74, 0, 0, Default, Entry::RowJoint},
    {kRowJointField, TextBox, nullptr, nullptr, {7950, 2520, 630, 375}, 61, 0, ES_RIGHT, LargeBold, Entry::RowJoint},
    {Label(10), Static, L"(mm)", nullptr, {8595, 2580, 495, 270}, 62, 0, 0, Large},
    {Frame(10), GroupBox, nullptr, nullptr, {7830, 3120, 1335, 735}, 75, 0, 0, Default, Entry::RowCount},
    {kRowCountField, TextBox, nullptr, nullptr, {7950, 3360, 630, 375}, 63, 0, ES_RIGHT, LargeBold, Entry::RowCount},
    // Right of 段, the stagger of the rows, and how the legs of a path meet.
    {Frame(11), GroupBox, nullptr, nullptr, {9405, 840, 1455, 1365}, 76, 0, 0, Default, Entry::Stagger},
    {Option(kFirstStaggerOption), OptionButton, nullptr, nullptr, {9525, 1110, 1000, 255}, 64, 0, 0, Default,
     Entry::Stagger},
    {Option(kFirstStaggerOption + 1), OptionButton, nullptr, nullptr, {9525, 1380, 1000, 255}, 65, 0, 0, Default,
     Entry::Stagger},
    {Option(kFirstStaggerOption + 2), OptionButton, nullptr, nullptr, {9525, 1650, 1000, 255}, 66, 0, 0, Default,
     Entry::Stagger},
    {Option(kFirstStaggerOption + 3), OptionButton, nullptr, nullptr, {9525, 1920, 1000, 255}, 67, 0, 0, Default,
     Entry::Stagger},
    {Frame(12), GroupBox, nullptr, nullptr, {9405, 2310, 1455, 1095}, 77, 0, 0, Default, Entry::Corners},
    {Option(kFirstCornersOption), OptionButton, nullptr, nullptr, {9525, 2580, 1000, 255}, 68, 0, 0, Default,
     Entry::Corners},
    {Option(kFirstCornersOption + 1), OptionButton, nullptr, nullptr, {9525, 2850, 1000, 255}, 69, 0, 0, Default,
     Entry::Corners},
    {Option(kFirstCornersOption + 2), OptionButton, nullptr, nullptr, {9525, 3120, 1000, 255}, 70, 0, 0, Default,
     Entry::Corners},
};
}  // namespace table
using table::kControls;

// The keyboard places 0 to 77: 0 to 44 those of the first release's 45
// controls, 45 to 57 those of the column 割付 and 登録…, 58 on those of the
// rows, the stagger and the corners, and their frames last.
inline constexpr int kKeyboardPlaces = 78;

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

// The option buttons of a choice entry are its words in order: the index of
// option button `id` among them.
constexpr std::size_t ChoiceIndex(const ControlDef& def) {
  return static_cast<std::size_t>(def.id - ids::EntryControl(def.entry));
}

// A control's text at start: its caption, or its entry's start text, word
// or name (a box's caption, the frame of its controls), unless the row gives
// a caption of its own (a frame inside 段).
inline std::wstring ControlText(const ControlDef& def) {
  if (def.entry == Entry::None || def.text) return def.text;
  const EntryDef& row = EntryRow(def.entry);
  switch (def.kind) {
    case ControlKind::TextBox: return Utf16(row.start);
    case ControlKind::OptionButton: return Utf16(row.choices[ChoiceIndex(def)].word);
    case ControlKind::Static:    // a box's caption
    case ControlKind::GroupBox:  // the frame of its controls
      return Utf16(row.name);
    default: return L"";  // a box draws no caption of its own
  }
}

// The start value: a check box's value, 1 for the selected option button, a
// text box's most characters.
inline int StartValue(const ControlDef& def) {
  if (def.entry == Entry::None) return def.start;
  const EntryDef& row = EntryRow(def.entry);
  switch (def.kind) {
    case ControlKind::TextBox: return static_cast<int>(row.limit);
    case ControlKind::OptionButton: return ChoiceIndex(def) == 0 ? 1 : 0;
    case ControlKind::CheckBox: return row.start == "1" ? 1 : 0;
    default: return 0;
  }
}

// The name by which screen readers and UI automation know a control, where
// its text does not say it; empty where it does. An entry's field is its
// name and unit ("幅 (mm)"), an option button of a choice the choice's name
// and its word ("端部 通常").
inline std::wstring OwnAccessibleName(const ControlDef& def) {
  if (def.entry == Entry::None) return def.name ? def.name : L"";
  const EntryDef& row = EntryRow(def.entry);
  switch (def.kind) {
    case ControlKind::TextBox:
      return Utf16(row.unit.empty() ? std::string(row.name) : std::string(row.name) + " (" + std::string(row.unit) + ")");
    case ControlKind::OptionButton:
      return Utf16(std::string(row.name) + " " + std::string(row.choices[ChoiceIndex(def)].word));
    case ControlKind::CheckBox: return Utf16(row.name);
    // A frame whose caption is shorter than its entry's name (端部 in 段).
    case ControlKind::GroupBox: return def.text ? Utf16(row.name) : L"";
    default: return L"";
  }
}

// The name screen readers read: its own, or its text.
inline std::wstring AccessibleName(const ControlDef& def) {
  std::wstring name = OwnAccessibleName(def);
  return name.empty() ? ControlText(def) : name;
}

inline constexpr wchar_t kLabel6Tooltip[] = L"直行方向単独では指定できません。";

// The hint of an entry's control, which its tooltip shows the mouse: a
// choice's word's, else the entry's own; empty for none.
inline std::wstring EntryHint(const ControlDef& def) {
  if (def.entry == Entry::None || def.kind == ControlKind::GroupBox) return L"";
  const EntryDef& row = EntryRow(def.entry);
  if (def.kind == ControlKind::OptionButton) return Utf16(row.choices[ChoiceIndex(def)].tip);
  return Utf16(row.tip);
}

// The width in twips at which the tooltips wrap: three and a half inches.
// Each text carries its own line breaks, after 、 or 。 or between words,
// and every line is narrower than this, so that no tooltip breaks a line
// inside a word (tests/e2e/text_wrap_test.cpp).
inline constexpr int kTooltipWidth = 5040;

// The tooltips the mouse finds over a control: the control and its text.
// The number fields have one of their own besides, which gives their value
// as read (NumberTip).
struct Tooltip {
  int control;
  std::wstring text;
};
inline std::vector<Tooltip> FixedTooltips() {
  std::vector<Tooltip> tips{{ids::kAcrossCaption, kLabel6Tooltip}};
  for (const ControlDef& def : kControls) {
    if (def.kind == ControlKind::TextBox) continue;
    std::wstring hint = EntryHint(def);
    if (!hint.empty()) tips.push_back({def.id, std::move(hint)});
  }
  return tips;
}

// Every tooltip as the window starts: the fixed ones, then each number
// field's with its start text.
inline std::vector<Tooltip> StartTooltips() {
  std::vector<Tooltip> tips = FixedTooltips();
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind != EntryKind::Number) continue;
    tips.push_back({ids::IdOf(row.control), Utf16(NumberTip(row, ReadNumberText(row.start)))});
  }
  return tips;
}

// What a screen reader reads after a control's name: the hint that a
// tooltip shows the mouse, which the keyboard never sees; for Check24 that of
// Label6, its caption. Empty for none.
inline std::wstring AccessibleDescription(const ControlDef& def) {
  if (def.id == ids::Check(kAcrossSlot)) return kLabel6Tooltip;
  return EntryHint(def);
}

// The labels that are the captions of check boxes: a click on one is a
// click on its box.
struct Caption {
  int label;
  int box;
};
inline constexpr Caption kCaptions[] = {{ids::kAlongCaption, ids::Check(kAlongSlot)},
                                        {ids::kAcrossCaption, ids::Check(kAcrossSlot)},
                                        {ids::kJoinLinesCaption, ids::kJoinLinesBox},
                                        {ids::kCutLinesCaption, ids::kCutLinesBox}};

inline constexpr wchar_t kFontFace[] = L"ＭＳ Ｐゴシック";

// The client area: the first release's 6120 twips, the column 割付, and the
// columns of the rows (段) and of the stagger and the corners, with the same
// margin right of them.
inline constexpr int kClientWidth = 11085;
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
