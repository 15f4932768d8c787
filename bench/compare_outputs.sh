#!/bin/sh
# Saves, or compares with saved ones, everything the converter hands out for
# every corpus file, every fixture and the generated benchmark models: the
# paragraphs, the search records, the diagnostic lines and the dump's lines.
# A change that should not alter the output is checked by saving before it
# and comparing after it.
#
#   bench/compare_outputs.sh save REFDIR [BUILD_DIR]
#   bench/compare_outputs.sh compare REFDIR [BUILD_DIR]
#
# The generated models (2,000 tables, wide diagrams) are made once in REFDIR
# by `save`, so that both runs read the very same files.
set -u
mode=${1:?usage: compare_outputs.sh save|compare REFDIR [BUILD_DIR]}
ref=${2:?usage: compare_outputs.sh save|compare REFDIR [BUILD_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build}
corpus=$(cd "${VANTOREL_CORPUS:-$root/../shared/corpus}" && pwd)
convert=$build/tools/vantorel-convert
dump=$build/tools/vantorel-dump

case $mode in
  save) rm -rf "$ref" && mkdir -p "$ref/models" "$ref/out" ;;
  compare) [ -d "$ref/out" ] || { echo "no saved outputs in $ref" >&2; exit 2; } ;;
  *) echo "usage: compare_outputs.sh save|compare REFDIR [BUILD_DIR]" >&2; exit 2 ;;
esac

if [ "$mode" = save ]; then
  python3 "$root/bench/gen_model.py" --kind pdm --tables 2000 -o "$ref/models/g2000.pdm" >/dev/null
  python3 "$root/bench/widen_diagrams.py" --mb 10 \
    "$corpus/08-v12-1-344-tables-2mb.pdm" -o "$ref/models/w10.pdm" >/dev/null
fi

got=$(mktemp -d)
trap 'rm -rf "$got"' EXIT
files=$(ls "$corpus"/*.?dm "$corpus"/*.?DM 2>/dev/null
        find "$root/tests/fixtures" -type f | sort
        ls "$ref/models"/*)

for f in $files; do
  # One name per input: its place under the repository or the corpus.
  name=$(printf '%s' "$f" | sed -e "s|^$corpus/|corpus/|" -e "s|^$ref/||" -e "s|^$root/||" | tr '/' '_')
  "$convert" "$f" >"$got/$name.paragraphs" 2>"$got/$name.lines"
  echo "exit $?" >>"$got/$name.lines"
  "$convert" --quiet --search "$f" >"$got/$name.search" 2>&1
  echo "exit $?" >>"$got/$name.search"
  "$dump" --lines "$f" >"$got/$name.dump" 2>&1
  echo "exit $?" >>"$got/$name.dump"
done

if [ "$mode" = save ]; then
  cp "$got"/* "$ref/out/"
  echo "saved $(ls "$ref/out" | wc -l) outputs of $(echo "$files" | wc -l) inputs in $ref"
  exit 0
fi
if diff -r -q "$ref/out" "$got" >/dev/null; then
  echo "identical: $(ls "$got" | wc -l) outputs of $(echo "$files" | wc -l) inputs"
  exit 0
fi
diff -r -q "$ref/out" "$got" | head -20
echo "DIFFERENT outputs (above)" >&2
exit 1
