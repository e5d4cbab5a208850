// The focus cue of the check boxes and option buttons without caption: the
// keyboard cues' state that shows or hides it, and its drawing after the
// button's own.
#include "app/focus_cue.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "app/form_state.h"

namespace vyrel::app {

namespace {

// Keyboard cues are hidden until the keyboard is used, as in a dialog box
// opened with the mouse. Windows keeps that state for each window and
// reports a change by WM_UPDATEUISTATE; wine keeps none (it says that cues
// are always to be shown, and never reports a change), so the window keeps
// its own record (FormState::focusCues), which both follow.
void SetFocusCues(FormState& state, bool shown) {
  if (state.focusCues == shown) return;
  state.focusCues = shown;
  if (HWND focus = GetFocus(); focus && IsChild(state.form, focus)) InvalidateRect(focus, nullptr, FALSE);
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
// picture that the button has just painted whole (see control_subclass.cpp).
void DrawFocusCue(HDC dc, HWND control, const ControlDef& def, UINT dpi) {
  const RECT box = GlyphBox(control, dc, def.kind, dpi);
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  DrawFocusRect(dc, &box);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
}

}  // namespace

bool DrawsOwnFocusCue(const ControlDef& def) {
  return (def.kind == ControlKind::CheckBox || def.kind == ControlKind::OptionButton) &&
         ControlText(def).empty();
}

bool FocusCuesShown(HWND form) {
  const FormState* state = StateOf(form);
  return state && state->focusCues;
}

LRESULT OnCustomDraw(const FormState& state, const NMCUSTOMDRAW& draw) {
  const ControlDef* def = FindControlDef(static_cast<int>(draw.hdr.idFrom));
  if (!def || !DrawsOwnFocusCue(*def) || draw.hdr.hwndFrom != GetDlgItem(state.form, def->id)) {
    return CDRF_DODEFAULT;
  }
  if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
  if (draw.dwDrawStage == CDDS_POSTPAINT && state.focusCues && GetFocus() == draw.hdr.hwndFrom) {
    DrawFocusCue(draw.hdc, draw.hdr.hwndFrom, *def, state.dpi);
  }
  return CDRF_DODEFAULT;
}

void OnUpdateUiState(FormState& state, WPARAM wParam) {
  if (!(HIWORD(wParam) & UISF_HIDEFOCUS)) return;
  if (LOWORD(wParam) == UIS_SET) SetFocusCues(state, false);
  if (LOWORD(wParam) == UIS_CLEAR) SetFocusCues(state, true);
}

void HideFocusCuesAtStart(FormState& state) {
  state.focusCues = false;
  SendMessageW(state.form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

void ShowFocusCuesOnKeyboardUse(FormState& state, const MSG& msg) {
  HWND form = state.form;
  if (msg.message != WM_KEYDOWN || state.focusCues || !form) return;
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
  SetFocusCues(state, true);
}

}  // namespace vyrel::app
