#!/usr/bin/env bash
# Builds one program of the suite (and the launcher) and starts it in the sample home folder
# data/: the NC simulator with a sample program (bash scripts/run.sh [rund] [program]), or the
# nesting program on a sample nest (bash scripts/run.sh kloma [nest]), or the instruction-sheet
# program on a sample sheet (bash scripts/run.sh harlen [sheet name, default P100]). JOBS sets the
# number of compile jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
program=rund
case "${1:-}" in
  rund | kloma | harlen) program=$1; shift ;;
esac
case $program in
  rund) target=simulator/rund ;;
  kloma) target=nesting/kloma ;;
  harlen) target=sheets/harlen ;;
esac
bash scripts/deps.sh
# The same build folder and settings as the test command, so that neither rebuilds the other's work.
bash scripts/configure.sh
cmake --build build -j "${JOBS:-$(nproc)}" --target "$program" launcher
if [ ! -x "build/$target" ]; then
  echo "build/$target was not built." >&2
  exit 1
fi
if [ "$program" = kloma ]; then
  cd data
  nest=${1:-nests/sample.kpf}
  # Without the sample nest the program starts on an empty sheet.
  if [ -f "$nest" ]; then exec ../build/nesting/kloma "$nest"; fi
  if [ $# -gt 0 ]; then echo "$nest: no such nest file" >&2; exit 1; fi
  exec ../build/nesting/kloma
fi
if [ "$program" = harlen ]; then
  cd data
  # The sheet of that name in the sheet folder, else a new sheet from its drawing in the 2D folder.
  exec ../build/sheets/harlen "-LNAME:${1:-P100}"
fi
# The program keeps its settings in data/rundenv.cfg and writes them when it closes; a fresh
# checkout starts from the sample settings.
[ -f data/rundenv.cfg ] || cp tests/fixtures/data_rundenv.cfg data/rundenv.cfg
cd data
exec ../build/simulator/rund "${@:-samples/plate_hits.cnc}"
