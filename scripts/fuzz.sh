#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a while,
# starting from the project's fixtures, the corpus models when present and
# the inputs of earlier runs (kept in build-fuzz/corpus). A crash, hang,
# leak or sanitizer report fails the run and leaves the input under
# build-fuzz/artifacts; it then belongs in tests/fixtures/fuzz/<kind>/ with
# its fix. The last line per target gives the executions and the time.
#
#   scripts/fuzz.sh [--seconds N] [--max-len BYTES] [TARGET...]
#
# TARGET is convert, store or frames (default: all three); N defaults to 60
# seconds per target.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$repo/scripts/deps.sh"

seconds=60
max_len=131072
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --max-len) max_len="$2"; shift 2 ;;
    convert | store | frames) targets+=("$1"); shift ;;
    *) echo "usage: scripts/fuzz.sh [--seconds N] [--max-len BYTES] [convert|store|frames]..." >&2; exit 2 ;;
  esac
done
[ "${#targets[@]}" -gt 0 ] || targets=(convert store frames)

ensure_packages "${VANTOREL_FUZZ_PACKAGES[@]}"
build="$repo/build-fuzz"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DVANTOREL_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target convert_fuzz store_fuzz frames_fuzz fuzz_seeds

fixtures="$repo/tests/fixtures"
corpus="$repo/../shared/corpus"
# Model files no larger than the inputs the fuzzer may write.
models() {
  find "$fixtures" -type f ! -path "$fixtures/fuzz/store/*" ! -path "$fixtures/fuzz/frames/*" -size -"$((max_len + 1))"c
  if [ -d "$corpus" ]; then
    find "$corpus" -type f \( -iname '*.pdm' -o -iname '*.ldm' -o -iname '*.cdm' \) -size -"$((max_len + 1))"c
  fi
}

# Fresh starting inputs for one target in $build/seeds/<target>.
make_seeds() {
  local target="$1" dir="$build/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$target" in
    convert)
      models | while read -r f; do cp "$f" "$dir/"; done ;;
    store)
      cp "$repo"/fuzz/seeds/store/* "$dir/"
      "$build/fuzz/fuzz_seeds" zlib "$dir/zlib" "$repo"/fuzz/seeds/store/*
      for f in "$dir"/zlib/*; do mv "$f" "$dir/zlib-$(basename "$f")"; done
      rmdir "$dir/zlib" ;;
    frames)
      models | xargs -r -d '\n' "$build/fuzz/fuzz_seeds" frames "$dir" ;;
  esac
  # Inputs that once broke something stay among the seeds.
  if [ -d "$fixtures/fuzz/$target" ]; then cp "$fixtures/fuzz/$target"/* "$dir/" 2>/dev/null || true; fi
}

failed=()
summary=()
for target in "${targets[@]}"; do
  bin="$build/fuzz/${target}_fuzz"
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  make_seeds "$target"
  echo "-- fuzzing $target for $seconds s ($(ls "$build/seeds/$target" | wc -l) seeds, $(ls "$work" | wc -l) kept inputs)"
  dict=()
  if [ "$target" = convert ]; then dict=(-dict="$repo/fuzz/model.dict"); fi
  start=$SECONDS
  # -timeout catches a hang (seconds per input), -rss_limit_mb a runaway;
  # leaks are checked by LeakSanitizer after each input.
  set +e
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    "${dict[@]}" -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$build/seeds/$target" >"$log" 2>&1
  status=$?
  set -e
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  line="$target: ${runs:-?} executions in $((SECONDS - start)) s, $(ls "$work" | wc -l) inputs kept"
  if [ "$status" -ne 0 ]; then
    echo "-- $target FAILED (exit $status); the end of $log:"
    tail -n 60 "$log"
    echo "-- the inputs: $(ls "$artifacts")"
    failed+=("$target")
    line="$line: FAILED"
  fi
  summary+=("$line")
done

printf '%s\n' "${summary[@]}"
[ "${#failed[@]}" -eq 0 ]
