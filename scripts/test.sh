#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs them.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$repo/scripts/deps.sh"

section "Dependencies"
ensure_packages "${VANTOREL_PACKAGES[@]}"

section "Build: server, tools, tests and benchmarks"
build="$repo/build-test"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_TESTS=ON -DVANTOREL_BENCH=ON
cmake --build "$build"

section "C++ tests"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
