#!/usr/bin/env bash
# Configures build/, the g++ Release build that the test command builds and tests and that
# scripts/run.sh builds its program in: one set of settings for both, so that neither rebuilds the
# other's work. Running it again on a build folder so configured changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each test binary runs as one ctest test (all its cases in one process): a process and a Qt start
# per case would cost more than many of the cases themselves, most of all under the sanitizers.
# Batches of 32 files (cmake/fast_build.cmake) take a quarter less to build than the 8 that keep a
# developer's rebuild after an edit short.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
      -DSUITE_TEST_EACH_CASE=OFF -DSUITE_UNITY_BATCH=32 >/dev/null
