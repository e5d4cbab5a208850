// Accessible names for the controls whose window text does not say what
// they are: the check boxes and option buttons without caption, and the text
// boxes, which the system would name after whatever label precedes them.
#pragma once

#include <windows.h>

namespace vyrel::app {

// The answer to WM_GETOBJECT (wParam as received) for a control's client
// object: the system's standard accessible object of `control`, named
// `name`, and described by `description` unless that is nullptr. 0 when no
// object could be made; the control then answers itself.
LRESULT NamedAccessibleObject(HWND control, WPARAM wParam, const wchar_t* name,
                              const wchar_t* description);

}  // namespace vyrel::app
