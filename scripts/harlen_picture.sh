#!/usr/bin/env bash
# Renders harlen offscreen on a copy of data/ with the sample sheet P100 open. Without a folder it
# writes docs/harlen.png (the README's picture: the main window with the sheet's print preview);
# with one it writes the main window, its menus, the About box and the print preview there.
# Usage: bash scripts/harlen_picture.sh [folder] [sheet name, default P100]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/harlen.png}
name=${2:-P100}
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
# The build folder as the test command and scripts/run.sh build in it.
bash scripts/configure.sh
cmake --build build -j "${JOBS:-3}" --target harlen_picture
tool=$PWD/build/sheets/harlen_picture
home=$(mktemp -d)
# The registry section of the run stays in the copy.
export XDG_CONFIG_HOME=$home/.config
trap 'rm -rf "$home"' EXIT
cp -r data/. "$home/"
case "$out" in
  *.png) mkdir -p "$(dirname "$out")" ;;
  *) mkdir -p "$out" ;;
esac
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
"$tool" "$home" "$out" "-LNAME:$name"
echo "wrote $out"
