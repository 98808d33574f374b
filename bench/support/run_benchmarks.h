// Runs the benchmarks of a binary as Google Benchmark's own main does, and fails the run when a case
// reported an error (SkipWithError): the test script's smoke run shows a benchmark's output only
// when it fails. The console's report is the one written (--benchmark_out still writes any format
// to a file).
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

namespace bench_support {

class ErrorCountingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) errors_ += run.error_occurred ? 1 : 0;
    ConsoleReporter::ReportRuns(runs);
  }
  int errors() const { return errors_; }

 private:
  int errors_ = 0;
};

// The exit status: 0 when every case ran without an error.
inline int run_benchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorCountingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.errors() == 0 ? 0 : 1;
}

}  // namespace bench_support
