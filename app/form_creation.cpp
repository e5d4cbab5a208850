// VyrelForm's creation and DPI: the controls made from the table
// (app/controls.h), the fonts, every control laid out at a DPI, the window's
// size and place at it; the legend under the preview for the run.
#include "app/form_state.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "app/control_subclass.h"
#include "app/controls.h"
#include "app/interlocks.h"

namespace vyrel::app {
namespace {

// Dots per inch. The per-monitor functions exist from Windows 10 1607 on; they
// are looked up at run time so that the program still starts on older systems.
template <class Function>
Function User32Function(const char* name) {
  FARPROC proc = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  // Through void (*)(): GCC accepts that cast to any function pointer type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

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
namespace {

Font MakeFont(FontKind kind, UINT dpi) {
  const int hundredthsOfPoint = kind == FontKind::Default ? 900 : 975;
  const int height = -MulDiv(hundredthsOfPoint, static_cast<int>(dpi), 7200);
  const int weight = kind == FontKind::LargeBold ? FW_BOLD : FW_NORMAL;
  return Font(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, kFontFace));
}

HFONT FontFor(const FormState& state, const ControlDef& def) {
  return state.fonts[static_cast<size_t>(def.font)].get();
}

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

}  // namespace

void CreateControls(FormState& state) {
  HWND hwnd = state.form;
  const UINT dpi = state.dpi;
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
  for (const ControlDef* def : CreationOrder()) {
    const WindowKind kind = KindOf(def->kind);
    // WS_GROUP on every control makes each a group of its own, so that the
    // arrow keys, which IsDialogMessage uses to move within a group, leave the
    // focus where it is; the option buttons get theirs from TranslateFormMessage.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | kind.style | def->style;
    if (def->kind != ControlKind::ProgressBar) style |= WS_VISIBLE;
    if (def->kind == ControlKind::OptionButton && StartValue(*def)) style |= WS_TABSTOP;
    const RECT box = ToPixels(def->box, dpi);
    HWND control = CreateWindowExW(kind.exStyle, kind.className, ControlText(*def).c_str(), style, box.left,
                                   box.top, box.right - box.left, box.bottom - box.top, hwnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(def->id)),
                                   instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(state, *def)), FALSE);
    SubclassControl(control, *def);
    switch (def->kind) {
      case ControlKind::CheckBox:
      case ControlKind::OptionButton:
        SendMessageW(control, BM_SETCHECK, StartValue(*def) ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case ControlKind::TextBox:
        SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(StartValue(*def)), 0);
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
  // The legend names the points that the run uses.
  const Legend& legend = LegendOf(state.path.has_value(), state.overArea);
  SetWindowTextW(Control(state, ids::kBasePointLegend), legend.basePoint);
  SetWindowTextW(Control(state, ids::kDirectionPointLegend), legend.directionPoint);
  SetWindowTextW(Control(state, ids::kDepthPointLegend), legend.depthPoint);
  // The entries that the run takes.
  const RunEntries run = RunEntriesOf(state.path.has_value(), state.overArea);
  EnableControl(state, ids::kRowCountField, run.rowCountEnabled);
  const EntryDef& corners = EntryRow(Entry::Corners);
  for (std::size_t i = 0; i < corners.choices.size(); ++i) {
    EnableControl(state, ids::Option(corners.control.number + static_cast<int>(i)), run.cornersEnabled);
  }
}

void CreateFonts(FormState& state, UINT dpi) {
  for (FontKind kind : {FontKind::Default, FontKind::Large, FontKind::LargeBold}) {
    state.fonts[static_cast<size_t>(kind)] = MakeFont(kind, dpi);
  }
}

// Every control to its place and font at dpi.
void LayoutControls(const FormState& state) {
  const UINT dpi = state.dpi;
  for (const ControlDef& def : kControls) {
    const RECT box = ToPixels(def.box, dpi);
    HWND control = Control(state, def.id);
    MoveWindow(control, box.left, box.top, box.right - box.left, box.bottom - box.top, FALSE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(state, def)), FALSE);
  }
}

// The first control that Tab would give the focus to.
HWND FirstTabStop(HWND form) {
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) &&
        IsWindowEnabled(child)) {
      return child;
    }
  }
  return nullptr;
}

}  // namespace vyrel::app
