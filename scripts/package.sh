#!/usr/bin/env bash
# Installs what is missing, builds the server (Release, without the test
# hooks) and makes the Debian package build-package/vantorel_<version>_amd64.deb.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$repo/scripts/deps.sh"

section "Dependencies"
ensure_packages "${VANTOREL_PACKAGES[@]}" "${VANTOREL_PACKAGE_PACKAGES[@]}"
ensure_node
ensure_web_modules "$repo"

section "Build"
build="$repo/build-package"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=OFF -DVANTOREL_BENCH=OFF
cmake --build "$build" --target vantorel ${VANTOREL_JOBS:+-j "$VANTOREL_JOBS"}

section "Package"
rm -f "$build"/vantorel_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/vantorel_*_amd64.deb
