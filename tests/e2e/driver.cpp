/*
 * Starts the program in a process of its own, works its window through messages or real input, and
 * reads results from its controls, message boxes, exit code and files. Starting finds the window,
 * and from it the UI thread and the progress bar, on which the focus and settling methods rest.
 * Control() turns an id into the window handle that clicking, typing and reading work on. Posted
 * input returns before the program has handled it, so Settle(), WaitForExit() or another polling
 * wait has to come before a result is read. DrawnBy() runs the whole path: folder, exchange file,
 * start, inputs, draw command, exit, output file.
 */
#include "tests/e2e/driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/control_ids.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A variable that is set but empty counts as unset. Its value is used as it stands, so it must
// already be a Windows path; the default goes through FromUnixPath.
std::wstring FromEnvOr(const wchar_t* name, const char* unixDefault) {
  if (const wchar_t* v = _wgetenv(name); v && *v) return v;
  return FromUnixPath(unixDefault);
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// Text of any window of another process; WM_GETTEXT is marshalled, whereas
// GetWindowText would return the stored caption of an edit only.
std::wstring WindowText(HWND hwnd) {
  // Both requests give up after two seconds or on a hung window, so a program that has stopped
  // answering yields an empty text instead of blocking the test.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
  // WM_GETTEXT counts the terminator in the buffer size but not in its result: for "50" the length
  // is 2, the buffer 3 and copied 2, and the resize drops the terminator again.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  text.resize(copied);
  return text;
}

// Carries the search terms into CollectTop and the matches back out, since EnumWindows hands its
// callback a single LPARAM.
struct FindTop {
  DWORD pid;
  const wchar_t* cls;  // nullptr: any class
  bool visibleOnly;
  std::vector<HWND> found;
};

// A window that fails a test is skipped with TRUE, not FALSE: FALSE would end the enumeration and
// lose the matches behind it.
BOOL CALLBACK CollectTop(HWND hwnd, LPARAM param) {
  auto* f = reinterpret_cast<FindTop*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != f->pid) return TRUE;
  if (f->cls && ClassName(hwnd) != f->cls) return TRUE;
  if (f->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
  f->found.push_back(hwnd);
  return TRUE;
}

struct FindChild {
  int id;
  HWND found;
};

// Returning FALSE stops at the first control with the id. EnumChildWindows also walks nested
// children, so a control inside a group or panel is found too.
BOOL CALLBACK FindChildById(HWND hwnd, LPARAM param) {
  auto* f = reinterpret_cast<FindChild*>(param);
  if (GetDlgCtrlID(hwnd) == f->id) {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

// Together with the process id it makes folder names differ, both within a test process and
// between processes running at the same time.
std::atomic<unsigned> tempCounter{0};

}  // namespace

std::vector<HWND> TopWindows(DWORD pid, const wchar_t* cls, bool visibleOnly) {
  FindTop f{pid, cls, visibleOnly, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

std::wstring FromUnixPath(const std::string& path) {
  std::wstring out = L"Z:";
  // The step through unsigned char keeps a byte above 0x7F from being sign-extended. A path such
  // as /opt/a comes out with the drive in front and both slashes turned round.
  for (char c : path) out += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

std::wstring VyrelExe() { return FromEnvOr(L"VYREL_EXE", VYREL_EXE_PATH); }

std::filesystem::path ArtifactDir() {
  std::filesystem::path dir = FromEnvOr(L"VYREL_ARTIFACTS", VYREL_ARTIFACT_DIR);
  // Creates missing parents as well and accepts a folder that is already there, so it can run on
  // each call.
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path ReferenceDir() { return FromEnvOr(L"VYREL_REFERENCE", VYREL_REFERENCE_DIR); }

std::string Narrow(const std::wstring& text) {
  // The first call measures, the second fills. The length is passed explicitly, so no terminator
  // is counted; an empty text measures 0 and gives an empty string.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// --- TempDir -----------------------------------------------------------------

TempDir::TempDir() {
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    std::wostringstream name;
    name << L"vyrel-e2e-" << GetCurrentProcessId() << L"-" << tempCounter++;
    path_ = base / name.str();
    // False means the name is taken, for instance by a folder left from an earlier process with
    // the same id; the next round uses the next number. Other errors throw, so they do not loop.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // The error_code overload keeps a file that is still held open from throwing out of the
  // destructor. Declare the folder before the Vyrel that runs in it, as DrawnBy does: the process
  // is then ended first and its files are released.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  // Binary mode keeps the \r\n of the exchange records as they are; text mode would turn each \n
  // into another \r\n.
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
}

std::optional<std::string> TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  // A file that exists but cannot be opened also gives nullopt, while an empty file gives an empty
  // string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

// A file held with no sharing, as the program holds its working file, can be
// looked at but not read.
std::uintmax_t TempDir::Size(const std::string& name) const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_ / name, error);
  return error ? 0 : size;
}

std::string ExchangeFile(const std::string& x1, const std::string& y1, const std::string& x2,
                         const std::string& y2) {
  // In the layout of the host's own file for VYREL.BAT: a few lines of its
  // header, the pick lines as it writes them ("hp1   x y", and "hp2-  x y"
  // for the point picked with a temporary line), a few of its trailer.
  return "hq\r\n"
         "hk 0\r\n"
         "hn 0 0 0 0\r\n"
         "hp1   " + x1 + " " + y1 + "\r\n"
         "hp2-  " + x2 + " " + y2 + "\r\n"
         "lg0\r\n"
         "lc2\r\n"
         "#\r\n";
}

// --- Vyrel -------------------------------------------------------------------

Vyrel::Vyrel(const std::filesystem::path& dir, const std::wstring& exe, bool window,
             const std::wstring& arguments)
    : dpi_(DesktopDpi()) {
  // CreateProcessW may write into its command line, so this has to be a modifiable string. The
  // quotes keep a path with spaces together as the first argument.
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  std::wstring cwd = dir.wstring();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si,
                      &process_)) {
    ADD_FAILURE() << "cannot start " << Narrow(exe) << " (error " << GetLastError() << ")";
    // The empty handle tells the destructor, Running() and WaitForExit() that there is no process.
    // The failure recorded above does not end the test; the caller has to check started().
    process_ = {};
    return;
  }
  // Without a window started() stays false although the process runs; FindWarningBox(),
  // WaitForExit() and the destructor need only the process.
  if (!window) return;
  WaitForInputIdle(process_.hProcess, 10000);
  HWND found = nullptr;
  WaitUntil(
      [&] {
        auto windows = TopWindows(process_.dwProcessId, vyrel::ids::kWindowClass, true);
        if (!windows.empty()) found = windows.front();
        return found != nullptr;
      },
      10s);
  if (!found) {
    ADD_FAILURE() << "no visible " << Narrow(vyrel::ids::kWindowClass) << " window of the started process";
    return;
  }
  // Must be set before the progress bar is looked up, because Control() returns null while there
  // is no window.
  window_ = found;
  uiThread_ = GetWindowThreadProcessId(window_, nullptr);
  progress_ = Control(vyrel::ids::kProgressBar1);
  WaitForInputIdle(process_.hProcess, 5000);
}

static BOOL CALLBACK CollectFormProcess(HWND hwnd, LPARAM out) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (std::wstring(cls) == vyrel::ids::kWindowClass && IsWindowVisible(hwnd)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    reinterpret_cast<std::vector<DWORD>*>(out)->push_back(pid);
  }
  return TRUE;
}

std::vector<DWORD> Vyrel::Shown() {
  std::vector<DWORD> pids;
  EnumWindows(CollectFormProcess, reinterpret_cast<LPARAM>(&pids));
  return pids;
}

// Take `known` from Shown() before the launcher is started; a process that already had a window
// would otherwise be taken for the new one.
std::unique_ptr<Vyrel> Vyrel::Appearing(const std::vector<DWORD>& known, std::chrono::milliseconds wait) {
  DWORD pid = 0;
  WaitUntil(
      [&] {
        for (DWORD shown : Shown()) {
          if (std::find(known.begin(), known.end(), shown) == known.end()) pid = shown;
        }
        return pid != 0;
      },
      wait);
  if (!pid) return nullptr;
  // The default constructor is private, so make_unique could not call it.
  std::unique_ptr<Vyrel> v(new Vyrel());
  v->dpi_ = DesktopDpi();
  v->process_.dwProcessId = pid;
  // The rights match the later uses: waiting for the end, reading the exit code, and terminating.
  // No thread handle is opened, which is why the destructor tests hThread separately.
  v->process_.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
  v->window_ = TopWindows(pid, vyrel::ids::kWindowClass, true).front();
  v->uiThread_ = GetWindowThreadProcessId(v->window_, nullptr);
  v->progress_ = v->Control(vyrel::ids::kProgressBar1);
  WaitForInputIdle(v->process_.hProcess, 5000);
  return v;
}

Vyrel::~Vyrel() {
  if (!process_.hProcess) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 99);
    // TerminateProcess returns before the process is gone. The wait lets its open files be
    // released before a TempDir that outlives this object is removed.
    WaitForSingleObject(process_.hProcess, 5000);
  }
  if (process_.hThread) CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND Vyrel::Control(int id) const {
  if (!window_) return nullptr;
  FindChild f{id, nullptr};
  EnumChildWindows(window_, FindChildById, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

void Vyrel::Click(int id) const {
  HWND control = Control(id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

void Vyrel::PostClick(int id) const {
  HWND control = Control(id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  PostMessageW(control, BM_CLICK, 0, 0);
}

void Vyrel::Type(int id, const std::wstring& text) const {
  HWND edit = Control(id);
  ASSERT_NE(edit, nullptr) << "no control " << id;
  // With the whole text selected, the first character replaces the old content. An empty `text`
  // sends no character and so leaves the old content in place, merely selected.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
}

void Vyrel::MouseClick(int id) const {
  HWND control = Control(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  RECT r{};
  GetWindowRect(control, &r);
  // Real input goes to whatever window lies under the pointer, so the control must not be covered.
  // GetWindowRect gives screen pixels: edges at 100 and 180 put the pointer at 140.
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  INPUT input[2] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
}


void Vyrel::PressKey(UINT vk) const {
  HWND target = Focus();
  if (!target) target = window_;
  UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  // The low word is the repeat count and the scan code starts at bit 16: Tab, scan code 0x0F,
  // gives 0x000F0001. The release also sets bits 30 and 31, key was down and is going up, which
  // gives 0xC00F0001.
  PostMessageW(target, WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (scan << 16)));
  PostMessageW(target, WM_KEYUP, vk, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

void Vyrel::PressSystemKey(UINT vk) const {
  HWND target = Focus();
  if (!target) target = window_;
  UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  constexpr LPARAM kAlt = 1 << 29;  // the context code: Alt is down
  // Alt itself is not pressed; the message and its context bit stand for it. Default window
  // handling turns the F4 form of this message into a close request.
  PostMessageW(target, WM_SYSKEYDOWN, vk, static_cast<LPARAM>(1 | (scan << 16)) | kAlt);
  PostMessageW(target, WM_SYSKEYUP, vk, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)) | kAlt);
}

void Vyrel::TypeKey(UINT vk, bool shift) const {
  SetForegroundWindow(window_);
  // SendInput reaches the window in front, and the change to the foreground need not be complete
  // when SetForegroundWindow returns.
  WaitUntil([&] { return GetForegroundWindow() == window_; }, 1s);
  std::vector<INPUT> inputs;
  auto key = [&](UINT code, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(code);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (shift) key(VK_SHIFT, false);
  key(vk, false);
  key(vk, true);
  if (shift) key(VK_SHIFT, true);
  // One call for the whole sequence keeps other input from getting in between: two events for a
  // plain key, four with Shift held around it.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool Vyrel::TypeTabTo(int id, int maxPresses) const {
  return TabUntil(id, maxPresses, [this] { TypeKey(VK_TAB); });
}

void Vyrel::Settle() const {
  // The posted messages of a thread are handled in order, so once a marker
  // posted after them has been handled, so have they. The marker is the
  // progress bar's step size: invisible, and touched by nothing else.
  if (!progress_ || !Running()) return;
  // Runs from 2 to 51 and differs from the previous call's value, so a step size left by the last
  // Settle() cannot pass for this marker. The first call uses 4, the next 5.
  LPARAM token = ++settleToken_ % 50 + 2;
  PostMessageW(progress_, PBM_SETSTEP, static_cast<WPARAM>(token), 0);
  // A sent message overtakes posted ones, so an early answer still shows the old step size and the
  // poll goes on. A process that has ended counts as settled.
  bool seen = WaitUntil(
      [&] {
        DWORD_PTR step = 0;
        if (!SendMessageTimeoutW(progress_, PBM_GETSTEP, 0, 0, SMTO_ABORTIFHUNG, 1000, &step)) return !Running();
        return static_cast<LPARAM>(step) == token || !Running();
      },
      3s);
  if (!seen) Sleep(300);
  // Painting comes after the queue is empty; give the window surface its
  // flush to the screen as well.
  Sleep(30);
}

HWND Vyrel::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Thread id 0 would make GetGUIThreadInfo report on the foreground thread, which may belong to
  // another program, so it is ruled out first.
  if (!uiThread_ || !GetGUIThreadInfo(uiThread_, &info)) return nullptr;
  return info.hwndFocus;
}

int Vyrel::FocusId() const {
  HWND focus = Focus();
  return focus ? GetDlgCtrlID(focus) : 0;
}

bool Vyrel::TabTo(int id, int maxPresses) const {
  return TabUntil(id, maxPresses, [this] { PressKey(VK_TAB); });
}

// The focus is tested before each press, so a control that already has it costs no Tab, and once
// more after the last press.
bool Vyrel::TabUntil(int id, int maxPresses, const std::function<void()>& pressTab) const {
  for (int i = 0; i < maxPresses; ++i) {
    if (FocusId() == id) return true;
    HWND before = Focus();
    pressTab();
    // Both kinds of press return before the program has moved the focus. Without this wait the
    // next round would read the old focus and press Tab once too often.
    WaitUntil([&] { return Focus() != before; }, 1s);
  }
  return FocusId() == id;
}

// An id without a control reads as false here and in the next two methods, the same as unchecked,
// disabled or hidden.
bool Vyrel::Checked(int id) const { return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Vyrel::Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
bool Vyrel::Visible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }
std::wstring Vyrel::Text(int id) const { return WindowText(Control(id)); }

std::optional<WarningBox> Vyrel::FindWarningBox(std::chrono::milliseconds wait) const {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        // The class name is the system's own for dialog boxes, message boxes included. The wait
        // ends early when the process does, as no box can follow then.
        auto boxes = TopWindows(process_.dwProcessId, L"#32770", true);
        if (!boxes.empty()) box = boxes.front();
        return box != nullptr || !Running();
      },
      wait);
  if (!box) return std::nullopt;
  WarningBox w;
  w.hwnd = box;
  w.caption = WindowText(box);
  for (HWND child : Children(box)) {
    std::wstring cls = ClassName(child);
    LONG style = GetWindowLongW(child, GWL_STYLE);
    if (_wcsicmp(cls.c_str(), L"Button") == 0 && IsWindowVisible(child)) {
      ++w.buttonCount;
      if (GetDlgCtrlID(child) == IDOK) w.hasOkButton = true;
    } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
      // The icon and the message are both static controls; the type bits of the style tell them
      // apart once the other style bits are masked off.
      if ((style & SS_TYPEMASK) == SS_ICON) {
        w.hasIcon = true;
      } else if (std::wstring t = WindowText(child); !t.empty()) {
        w.text = t;
      }
    }
  }
  return w;
}

bool Vyrel::CloseWarningBox(const WarningBox& box) const {
  HWND ok = GetDlgItem(box.hwnd, IDOK);
  if (ok) {
    PostMessageW(ok, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
  }
  // A box that is hidden but not yet destroyed counts as closed.
  return WaitUntil([&] { return !IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd); }, 3s);
}

// False means either that the box has no such button or that it was still showing after three
// seconds.
bool Vyrel::PressBoxButton(const WarningBox& box, int id) const {
  HWND button = GetDlgItem(box.hwnd, id);
  if (!button) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return WaitUntil([&] { return !IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd); }, 3s);
}

std::optional<DWORD> Vyrel::WaitForExit(std::chrono::milliseconds wait) const {
  if (!process_.hProcess) return std::nullopt;
  // The exit code is read only after the wait has succeeded; for a running process
  // GetExitCodeProcess would report STILL_ACTIVE as if it were a code.
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

bool Vyrel::Running() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

// The handle stays open, so WaitForExit() can still read the code 99 afterwards and the destructor
// closes the handle as usual.
void Vyrel::Kill() const {
  if (!process_.hProcess) return;
  TerminateProcess(process_.hProcess, 99);
  WaitForSingleObject(process_.hProcess, 5000);
}

POINT Vyrel::ClientOrigin() const {
  POINT p{0, 0};
  ClientToScreen(window_, &p);
  return p;
}

UINT DesktopDpi() {
  DWORD dpi = 0, size = sizeof dpi;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD, nullptr, &dpi,
                   &size) != ERROR_SUCCESS || dpi == 0) {
    // A missing or zero setting means the Windows default of 96 dots per inch.
    return 96;
  }
  return dpi;
}

LogPixels::LogPixels(DWORD dpi) {
  RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
  DWORD size = sizeof old_;
  // The old value has to be read before Set() overwrites it. If there was none, the destructor
  // writes 96 rather than removing the value.
  if (RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) != ERROR_SUCCESS) {
    old_ = 96;
  }
  Set(dpi);
}

LogPixels::~LogPixels() {
  Set(old_);
  RegCloseKey(key_);
}

void LogPixels::Set(DWORD dpi) {
  RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
}

RECT ClientRectOf(HWND window, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // The rectangle is passed as two points, its top left and bottom right corners. With the client
  // area at (300, 200) on the screen, a corner at (310, 225) becomes (10, 25).
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::optional<std::wstring> VisibleTooltip(DWORD processId) {
  for (HWND tip : TopWindows(processId, TOOLTIPS_CLASSW, true)) return WindowText(tip);
  return std::nullopt;
}

std::optional<std::string> DrawnBy(const std::wstring& exe, const std::string& exchange,
                                   const std::vector<Input>& inputs, const std::wstring& arguments,
                                   std::chrono::milliseconds wait) {
  TempDir dir;
  dir.Write("jwc_temp.txt", exchange);
  Vyrel v(dir.path(), exe, true, arguments);
  if (!v.started()) return std::nullopt;
  for (const Input& in : inputs) {
    if (in.typed) {
      v.Type(in.id, in.typed);
    } else {
      v.Click(in.id);
    }
  }
  // Posted rather than sent, because the handler may end the process or open a box and a sent
  // click would wait on it.
  v.PostClick(vyrel::ids::kDrawCommand);
  // The output is read only once the process has ended, so that it is complete. On a timeout the
  // destructor of v ends the process before the folder is removed.
  if (!v.WaitForExit(wait)) return std::nullopt;
  return dir.Read("temp.txt");
}

}  // namespace e2e
