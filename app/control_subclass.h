// The subclass of the controls that need more than their class gives: the
// answer to WM_GETOBJECT that gives a control its name and description for
// screen readers, and the repaint on a change of focus that the focus cue of
// a control without caption needs (app/focus_cue.h).
#pragma once

#include <windows.h>

#include "app/controls.h"

namespace vyrel::app {

// Subclasses the control of the row when it needs either.
void SubclassControl(HWND control, const ControlDef& def);

}  // namespace vyrel::app
