// The focus cue of the check boxes and option buttons without caption, and
// the keyboard cues' state that shows or hides it, kept on the window's state.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "app/controls.h"

namespace vyrel::app {

struct FormState;

// A check box or option button without caption: the system draws a button's
// focus rectangle around its caption, so these would show no focus at all.
// The window draws one around their glyph instead.
bool DrawsOwnFocusCue(const ControlDef& def);

// Whether the window `form` shows the focus cues now.
bool FocusCuesShown(HWND form);

// The buttons report every painting to the window by NM_CUSTOMDRAW, with the
// DC they paint into; after their own painting comes the cue, sized for the
// window's dpi.
LRESULT OnCustomDraw(const FormState& state, const NMCUSTOMDRAW& draw);

// WM_UPDATEUISTATE: the system shows or hides the keyboard cues.
void OnUpdateUiState(FormState& state, WPARAM wParam);

// Hidden at start even where SPI_GETKEYBOARDCUES asks for cues at all times:
// wine always does, and there the window must look at start as it always has.
// On Windows the commands hide their focus rectangle by the same state.
void HideFocusCuesAtStart(FormState& state);

// Tab, the arrow keys and Space on any control show the cues from then on.
// The dialog manager of Windows does the same for Tab and the arrows;
// wine's does not.
void ShowFocusCuesOnKeyboardUse(FormState& state, const MSG& msg);

}  // namespace vyrel::app
