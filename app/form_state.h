// The state of VyrelForm, which lives on the window itself: made before
// CreateWindowEx, handed over in its lpParam, kept in GWLP_USERDATA from
// WM_NCCREATE and deleted at WM_NCDESTROY. Also what the window's files share
// with one another: form_creation.cpp (controls, fonts, DPI), form_tooltips.cpp,
// form_switches.cpp (the click handlers and the preview), form_commands.cpp
// and vyrel_form.cpp (the window procedure).
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/control_ids.h"
#include "app/gdi.h"
#include "app/preview.h"
#include "run/drawing_run.h"
#include "run/exchange.h"
#include "run/user_texts.h"

namespace vyrel::app {

struct FormState {
  HWND form = nullptr;  // nullptr again once WM_DESTROY has come
  UINT dpi = 96;
  ReadResult picked;               // jwc_temp.txt as read at start
  std::optional<PathResult> path;  // the same along a path, when the program draws along one, and over an area
  bool overArea = false;           // the area run (/area): path holds its three points
  std::wstring caption;            // of the window and its boxes
  std::string launcher;            // the saved launcher that started the run (UTF-8, long path), or empty
  PreviewState preview;
  int selectedOption = kDefaultBasePoint;
  std::array<Font, 3> fonts;  // by FontKind
  HWND focusWhenInactive = nullptr;
  HWND tooltip = nullptr;
  bool drawing = false;  // inside the draw command or the save command
  // Keyboard cues are hidden until the keyboard is used (focus_cue.h):
  // whether the focused control shows that it has the focus.
  bool focusCues = false;
  // What the process ends with, once a command has ended the window; a
  // window destroyed by other means ends it as the cancel command does.
  std::optional<int> exitCode;
};

// The state of the window `form`; nullptr for any other window, and for the
// form before WM_NCCREATE and after WM_NCDESTROY.
FormState* StateOf(HWND form);

// The controls, as the handlers read and set them.
HWND Control(const FormState& state, int id);
int CheckValue(const FormState& state, std::size_t n);  // check box n: 0 or 1
void EnableControl(const FormState& state, int id, bool enabled);
std::wstring EditText(const FormState& state, int id);

// form_creation.cpp: creation and DPI.
UINT WindowDpi(HWND hwnd);
SIZE WindowSizeAt(HWND hwnd, UINT dpi);
void CentreOnWorkArea(HWND hwnd, UINT dpi);
void CreateFonts(FormState& state, UINT dpi);
void CreateControls(FormState& state);
void LayoutControls(const FormState& state);
HWND FirstTabStop(HWND form);

// form_tooltips.cpp: the tooltips, and the number fields' texts (the
// fields of the entries whose rows read a number).
void CreateTooltips(FormState& state);
// The number field of the row shows its value as read in its tooltip.
void UpdateNumberTip(const FormState& state, const EntryDef& row);
void ShowStartOfText(const FormState& state, HWND edit);

// form_switches.cpp: the click handlers of the switches and option buttons.
void RunCheckHandler(FormState& state, std::size_t n);
void SetCheckValue(FormState& state, std::size_t n, int value);
bool IsOptionOfAGroup(int n);
void OnOptionClick(FormState& state, int n);
void OnCaptionClick(FormState& state, int boxId);
bool HandleOptionArrowKey(FormState& state, const MSG& msg);
void ApplyPatternToForm(FormState& state, const DialogEntries& entries);

// form_commands.cpp: the commands.
DialogEntries ReadEntries(const FormState& state);
void OnDrawCommand(FormState& state);
void OnCancelCommand(FormState& state);
void OnSaveCommand(FormState& state);
void OnEnterKey(FormState& state);

}  // namespace vyrel::app
