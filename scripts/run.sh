#!/usr/bin/env bash
# Builds the suite and starts a program in the sample home folder data/: the NC simulator with a
# sample program (bash scripts/run.sh [program]), or the nesting program on a sample nest
# (bash scripts/run.sh kloma [nest]).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$(nproc)"
if [ "${1:-}" = kloma ]; then
  shift
  if [ ! -x build/nesting/kloma ]; then
    echo "build/nesting/kloma was not built." >&2
    exit 1
  fi
  cd data
  nest=${1:-nests/sample.kpf}
  # Without the sample nest the program starts on an empty sheet.
  if [ -f "$nest" ]; then exec ../build/nesting/kloma "$nest"; fi
  if [ $# -gt 0 ]; then echo "$nest: no such nest file" >&2; exit 1; fi
  exec ../build/nesting/kloma
fi
if [ ! -x build/simulator/rund ]; then
  echo "build/simulator/rund was not built." >&2
  exit 1
fi
# The program keeps its settings in data/rundenv.cfg and writes them when it closes; a fresh
# checkout starts from the sample settings.
[ -f data/rundenv.cfg ] || cp tests/fixtures/data_rundenv.cfg data/rundenv.cfg
cd data
exec ../build/simulator/rund "${@:-samples/plate_hits.cnc}"
