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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j 4 --target suite_simulator
tool=build/rund_picture
# The libraries' order: each after the ones that use it.
g++ -std=c++20 -O1 -Wall -Wextra -fPIC -I. $(pkg-config --cflags Qt6Widgets Qt6PrintSupport) scripts/rund_picture.cpp \
    build/simulator/libsuite_simulator.a build/core/libsuite_core.a build/platform/libsuite_platform.a \
    $(pkg-config --libs Qt6Widgets Qt6PrintSupport) -o "$tool"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r data/. "$home/"
cp tests/fixtures/data_rundenv.cfg "$home/rundenv.cfg"
mkdir -p "$(dirname "$picture")"
case "$picture" in /*) out=$picture ;; *) out=$PWD/$picture ;; esac
"$tool" "$home" "samples/$sample.cnc" "$out"
echo "wrote $picture"
