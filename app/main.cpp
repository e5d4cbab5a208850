// Vyrel: an external transformation of jww. The process is the dialog; the
// draw command or the cancel command ends the window, and with it the message
// loop and the process.
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/save_command.h"
#include "app/unicode.h"
#include "app/vyrel_form.h"
#include "platform/files.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "run/pattern_argument.h"
#include "run/saved_launcher.h"
#include "run/user_texts.h"

namespace {

// What the start arguments say of the dialog's entries: those of a pattern
// argument or of the saved launcher's pattern line, read from its file, or
// the box that keeps the dialog in its start state.
vyrel::PatternReading StartPattern(const vyrel::StartArguments& arguments) {
  if (arguments.launcher.empty()) return vyrel::ReadStartPattern(arguments);
  return vyrel::StartPatternOf(arguments, vyrel::app::PatternOfLauncherFile(arguments.launcher));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
  // The draw command keeps the thread until it is done and pumps no messages;
  // without this, the system would swap the window for a "not responding"
  // ghost during a long run.
  DisableProcessWindowsGhosting();

  // One program per folder, until the message loop has ended and the lock
  // goes with this function. A folder that takes no lock file at all cannot
  // take the output either; the run will say so.
  // The start arguments, each read by a row of their table: "/path" from
  // VYRELPATH.BAT; "/area" from VYRELAREA.BAT, which decides beside "/path"
  // (RunKindOf); "/launcher:PATH" from a launcher the user saved, the file
  // whose last line holds the dialog's entries and whose name the save box
  // offers; "/pattern:..." from one saved by release 1.2.0, the entries. Any
  // other is named in the box below.
  const vyrel::StartArguments arguments =
      vyrel::ReadStartArguments(vyrel::app::Utf8(commandLine ? commandLine : L""));
  const vyrel::RunKind run = vyrel::RunKindOf(arguments);
  const bool alongPath = run == vyrel::RunKind::AlongPath;
  // Only a running Vyrel keeps the folder; a lock file that a scanner holds
  // beyond the retries is not one, and is told as what it is. Either way the
  // program touches no file, and the launcher leaves them as they are.
  vyrel::FolderLock lock;
  if (const vyrel::LockStatus status = lock.Take(vyrel::kLockName);
      status == vyrel::LockStatus::InUse || status == vyrel::LockStatus::Held) {
    const std::string_view text =
        status == vyrel::LockStatus::InUse ? vyrel::warning::kFolderTaken : vyrel::warning::kLockHeld;
    MessageBoxW(nullptr, vyrel::app::Utf16(text).c_str(),
                vyrel::app::Utf16(alongPath ? vyrel::kPathCaption : vyrel::kCaption).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return vyrel::kExitFolderTaken;
  }
  // Whatever ends this run, no earlier drawing goes back to the host as its
  // own; one that stays (held or read-only) is told by the exit code.
  vyrel::RemoveEarlierOutput();
  // The host's points as they are now: another host window on the same
  // folder may write its own jwc_temp.txt over them while the dialog is open.
  // The two-point run reads hp1 and hp2 by their first three characters, as
  // ever; the path reads its points by their numbers, and so does the area
  // its three.
  const vyrel::ReadResult picked =
      run == vyrel::RunKind::TwoPoints ? vyrel::ReadPickedPoints() : vyrel::ReadResult{};
  std::optional<vyrel::PathResult> path;
  if (run == vyrel::RunKind::AlongPath) path = vyrel::ReadPathPoints();
  if (run == vyrel::RunKind::OverArea) path = vyrel::ReadAreaPoints();

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);

  const std::string launcher = arguments.launcher.empty() ? "" : vyrel::app::LongPathOf(arguments.launcher);
  HWND form = vyrel::app::CreateVyrelForm(instance, picked, path, launcher, run == vyrel::RunKind::OverArea);
  if (!form) return 1;
  const vyrel::PatternReading pattern = StartPattern(arguments);
  if (pattern.entries) vyrel::app::ApplyStartPattern(form, *pattern.entries);
  vyrel::app::ShowVyrelForm(form, showCommand);
  if (!pattern.fault.empty()) {
    MessageBoxW(form, vyrel::app::Utf16(pattern.fault).c_str(), vyrel::app::FormCaption(form),
                MB_OK | MB_ICONEXCLAMATION);
  }
  return vyrel::app::RunMessageLoop(form);
}
