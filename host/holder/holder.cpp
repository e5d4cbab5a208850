// holder.exe FOLDER NAME MILLISECONDS [share=rw|r|none] [after=TRIGGER] [once]
//            [now] [while-input] [every=PERIOD]:
// holds a file as a virus scanner, an indexer or a sync client does, for
// the tests of a busy Windows desk. It watches FOLDER for changes; on each
// one it opens FOLDER\NAME for reading, sharing reading and writing (rw, the
// default), reading only (r) or nothing at all (none, as a program that
// keeps a file to itself), but never its removal, and keeps it open for
// MILLISECONDS. A file that is held without sharing is tried again every
// millisecond until it opens or is gone. With after=TRIGGER it waits for a
// change while FOLDER\TRIGGER exists; with once it ends after one hold; with
// now it holds the file at once as well, before any change; with
// while-input it lets go and ends as soon as its input does. With
// every=PERIOD it holds the file from the start for MILLISECONDS of every
// PERIOD milliseconds, whether the folder changes or not (a scanner's duty
// cycle), until its input ends or it is ended.
// Prints "ready" once it watches, "held" and "released" around each hold.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>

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
    std::fputs("usage: holder.exe FOLDER NAME MILLISECONDS [share=rw|r|none] [after=TRIGGER] [once] [now]"
               " [while-input] [every=PERIOD]\n",
               stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // "\n" line ends for a caller on Linux
  const std::wstring folder = argv[1];
  const std::wstring path = folder + L"\\" + argv[2];
  const DWORD hold = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  std::wstring trigger;
  bool once = false;
  bool now = false;
  bool whileInput = false;
  DWORD period = 0;
  for (int i = 4; i < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"share=r") share = FILE_SHARE_READ;
    if (option == L"share=none") share = 0;
    if (option.rfind(L"after=", 0) == 0) trigger = folder + L"\\" + option.substr(6);
    if (option == L"once") once = true;
    if (option == L"now") now = true;
    if (option == L"while-input") whileInput = true;
    if (option.rfind(L"every=", 0) == 0) period = static_cast<DWORD>(std::wcstoul(option.c_str() + 6, nullptr, 10));
  }

  // Set once the input has ended, with while-input; a hold waits for it or
  // for its length, whichever comes first.
  const HANDLE inputEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (whileInput) {
    std::thread([inputEnded] {
      char line[64];
      while (std::fgets(line, sizeof line, stdin)) {
      }
      SetEvent(inputEnded);
    }).detach();
  }
  auto inputHasEnded = [&] { return WaitForSingleObject(inputEnded, 0) == WAIT_OBJECT_0; };
  // Holds the file once, if it can be opened; true when it was.
  auto holdOnce = [&] {
    if (inputHasEnded()) return false;
    const HANDLE file = OpenAsScanner(path, share);
    if (!file) return false;
    Say("held");
    WaitForSingleObject(inputEnded, hold);
    CloseHandle(file);
    Say("released");
    return true;
  };

  const HANDLE changes = FindFirstChangeNotificationW(
      folder.c_str(), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (changes == INVALID_HANDLE_VALUE) {
    std::printf("error: cannot watch the folder (error %lu)\n", GetLastError());
    return 2;
  }
  Say("ready");
  if (period > hold) {
    for (;;) {
      const DWORD start = GetTickCount();
      holdOnce();
      const DWORD spent = GetTickCount() - start;
      if (WaitForSingleObject(inputEnded, spent < period ? period - spent : 0) == WAIT_OBJECT_0) return 0;
    }
  }
  if (now && holdOnce() && once) return 0;
  const HANDLE events[] = {changes, inputEnded};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0 + 1 || inputHasEnded()) return 0;
    if (woke != WAIT_OBJECT_0) return 2;
    if ((trigger.empty() || Exists(trigger)) && holdOnce() && once) return 0;
    if (!FindNextChangeNotification(changes)) return 2;
  }
}
