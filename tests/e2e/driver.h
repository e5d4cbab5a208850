// Drives a running vyrel.exe from outside, as a user would: it starts the
// program in a working directory of its own, finds its window, clicks, types
// and presses keys by messages or as real input, reads back what the window
// shows, and ends the process if a test leaves it running.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The program under test, the folder for screenshots and the folder of the
// reference pictures in the source tree (Windows paths).
std::wstring VyrelExe();
std::filesystem::path ArtifactDir();
std::filesystem::path ReferenceDir();
// A Unix path of the build as wine sees it: its Z: drive is the root.
std::wstring FromUnixPath(const std::string& path);

// A fresh folder under %TEMP%, removed again by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::optional<std::string> Read(const std::string& name) const;  // nullopt: no such file
  bool Exists(const std::string& name) const;
  std::uintmax_t Size(const std::string& name) const;  // 0: no such file

 private:
  std::filesystem::path path_;
};

// An exchange file in the host's own layout for VYREL.BAT, with the base
// point (x1, y1) and the direction point (x2, y2).
std::string ExchangeFile(const std::string& x1, const std::string& y1, const std::string& x2,
                         const std::string& y2);

// What a test needs to know of the warning box.
struct WarningBox {
  HWND hwnd = nullptr;
  std::wstring caption;
  std::wstring text;
  int buttonCount = 0;
  bool hasOkButton = false;
  bool hasIcon = false;
};

// One running vyrel.exe. The destructor ends the process if it still runs.
class Vyrel {
 public:
  // Starts the program (`exe`, by default the one under test) with `dir` as
  // its working directory and waits until its window is shown and idle.
  // Fails the calling test (fatally) if not. With window false, only starts
  // it: for a program that shows a box instead. `arguments` follow the
  // program's name on its command line.
  explicit Vyrel(const std::filesystem::path& dir, const std::wstring& exe = VyrelExe(),
                 bool window = true, const std::wstring& arguments = L"");
  // The program of another starter (a launcher under cmd): the first
  // process that shows a window of the program's class within `wait` and is
  // not among `known`, the processes of such windows before.
  static std::unique_ptr<Vyrel> Appearing(const std::vector<DWORD>& known, std::chrono::milliseconds wait);
  // The processes that show a window of the program's class now.
  static std::vector<DWORD> Shown();
  ~Vyrel();
  Vyrel(const Vyrel&) = delete;
  Vyrel& operator=(const Vyrel&) = delete;

  bool started() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  DWORD processId() const { return process_.dwProcessId; }
  DWORD threadId() const { return uiThread_; }

  // A control by id, wherever it sits among the window's descendants.
  HWND Control(int id) const;

  // Clicks a check box, option button or command and returns when its
  // handler has run (SendMessage). Not for a click that may open a modal box.
  void Click(int id) const;
  // Posts the click and returns at once: for the draw command, whose
  // handler may show a warning box or end the process.
  void PostClick(int id) const;

  // Selects the whole text of an edit and types `text` into it, one WM_CHAR
  // per character, so that the edit's own limits apply.
  void Type(int id, const std::wstring& text) const;

  // The user's own hand (SendInput), not a message: the pointer moves onto
  // the control's centre and the left button goes down and up there. For
  // what must reach the program as real input, as during a drawing run.
  void MouseClick(int id) const;

  // Posts a key press (down and up) to the control that has the focus.
  void PressKey(UINT vk) const;
  // Alt + key, as the system keys arrive.
  void PressSystemKey(UINT vk) const;

  // A real key press (SendInput) with the program's window in front, so that
  // it arrives as a user's would, through the system's input queue.
  void TypeKey(UINT vk, bool shift = false) const;
  // Real Tab presses until the control `id` has the focus; false if it never does.
  bool TypeTabTo(int id, int maxPresses = 60) const;

  // Waits until every message posted to the program so far has been handled.
  void Settle() const;

  HWND Focus() const;            // the focused window of the program's UI thread
  int FocusId() const;           // its control id; 0 for none
  // Presses Tab until the control `id` has the focus; false if it never does.
  bool TabTo(int id, int maxPresses = 60) const;

  bool Checked(int id) const;
  bool Enabled(int id) const;
  bool Visible(int id) const;
  std::wstring Text(int id) const;

  // The program's visible warning box, waiting up to `wait` for it.
  std::optional<WarningBox> FindWarningBox(std::chrono::milliseconds wait) const;
  // Clicks OK on the warning box and waits until it is gone.
  bool CloseWarningBox(const WarningBox& box) const;
  // Clicks the box's button of this id (IDRETRY, IDCANCEL) and waits until
  // the box is gone.
  bool PressBoxButton(const WarningBox& box, int id) const;

  // Waits for the process to end; its exit code, or nullopt if it still runs.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds wait) const;
  bool Running() const;
  // Ends the process at once, as the task manager or a crash would.
  void Kill() const;

  // Client-area origin in screen pixels, and the dots per inch that the
  // desktop had when the program started. (Wine answers GetDpiForWindow for
  // another process's window with the caller's own DPI, so the setting is
  // the one source to go by.)
  POINT ClientOrigin() const;
  UINT Dpi() const { return dpi_; }

 private:
  Vyrel() = default;
  bool TabUntil(int id, int maxPresses, const std::function<void()>& pressTab) const;

  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  DWORD uiThread_ = 0;
  HWND progress_ = nullptr;
  UINT dpi_ = 96;
  mutable LPARAM settleToken_ = 1;
};

// The desktop's dots per inch for programs started now.
UINT DesktopDpi();

// Sets the desktop's dots per inch for programs started afterwards and puts
// the old value back when it goes. Wine reads the setting when a process
// starts, so a new vyrel.exe picks up a changed value without restarting the
// wine server; the test process itself keeps the DPI it started with.
class LogPixels {
 public:
  explicit LogPixels(DWORD dpi);
  ~LogPixels();
  LogPixels(const LogPixels&) = delete;
  LogPixels& operator=(const LogPixels&) = delete;

 private:
  void Set(DWORD dpi);
  HKEY key_ = nullptr;
  DWORD old_ = 96;
};

// A control's box in the main window's client coordinates, in pixels.
RECT ClientRectOf(HWND window, HWND control);

// The top-level windows of a process, of class `cls` (nullptr: any class),
// the visible ones only or all of them.
std::vector<HWND> TopWindows(DWORD pid, const wchar_t* cls, bool visibleOnly);

// A visible tooltip window of the process, if any, and its text.
std::optional<std::wstring> VisibleTooltip(DWORD processId);

// Waits until `done` holds, polling; true if it did within `wait`.
template <class Pred>
bool WaitUntil(Pred done, std::chrono::milliseconds wait) {
  auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
}

std::string Narrow(const std::wstring& text);  // UTF-8, for test messages

// COM for this thread while it lives.
class Apartment {
 public:
  Apartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~Apartment() { CoUninitialize(); }
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;
};

// A setting-up step of a drawing: a click, or some typing into a text box.
struct Input {
  int id;
  const wchar_t* typed = nullptr;  // nullptr: click
};

// What `exe`, started with `arguments` in a fresh folder on the exchange
// file, writes after the inputs and the draw command; nullopt if it wrote
// nothing or did not end within `wait`.
std::optional<std::string> DrawnBy(const std::wstring& exe, const std::string& exchange,
                                   const std::vector<Input>& inputs, const std::wstring& arguments,
                                   std::chrono::milliseconds wait);

}  // namespace e2e

// Ends the test at once when the program did not come up.
#define VYREL_REQUIRE_STARTED(v) ASSERT_TRUE((v).started()) << "vyrel.exe did not show its window"
