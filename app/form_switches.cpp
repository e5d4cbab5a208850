// VyrelForm's click handlers: those of the switches (Check1 to Check24) with
// the preview's changes they make, of the option buttons in their groups (the
// base points, and each choice entry's), of the captions that stand for a
// check box, and the arrow keys among the option buttons.
#include "app/form_state.h"

#include <string>
#include <vector>

#include "app/controls.h"
#include "app/unicode.h"
#include "app/interlocks.h"

namespace vyrel::app {
namespace {

// The preview's changes, each repainting only the pixels it touches.

void SetLineColour(FormState& state, int n, COLORREF colour) {
  if (state.preview.lineColour[n] == colour) return;
  state.preview.lineColour[n] = colour;
  const RECT bounds = LineBounds(n, state.dpi);
  InvalidateRect(state.form, &bounds, FALSE);
}

void SetCircleColour(FormState& state, COLORREF colour) {
  if (state.preview.circleColour == colour) return;
  state.preview.circleColour = colour;
  const RECT bounds = ShapeBounds(1, state.dpi);
  InvalidateRect(state.form, &bounds, FALSE);
}

void ShowShape(FormState& state, int n, bool shown) {
  if (state.preview.shapeShown[n] == shown) return;
  state.preview.shapeShown[n] = shown;
  const RECT bounds = ShapeBounds(n, state.dpi);
  InvalidateRect(state.form, &bounds, FALSE);
}

// Check1 to Check20: the segment's line in the colour of its switch.
void OnSegmentSwitch(FormState& state, std::size_t n) {
  SetLineColour(state, static_cast<int>(n), CheckValue(state, n) == 0 ? kOffColour : kSegmentOnColour);
}

// Check21.
void OnCircleSwitch(FormState& state) {
  SetCircleColour(state, CheckValue(state, kCircleSlot) == 0 ? kOffColour : kCircleOnColour);
}

// The repetition switches and the controls they lock, as they stand.
RepetitionState ReadRepetition(const FormState& state) {
  return {CheckValue(state, kCopySlot) != 0, CheckValue(state, kAlongSlot) != 0,
          CheckValue(state, kAcrossSlot) != 0,
          IsWindowEnabled(Control(state, ids::Check(kAlongSlot))) != FALSE,
          IsWindowEnabled(Control(state, ids::kCopyCountField)) != FALSE};
}

// Check22 to Check24: the controls set as the interlock leaves them, in the
// order of the copy count field, Check23, Check24.
void OnRepetitionSwitch(FormState& state, std::size_t slot) {
  const RepetitionState before = ReadRepetition(state);
  const RepetitionState after = Interlocked(before, slot);
  if (after == before) return;
  EnableControl(state, ids::kCopyCountField, after.copyCountEnabled);
  if (!after.copy) {
    SetWindowTextW(Control(state, ids::kCopyCountField), Utf16(EntryRow(Entry::CopyCount).start).c_str());
  }
  for (std::size_t uniform : {kAlongSlot, kAcrossSlot}) {
    EnableControl(state, ids::Check(uniform), after.uniformEnabled);
    // A locked box is set off; as after a click, its handler runs if it was on.
    if (!after.uniformEnabled) SetCheckValue(state, uniform, uniform == kAlongSlot ? after.along : after.across);
  }
}

// Option1..Option6: the marker at the right-hand end of the chosen row.
void OnBasePoint(FormState& state, int choice) {
  for (int marker = 2; marker <= 4; ++marker) ShowShape(state, marker, kMarkerOfChoice[choice] == marker);
}

// The option buttons in groups of their own: the base points, Option1 to
// Option6, and those of each choice of the entries' table (端部, 段の端部,
// ずらし, 角). Choice k of a group is its option button first + k - 1.
struct OptionGroup {
  int first;
  int count;
};
constexpr OptionGroup kBasePointGroup{1, kBasePointChoices};

const std::vector<OptionGroup>& OptionGroups() {
  static const std::vector<OptionGroup> groups = [] {
    std::vector<OptionGroup> all{kBasePointGroup};
    for (const EntryDef& row : kEntryDefs) {
      if (row.kind == EntryKind::Choice) all.push_back({row.control.number, static_cast<int>(row.choices.size())});
    }
    return all;
  }();
  return groups;
}

// The group of option button n, if any.
const OptionGroup* GroupOf(int n) {
  for (const OptionGroup& group : OptionGroups()) {
    if (n >= group.first && n < group.first + group.count) return &group;
  }
  return nullptr;
}

// Exactly one option button of its group is checked, and only it is a tab
// stop, so that Tab visits the group once, at its selected button.
void SelectOption(FormState& state, int n) {
  const OptionGroup& group = *GroupOf(n);
  for (int k = group.first; k < group.first + group.count; ++k) {
    HWND option = Control(state, ids::Option(k));
    SendMessageW(option, BM_SETCHECK, k == n ? BST_CHECKED : BST_UNCHECKED, 0);
    LONG_PTR style = GetWindowLongPtrW(option, GWL_STYLE);
    style = k == n ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
    SetWindowLongPtrW(option, GWL_STYLE, style);
  }
  if (group.first == kBasePointGroup.first) state.selectedOption = n;
}

}  // namespace

void RunCheckHandler(FormState& state, std::size_t n) {
  if (n <= kSegmentSlots) {
    OnSegmentSwitch(state, n);
  } else if (n == kCircleSlot) {
    OnCircleSwitch(state);
  } else {
    OnRepetitionSwitch(state, n);
  }
}

// The one route by which code changes a check box: like a click, a change of
// the value runs the box's handler at once.
void SetCheckValue(FormState& state, std::size_t n, int value) {
  const int before = CheckValue(state, n);
  SendMessageW(Control(state, ids::Check(n)), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (before != value) RunCheckHandler(state, n);
}

bool IsOptionOfAGroup(int n) { return GroupOf(n) != nullptr; }

void OnOptionClick(FormState& state, int n) {
  SelectOption(state, n);
  if (GroupOf(n)->first == kBasePointGroup.first) OnBasePoint(state, n);
}

// A click on a check box's caption (kCaptions): a click on the box, as on a
// check box that draws its own caption, handler and all. A disabled box
// takes none.
void OnCaptionClick(FormState& state, int boxId) {
  HWND box = Control(state, boxId);
  if (!IsWindowEnabled(box)) return;
  SetFocus(box);
  if (boxId > ids::kCheckBase && boxId <= ids::Check(kAcrossSlot)) {
    const auto n = static_cast<std::size_t>(boxId - ids::kCheckBase);
    SetCheckValue(state, n, 1 - CheckValue(state, n));
  } else {
    // A box without a handler, such as 線をまとめる: its value alone.
    const bool checked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(box, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
  }
}

// Up and Left select the previous option button of the group, Down and Right
// the next, in the order of their numbers and round, as the mouse would.
bool HandleOptionArrowKey(FormState& state, const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  int step = 0;
  switch (msg.wParam) {
    case VK_UP:
    case VK_LEFT: step = -1; break;
    case VK_DOWN:
    case VK_RIGHT: step = 1; break;
    default: return false;
  }
  for (const OptionGroup& group : OptionGroups()) {
    for (int n = group.first; n < group.first + group.count; ++n) {
      if (msg.hwnd != Control(state, ids::Option(n))) continue;
      const int forward = step == 1 ? 1 : group.count - 1;
      const int next = group.first + (n - group.first + forward) % group.count;
      SetFocus(Control(state, ids::Option(next)));
      OnOptionClick(state, next);
      return true;
    }
  }
  return false;
}

}  // namespace vyrel::app
