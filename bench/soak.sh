#!/usr/bin/env bash
# Soak run of the server: many clients at once mixing registrations, uploads
# with their progress polls, paragraph reads, searches, histories and
# downloads for a given time, checking every answer and the server's memory
# (VmRSS at the start, at each tenth of the run and at the end). It is the soak test
# of the server tests, run longer.
#
#   bench/soak.sh [-d seconds] [build folder]     default: 600 s, build-test
#
# The figures (requests per kind, errors, memory) are printed at the end;
# the run fails on any wrong answer or on memory growth the stored models
# do not explain.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=600
while getopts "d:h" opt; do
  case "$opt" in
    d) seconds="$OPTARG" ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="$(cd "${1:-$repo/build-test}" && pwd)"
tests="$build/tests/server_tests"
[ -x "$tests" ] && [ -x "$build/vantorel" ] ||
  { echo "no server tests at $tests: configure with -DVANTOREL_TESTS=ON and build server_tests" >&2; exit 2; }
case "$seconds" in ''|*[!0-9]*) echo "-d takes whole seconds" >&2; exit 2 ;; esac

VANTOREL_SOAK_SECONDS="$seconds" exec "$tests" --gtest_filter='Soak.*'
