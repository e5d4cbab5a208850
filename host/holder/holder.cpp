// holder.exe FOLDER NAME MILLISECONDS [share=rw|r] [after=TRIGGER] [once]:
// holds a file as a virus scanner, an indexer or a sync client does, for
// the tests of a busy Windows desk. It watches FOLDER for changes; on each
// one it opens FOLDER\NAME for reading, sharing reading and writing (rw, the
// default) or reading only (r), but never its removal, and keeps it open for
// MILLISECONDS. A file that is held without sharing is tried again every
// millisecond until it opens or is gone. With after=TRIGGER it waits for a
// change while FOLDER\TRIGGER exists; with once it ends after one hold.
// Prints "ready" once it watches, "held" and "released" around each hold.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file open for reading as a scanner opens it, or nothing once it is gone.
HANDLE OpenAsScanner(const std::wstring& path, DWORD share) {
  const DWORD start = GetTickCount();
  for (;;) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount() - start > 10000) return nullptr;
    Sleep(1);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: holder.exe FOLDER NAME MILLISECONDS [share=rw|r] [after=TRIGGER] [once]\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // "\n" line ends for a caller on Linux
  const std::wstring folder = argv[1];
  const std::wstring path = folder + L"\\" + argv[2];
  const DWORD hold = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  std::wstring trigger;
  bool once = false;
  for (int i = 4; i < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"share=r") share = FILE_SHARE_READ;
    if (option.rfind(L"after=", 0) == 0) trigger = folder + L"\\" + option.substr(6);
    if (option == L"once") once = true;
  }

  const HANDLE changes = FindFirstChangeNotificationW(
      folder.c_str(), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (changes == INVALID_HANDLE_VALUE) {
    std::printf("error: cannot watch the folder (error %lu)\n", GetLastError());
    return 2;
  }
  Say("ready");
  for (;;) {
    if (WaitForSingleObject(changes, INFINITE) != WAIT_OBJECT_0) return 2;
    if (trigger.empty() || Exists(trigger)) {
      if (const HANDLE file = OpenAsScanner(path, share)) {
        Say("held");
        Sleep(hold);
        CloseHandle(file);
        Say("released");
        if (once) return 0;
      }
    }
    if (!FindNextChangeNotification(changes)) return 2;
  }
}
