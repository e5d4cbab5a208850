// The number formatting micro-benchmarks, on Google Benchmark (native only).
#pragma once

namespace vyrel::bench {

// Runs them and prints the ratios of their median times. Takes Google
// Benchmark's own flags out of argv.
void RunNumberBenchmarks(int* argc, char** argv);

}  // namespace vyrel::bench
