/* keep-desktop.exe: holds the wine desktop open for a with-wine session.
 *
 * wineserver closes a desktop a moment after the last process that uses it
 * ends, and explorer.exe, which owns it, exits; the next program that makes a
 * window then waits for a new desktop, about ten seconds here. Between two
 * test programs that happens every time. A process with a window is a user
 * of the desktop, so this one makes a hidden window and waits; with-wine ends
 * it with the session. */
#include <windows.h>

static LRESULT CALLBACK KeeperProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0; /* stay until the session ends */
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  WNDCLASSW wc = {0};
  MSG msg;
  (void)previous;
  (void)commandLine;
  (void)show;
  wc.lpfnWndProc = KeeperProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"VyrelKeepDesktop";
  if (!RegisterClassW(&wc)) return 1;
  if (!CreateWindowW(L"VyrelKeepDesktop", L"", WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL)) return 1;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
