// Vyrel: an external transformation of jww. The process is the dialog; the
// draw command or the cancel command ends it.
#include <windows.h>

#include <commctrl.h>

#include "app/vyrel_form.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // The draw command keeps the thread until it is done and pumps no messages;
  // without this, the system would swap the window for a "not responding"
  // ghost during a long run.
  DisableProcessWindowsGhosting();

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);

  HWND form = vyrel::app::CreateVyrelForm(instance);
  if (!form) return 1;
  vyrel::app::ShowVyrelForm(form, showCommand);
  return vyrel::app::RunMessageLoop(form);
}
