#!/usr/bin/env bash
# A long fuzzing run of one target, on top of the inputs earlier runs kept
# in build-fuzz/corpus (so runs add up), with larger inputs than the test
# command's short run allows.
#
#   bench/fuzz_long.sh TARGET MINUTES [MAX_LEN_BYTES]
#
# TARGET is convert, store or frames. A fault leaves its input under
# build-fuzz/artifacts/TARGET and the exit status non-zero.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: bench/fuzz_long.sh convert|store|frames MINUTES [MAX_LEN_BYTES]" >&2
  exit 2
fi
exec "$repo/scripts/fuzz.sh" --seconds "$(($2 * 60))" --max-len "${3:-1048576}" "$1"
