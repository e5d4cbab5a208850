// Start-up time of vyrel.exe against a bare window program under the same
// wine: from CreateProcess until the program's window is visible and the
// program waits for input. The two start in turn, so that a slow phase of
// the machine hits both alike. Prints the medians and their ratio.
//
//   startup_bench [runs]        (default 15 of each)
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

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::wstring vyrel = FromUnixPath(VYREL_EXE_PATH);
  const std::wstring bare = FromUnixPath(BARE_EXE_PATH);

  // vyrel.exe starts where the host would start it: beside an exchange file.
  auto cwd = std::filesystem::temp_directory_path() / ("vyrel-startup-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(cwd);
  std::ofstream(cwd / "jwc_temp.txt", std::ios::binary) << "hq\r\nhp1 0 0 0 0\r\nhp2 0 0 100 0\r\n";

  // One start of each first, not counted: it loads wine's DLLs into the cache.
  StartOnce(vyrel, cwd);
  StartOnce(bare, cwd);

  std::vector<double> vyrelMs, bareMs;
  for (int i = 0; i < runs; ++i) {
    double v = StartOnce(vyrel, cwd);
    double b = StartOnce(bare, cwd);
    if (v < 0 || b < 0) {
      std::fprintf(stderr, "a start failed (vyrel %.1f ms, bare %.1f ms)\n", v, b);
      std::filesystem::remove_all(cwd);
      return 1;
    }
    vyrelMs.push_back(v);
    bareMs.push_back(b);
  }
  std::filesystem::remove_all(cwd);

  double mv = Median(vyrelMs), mb = Median(bareMs);
  std::printf("runs          %d each, alternating\n", runs);
  std::printf("vyrel.exe     median %.1f ms (min %.1f, max %.1f)\n", mv,
              *std::min_element(vyrelMs.begin(), vyrelMs.end()), *std::max_element(vyrelMs.begin(), vyrelMs.end()));
  std::printf("bare window   median %.1f ms (min %.1f, max %.1f)\n", mb,
              *std::min_element(bareMs.begin(), bareMs.end()), *std::max_element(bareMs.begin(), bareMs.end()));
  std::printf("ratio         %.2f (vyrel / bare)\n", mv / mb);
  return 0;
}
