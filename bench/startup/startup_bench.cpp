// Start-up time of vyrel.exe against two yardsticks under the same wine: a
// bare window program, and a conventional dialog with the form's controls
// (a dialog template made from the form's control table, shown by
// DialogBoxIndirectParamW). Each is timed from
// CreateProcess until its window is visible and the program waits for input.
// The three start in turn, so that a slow phase of the machine hits all
// alike, and with them an older vyrel.exe when one is given, to hold a change
// against. Prints each one's median and range, and the ratios of the medians.
//
//   startup_bench [runs [OLDER_VYREL_EXE]]
//
// runs: 15 of each by default; the older program by a Unix or a Windows path.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::wstring FromUnixPath(const char* path) {
  std::wstring out = L"Z:";
  for (const char* c = path; *c; ++c) out += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return out;
}

struct Find {
  DWORD pid;
  bool found;
};

BOOL CALLBACK FindVisibleWindow(HWND hwnd, LPARAM param) {
  auto* find = reinterpret_cast<Find*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == find->pid && IsWindowVisible(hwnd)) {
    find->found = true;
    return FALSE;
  }
  return TRUE;
}

bool HasVisibleWindow(DWORD pid) {
  Find f{pid, false};
  EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// Milliseconds from CreateProcess to a visible, idle window; negative on failure.
double StartOnce(const std::wstring& exe, const std::filesystem::path& cwd) {
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si, &pi)) {
    return -1;
  }
  double ms = -1;
  if (WaitForInputIdle(pi.hProcess, 20000) == 0) {
    for (int i = 0; i < 20000 && !HasVisibleWindow(pi.dwProcessId); ++i) Sleep(1);
    if (HasVisibleWindow(pi.dwProcessId)) {
      QueryPerformanceCounter(&now);
      ms = static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    }
  }
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Program {
  const char* name;
  std::wstring exe;
  std::vector<double> ms;
};

void PrintTimes(const Program& p) {
  std::printf("%-22s median %6.1f ms (min %.1f, max %.1f)\n", p.name, Median(p.ms),
              *std::min_element(p.ms.begin(), p.ms.end()), *std::max_element(p.ms.begin(), p.ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::vector<Program> programs = {
      {"vyrel.exe", FromUnixPath(VYREL_EXE_PATH), {}},
      {"bare window", FromUnixPath(BARE_EXE_PATH), {}},
      {"conventional dialog", FromUnixPath(DIALOG_EXE_PATH), {}},
  };
  if (argc > 2) {
    // A path of this machine (wine's Z: drive) or of Windows.
    const std::string older = argv[2];
    programs.push_back({"older vyrel.exe",
                        older[0] == '/' ? FromUnixPath(older.c_str()) : std::wstring(older.begin(), older.end()),
                        {}});
  }

  // vyrel.exe starts where the host would start it: beside an exchange file.
  auto cwd = std::filesystem::temp_directory_path() / ("vyrel-startup-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(cwd);
  std::ofstream(cwd / "jwc_temp.txt", std::ios::binary) << "hq\r\nhp1 0 0 0 0\r\nhp2 0 0 100 0\r\n";

  // One start of each first, not counted: it loads wine's DLLs into the cache.
  for (const Program& p : programs) StartOnce(p.exe, cwd);

  for (int i = 0; i < runs; ++i) {
    for (Program& p : programs) {
      const double ms = StartOnce(p.exe, cwd);
      if (ms < 0) {
        std::fprintf(stderr, "a start of %s failed\n", p.name);
        std::filesystem::remove_all(cwd);
        return 1;
      }
      p.ms.push_back(ms);
    }
  }
  std::filesystem::remove_all(cwd);

  std::printf("runs                   %d of each, in turn\n", runs);
  for (const Program& p : programs) PrintTimes(p);
  const double vyrel = Median(programs[0].ms), bare = Median(programs[1].ms), dialog = Median(programs[2].ms);
  std::printf("ratio                  %.2f (vyrel / bare window)\n", vyrel / bare);
  std::printf("ratio                  %.2f (vyrel / conventional dialog)\n", vyrel / dialog);
  std::printf("ratio                  %.2f (conventional dialog / bare window)\n", dialog / bare);
  if (programs.size() > 3) {
    std::printf("ratio                  %.2f (vyrel / older vyrel)\n", vyrel / Median(programs[3].ms));
  }
  return 0;
}
