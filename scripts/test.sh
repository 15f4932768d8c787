#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs them in
# sections: the C++ tests, the web client's type check, its unit tests and
# its end-to-end tests against the freshly built server in a headless
# chromium. Every section runs; the summary at the end names those that
# failed, and the exit status is non-zero when any did.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$repo/scripts/deps.sh"

section "Dependencies"
ensure_packages "${VANTOREL_PACKAGES[@]}" "${VANTOREL_TEST_PACKAGES[@]}"
ensure_node
ensure_web_modules "$repo"

section "Build: server, web client, tools, tests and benchmarks"
build="$repo/build-test"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_TESTS=ON -DVANTOREL_BENCH=ON
cmake --build "$build"

failed=()
run_section() {
  local name="$1"
  shift
  section "$name"
  local start=$SECONDS
  if "$@"; then
    echo "-- $name: passed ($((SECONDS - start)) s)"
  else
    echo "-- $name: FAILED ($((SECONDS - start)) s)"
    failed+=("$name")
  fi
}

web() { (cd "$repo/web" && "$@"); }

run_section "C++ tests" ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
run_section "Web client: type check" web npx tsc --noEmit
run_section "Web client: unit tests" web env VANTOREL_CONVERT="$build/tools/vantorel-convert" node test/run.mjs
run_section "Web client: end-to-end tests" web env VANTOREL_BIN="$build/vantorel" node test/run.mjs --e2e

section "Summary"
if [ "${#failed[@]}" -ne 0 ]; then
  printf 'Failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "All tests passed."
