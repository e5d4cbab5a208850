#include "app/focus_cue.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "app/accessible.h"

namespace vyrel::app {

namespace {

// Keyboard cues are hidden until the keyboard is used, as in a dialog box
// opened with the mouse. Windows keeps that state for each window and
// reports a change by WM_UPDATEUISTATE; wine keeps none (it says that cues
// are always to be shown, and never reports a change), so the window keeps
// its own record, which both follow.
bool focusCues = false;  // whether the focused control shows that it has the focus

void SetFocusCues(HWND form, bool shown) {
  if (focusCues == shown) return;
  focusCues = shown;
  if (HWND focus = GetFocus(); focus && IsChild(form, focus)) InvalidateRect(focus, nullptr, FALSE);
}

// The glyph's box: the button draws it at its left, centred top to bottom, in
// the size that the theme gives (the classic size without a theme). A check
// box's window is a pixel or two lower than that, and the box stays inside it.
RECT GlyphBox(HWND control, HDC dc, ControlKind kind, UINT dpi) {
  RECT client;
  GetClientRect(control, &client);
  int glyph = MulDiv(13, static_cast<int>(dpi), 96);
  if (HTHEME theme = GetWindowTheme(control)) {
    const int part = kind == ControlKind::OptionButton ? BP_RADIOBUTTON : BP_CHECKBOX;
    SIZE size{};
    if (SUCCEEDED(GetThemePartSize(theme, dc, part, 1, nullptr, TS_DRAW, &size))) glyph = size.cy;
  }
  const int side = std::min({glyph, static_cast<int>(client.right), static_cast<int>(client.bottom)});
  const int top = (client.bottom - side) / 2;
  return {0, top, side, top + side};
}

// The dotted focus rectangle of the system, drawn after the button has
// painted. It inverts every other pixel (its pattern takes the DC's text and
// background colours, hence black and white), so it is drawn only over a
// picture that the button has just painted whole (see ControlProc).
void DrawFocusCue(HDC dc, HWND control, const ControlDef& def, UINT dpi) {
  const RECT box = GlyphBox(control, dc, def.kind, dpi);
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  DrawFocusRect(dc, &box);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
}

// One subclass for every control that needs more than its class gives: the
// name for screen readers, and the repaint that the focus cue needs.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR ref) {
  const auto& def = *reinterpret_cast<const ControlDef*>(ref);
  switch (message) {
    case WM_GETOBJECT:
      // lParam carries a 32-bit object id, whatever the width of LPARAM.
      if (def.name && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT object =
                NamedAccessibleObject(hwnd, wParam, def.name, AccessibleDescription(def))) {
          return object;
        }
      }
      break;
    // A button repaints only its focus rectangle when the focus comes or
    // goes; this one has none of its own, so while cues are shown it is
    // painted whole, and the cue with it or without it.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (focusCues && DrawsOwnFocusCue(def)) {
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
      }
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, ControlProc, 0); break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

bool DrawsOwnFocusCue(const ControlDef& def) {
  return (def.kind == ControlKind::CheckBox || def.kind == ControlKind::OptionButton) &&
         def.text[0] == L'\0';
}

void SubclassControl(HWND control, const ControlDef& def) {
  if (def.name || DrawsOwnFocusCue(def)) {
    SetWindowSubclass(control, ControlProc, 0, reinterpret_cast<DWORD_PTR>(&def));
  }
}

LRESULT OnCustomDraw(HWND form, const NMCUSTOMDRAW& draw, UINT dpi) {
  const ControlDef* def = FindControlDef(static_cast<int>(draw.hdr.idFrom));
  if (!def || !DrawsOwnFocusCue(*def) || draw.hdr.hwndFrom != GetDlgItem(form, def->id)) return CDRF_DODEFAULT;
  if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
  if (draw.dwDrawStage == CDDS_POSTPAINT && focusCues && GetFocus() == draw.hdr.hwndFrom) {
    DrawFocusCue(draw.hdc, draw.hdr.hwndFrom, *def, dpi);
  }
  return CDRF_DODEFAULT;
}

void OnUpdateUiState(HWND form, WPARAM wParam) {
  if (!(HIWORD(wParam) & UISF_HIDEFOCUS)) return;
  if (LOWORD(wParam) == UIS_SET) SetFocusCues(form, false);
  if (LOWORD(wParam) == UIS_CLEAR) SetFocusCues(form, true);
}

void HideFocusCuesAtStart(HWND form) {
  focusCues = false;
  SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

void ShowFocusCuesOnKeyboardUse(HWND form, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || focusCues || !form) return;
  switch (msg.wParam) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_SPACE: break;
    default: return;
  }
  if (msg.hwnd != form && !IsChild(form, msg.hwnd)) return;
  SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  SetFocusCues(form, true);
}

}  // namespace vyrel::app
