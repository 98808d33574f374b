#!/usr/bin/env bash
# Renders rund offscreen after a sample program ran to its end into docs/rund.png (the README's
# picture): a copy of the sample home folder data/ with the sample settings, as scripts/run.sh
# prepares it. Usage: bash scripts/rund_picture.sh [sample name, default layout_g98] [picture]
set -euo pipefail
cd "$(dirname "$0")/.."
sample=${1:-layout_g98}
picture=${2:-docs/rund.png}
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
# The build folder as the test command and scripts/run.sh build in it.
bash scripts/configure.sh
cmake --build build -j "${JOBS:-3}" --target rund_picture
tool=$PWD/build/simulator/rund_picture
home=$(mktemp -d)
# The registry section of the run stays in the copy.
export XDG_CONFIG_HOME=$home/.config
trap 'rm -rf "$home"' EXIT
cp -r data/. "$home/"
cp tests/fixtures/data_rundenv.cfg "$home/rundenv.cfg"
mkdir -p "$(dirname "$picture")"
case "$picture" in /*) out=$picture ;; *) out=$PWD/$picture ;; esac
"$tool" "$home" "samples/$sample.cnc" "$out"
echo "wrote $picture"
