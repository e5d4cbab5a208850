/* keep-desktop.exe: holds the wine desktop open for a with-wine session.
 *
 * wineserver closes a desktop a moment after the last process that uses it
 * ends, and explorer.exe, which owns it, exits; the next program that makes a
 * window then waits for a new desktop, about ten seconds here. Between two
 * test programs that happens every time. A process with a window is a user
 * of the desktop, so this one makes a hidden window and waits; with-wine ends
 * it with the session.
 *
 * Once its window is there it creates the file named on its command line:
 * with-wine starts nothing else before, so that the desktop's explorer.exe is
 * started by this program and inherits its output, never a test's (a test
 * whose output pipe explorer.exe held open would never seem to end). */
#include <windows.h>

static LRESULT CALLBACK KeeperProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0; /* stay until the session ends */
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  WNDCLASSW wc = {0};
  MSG msg;
  (void)previous;
  (void)show;
  wc.lpfnWndProc = KeeperProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"VyrelKeepDesktop";
  if (!RegisterClassW(&wc)) return 1;
  if (!CreateWindowW(L"VyrelKeepDesktop", L"", WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL)) return 1;
  if (*commandLine) {
    HANDLE ready = CreateFileA(commandLine, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  }
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
