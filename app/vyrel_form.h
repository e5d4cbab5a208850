// VyrelForm, the program's one window: its creation, its state as main and
// the tests read it, and the message loop that serves its keyboard. Each
// window keeps its own state (app/form_state.h).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/preview.h"
#include "figure/figure.h"
#include "run/drawing_run.h"
#include "run/exchange.h"

namespace vyrel::app {

// Registers the window class once and creates the window with every control
// in its start state, sized and centred on its monitor's work area, hidden.
// The draw command will draw at the points picked; along the path, when one
// is given (the program started for a path), which the caption then says;
// over an area, when `overArea` says so, the path then holding its three
// points (the program started with /area).
// `launcher` is the saved launcher that started the run, if one did (its
// long path, UTF-8), which the save command offers and guards. `overArea`:
// the area run, whose three points `path` holds; its caption and legend say
// so, and the entries it does not take are disabled (RunEntriesOf).
HWND CreateVyrelForm(HINSTANCE instance, const ReadResult& picked,
                     const std::optional<PathResult>& path = std::nullopt, const std::string& launcher = {},
                     bool overArea = false);

// The window's caption, which is also the caption of its boxes.
const wchar_t* FormCaption(HWND form);

// Sets the window's controls to the entries of a pattern argument, as the
// user's clicks and typing would (run/pattern_argument.h).
void ApplyStartPattern(HWND form, const DialogEntries& entries);

// Shows the window and puts the focus on its first tab stop.
void ShowVyrelForm(HWND form, int showCommand);

// The keyboard of the window: arrow keys among the option buttons, then
// IsDialogMessage for Tab, Space, Enter and Esc. True when msg was handled.
bool TranslateFormMessage(HWND form, MSG& msg);

// Runs the event loop until the window has ended and gives the process's exit
// code, which the window's end posts with the quit message: the draw command's
// or the cancel command's, or that of a window destroyed by other means.
int RunMessageLoop(HWND form);

// What the draw command would read of the window now, and the window's state
// as the handlers keep it.
DialogEntries FormEntries(HWND form);
const PreviewState& FormPreview(HWND form);
UINT FormDpi(HWND form);

}  // namespace vyrel::app
