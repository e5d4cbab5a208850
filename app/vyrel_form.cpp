#include "app/vyrel_form.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "app/controls.h"
#include "app/focus_cue.h"
#include "app/form_run_view.h"
#include "app/gdi.h"
#include "app/interlocks.h"
#include "app/resource.h"
#include "app/save_command.h"
#include "app/unicode.h"
#include "run/drawing_run.h"
#include "run/output_file.h"
#include "run/pattern_argument.h"
#include "run/user_texts.h"
#include "text/full_width.h"

namespace vyrel::app {
namespace {

// ---------------------------------------------------------------------------
// The one window's state.

struct FormState {
  HWND form = nullptr;
  UINT dpi = 96;
  ReadResult picked;        // jwc_temp.txt as read at start
  std::optional<PathResult> path;  // the same along a path, when the program draws along one
  std::wstring caption;            // of the window and its boxes
  PreviewState preview;
  int selectedOption = kDefaultBasePoint;
  Ends selectedEnds = Ends::Plain;
  std::array<Font, 3> fonts;  // by FontKind
  HWND focusWhenInactive = nullptr;
  HWND tooltip = nullptr;
  bool drawing = false;  // inside the draw command or the save command
  // What the process ends with, once a command has ended the window; a
  // window destroyed by other means ends it as the cancel command does.
  std::optional<int> exitCode;
};

FormState g;

HWND Control(int id) { return GetDlgItem(g.form, id); }

// Check box n: 0 or 1.
int CheckValue(std::size_t n) {
  return SendMessageW(Control(ids::Check(n)), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void EnableControl(int id, bool enabled) { EnableWindow(Control(id), enabled ? TRUE : FALSE); }

std::wstring EditText(int id) {
  HWND edit = Control(id);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

// ---------------------------------------------------------------------------
// Dots per inch. The per-monitor functions exist from Windows 10 1607 on; they
// are looked up at run time so that the program still starts on older systems.

template <class Function>
Function User32Function(const char* name) {
  FARPROC proc = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  // Through void (*)(): GCC accepts that cast to any function pointer type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

UINT WindowDpi(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow) return getDpiForWindow(hwnd);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

// The window size whose client area is kClientWidth x kClientHeight twips.
SIZE WindowSizeAt(HWND hwnd, UINT dpi) {
  using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustFn>("AdjustWindowRectExForDpi");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  RECT rect{0, 0, Px(kClientWidth, dpi), Px(kClientHeight, dpi)};
  if (adjustForDpi) {
    adjustForDpi(&rect, style, FALSE, exStyle, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void CentreOnWorkArea(HWND hwnd, UINT dpi) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const SIZE size = WindowSizeAt(hwnd, dpi);
  const int x = work.left + (work.right - work.left - size.cx) / 2;
  const int y = work.top + (work.bottom - work.top - size.cy) / 2;
  SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// Creating the controls from the table.

Font MakeFont(FontKind kind, UINT dpi) {
  const int hundredthsOfPoint = kind == FontKind::Default ? 900 : 975;
  const int height = -MulDiv(hundredthsOfPoint, static_cast<int>(dpi), 7200);
  const int weight = kind == FontKind::LargeBold ? FW_BOLD : FW_NORMAL;
  return Font(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, kFontFace));
}

HFONT FontFor(const ControlDef& def) { return g.fonts[static_cast<size_t>(def.font)].get(); }

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

WindowKind KindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    // Not BS_AUTORADIOBUTTON: auto radio buttons group themselves by their
    // neighbours in the z-order, and the six options are not neighbours in
    // the keyboard order. SelectOption keeps the group instead.
    case ControlKind::OptionButton: return {L"BUTTON", BS_RADIOBUTTON, 0};
    case ControlKind::TextBox: return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Static: return {L"STATIC", SS_LEFT, 0};
    case ControlKind::PushButton: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    // WS_EX_TRANSPARENT: a group box draws its border and caption but not its
    // inside, and WS_CLIPCHILDREN leaves out of the window's own painting only
    // the children that are not transparent; so the window paints the inside.
    case ControlKind::GroupBox: return {L"BUTTON", BS_GROUPBOX, WS_EX_TRANSPARENT};
    case ControlKind::ProgressBar: return {PROGRESS_CLASSW, 0, 0};
  }
  return {L"STATIC", 0, 0};
}

// The rows in the order of creation, which is the z-order and so the order in
// which Tab visits the controls. The frames go last, to the bottom of the
// z-order: below its siblings, all of them WS_CLIPSIBLINGS, a group box
// cannot paint over the controls lying in front of it.
std::array<const ControlDef*, std::size(kControls)> CreationOrder() {
  std::array<const ControlDef*, std::size(kControls)> order;
  std::transform(std::begin(kControls), std::end(kControls), order.begin(),
                 [](const ControlDef& def) { return &def; });
  std::stable_sort(order.begin(), order.end(), [](const ControlDef* a, const ControlDef* b) {
    const bool aFrame = a->kind == ControlKind::GroupBox;
    const bool bFrame = b->kind == ControlKind::GroupBox;
    return aFrame != bFrame ? bFrame : a->tabOrder < b->tabOrder;
  });
  return order;
}

void CreateControls(HWND hwnd, UINT dpi) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
  for (const ControlDef* def : CreationOrder()) {
    const WindowKind kind = KindOf(def->kind);
    // WS_GROUP on every control makes each a group of its own, so that the
    // arrow keys, which IsDialogMessage uses to move within a group, leave the
    // focus where it is; the option buttons get theirs from TranslateFormMessage.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | kind.style | def->style;
    if (def->kind != ControlKind::ProgressBar) style |= WS_VISIBLE;
    if (def->kind == ControlKind::OptionButton && def->start) style |= WS_TABSTOP;
    const RECT box = ToPixels(def->box, dpi);
    HWND control = CreateWindowExW(kind.exStyle, kind.className, def->text, style, box.left,
                                   box.top, box.right - box.left, box.bottom - box.top, hwnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(def->id)),
                                   instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*def)), FALSE);
    SubclassControl(control, *def);
    switch (def->kind) {
      case ControlKind::CheckBox:
      case ControlKind::OptionButton:
        SendMessageW(control, BM_SETCHECK, def->start ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case ControlKind::TextBox:
        SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(def->start), 0);
        // No input method in the number fields: a Japanese input method left
        // on would type full-width digits and open its composition window.
        // Text pasted in full-width still reads as typed (FoldFullWidth).
        ImmAssociateContextEx(control, nullptr, 0);
        break;
      case ControlKind::ProgressBar:
        SendMessageW(control, PBM_SETRANGE32, 0, 100);
        break;
      default: break;
    }
  }
}

// The width and height fields, with the names their tooltips give them.
struct SizeField {
  int id;
  std::string_view name;
};
constexpr SizeField kSizeFields[] = {{ids::kWidthField, field::kWidth}, {ids::kHeightField, field::kHeight}};

// The tooltip of a control of the window, by its handle.
TTTOOLINFOW ToolOf(HWND control, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS: the tooltip watches the control's mouse messages itself,
  // so the message loop need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = g.form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text);
  return tool;
}

// A size field's tooltip: its value as read now, so that a text wider than
// the field is seen whole.
void UpdateSizeTip(const SizeField& size) {
  const std::wstring tip = Utf16(FieldTip(size.name, Utf8(EditText(size.id))));
  TTTOOLINFOW tool = ToolOf(Control(size.id), tip.c_str());
  SendMessageW(g.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The tooltips of kTooltips and of the size fields, on one tooltip window.
// They wrap at kTooltipWidth; each text breaks its own lines, narrower than that.
void CreateTooltips(HWND hwnd, UINT dpi) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
  g.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                              instance, nullptr);
  SendMessageW(g.tooltip, TTM_SETMAXTIPWIDTH, 0, Px(kTooltipWidth, dpi));
  for (const Tooltip& tip : kTooltips) {
    TTTOOLINFOW tool = ToolOf(Control(tip.control), tip.text);
    SendMessageW(g.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  for (const SizeField& size : kSizeFields) {
    TTTOOLINFOW tool = ToolOf(Control(size.id), L"");
    SendMessageW(g.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    UpdateSizeTip(size);
  }
}

// A size field that loses the focus shows its text in half-width forms,
// which read as the same number and take half the room ("１２．５" is
// "12.5"), and the start of it, where a number too long for the field
// begins, rather than its end.
void ShowStartOfText(HWND edit) {
  const std::wstring text = EditText(GetDlgCtrlID(edit));
  const std::wstring folded = Utf16(FoldFullWidth(Utf8(text)));
  if (folded != text) SetWindowTextW(edit, folded.c_str());
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void CreateFonts(UINT dpi) {
  for (FontKind kind : {FontKind::Default, FontKind::Large, FontKind::LargeBold}) {
    g.fonts[static_cast<size_t>(kind)] = MakeFont(kind, dpi);
  }
}

// Every control to its place and font at dpi.
void LayoutControls(UINT dpi) {
  for (const ControlDef& def : kControls) {
    const RECT box = ToPixels(def.box, dpi);
    HWND control = Control(def.id);
    MoveWindow(control, box.left, box.top, box.right - box.left, box.bottom - box.top, FALSE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(def)), FALSE);
  }
}

// The first control that Tab would give the focus to.
HWND FirstTabStop() {
  for (HWND child = GetWindow(g.form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) &&
        IsWindowEnabled(child)) {
      return child;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The preview's changes, each repainting only the pixels it touches.

void SetLineColour(int n, COLORREF colour) {
  if (g.preview.lineColour[n] == colour) return;
  g.preview.lineColour[n] = colour;
  const RECT bounds = LineBounds(n, g.dpi);
  InvalidateRect(g.form, &bounds, FALSE);
}

void SetCircleColour(COLORREF colour) {
  if (g.preview.circleColour == colour) return;
  g.preview.circleColour = colour;
  const RECT bounds = ShapeBounds(1, g.dpi);
  InvalidateRect(g.form, &bounds, FALSE);
}

void ShowShape(int n, bool shown) {
  if (g.preview.shapeShown[n] == shown) return;
  g.preview.shapeShown[n] = shown;
  const RECT bounds = ShapeBounds(n, g.dpi);
  InvalidateRect(g.form, &bounds, FALSE);
}

// ---------------------------------------------------------------------------
// The click handlers of the switches and option buttons.

void SetCheckValue(std::size_t n, int value);

// Check1 to Check20: the segment's line in the colour of its switch.
void OnSegmentSwitch(std::size_t n) {
  SetLineColour(static_cast<int>(n), CheckValue(n) == 0 ? kOffColour : kSegmentOnColour);
}

// Check21.
void OnCircleSwitch() { SetCircleColour(CheckValue(kCircleSlot) == 0 ? kOffColour : kCircleOnColour); }

// The repetition switches and the controls they lock, as they stand.
RepetitionState ReadRepetition() {
  return {CheckValue(kCopySlot) != 0, CheckValue(kAlongSlot) != 0, CheckValue(kAcrossSlot) != 0,
          IsWindowEnabled(Control(ids::Check(kAlongSlot))) != FALSE,
          IsWindowEnabled(Control(ids::kCopyCountField)) != FALSE};
}

// Check22 to Check24: the controls set as the interlock leaves them, in the
// order of the copy count field, Check23, Check24.
void OnRepetitionSwitch(std::size_t slot) {
  const RepetitionState before = ReadRepetition();
  const RepetitionState after = Interlocked(before, slot);
  if (after == before) return;
  EnableControl(ids::kCopyCountField, after.copyCountEnabled);
  if (!after.copy) SetWindowTextW(Control(ids::kCopyCountField), FindControlDef(ids::kCopyCountField)->text);
  for (std::size_t uniform : {kAlongSlot, kAcrossSlot}) {
    EnableControl(ids::Check(uniform), after.uniformEnabled);
    // A locked box is set off; as after a click, its handler runs if it was on.
    if (!after.uniformEnabled) SetCheckValue(uniform, uniform == kAlongSlot ? after.along : after.across);
  }
}

void RunCheckHandler(std::size_t n) {
  if (n <= kSegmentSlots) {
    OnSegmentSwitch(n);
  } else if (n == kCircleSlot) {
    OnCircleSwitch();
  } else {
    OnRepetitionSwitch(n);
  }
}

// The one route by which code changes a check box: like a click, a change of
// the value runs the box's handler at once.
void SetCheckValue(std::size_t n, int value) {
  const int before = CheckValue(n);
  SendMessageW(Control(ids::Check(n)), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (before != value) RunCheckHandler(n);
}

// Option1..Option6: the marker at the right-hand end of the chosen row.
void OnBasePoint(int choice) {
  for (int marker = 2; marker <= 4; ++marker) ShowShape(marker, kMarkerOfChoice[choice] == marker);
}

// The option buttons in groups of their own: the base points, Option1 to
// Option6, and the ends, Option7 to Option9. Choice k of a group is its
// option button first + k - 1.
struct OptionGroup {
  int first;
  int count;
};
constexpr OptionGroup kBasePointGroup{1, kBasePointChoices};
constexpr OptionGroup kEndsGroup{ids::kFirstEndsOption, kEndsChoices};

// The group of option button n, if any.
const OptionGroup* GroupOf(int n) {
  for (const OptionGroup* group : {&kBasePointGroup, &kEndsGroup}) {
    if (n >= group->first && n < group->first + group->count) return group;
  }
  return nullptr;
}

// Exactly one option button of its group is checked, and only it is a tab
// stop, so that Tab visits the group once, at its selected button.
void SelectOption(int n) {
  const OptionGroup& group = *GroupOf(n);
  for (int k = group.first; k < group.first + group.count; ++k) {
    HWND option = Control(ids::Option(k));
    SendMessageW(option, BM_SETCHECK, k == n ? BST_CHECKED : BST_UNCHECKED, 0);
    LONG_PTR style = GetWindowLongPtrW(option, GWL_STYLE);
    style = k == n ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
    SetWindowLongPtrW(option, GWL_STYLE, style);
  }
  if (&group == &kEndsGroup) {
    g.selectedEnds = static_cast<Ends>(n - group.first + static_cast<int>(Ends::Plain));
  } else {
    g.selectedOption = n;
  }
}

void OnOptionClick(int n) {
  SelectOption(n);
  if (GroupOf(n) == &kBasePointGroup) OnBasePoint(n);
}

// A click on a check box's caption (kCaptions): a click on the box, as on a
// check box that draws its own caption, handler and all. A disabled box
// takes none.
void OnCaptionClick(int boxId) {
  HWND box = Control(boxId);
  if (!IsWindowEnabled(box)) return;
  SetFocus(box);
  if (boxId > ids::kCheckBase && boxId <= ids::Check(kAcrossSlot)) {
    const auto n = static_cast<std::size_t>(boxId - ids::kCheckBase);
    SetCheckValue(n, 1 - CheckValue(n));
  } else {
    // A box without a handler, such as 線をまとめる: its value alone.
    const bool checked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(box, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
  }
}

// Up and Left select the previous option button of the group, Down and Right
// the next, in the order of their numbers and round, as the mouse would.
bool HandleOptionArrowKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  int step = 0;
  switch (msg.wParam) {
    case VK_UP:
    case VK_LEFT: step = -1; break;
    case VK_DOWN:
    case VK_RIGHT: step = 1; break;
    default: return false;
  }
  for (const OptionGroup* group : {&kBasePointGroup, &kEndsGroup}) {
    for (int n = group->first; n < group->first + group->count; ++n) {
      if (msg.hwnd != Control(ids::Option(n))) continue;
      const int forward = step == 1 ? 1 : group->count - 1;
      const int next = group->first + (n - group->first + forward) % group->count;
      SetFocus(Control(ids::Option(next)));
      OnOptionClick(next);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// The commands.

// The control of an entry the run warns or asks about.
int EntryId(Entry entry) {
  switch (entry) {
    case Entry::Width: return ids::kWidthField;
    case Entry::Height: return ids::kHeightField;
    case Entry::CopyCount: return ids::kCopyCountField;
    case Entry::AcrossSwitch: return ids::Check(kAcrossSlot);
    case Entry::Joint: return ids::kJointField;
    case Entry::None: break;
  }
  return 0;
}

// The focus on the control of an entry, a field with its whole text
// selected, as Tab leaves it, so that the user types the correction over it;
// kept there when the window is activated again (RestoreFocus).
void FocusEntry(Entry entry) {
  HWND control = Control(EntryId(entry));
  if (!control || !IsWindowEnabled(control)) return;
  g.focusWhenInactive = control;
  SetFocus(control);
  if (entry != Entry::AcrossSwitch) SendMessageW(control, EM_SETSEL, 0, -1);
}

DialogEntries ReadEntries() {
  DialogEntries entries;
  entries.widthText = Utf8(EditText(ids::kWidthField));
  entries.heightText = Utf8(EditText(ids::kHeightField));
  entries.copyCountText = Utf8(EditText(ids::kCopyCountField));
  for (std::size_t n = 1; n <= kAcrossSlot; ++n) {
    entries.switches[n] = static_cast<std::int16_t>(CheckValue(n));
  }
  entries.basePointChoice = g.selectedOption;
  entries.joinLines = SendMessageW(Control(ids::kJoinLinesBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
  entries.ends = g.selectedEnds;
  entries.jointText = Utf8(EditText(ids::kJointField));
  return entries;
}

// The end of the window, which ends the message loop and so the process with
// exitCode; no command of the window runs after it.
void EndForm(int exitCode) {
  g.exitCode = exitCode;
  DestroyWindow(g.form);
}

// The draw command, Command1. A warning brings the dialog back with every
// entry kept; any other end of the run, a cancel during the copies included,
// ends the window, the run having closed its files, with the exit code that
// tells the launcher whether temp.txt may go back to the host.
void OnDrawCommand() {
  FormRunView view(g.form, FormCaption(), FocusEntry);
  g.drawing = true;
  const RunOutcome outcome =
      g.path ? DrawingRunAlongPath(ReadEntries(), *g.path, view) : DrawingRun(ReadEntries(), g.picked, view);
  g.drawing = false;
  if (outcome == RunOutcome::BackToDialog) return;
  EndForm(outcome == RunOutcome::EndedWithOutput ? kExitDone : ExitCodeWithoutOutput());
}

// The cancel command, Command2: ends at once, writing nothing.
void OnCancelCommand() { EndForm(ExitCodeWithoutOutput()); }

// The save command, Command3: the entries held to the draw command's checks,
// with its warnings and questions, then kept as a launcher under a name the
// user gives. The window stays open.
void OnSaveCommand() {
  FormRunView view(g.form, FormCaption(), FocusEntry);
  const DialogEntries entries = ReadEntries();
  g.drawing = true;
  if (EntriesPassTheChecks(entries, view)) SaveLauncher(g.form, FormCaption(), entries, g.path.has_value());
  g.drawing = false;
}

// IsDialogMessage turns Enter into IDOK, whatever has the focus, because no
// button of this window is a default push button. A command button with the
// focus is pressed, as on any dialog; elsewhere Enter does nothing.
void OnEnterKey(HWND hwnd) {
  HWND focus = GetFocus();
  if (!focus || GetParent(focus) != hwnd) return;
  const int id = GetDlgCtrlID(focus);
  if (id == ids::kDrawCommand) OnDrawCommand();
  if (id == ids::kCancelCommand) OnCancelCommand();
  if (id == ids::kSaveCommand) OnSaveCommand();
}

// ---------------------------------------------------------------------------
// The window's messages.

void OnCreate(HWND hwnd) {
  g.form = hwnd;
  g.exitCode = std::nullopt;
  g.dpi = WindowDpi(hwnd);
  g.preview = StartPreview();
  g.selectedOption = kDefaultBasePoint;
  g.selectedEnds = Ends::Plain;
  g.focusWhenInactive = nullptr;
  CreateFonts(g.dpi);
  CreateControls(hwnd, g.dpi);
  CreateTooltips(hwnd, g.dpi);
  HideFocusCuesAtStart(hwnd);
}

LRESULT OnNotify(HWND hwnd, const NMHDR& header, LPARAM lParam) {
  if (header.code == NM_CUSTOMDRAW) {
    return OnCustomDraw(hwnd, *reinterpret_cast<const NMCUSTOMDRAW*>(lParam), g.dpi);
  }
  return DefWindowProcW(hwnd, WM_NOTIFY, static_cast<WPARAM>(header.idFrom), lParam);
}

void OnCommand(HWND hwnd, int id, UINT code) {
  // While the copies are written the run looks for messages to find the
  // cancel click, and a message sent by another program is handled then; no
  // command may run inside the draw command, nor once a command has ended
  // the window (its controls still report losing the focus as they go).
  if (g.drawing || !g.form) return;
  if (id == IDOK) return OnEnterKey(hwnd);
  if (id == IDCANCEL) return;  // Esc: the window has no cancel button
  for (const SizeField& size : kSizeFields) {
    if (id != size.id) continue;
    if (code == EN_CHANGE) UpdateSizeTip(size);
    if (code == EN_KILLFOCUS) ShowStartOfText(Control(id));
    return;
  }
  for (const Caption& caption : kCaptions) {
    if (id == caption.label && (code == STN_CLICKED || code == STN_DBLCLK)) {
      return OnCaptionClick(caption.box);
    }
  }
  if (code != BN_CLICKED) return;
  if (id > ids::kCheckBase && id <= ids::Check(kAcrossSlot)) {
    return RunCheckHandler(static_cast<std::size_t>(id - ids::kCheckBase));
  }
  if (id > ids::kOptionBase && id < ids::kTextBase && GroupOf(id - ids::kOptionBase)) {
    return OnOptionClick(id - ids::kOptionBase);
  }
  if (id == ids::kDrawCommand) return OnDrawCommand();
  if (id == ids::kCancelCommand) return OnCancelCommand();
  if (id == ids::kSaveCommand) return OnSaveCommand();
}

// Painted into a memory bitmap and copied in one go, so that a repainted line
// never shows the background for a moment.
void OnPaint(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  const RECT& area = paint.rcPaint;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width > 0 && height > 0) {
    const MemoryDc memory(dc);
    const Bitmap bitmap(CreateCompatibleBitmap(dc, width, height));
    const SelectGuard selectBitmap(memory.get(), bitmap.get());
    SetViewportOrgEx(memory.get(), -area.left, -area.top, nullptr);
    PaintPreview(memory.get(), area, g.preview, g.dpi);
    BitBlt(dc, area.left, area.top, width, height, memory.get(), area.left, area.top, SRCCOPY);
  }
  EndPaint(hwnd, &paint);
}

void OnPrintClient(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  // A themed control asks for the background under itself alone, through a
  // DC clipped to it.
  RECT clip;
  switch (GetClipBox(dc, &clip)) {
    case NULLREGION: return;
    case ERROR: break;
    default: IntersectRect(&client, &client, &clip); break;
  }
  PaintPreview(dc, client, g.preview, g.dpi);
}

// The window moved to a monitor of another density: new fonts, every control
// to its new place, and the window to the size the system suggests, whose
// client area keeps the same size in twips.
void OnDpiChanged(HWND hwnd, UINT dpi, const RECT& suggested) {
  g.dpi = dpi;
  // The old fonts go only once no control uses them any more, at the end.
  const std::array<Font, 3> old = std::move(g.fonts);
  CreateFonts(dpi);
  LayoutControls(dpi);
  const SIZE size = WindowSizeAt(hwnd, dpi);
  SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// A dialog box keeps the focus of its controls across deactivation; this
// window is not one, so it does the same itself (after a warning box, the
// focus is back on the draw command).
void RestoreFocus() {
  HWND focus = g.focusWhenInactive;
  if (!focus || !IsWindow(focus) || !IsWindowEnabled(focus) || !IsWindowVisible(focus)) {
    focus = FirstTabStop();
  }
  if (focus) SetFocus(focus);
}

void OnActivate(HWND hwnd, bool active) {
  if (active) return RestoreFocus();
  HWND focus = GetFocus();
  if (focus && IsChild(hwnd, focus)) g.focusWhenInactive = focus;
}

void OnDestroy() {
  g.form = nullptr;
  PostQuitMessage(g.exitCode.value_or(ExitCodeWithoutOutput()));
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_COMMAND: OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_NOTIFY: return OnNotify(hwnd, *reinterpret_cast<const NMHDR*>(lParam), lParam);
    // Then on to DefWindowProc, which tells the controls.
    case WM_UPDATEUISTATE: OnUpdateUiState(hwnd, wParam); break;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_PRINTCLIENT: OnPrintClient(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    // OnPaint covers every pixel; erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_DPICHANGED:
      OnDpiChanged(hwnd, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ACTIVATE: OnActivate(hwnd, LOWORD(wParam) != WA_INACTIVE); return 0;
    case WM_SETFOCUS: RestoreFocus(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The icon resource of the executable (see vyrel.rc).
constexpr int kIconId = VYREL_ICON;

// The dialog as a pattern argument sets it: through the handlers of a
// user's clicks and typing, so that the preview and the interlocks follow.
class FormControls final : public PatternControls {
 public:
  void SetSwitch(std::size_t slot, bool on) override { SetCheckValue(slot, on ? 1 : 0); }
  void SetText(Entry entry, std::string_view utf8) override {
    SetWindowTextW(Control(EntryId(entry)), Utf16(utf8).c_str());
  }
  void SelectBasePoint(int choice) override { OnOptionClick(choice); }
  void SelectEnds(Ends ends) override { OnOptionClick(ids::kFirstEndsOption + static_cast<int>(ends) - 1); }
  void SetJoinLines(bool on) override {
    SendMessageW(Control(ids::kJoinLinesBox), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

}  // namespace

HWND CreateVyrelForm(HINSTANCE instance, const ReadResult& picked,
                     const std::optional<PathResult>& path) {
  g.picked = picked;
  g.path = path;
  g.caption = Utf16(path ? kPathCaption : kCaption);
  static const ATOM windowClass = [instance] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = ids::kWindowClass;
    return RegisterClassExW(&wc);
  }();
  if (!windowClass) return nullptr;
  // A caption without WS_SYSMENU: no system menu, no close, minimise or
  // maximise box; no WS_THICKFRAME: the window cannot be resized.
  const DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
  HWND form = CreateWindowExW(0, ids::kWindowClass, FormCaption(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (form) CentreOnWorkArea(form, g.dpi);
  return form;
}

const wchar_t* FormCaption() { return g.caption.c_str(); }

void ShowVyrelForm(HWND form, int showCommand) {
  ShowWindow(form, showCommand);
  UpdateWindow(form);
  if (HWND first = FirstTabStop()) SetFocus(first);
}

bool TranslateFormMessage(HWND form, MSG& msg) {
  // Messages left in the queue once the window has ended go nowhere.
  if (!form || form != g.form) return false;
  ShowFocusCuesOnKeyboardUse(form, msg);
  if (HandleOptionArrowKey(msg)) return true;
  return IsDialogMessageW(form, &msg);
}

int RunMessageLoop(HWND form) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (TranslateFormMessage(form, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void ApplyStartPattern(const DialogEntries& entries) {
  FormControls controls;
  ApplyPattern(entries, controls);
  for (const SizeField& size : kSizeFields) ShowStartOfText(Control(size.id));
}

DialogEntries FormEntries() { return ReadEntries(); }
const PreviewState& FormPreview() { return g.preview; }
UINT FormDpi() { return g.dpi; }

}  // namespace vyrel::app
