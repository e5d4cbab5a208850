// holder.exe, which plays a virus scanner, an indexer or a sync client
// that holds a file of a folder for a moment, driven from a test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace e2e {

inline std::wstring HolderExe() {
  if (const wchar_t* v = _wgetenv(L"VYREL_HOLDER"); v && *v) return v;
  return FromUnixPath(VYREL_HOLDER_EXE);
}

// holder.exe holding a file of a folder on each change there, as a scanner
// does, until Stop; options as holder.exe takes them ("share=none", "now").
class Holder {
 public:
  Holder(const std::filesystem::path& dir, const std::string& name, int milliseconds,
         const std::vector<std::wstring>& options = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&output_, &writeEnd, &inherit, 0)) return;
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    std::wstring line = L"\"" + HolderExe() + L"\" \"" + dir.wstring() + L"\" " +
                        std::wstring(name.begin(), name.end()) + L" " + std::to_wstring(milliseconds);
    for (const std::wstring& option : options) line += L" " + option;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &process_) != FALSE;
    CloseHandle(writeEnd);
    if (!started) {
      ADD_FAILURE() << "cannot start " << Narrow(HolderExe());
      return;
    }
    while (said_.find('\n') == std::string::npos && Read()) {
    }
    EXPECT_EQ(said_.rfind("ready\n", 0), 0u) << "holder.exe does not watch the folder";
  }
  ~Holder() { Stop(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // Waits until it holds the file, for at most `wait`; false if it ended
  // first or has not held it by then, so that a test fails rather than
  // hangs.
  bool WaitUntilHeld(DWORD wait = 15000) {
    const ULONGLONG until = GetTickCount64() + wait;
    while (said_.find("held\n") == std::string::npos) {
      DWORD ready = 0;
      if (!PeekNamedPipe(output_, nullptr, 0, nullptr, &ready, nullptr)) return false;
      if (ready == 0) {
        if (GetTickCount64() >= until) return false;
        Sleep(10);
        continue;
      }
      if (!Read()) return false;
    }
    return true;
  }

  // Ends it; how often it held the file.
  int Stop() {
    if (process_.hProcess) {
      TerminateProcess(process_.hProcess, 0);
      WaitForSingleObject(process_.hProcess, 5000);
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
      process_ = {};
      while (Read()) {
      }
      CloseHandle(output_);
    }
    int holds = 0;
    for (size_t at = said_.find("held\n"); at != std::string::npos; at = said_.find("held\n", at + 1)) ++holds;
    return holds;
  }

 private:
  bool Read() {
    char chunk[256];
    DWORD got = 0;
    if (!ReadFile(output_, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
    said_.append(chunk, got);
    return true;
  }

  PROCESS_INFORMATION process_{};
  HANDLE output_ = nullptr;
  std::string said_;
};

}  // namespace e2e
