#!/usr/bin/env bash
# Runs scripts/check_layers.sh on small trees of its own: each case adds one include to a tree that
# follows its layers and expects the check to pass or to fail with the message named.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_tree() {
  rm -rf "$work/tree" && mkdir -p "$work/tree"/{platform,core/low,core/high,sheets/base,sheets/top,launcher}
  local d
  for d in platform core/low core/high sheets/base sheets/top launcher; do echo "// ${d}" >"$work/tree/$d/unit.h"; done
  echo '#include "platform/unit.h"' >>"$work/tree/core/low/unit.h"
  echo '#include "core/low/unit.h"' >>"$work/tree/core/high/unit.h"
  echo '#include "core/high/unit.h"' >>"$work/tree/sheets/base/unit.h"
  printf '#include "sheets/base/unit.h"\n#include <vector>\n#include "not/in/tree.h"\n' >"$work/tree/sheets/top/unit.cpp"
  cat >"$work/layers.txt" <<'LAYERS'
part platform:
  platform
part core: platform
  core/low
  core/high
part harlen: core platform
  sheets/base
  sheets/top
part launcher: platform
  launcher
allow sheets/base/allowed.cpp sheets/top # a named exception
LAYERS
}

# case: file, include added to it, expected outcome ("pass" or a part of the failure message)
cases=(
  "sheets/top/unit.cpp|core/low/unit.h|pass"
  "sheets/base/allowed.cpp|sheets/top/unit.h|pass"
  "core/low/unit.h|core/high/unit.h|core/high is above core/low"
  "sheets/base/other.cpp|sheets/top/unit.h|include cycle between the folders"
  "core/high/unit.h|sheets/base/unit.h|part core does not build on part harlen"
  "launcher/unit.h|core/low/unit.h|part launcher does not build on part core"
  "platform/unit.h|core/low/unit.h|part platform does not build on part core"
  "sheets/extra/unit.h|platform/unit.h|folder sheets/extra has no layer"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$c"
  make_tree
  mkdir -p "$work/tree/$(dirname "$file")"
  echo "#include \"$include\"" >>"$work/tree/$file"
  out=$(bash "$check" "$work/tree" "$work/layers.txt" 2>&1)
  rc=$?
  if [ "$expected" = pass ]; then
    [ $rc -eq 0 ] || { echo "FAIL: $file including $include should pass:"; echo "$out"; failures=$((failures + 1)); }
  elif [ $rc -eq 0 ] || ! grep -qF "$expected" <<<"$out"; then
    echo "FAIL: $file including $include should fail with \"$expected\":"; echo "$out"; failures=$((failures + 1))
  fi
done
# A named exception that no longer occurs is told, not failed.
make_tree
out=$(bash "$check" "$work/tree" "$work/layers.txt" 2>&1) || { echo "FAIL: the plain tree should pass:"; echo "$out"; failures=$((failures + 1)); }
grep -qF "the exception sheets/base/allowed.cpp -> sheets/top no longer occurs" <<<"$out" ||
  { echo "FAIL: a stale exception should be told:"; echo "$out"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "all ${#cases[@]} layer cases and the stale exception behave"
exit $((failures > 0))
