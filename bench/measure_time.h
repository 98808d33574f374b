// How long a benchmark goes on measuring. The test script's smoke run (SUITE_BENCH_SMOKE set) only
// checks that every benchmark still runs, so it measures each for a moment; a run by hand measures
// for as long as the benchmark asks.
#pragma once
#include <time.h>

#include <cstdlib>

namespace bench_support {

inline bool smoke_run() { return std::getenv("SUITE_BENCH_SMOKE") != nullptr; }

inline double measure_seconds(double seconds) { return smoke_run() ? 0.01 : seconds; }

// A count of files or records a benchmark makes before it measures: a tenth in the smoke run.
inline int measure_count(int count) { return smoke_run() ? count / 10 : count; }

// The calling thread's CPU time in seconds: what a piece of work cost, whatever else the machine
// gave its time to meanwhile.
inline double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace bench_support
