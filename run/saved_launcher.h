// A pattern the user keeps, as a launcher of its own: a batch file made from
// the same text as the shipped launchers (launcher/), which the host lists
// in its picker by its first line, and which starts the program with the
// dialog's entries (run/pattern_argument.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run/entries.h"

namespace vyrel {

// The fault of a name for a launcher (UTF-8), which is both the file's name
// before ".BAT" and its memo line, in words for the user; nullopt for a name
// that may be used. Refused: an empty name, a character Windows forbids in a
// file name (\ / : * ? " < > | and the control characters), "%", which the
// batch file would read as the start of a variable, a name ending in a dot
// or a blank, a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
// also with an extension), and a character that code page 932, in which the
// batch file and the host's picker are written, cannot carry
// (fitsCodePage932 tells).
std::optional<std::string> LauncherNameFault(std::string_view name, bool (*fitsCodePage932)(std::string_view utf8));

// The file's name for a launcher's name.
std::string LauncherFileName(std::string_view name);

// The launcher's text, UTF-8 with CR LF line ends: the shipped launcher of
// the run (VYREL.BAT, or VYRELPATH.BAT along a path) with the memo line
// "REM NAME（Vyrel）", and the program started with the pattern argument of
// the entries after the launcher's own, the argument's items explained in
// rem lines above it. The entries are as the checks read them (CheckEntries).
std::string SavedLauncherText(std::string_view name, bool alongPath, const EntryValues& values);

// The widest a rem line of the saved launcher is, in columns of code page 932.
inline constexpr std::size_t kLauncherLineColumns = 78;

}  // namespace vyrel
