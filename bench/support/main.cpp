// The main of every benchmark binary that has none of its own.
#include "bench/support/run_benchmarks.h"

int main(int argc, char** argv) { return bench_support::run_benchmarks(argc, argv); }
