// The peak memory of a fresh process of this program, started with the
// given arguments: the resident set natively, the working set on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyrel::bench {

struct PeakMemory {
  bool ok = false;          // the child ran, reported and exited with 0
  std::uint64_t bytes = 0;  // its peak resident set / working set
  double seconds = 0;       // from start to exit, as seen by the parent
};

// Starts this program again with args, waits for it and gives its peak.
PeakMemory MeasureChildPeak(const std::vector<std::string>& args);

// The child's last step before it exits with 0.
void ReportPeakToParent();

}  // namespace vyrel::bench
