#!/usr/bin/env bash
# Builds the suite and starts the NC simulator in the sample home folder data/ with a sample program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/simulator/rund ]; then
  echo "rund is not built yet: the foundation builds and tests, the program itself comes next."
  exit 0
fi
cd data
exec ../build/simulator/rund "${@:-samples/plate.cnc}"
