// The save command, 登録…: the dialog's entries kept as a launcher of their
// own, NAME.BAT beside vyrel.exe, which the host lists in its picker and
// which opens the dialog with those entries.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "run/drawing_run.h"
#include "run/pattern_argument.h"

namespace vyrel::app {

// Asks for a name in a small modal dialog over `form` and writes the
// launcher of the entries (as the checks read them, CheckEntries) for the
// run: between two points, along a path or over an area, whose launcher
// asks for the points that run needs. A name that cannot be used is told
// and the dialog stays open with it; an existing file is overwritten only
// after yes. The boxes bear `caption`.
// `launcher` is the saved launcher that started the run (its long path,
// UTF-8; empty for none): its name is the one the dialog starts with, in
// place of one made from the entries, and it is saved over only where that
// keeps every byte that its running cmd may still read.
void SaveLauncher(HWND form, const wchar_t* caption, const EntryValues& entries, RunKind kind,
                  const std::string& launcher);

// The path (UTF-8) of a file as the user named it: its long form, also when
// cmd was given its short name (TAIRU3~1.BAT), which "%~f0" keeps.
std::string LongPathOf(const std::string& path);

// The pattern argument (after "/pattern:") in the last line of the saved
// launcher at `path` (UTF-8), read in code page 932; nullopt when the file
// cannot be read or holds none.
std::optional<std::string> PatternOfLauncherFile(const std::string& path);

// Whether code page 932 carries every character of the UTF-8 text, and the
// text in it.
bool FitsCodePage932(std::string_view utf8);
std::string CodePage932(std::string_view utf8);

}  // namespace vyrel::app
