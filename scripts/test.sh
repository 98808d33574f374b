#!/usr/bin/env bash
# Builds and runs every test: a g++ build with ctest, then a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that also runs each fuzz target for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
start=$SECONDS
elapsed() { echo "$((SECONDS - start)) s"; }
export QT_QPA_PLATFORM=offscreen

echo "== g++ build ($(elapsed))"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$jobs"
echo "== benchmarks (smoke run) ($(elapsed))"
for b in build/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
done

echo "== clang build with sanitizers and fuzz targets ($(elapsed))"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON -DSUITE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== sanitizer tests ($(elapsed))"
log=$(mktemp)
if ! ctest --test-dir build-asan --output-on-failure -j "$jobs" >"$log" 2>&1; then cat "$log"; exit 1; fi
grep -E 'tests passed|tests failed' "$log" | sed 's/^/sanitizers: /'; rm -f "$log"
echo "== fuzz targets ($(elapsed))"
runs=${FUZZ_RUNS:-20000}
# One target: a scratch copy of its seeds, a bounded run, its log shown only when it fails.
fuzz_one() {
  local f=$1 name=${1##*/fuzz_} work flags=()
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  # fuzz/<name>.flags: more libFuzzer options for that target, on one line.
  [ -f "fuzz/$name.flags" ] && read -ra flags <"fuzz/$name.flags"
  if ! "$f" -runs="$runs" -max_len=65536 -timeout=10 ${flags[@]+"${flags[@]}"} "$work" >"$work.log" 2>&1; then
    cat "$work.log"; rm -rf "$work" "$work.log"; touch "$fuzz_failed"; return 1
  fi
  echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$work.log" || echo done)"
  rm -rf "$work" "$work.log"
}
# The targets are single-threaded: run as many at once as there are cores.
fuzz_failed=$(mktemp -u)
for f in build-asan/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$f" &
done
wait
if [ -e "$fuzz_failed" ]; then rm -f "$fuzz_failed"; echo "a fuzz target failed"; exit 1; fi

echo "== tests ($(elapsed))"
ctest --test-dir build --output-on-failure -j "$jobs"
echo "== all done ($(elapsed))"
