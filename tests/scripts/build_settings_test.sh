#!/usr/bin/env bash
# scripts/run.sh and the test command (scripts/test.sh) configure the build folder build/ with the
# same settings, so that neither rebuilds the other's work. Both run on a copy of the scripts, with
# stand-ins for cmake and ctest that note every configure and build nothing, and without installing
# packages or checking layers.
set -uo pipefail
scripts=$(cd "$(dirname "$0")/../.." && pwd)/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/data" "$work/bin"
cp -r "$scripts" "$work/tree/scripts"
printf '#!/usr/bin/env bash\n' >"$work/tree/scripts/deps.sh"
printf '#!/usr/bin/env bash\n' >"$work/tree/scripts/check_layers.sh"
# cmake: a configure is noted with its folder's settings; a build leaves programs that do nothing.
cat >"$work/bin/cmake" <<'CMAKE'
#!/usr/bin/env bash
if [ "$1" = --build ]; then
  for p in sheets/harlen nesting/kloma simulator/rund; do
    mkdir -p "$2/${p%/*}" && printf '#!/bin/sh\n' >"$2/$p" && chmod +x "$2/$p"
  done
  exit 0
fi
echo "$*" >>"$CONFIGURES"
CMAKE
printf '#!/usr/bin/env bash\necho "100%% tests passed"\n' >"$work/bin/ctest"
chmod +x "$work/bin/cmake" "$work/bin/ctest"
export PATH="$work/bin:$PATH" SUITE_JOBS=1

configures_of() {
  export CONFIGURES="$work/$1.log"
  : >"$CONFIGURES"
  shift
  if ! (cd "$work/tree" && "$@" >"$work/out.log" 2>&1); then
    cat "$work/out.log"
    echo "FAIL: $* did not run"
    exit 1
  fi
  grep -E -- '-B build( |$)' "$CONFIGURES"
}
run=$(configures_of run bash scripts/run.sh harlen)
test=$(configures_of test bash scripts/test.sh)
if [ -z "$run" ] || [ "$run" != "$test" ]; then
  printf 'FAIL: build/ configured otherwise\n  by run.sh:  %s\n  by test.sh: %s\n' "$run" "$test"
  exit 1
fi
echo "run.sh and test.sh configure build/ alike: $run"
