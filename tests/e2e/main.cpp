// The end-to-end tests measure the other process's windows in physical
// pixels, so the test process itself must be DPI aware: wine, like Windows,
// scales the coordinates it reports to a DPI-unaware caller.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/driver.h"

int main(int argc, char** argv) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  testing::InitGoogleTest(&argc, argv);
  std::printf("vyrel.exe: %s\nscreenshots: %s\n", e2e::Narrow(e2e::VyrelExe()).c_str(),
              e2e::Narrow(e2e::ArtifactDir().wstring()).c_str());
  return RUN_ALL_TESTS();
}
