// Vyrel: an external transformation of jww. The process is the dialog; the
// draw command or the cancel command ends the window, and with it the message
// loop and the process.
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>

#include "app/unicode.h"
#include "app/vyrel_form.h"
#include "platform/files.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "run/pattern_argument.h"
#include "run/user_texts.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
  // The draw command keeps the thread until it is done and pumps no messages;
  // without this, the system would swap the window for a "not responding"
  // ghost during a long run.
  DisableProcessWindowsGhosting();

  // One program per folder, until the message loop has ended and the lock
  // goes with this function. A folder that takes no lock file at all cannot
  // take the output either; the run will say so.
  // The start arguments, each read by a row of their table: "/path" from
  // VYRELPATH.BAT, "/pattern:..." from a launcher the user saved; any other
  // is named in the box below.
  const vyrel::StartArguments arguments =
      vyrel::ReadStartArguments(vyrel::app::Utf8(commandLine ? commandLine : L""));
  const bool alongPath = arguments.alongPath;
  vyrel::FolderLock lock;
  if (lock.Take(vyrel::kLockName) == vyrel::OpenStatus::Taken) {
    MessageBoxW(nullptr, vyrel::app::Utf16(vyrel::warning::kFolderTaken).c_str(),
                vyrel::app::Utf16(alongPath ? vyrel::kPathCaption : vyrel::kCaption).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return vyrel::kExitFolderTaken;
  }
  // Whatever ends this run, no earlier drawing goes back to the host as its
  // own; one that stays (held or read-only) is told by the exit code.
  vyrel::RemoveEarlierOutput();
  // The host's points as they are now: another host window on the same
  // folder may write its own jwc_temp.txt over them while the dialog is open.
  const vyrel::ReadResult picked = alongPath ? vyrel::ReadResult{} : vyrel::ReadPickedPoints();
  std::optional<vyrel::PathResult> path;
  if (alongPath) path = vyrel::ReadPathPoints();

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);

  HWND form = vyrel::app::CreateVyrelForm(instance, picked, path);
  if (!form) return 1;
  const vyrel::PatternReading pattern = vyrel::ReadStartPattern(arguments);
  if (pattern.entries) vyrel::app::ApplyStartPattern(*pattern.entries);
  vyrel::app::ShowVyrelForm(form, showCommand);
  if (!pattern.fault.empty()) {
    MessageBoxW(form, vyrel::app::Utf16(pattern.fault).c_str(), vyrel::app::FormCaption(),
                MB_OK | MB_ICONEXCLAMATION);
  }
  return vyrel::app::RunMessageLoop(form);
}
