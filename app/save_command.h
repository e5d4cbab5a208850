// The save command, 登録…: the dialog's entries kept as a launcher of their
// own, NAME.BAT beside vyrel.exe, which the host lists in its picker and
// which opens the dialog with those entries.
#pragma once

#include <windows.h>

#include <string_view>

#include "run/drawing_run.h"

namespace vyrel::app {

// Asks for a name in a small modal dialog over `form` and writes the
// launcher of the entries (as the checks read them, CheckEntries) for a run
// along a path or between two points. A name that cannot be used is told
// and the dialog stays open with it; an existing file is overwritten only
// after yes. The boxes bear `caption`.
void SaveLauncher(HWND form, const wchar_t* caption, const EntryValues& entries, bool alongPath);

// Whether code page 932 carries every character of the UTF-8 text, and the
// text in it.
bool FitsCodePage932(std::string_view utf8);
std::string CodePage932(std::string_view utf8);

}  // namespace vyrel::app
