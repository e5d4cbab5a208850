// The subclass of the controls that need more than their class gives: their
// accessible names and descriptions (WM_GETOBJECT), and the repaint of a
// control that draws its own focus cue when the focus comes or goes.
#include "app/control_subclass.h"

#include <commctrl.h>

#include "app/accessible.h"
#include "app/focus_cue.h"

namespace vyrel::app {
namespace {

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR ref) {
  const auto& def = *reinterpret_cast<const ControlDef*>(ref);
  switch (message) {
    case WM_GETOBJECT:
      // lParam carries a 32-bit object id, whatever the width of LPARAM.
      if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        const std::wstring name = OwnAccessibleName(def);
        const std::wstring description = AccessibleDescription(def);
        if (!name.empty()) {
          if (const LRESULT object = NamedAccessibleObject(hwnd, wParam, name.c_str(),
                                                           description.empty() ? nullptr : description.c_str())) {
            return object;
          }
        }
      }
      break;
    // A button repaints only its focus rectangle when the focus comes or
    // goes; this one has none of its own, so while cues are shown it is
    // painted whole, and the cue with it or without it.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (FocusCuesShown(GetParent(hwnd)) && DrawsOwnFocusCue(def)) {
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

void SubclassControl(HWND control, const ControlDef& def) {
  if (!OwnAccessibleName(def).empty() || DrawsOwnFocusCue(def)) {
    SetWindowSubclass(control, ControlProc, 0, reinterpret_cast<DWORD_PTR>(&def));
  }
}

}  // namespace vyrel::app
