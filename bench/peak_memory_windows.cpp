#include "bench/peak_memory.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vyrel::bench {

namespace {

// The arguments here are plain words and numbers: quotes around each suffice.
std::wstring CommandLine(const std::wstring& exe, const std::vector<std::string>& args) {
  std::wstring line = L"\"" + exe + L"\"";
  for (const std::string& a : args) line += L" \"" + std::wstring(a.begin(), a.end()) + L"\"";
  return line;
}

}  // namespace

// The child tells its own peak through its standard output: wine keeps no
// counters for a process that has ended, so the parent cannot ask for them
// after the wait.
PeakMemory MeasureChildPeak(const std::vector<std::string>& args) {
  PeakMemory result;
  wchar_t exe[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return result;
  std::wstring line = CommandLine(exe, args);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  const BOOL started = CreateProcessW(exe, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(writeEnd);  // so that the read below ends when the child does
  if (!started) {
    CloseHandle(readEnd);
    return result;
  }
  std::string report;
  char chunk[64];
  DWORD got = 0;
  while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) report.append(chunk, got);
  CloseHandle(readEnd);
  WaitForSingleObject(process.hProcess, INFINITE);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.bytes = std::strtoull(report.c_str(), nullptr, 10);
  result.ok = exitCode == 0 && result.bytes > 0;
  return result;
}

void ReportPeakToParent() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return;
  std::printf("%llu\n", static_cast<unsigned long long>(counters.PeakWorkingSetSize));
  std::fflush(stdout);
}

}  // namespace vyrel::bench
