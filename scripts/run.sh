#!/usr/bin/env bash
# Builds the suite and starts the NC simulator in the sample home folder data/ with a sample program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/simulator/rund ]; then
  echo "build/simulator/rund was not built." >&2
  exit 1
fi
# The program keeps its settings in data/rundenv.cfg and writes them when it closes; a fresh
# checkout starts from the sample settings.
[ -f data/rundenv.cfg ] || cp tests/fixtures/data_rundenv.cfg data/rundenv.cfg
cd data
exec ../build/simulator/rund "${@:-samples/plate_hits.cnc}"
