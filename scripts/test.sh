#!/usr/bin/env bash
# Builds and runs every test: a g++ build with ctest, then a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that also runs each fuzz target for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# SUITE_JOBS: how many compile jobs, test processes and fuzz targets run at once (default: all cores).
jobs=${SUITE_JOBS:-$(nproc)}
start=$SECONDS
# Each phase's wall time and CPU time (user + system of the finished child processes: what the phase
# costs whatever else the machine is doing), listed again at the end.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
summary=() phase_name="" phase_wall=0 phase_cpu=0
# Called in this shell, never in $(...) or a pipe: a subshell counts no children of its own.
phase() {
  times >"$times_file"
  local cpu wall=$((SECONDS - start))
  cpu=$(awk 'END { n = 0; for (i = 1; i <= 2; i++) { split($i, a, /[ms]/); n += a[1] * 60 + a[2] } printf "%d", n }' "$times_file")
  [ -n "$phase_name" ] && summary+=("$(printf '%6d s %7d CPU-s  %s' $((wall - phase_wall)) $((cpu - phase_cpu)) "$phase_name")")
  phase_name=$1 phase_wall=$wall phase_cpu=$cpu
  echo "== $1 ($wall s, $cpu CPU-s)"
}
export QT_QPA_PLATFORM=offscreen
# pooled NAME COMMAND...: runs the command in the background, at most $jobs at once; its output is
# shown only when it fails. pool_wait WHAT waits for them all and stops the script if one failed.
pool_failed=$(mktemp -u)
pooled() {
  local name=$1
  shift
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (
    log=$(mktemp)
    if "$@" >"$log" 2>&1; then
      grep -o 'Done [0-9]* runs' "$log" | sed "s/^/$name: /" || true
    else
      cat "$log"
      echo "$name failed"
      touch "$pool_failed"
    fi
    rm -f "$log"
  ) &
}
pool_wait() {
  wait
  if [ -e "$pool_failed" ]; then rm -f "$pool_failed"; echo "$1 failed"; exit 1; fi
}

phase "include layers"
# Every include follows the folder layers of scripts/layers.txt (a fraction of a second).
bash scripts/check_layers.sh

phase "g++ build"
# The build folder as scripts/run.sh builds in it too.
bash scripts/configure.sh
cmake --build build -j "$jobs"
phase "benchmarks (smoke run)"
# Each benchmark measures for a moment only (bench/measure_time.h): this run checks that they run.
export SUITE_BENCH_SMOKE=1
for b in build/bench/bench_*; do
  if [ -x "$b" ]; then pooled "${b##*/}" "$b" --benchmark_min_time=0.01; fi
done
pool_wait "a benchmark"
unset SUITE_BENCH_SMOKE

phase "clang build with sanitizers and fuzz targets"
# Line tables are all a sanitizer report needs to name files and lines; full debug information
# would add much to every compile and link. The libraries and fuzz targets are optimised a little
# (-O1, as the sanitizers advise): the sanitized tests and fuzz runs take about half the time then.
# Test code stays unoptimised (cmake/precompiled.cmake), where -O1 would double its compile time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON \
      -DSUITE_BENCH=OFF -DSUITE_TEST_EACH_CASE=OFF -DSUITE_UNITY_BATCH=32 >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase "sanitizer tests"
log=$(mktemp)
if ! ctest --test-dir build-asan --output-on-failure -j "$jobs" >"$log" 2>&1; then cat "$log"; exit 1; fi
grep -E 'tests passed|tests failed' "$log" | sed 's/^/sanitizers: /'; rm -f "$log"
phase "fuzz targets"
runs=${FUZZ_RUNS:-20000}
# One target on a scratch copy of its seeds, for a bounded number of inputs.
fuzz_one() {
  local f=$1 name=${1##*/fuzz_} work flags=() status=0
  work=$(mktemp -d)
  # A seed may be a link to a test fixture: copied as the file it names.
  [ -d "fuzz/corpus/$name" ] && cp -rL "fuzz/corpus/$name/." "$work/"
  # fuzz/<name>.flags: more libFuzzer options for that target, on one line.
  [ -f "fuzz/$name.flags" ] && read -ra flags <"fuzz/$name.flags"
  "$f" -runs="$runs" -max_len=65536 -timeout=10 ${flags[@]+"${flags[@]}"} "$work" 2>&1 || status=$?
  rm -rf "$work"
  return $status
}
# The targets are single-threaded: as many run at once as there are cores, the slowest first (each
# 10-35 s on one core, measured) so that none of them ends the phase alone.
targets=()
for name in editor_round_trip small_texts nc_block tooling_text whole_program kloma_command_line \
            mtf_file nest_preview nest_file; do
  if [ -x "build-asan/fuzz/fuzz_$name" ]; then targets+=("build-asan/fuzz/fuzz_$name"); fi
done
for f in build-asan/fuzz/fuzz_*; do
  if [ -x "$f" ] && [[ " ${targets[*]} " != *" $f "* ]]; then targets+=("$f"); fi
done
for f in "${targets[@]}"; do
  pooled "fuzz ${f##*/fuzz_}" fuzz_one "$f"
done
pool_wait "a fuzz target"

phase "tests"
ctest --test-dir build --output-on-failure -j "$jobs"
phase "all done"
printf '%s\n' "${summary[@]}"
printf '%6d s %7d CPU-s  %s\n' "$phase_wall" "$phase_cpu" "in all"
