#!/usr/bin/env bash
# Installs what is missing, builds the server (Release), installs it into its
# own folder and starts it there on port 8080.
#   PORT=9000 ./scripts/run.sh          another port
#   VANTOREL_RUN_DIR=/srv/vantorel ...  another folder (default: run/ in the checkout)
# The server keeps its data beside its executable: <folder>/upload, data, conf.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$repo/scripts/deps.sh"

section "Dependencies"
ensure_packages "${VANTOREL_PACKAGES[@]}"
ensure_node
ensure_web_modules "$repo"

section "Build"
build="$repo/build-release"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=OFF -DVANTOREL_BENCH=OFF
cmake --build "$build" --target vantorel

section "Install"
# A folder of its own that no build or clean touches; the executable is
# replaced by a rename, so a server still running from it is not disturbed.
run_dir="${VANTOREL_RUN_DIR:-$repo/run}"
mkdir -p "$run_dir"
chmod 700 "$run_dir"
install -m 0755 "$build/vantorel" "$run_dir/vantorel.new"
mv -f "$run_dir/vantorel.new" "$run_dir/vantorel"
echo "Installed $run_dir/vantorel; data under $run_dir/{upload,data,conf}"

section "Start"
cd "$run_dir"
exec ./vantorel -p "${PORT:-8080}"
