#!/usr/bin/env bash
# Builds and runs every test: a g++ build with ctest, then a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that also runs each fuzz target for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== g++ build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$jobs"
echo "== benchmarks (smoke run)"
for b in build/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
done

echo "== clang build with sanitizers and fuzz targets"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON -DSUITE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== sanitizer tests"
log=$(mktemp)
if ! ctest --test-dir build-asan --output-on-failure -j "$jobs" >"$log" 2>&1; then cat "$log"; exit 1; fi
grep -E 'tests passed|tests failed' "$log" | sed 's/^/sanitizers: /'; rm -f "$log"
echo "== fuzz targets"
runs=${FUZZ_RUNS:-20000}
for f in build-asan/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=${f##*/fuzz_}
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  # fuzz/<name>.flags: more libFuzzer options for that target, on one line.
  flags=()
  [ -f "fuzz/$name.flags" ] && read -ra flags <"fuzz/$name.flags"
  "$f" -runs="$runs" -max_len=65536 -timeout=10 ${flags[@]+"${flags[@]}"} "$work" >"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
  echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$work.log" || echo done)"
  rm -rf "$work" "$work.log"
done

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"
