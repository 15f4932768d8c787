#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs them in
# sections.
#
#   scripts/test.sh          the quick tier (about five minutes once built):
#                            the C++ tests but the slow ones (labelled
#                            "slow"), the web client's type check, its lint
#                            when it has one, its unit tests and its
#                            end-to-end tests against the freshly built
#                            server in a headless chromium
#   scripts/test.sh --full   all of that with the slow C++ tests too, then
#                            the C++ tests again under the address,
#                            undefined-behaviour and thread sanitizers, and a
#                            short fuzzing run, and the Debian package made
#                            by scripts/package.sh and checked by
#                            tests/package/package_test.sh (about half an hour)
#
# Every section runs; the summary at the end names those that failed, and
# the exit status is non-zero when any did.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$repo/scripts/deps.sh"

full=0
case "${1-}" in
  "") ;;
  --full) full=1 ;;
  *) echo "usage: scripts/test.sh [--full]" >&2; exit 2 ;;
esac

section "Dependencies"
packages=("${VANTOREL_PACKAGES[@]}" "${VANTOREL_TEST_PACKAGES[@]}")
[ "$full" -eq 0 ] || packages+=("${VANTOREL_FUZZ_PACKAGES[@]}" "${VANTOREL_PACKAGE_PACKAGES[@]}")
ensure_packages "${packages[@]}"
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

# Sanitizer runs build only the tests and what they start, each in its own
# folder. Every process (the tests and the servers they start) writes its
# reports to files, so a report from a server that a test stops still
# fails the section.
reports_clean() {
  local f found=1
  for f in "$1"/*; do
    [ -e "$f" ] || continue
    found=0
    echo "== $f"
    cat "$f"
  done
  return "$((1 - found))"
}

sanitizer_build() {  # FOLDER SANITIZERS TARGET...
  local build="$1" sanitizers="$2"
  shift 2
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=all -DVANTOREL_TESTS=ON -DVANTOREL_BENCH=OFF \
    -DVANTOREL_SANITIZE="$sanitizers" >/dev/null &&
    cmake --build "$build" --parallel "$(nproc)" --target "$@" &&
    rm -rf "$build/sanitizer-reports" &&
    mkdir -p "$build/sanitizer-reports"
}

# The C++ unit and HTTP tests under AddressSanitizer and UndefinedBehaviorSanitizer.
# The soak test is left out: it measures the server's memory, which the
# sanitizer's own bookkeeping swells.
asan_tests() {
  local build="$repo/build-asan" status=0
  sanitizer_build "$build" address,undefined convert_tests store_tests server_tests vantorel vantorel-convert \
    vantorel-dump || return 1
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$build/sanitizer-reports/asan" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$build/sanitizer-reports/ubsan" \
    ctest --test-dir "$build" --output-on-failure --timeout 900 -j "$(nproc)" -E '^Soak\.' || status=1
  reports_clean "$build/sanitizer-reports" || status=1
  return "$status"
}

# The registries, their writers and conversion workers, and many users on
# one server, under ThreadSanitizer.
tsan_tests() {
  local build="$repo/build-tsan" status=0
  sanitizer_build "$build" thread store_tests concurrency_tests vantorel || return 1
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$build/sanitizer-reports/tsan"
  "$build/tests/store_tests" || status=1
  "$build/tests/concurrency_tests" || status=1
  unset TSAN_OPTIONS
  reports_clean "$build/sanitizer-reports" || status=1
  return "$status"
}

# The Release build made into the Debian package, then checked.
debian_package() {
  "$repo/scripts/package.sh" && "$repo/tests/package/package_test.sh" "$repo"/build-package/vantorel_*_amd64.deb
}

# The web client's lint runs once web/package.json has a "lint" script.
has_lint_script() {
  web node -e 'process.exit(require("./package.json").scripts?.lint ? 0 : 1)'
}

if [ "$full" -eq 1 ]; then
  run_section "C++ tests" ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
else
  run_section "C++ tests (the slow ones are left to --full)" \
    ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)" -LE slow
fi
run_section "Web client: type check" web npx tsc --noEmit
if has_lint_script; then
  run_section "Web client: lint" web npm run lint
fi
run_section "Web client: unit tests" web env VANTOREL_CONVERT="$build/tools/vantorel-convert" node test/run.mjs
run_section "Web client: end-to-end tests" web env VANTOREL_BIN="$build/vantorel" node test/run.mjs --e2e
if [ "$full" -eq 1 ]; then
  run_section "C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer" asan_tests
  run_section "Concurrency tests under ThreadSanitizer" tsan_tests
  run_section "Fuzzing (libFuzzer, a minute per target)" "$repo/scripts/fuzz.sh"
  run_section "Debian package: contents, unit and a start" debian_package
fi

section "Summary"
echo "Tier: $([ "$full" -eq 1 ] && echo full || echo quick), $((SECONDS / 60)) min $((SECONDS % 60)) s"
if [ "${#failed[@]}" -ne 0 ]; then
  printf 'Failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "All tests passed."
