#!/usr/bin/env bash
# Walks the #include lines of every program folder and checks them against the declared layers
# (scripts/layers.txt): an include of a higher folder, of a folder of the same layer, of a part the
# folder's part does not build on, or of a folder that has no layer is an error, unless the layers
# name it as an exception. Lists the include cycles between folders (only the named exceptions can
# make one) and exceptions that no longer occur.
# Usage: check_layers.sh [ROOT [LAYERS]]; exits 1 when an include goes against the layers.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers=${2:-$root/scripts/layers.txt}
cd "$root"
tops=()
for t in core platform simulator nesting sheets launcher; do [ -d "$t" ] && tops+=("$t"); done
[ ${#tops[@]} -gt 0 ] || { echo "check_layers: no program folders under $root"; exit 1; }
# One "F <file>" line a source file, then one "I <file> <included path>" line an include.
{
  find "${tops[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort | sed 's/^/F /'
  grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "${tops[@]}" |
    sed -E 's/^([^:]*):[^"]*"([^"]*)".*/I \1 \2/'
} | awk -v layers_file="$layers" '
function dir_of(p,   i) { i = match(p, /\/[^\/]*$/); return i ? substr(p, 1, i - 1) : "." }
function fail(msg) { print "layers: " msg; errors++ }
BEGIN {
  while ((getline line < layers_file) > 0) {
    why = line; sub(/^[^#]*#?[[:space:]]*/, "", why)
    sub(/#.*/, "", line)
    n = split(line, w, /[[:space:]]+/)
    # split leaves an empty first word when the line starts with blanks
    k = 0; for (i = 1; i <= n; i++) if (w[i] != "") word[++k] = w[i]
    if (k == 0) continue
    if (word[1] == "part") {
      part = word[2]; sub(/:$/, "", part); rank = 0
      for (i = 3; i <= k; i++) builds[part, word[i]] = 1
    } else if (word[1] == "allow") {
      allowed[word[2], word[3]] = why; used[word[2], word[3]] = 0
    } else {
      rank++
      for (i = 1; i <= k; i++) { part_of[word[i]] = part; rank_of[word[i]] = rank }
    }
  }
}
$1 == "F" { file[$2] = 1; d = dir_of($2); if (!(d in part_of) && !(d in told)) { told[d] = 1; fail("folder " d " has no layer") } next }
$1 == "I" {
  from = $2; to = $3
  if (!(to in file)) next                       # a system or generated header
  a = dir_of(from); b = dir_of(to)
  if (a == b || !(a in part_of) || !(b in part_of)) next
  edge[a, b] = 1; if (!((a, b) in first)) first[a, b] = from " includes " to
  pa = part_of[a]; pb = part_of[b]
  if (pa == pb ? rank_of[b] < rank_of[a] : ((pa, pb) in builds)) next
  if ((from, b) in allowed) { used[from, b]++; excepted[a, b] = 1; next }
  if ((a, b) in allowed) { used[a, b]++; excepted[a, b] = 1; next }
  if (pa != pb) fail(from " includes " to ": part " pa " does not build on part " pb)
  else if (rank_of[b] == rank_of[a]) fail(from " includes " to ": " b " is in the same layer as " a)
  else fail(from " includes " to ": " b " is above " a)
}
# Tarjan: the folders of each strongly connected part of the include graph.
function visit(v,   e, p, w) {
  index_of[v] = low[v] = ++counter; stack[++top] = v; on_stack[v] = 1
  for (e in edge) {
    split(e, p, SUBSEP)
    if (p[1] != v) continue
    w = p[2]
    if (!(w in index_of)) { visit(w); if (low[w] < low[v]) low[v] = low[w] }
    else if (on_stack[w] && index_of[w] < low[v]) low[v] = index_of[w]
  }
  if (low[v] == index_of[v]) {
    members = ""; count = 0
    do { w = stack[top--]; on_stack[w] = 0; members = w " " members; count++ } while (w != v)
    if (count > 1) cycles[++cycle_count] = members
  }
}
END {
  for (e in edge) { split(e, p, SUBSEP); if (!(p[1] in index_of)) visit(p[1]) }
  for (c = 1; c <= cycle_count; c++) {
    print "layers: include cycle between the folders " cycles[c] "through these includes:"
    n = split(cycles[c], m, " ")
    for (i = 1; i <= n; i++) in_cycle[m[i]] = c
    for (e in edge) {
      split(e, p, SUBSEP)
      if (in_cycle[p[1]] != c || in_cycle[p[2]] != c) continue
      if (e in excepted) print "  " first[e] " (a named exception)"
      else if (rank_of[p[2]] >= rank_of[p[1]]) { print "  " first[e]; unknown++ }
    }
  }
  for (e in used) if (used[e] == 0) { split(e, p, SUBSEP); print "layers: the exception " p[1] " -> " p[2] " no longer occurs" }
  if (unknown) fail("a cycle goes through includes that are not named exceptions")
  if (errors) { print "layers: " errors " include(s) against the layers (" layers_file ")"; exit 1 }
  print "layers: every include follows the layers (" cycle_count " known cycle(s) through named exceptions)"
}'
