#!/usr/bin/env bash
# Renders kloma offscreen on a copy of data/ (the sample home folder, its settings as shipped).
# Without arguments: the README's picture docs/kloma.png, the main window on the sample job
# nests/sample.kpf. With a folder: PNG pictures of the main window, menus, About box, customisation
# dialog and more in that folder; with a name ending in .png: the main window alone in that file.
# Usage: bash scripts/kloma_picture.sh [folder | picture.png] [program arguments, default nests/sample.kpf]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/kloma.png}
shift || true
[ $# -gt 0 ] || set -- nests/sample.kpf
export QT_QPA_PLATFORM=offscreen
# The build folder as the test command and scripts/run.sh build in it.
bash scripts/configure.sh
cmake --build build -j "${JOBS:-3}" --target kloma_picture
tool=$PWD/build/nesting/kloma_picture
home=$(mktemp -d)
# The registry section of the run stays in the copy.
export XDG_CONFIG_HOME=$home/.config
trap 'rm -rf "$home"' EXIT
cp -r data/. "$home/"
case "$out" in *.png) mkdir -p "$(dirname "$out")" ;; *) mkdir -p "$out" ;; esac
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
"$tool" "$home" "$out" "$@"
echo "wrote $out"
