// clicker.exe VERB [SECONDS] [MILLISECONDS]: plays the user for the
// round-trip tests. It waits for the VyrelForm window of a process started
// after it, clicks the draw command or the cancel command, and waits for that
// process to end. Prints "ready" once it knows the windows that were there
// before it, so that the caller starts the program only then; "exit N" when
// the program ended with code N. The verbs:
//   draw        clicks the draw command; answers はい to the question before a
//               long run ("question: TEXT"); on any other box prints
//               "warning: TEXT" (UTF-8), closes it and cancels the program.
//   draw-joined as draw, after ticking 線をまとめる.
//   cancel      clicks the cancel command.
//   draw-later  prints "shown" once the window is there and clicks the draw
//               command only when a line comes on its input.
//   escape      as draw, then presses Esc once the progress bar shows.
//   retry-cancel as draw, but answers キャンセル to the question with 再試行
//               ("retry: TEXT") and waits for the program to end.
//   draw-end-console  as draw, then ends the console (cmd.exe) that started
//               the program MILLISECONDS after the program ended, as a user
//               who closes its window would, and prints "console ended", or
//               "console gone" when it had ended by itself.
//   answer      waits instead for a message box of a program that has no
//               window, prints "box: TEXT", presses its OK once a line or
//               the end comes on its input and waits for that program to end.
// After SECONDS and MILLISECONDS, the verbs that click a command take the
// user's entries before it, in order: "ID=TEXT" types TEXT (UTF-8) into
// control ID, a bare "ID" clicks control ID (a check box, an option button).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "app/control_ids.h"

namespace {

bool IsClass(HWND hwnd, const wchar_t* name) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  return std::wcscmp(cls, name) == 0;
}

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

BOOL CALLBACK CollectFormProcess(HWND hwnd, LPARAM out) {
  if (IsClass(hwnd, vyrel::ids::kWindowClass)) reinterpret_cast<std::set<DWORD>*>(out)->insert(ProcessOf(hwnd));
  return TRUE;
}

std::set<DWORD> FormProcesses() {
  std::set<DWORD> pids;
  EnumWindows(CollectFormProcess, reinterpret_cast<LPARAM>(&pids));
  return pids;
}

// The first visible top-level window of class `cls` whose process `owner`
// accepts.
struct Search {
  const wchar_t* cls;
  std::function<bool(DWORD pid)> owner;
  HWND found = nullptr;
};

BOOL CALLBACK FindIn(HWND hwnd, LPARAM arg) {
  auto* search = reinterpret_cast<Search*>(arg);
  if (IsClass(hwnd, search->cls) && IsWindowVisible(hwnd) && search->owner(ProcessOf(hwnd))) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND Find(const wchar_t* cls, std::function<bool(DWORD pid)> owner) {
  Search s{cls, std::move(owner)};
  EnumWindows(FindIn, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The window of a process that had none when the clicker started.
HWND FindNewForm(const std::set<DWORD>& old) {
  return Find(vyrel::ids::kWindowClass, [&](DWORD pid) { return !old.count(pid); });
}

// A message box (#32770) of the process.
HWND FindBox(DWORD pid) {
  return Find(L"#32770", [=](DWORD owner) { return owner == pid; });
}

// A message box (#32770) of a process that had no VyrelForm window when the
// clicker started: a program that showed the box instead of its window.
HWND FindNewBox(const std::set<DWORD>& old) {
  return Find(L"#32770", [&](DWORD pid) { return !old.count(pid); });
}

BOOL CALLBACK TakeStaticText(HWND child, LPARAM out) {
  wchar_t buf[512] = {};
  if (IsClass(child, L"Static") && GetWindowTextW(child, buf, 512) > 0) {
    *reinterpret_cast<std::wstring*>(out) = buf;
    return FALSE;
  }
  return TRUE;
}

// The box's message: the text of its static control that has one.
std::string BoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, TakeStaticText, reinterpret_cast<LPARAM>(&text));
  std::string utf8(text.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return utf8;
}

void Click(HWND form, int id) {
  // Posted, not sent: the draw command's handler runs until the process ends
  // or a modal warning box returns, and a sent click would wait for that.
  PostMessageW(GetDlgItem(form, id), BM_CLICK, 0, 0);
}

// The nearest process above pid (its parent, the parent's parent, ...) that
// runs exe, or 0.
DWORD AncestorRunning(DWORD pid, const wchar_t* exe) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  std::map<DWORD, std::pair<DWORD, std::wstring>> processes;  // id -> parent, name
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    processes[entry.th32ProcessID] = {entry.th32ParentProcessID, entry.szExeFile};
  }
  CloseHandle(snapshot);
  for (int up = 0; up < 8; ++up) {
    const auto at = processes.find(pid);
    if (at == processes.end()) return 0;
    pid = at->second.first;
    const auto parent = processes.find(pid);
    if (parent != processes.end() && _wcsicmp(parent->second.second.c_str(), exe) == 0) return pid;
  }
  return 0;
}

// Types TEXT into, or clicks, the control an entry names; false for an entry
// that names no control of the window.
bool Enter(HWND form, const std::string& entry) {
  const std::size_t equals = entry.find('=');
  HWND control = GetDlgItem(form, std::atoi(entry.substr(0, equals).c_str()));
  if (!control) return false;
  if (equals == std::string::npos) {
    // Sent: a check box's or an option button's handler returns at once, and
    // the next entry must find it done.
    SendMessageW(control, BM_CLICK, 0, 0);
    return true;
  }
  const std::string utf8 = entry.substr(equals + 1);
  std::wstring text(utf8.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                    static_cast<int>(text.size()));
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

int Fail(const char* what) {
  std::printf("error: %s\n", what);
  std::fflush(stdout);
  return 2;
}

// Waits for the process to end; its exit code, or -1.
int ExitCodeOf(DWORD pid, DWORD limit) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process || WaitForSingleObject(process, limit) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return static_cast<int>(code);
}

// The answer command: the message box of a program that shows no window.
int Answer(const std::set<DWORD>& old, const std::function<bool()>& late) {
  HWND box = nullptr;
  while (!(box = FindNewBox(old))) {
    if (late()) return Fail("no new message box");
    Sleep(50);
  }
  const DWORD pid = ProcessOf(box);
  std::printf("box: %s\n", BoxText(box).c_str());
  std::fflush(stdout);
  char line[16];
  std::fgets(line, sizeof line, stdin);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  std::printf("exit %d\n", ExitCodeOf(pid, 10000));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  const std::set<std::string> verbs = {"draw",         "draw-joined",     "cancel", "draw-later", "answer",
                                       "escape",       "retry-cancel",    "draw-end-console"};
  if (!verbs.count(verb)) {
    std::fputs("usage: clicker.exe draw|draw-joined|cancel|draw-later|answer|escape|retry-cancel|draw-end-console"
               " [SECONDS] [MILLISECONDS] [ID=TEXT | ID ...]\n",
               stderr);
    return 2;
  }
  const int command = verb == "cancel" ? vyrel::ids::Command(2) : vyrel::ids::Command(1);
  const DWORD limit = static_cast<DWORD>((argc > 2 ? std::atoi(argv[2]) : 60) * 1000);
  const DWORD afterEnd = static_cast<DWORD>(argc > 3 ? std::atoi(argv[3]) : 0);
  const DWORD start = GetTickCount();
  auto late = [&] { return GetTickCount() - start > limit; };

  _setmode(_fileno(stdout), _O_BINARY);  // "\n" line ends for the caller on Linux
  const std::set<DWORD> old = FormProcesses();
  std::printf("ready\n");
  std::fflush(stdout);
  if (verb == "answer") return Answer(old, late);

  HWND form = nullptr;
  while (!(form = FindNewForm(old))) {
    if (late()) return Fail("no new VyrelForm window");
    Sleep(50);
  }
  const DWORD pid = ProcessOf(form);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return Fail("cannot open the program's process");
  // Found while the program runs: once it has ended, it is no one's child.
  const DWORD console = verb == "draw-end-console" ? AncestorRunning(pid, L"cmd.exe") : 0;
  if (verb == "draw-end-console" && !console) return Fail("no console above the program");
  WaitForInputIdle(process, 10000);
  if (!GetDlgItem(form, command)) return Fail("no such command button");
  if (verb == "draw-later") {
    std::printf("shown\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) {
      Click(form, vyrel::ids::Command(2));
      return Fail("no line to go on");
    }
  }
  if (verb == "draw-joined") {
    // Sent: the box ticks itself and returns at once.
    HWND box = GetDlgItem(form, vyrel::ids::kJoinLinesBox);
    SendMessageW(box, BM_CLICK, 0, 0);
    if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) return Fail("線をまとめる not ticked");
  }
  for (int i = 4; i < argc; ++i) {
    if (!Enter(form, argv[i])) {
      Click(form, vyrel::ids::Command(2));
      return Fail("no control for an entry");
    }
  }
  Click(form, command);

  bool escaped = false;
  while (WaitForSingleObject(process, 50) == WAIT_TIMEOUT) {
    if (verb == "escape" && !escaped && IsWindowVisible(GetDlgItem(form, vyrel::ids::kProgressBar1))) {
      // Esc as the run looks for it among the thread's key messages.
      PostMessageW(form, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageW(form, WM_KEYUP, VK_ESCAPE, 0);
      escaped = true;
    }
    if (HWND box = FindBox(pid)) {
      const bool question = GetDlgItem(box, IDYES) != nullptr;
      const bool retry = GetDlgItem(box, IDRETRY) != nullptr;
      if (question || (retry && verb == "retry-cancel")) {
        std::printf("%s: %s\n", question ? "question" : "retry", BoxText(box).c_str());
        std::fflush(stdout);
        PostMessageW(GetDlgItem(box, question ? IDYES : IDCANCEL), BM_CLICK, 0, 0);
        while (IsWindow(box) && IsWindowVisible(box) && !late()) Sleep(20);
        continue;
      }
      std::printf("warning: %s\n", BoxText(box).c_str());
      std::fflush(stdout);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      while (FindBox(pid) && !late()) Sleep(50);
      Click(form, vyrel::ids::Command(2));
      WaitForSingleObject(process, 10000);
      return 3;
    }
    if (late()) {
      TerminateProcess(process, 99);
      return Fail("the program did not end");
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  std::printf("exit %lu\n", static_cast<unsigned long>(code));
  std::fflush(stdout);
  if (console) {
    Sleep(afterEnd);
    const HANDLE shell = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, console);
    const bool running = shell && WaitForSingleObject(shell, 0) == WAIT_TIMEOUT;
    const bool ended = running && TerminateProcess(shell, 1);
    if (shell) CloseHandle(shell);
    if (running && !ended) return Fail("cannot end the console");
    std::printf("%s\n", ended ? "console ended" : "console gone");
    std::fflush(stdout);
  }
  return 0;
}
