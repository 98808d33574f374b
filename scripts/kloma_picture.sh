#!/usr/bin/env bash
# Renders kloma offscreen on a copy of data/ into PNG pictures (main window, menus, About box,
# customisation dialog) in the given folder. Usage: bash scripts/kloma_picture.sh <folder> [arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?output folder}
shift
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j 4 --target kloma_picture
tool=$PWD/build/nesting/kloma_picture
home=$(mktemp -d)
# The registry section of the run stays in the copy.
export XDG_CONFIG_HOME=$home/.config
trap 'rm -rf "$home"' EXIT
cp -r data/. "$home/"
mkdir -p "$out"
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
"$tool" "$home" "$out" "$@"
echo "wrote $out"
