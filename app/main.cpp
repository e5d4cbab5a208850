// Vyrel: an external transformation of jww. The process is the dialog; the
// draw command or the cancel command ends the window, and with it the message
// loop and the process.
#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/unicode.h"
#include "app/vyrel_form.h"
#include "platform/files.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "run/user_texts.h"

namespace {

// The one argument the program knows, given by VYRELPATH.BAT: draw along the
// path of every point picked. Without it the program draws along the line
// from the base point to the direction point.
constexpr std::wstring_view kPathArgument = L"/path";

// Whether the command line (after the program's name) is the path argument,
// in any case and with blanks around it.
bool AlongPath(const wchar_t* commandLine) {
  std::wstring_view line = commandLine ? commandLine : L"";
  while (!line.empty() && line.front() == L' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == L' ') line.remove_suffix(1);
  if (line.size() != kPathArgument.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i] >= L'A' && line[i] <= L'Z' ? static_cast<wchar_t>(line[i] + (L'a' - L'A')) : line[i];
    if (c != kPathArgument[i]) return false;
  }
  return true;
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
  const bool alongPath = AlongPath(commandLine);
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
  vyrel::app::ShowVyrelForm(form, showCommand);
  return vyrel::app::RunMessageLoop(form);
}
