// A pattern the user keeps, as a launcher of its own: a batch file made from
// the same text as the shipped launchers (launcher/), which the host lists
// in its picker by its first line, and which starts the program with the
// dialog's entries (run/pattern_argument.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/entries.h"
#include "run/pattern_argument.h"

namespace vyrel {

// The fault of a name for a launcher (UTF-8), which is both the file's name
// before ".BAT" and its memo line, in words for the user; nullopt for a name
// that may be used. Refused: an empty name, a character Windows forbids in a
// file name (\ / : * ? " < > | and the control characters), "%", which the
// batch file would read as the start of a variable, a name ending in a dot
// or a blank, a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
// also with an extension), and a character that code page 932, in which the
// batch file and the host's picker are written, cannot carry
// (fitsCodePage932 tells), and the name of a shipped launcher (any case),
// which a save would put in place of the host's own.
std::optional<std::string> LauncherNameFault(std::string_view name, bool (*fitsCodePage932)(std::string_view utf8));

// The shipped launchers' names, before ".BAT".
inline constexpr std::string_view kShippedLauncherNames[] = {"VYREL", "VYRELPATH", "VYRELAREA"};

// The shipped launcher's name for a run, before ".BAT": VYREL, VYRELPATH or
// VYRELAREA.
std::string_view ShippedLauncherName(RunKind kind);

// The file's name for a launcher's name.
std::string LauncherFileName(std::string_view name);

// The one assembler of every launcher, shipped or saved, UTF-8 with CR LF
// line ends: the head of the run's launcher (VYREL.BAT, VYRELPATH.BAT along
// a path, VYRELAREA.BAT over an area) with `memo` in place of its memo line
// when given, the body they all share with `arguments` after the program on
// its start line, and `tail` after the last command, never run.
std::string AssembleLauncher(RunKind kind, std::string_view memo, std::string_view arguments,
                             const std::vector<std::string>& tail);

// A shipped launcher: VYREL.BAT, VYRELPATH.BAT along a path (which starts the
// program with "/path") or VYRELAREA.BAT over an area (with "/area").
std::string ShippedLauncherText(RunKind kind);

// A saved launcher: the shipped one with the memo line "REM NAME（Vyrel）",
// the program started with the launcher's own path ("/launcher:%~f0"), and
// after the last command the pattern argument of the entries as a rem line,
// "rem /pattern:...", explained by the lines above it, which the program
// reads from the file. Saved again with other entries, only the lines after
// the last command change, so that cmd, which reads on in the replaced file
// at its old place once the program has ended, runs the same commands. The
// entries are as the checks read them (CheckEntries).
std::string SavedLauncherText(std::string_view name, RunKind kind, const EntryValues& values);

// The saved launcher up to the end of its last command, which every save
// under the same name writes alike: the part that cmd, running the launcher,
// may still read. A running launcher may be saved over only where its file
// begins with these bytes.
std::string SavedLauncherCommands(std::string_view name, RunKind kind);

// The pattern argument's text after "/pattern:" in a saved launcher's text
// (UTF-8; CR LF, LF or CR line ends): its last line "rem /pattern:..."
// (either word in any case); nullopt without one.
std::optional<std::string> PatternOfLauncher(std::string_view text);

// The launcher's name for its path (UTF-8, either slash): the file's name
// without ".BAT" or ".CMD" in any case.
std::string LauncherNameOfPath(std::string_view path);

// The fault of a saved launcher at `path` without a pattern line, or one
// that cannot be read, naming its file.
std::string LauncherWithoutPattern(std::string_view path);

// What the start arguments give the dialog when a saved launcher may have
// started the run: ReadStartPattern's, with the pattern line of the
// launcher's file (`launcherPattern`, read by the caller; nothing when the
// file cannot be read or holds none) as the pattern argument. A file without
// one is told as such; and where the arguments also hold pieces that the
// program does not know, the launcher's path came apart at its blanks, its
// double quotes missing, which the box says first.
PatternReading StartPatternOf(StartArguments arguments, const std::optional<std::string>& launcherPattern);

// The name the save box starts with for the entries (as the checks read
// them) when no saved launcher
// started the run: the width × the height, then the ends and the joint
// where they are not their start state, such as 「300×300」 or
// 「300×300 切断 目地3」.
std::string SuggestedLauncherName(const EntryValues& values);

// The widest a rem line of the saved launcher is, in columns of code page 932.
inline constexpr std::size_t kLauncherLineColumns = 78;

}  // namespace vyrel
