#!/usr/bin/env bash
# Load benchmark of the HTTP face: paragraph GETs of a large model and the
# model list, from the server and, in the same run, from nginx serving the
# very same bytes as static files. wrk drives both on loopback.
#
#   bench/http_load.sh [build folder]            default: build-test
#   CONNECTIONS=64 DURATION=10s THREADS=2 bench/http_load.sh
#   VANTOREL_BENCH_MODEL=some.pdm bench/http_load.sh   another model
#
# Targets, checked at the end: at least 0.5 x nginx's requests per second,
# no errors, and a p99 latency under 4 x nginx's.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$repo/scripts/deps.sh"
build="$(cd "${1:-$repo/build-test}" && pwd)"
connections="${CONNECTIONS:-64}"
duration="${DURATION:-10s}"
threads="${THREADS:-2}"

ensure_packages wrk nginx-light curl python3
[ -x "$build/vantorel" ] || { echo "no server at $build/vantorel: build it first" >&2; exit 2; }

work="$(mktemp -d /tmp/vantorel-bench-XXXXXX)"
chmod 755 "$work"  # nginx workers run as an unprivileged user
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_for() { for _ in $(seq 1 200); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done; echo "nothing answers at $1" >&2; exit 1; }

section "Model"
model="${VANTOREL_BENCH_MODEL:-}"
if [ -z "$model" ]; then
  model="$work/model.pdm"
  python3 "$repo/bench/gen_model.py" --kind pdm --tables 2000 -o "$model"
fi
echo "$model: $(du -h "$model" | cut -f1)"

section "Server"
mkdir -p "$work/server"
cp "$build/vantorel" "$work/server/"
port="$(free_port)"
# The unattended form sets the system password at start.
(cd "$work/server" && VANTOREL_PASSWORD=bench exec ./vantorel -p "$port" >server.log 2>&1) &
pids+=($!)
base="http://127.0.0.1:$port"
wait_for "$base/jq.js"
curl -s -o /dev/null -c "$work/cookies" -d command=login -d passwd=bench -d user=bench -d email=b@x "$base/s"
cookie="$(awk '$6=="userid"||$6=="userkey"{printf "%s%s=%s", (n++?"; ":""), $6, $7}' "$work/cookies")"
reply="$(curl -s -H "Cookie: $cookie" -F "file=@$model" -F fileid=0 -F modelname=bench -F version=1 "$base/upload")"
dealseq="$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["dealseq"])' "$reply")"
until curl -s -H "Cookie: $cookie" "$base/g?fileid=1&dealseq=$dealseq" | grep -q '"progress":100'; do sleep 0.2; done
verseq="$(curl -s -H "Cookie: $cookie" "$base/g?fileid=1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["verseq"])')"

# The same bytes as static files for nginx.
static="$work/static"
mkdir -p "$static/p"
chmod 755 "$static" "$static/p"
curl -s -H "Cookie: $cookie" -o "$static/p/0" "$base/g?fileid=1&verseq=$verseq&seq=0"
count=$((16#$(head -c 4 "$static/p/0")))
for ((i = 1; i < count; i++)); do curl -s -H "Cookie: $cookie" -o "$static/p/$i" "$base/g?fileid=1&verseq=$verseq&seq=$i"; done
curl -s -H "Cookie: $cookie" -o "$static/list" "$base/g"
echo "$count paragraphs, $(du -sh "$static/p" | cut -f1); model list $(wc -c <"$static/list") bytes"

section "nginx"
nport="$(free_port)"
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<EOF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
daemon off;
events { worker_connections 1024; }
http {
  access_log off;
  default_type text/plain;
  sendfile on;
  tcp_nodelay on;
  keepalive_timeout 2s;
  client_body_temp_path $work/nginx;
  proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx;
  scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$nport; root $static; }
}
EOF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
wait_for "http://127.0.0.1:$nport/list"

# wrk walks the paths given after "--" in turn, with the login cookie.
cat >"$work/paths.lua" <<'EOF'
local paths, n = {}, 0
function init(args) for i, p in ipairs(args) do paths[i] = p end end
function request() n = n % #paths + 1; return wrk.format("GET", paths[n]) end
EOF

results="$work/results"
: >"$results"
run() {  # name url paths...
  local name="$1" url="$2"
  shift 2
  local out
  out="$(wrk -t"$threads" -c"$connections" -d"$duration" --latency -H "Cookie: $cookie" -s "$work/paths.lua" "$url" -- "$@")"
  local rps p99 errors
  rps="$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")"
  p99="$(awk '$1=="99%" {print $2}' <<<"$out")"
  errors="$(awk '/Non-2xx or 3xx responses:/ {n+=$NF} /Socket errors:/ {gsub(",",""); n+=$4+$6+$8+$10} END {print n+0}' <<<"$out")"
  printf '%-22s %12s req/s   p99 %-10s errors %s\n' "$name" "$rps" "$p99" "$errors"
  echo "$name $rps $p99 $errors" >>"$results"
}

section "Load: $connections connections, $threads threads, $duration each"
server_paths=() nginx_paths=()
for ((i = 0; i < count; i++)); do
  server_paths+=("/g?fileid=1&verseq=$verseq&seq=$i")
  nginx_paths+=("/p/$i")
done
run "vantorel paragraphs" "$base" "${server_paths[@]}"
run "nginx paragraphs" "http://127.0.0.1:$nport" "${nginx_paths[@]}"
run "vantorel model list" "$base" "/g"
run "nginx model list" "http://127.0.0.1:$nport" "/list"

section "Against the targets"
python3 - "$results" <<'EOF'
import sys

def seconds(t):
    for unit, f in (("us", 1e-6), ("ms", 1e-3), ("s", 1.0)):
        if t.endswith(unit):
            return float(t[: -len(unit)]) * f
    return float(t)

rows = {}
for line in open(sys.argv[1]):
    name, rps, p99, errors = line.rsplit(" ", 3)
    rows[name] = (float(rps), seconds(p99), int(errors))
ok = True
for what in ("paragraphs", "model list"):
    v, n = rows["vantorel " + what], rows["nginx " + what]
    ratio, lat = v[0] / n[0], v[1] / n[1]
    good = ratio >= 0.5 and lat < 4 and v[2] == 0
    ok &= good
    print(f"{what:12} {ratio:5.2f} x nginx's requests/s (>= 0.5), p99 {lat:5.2f} x nginx's (< 4), "
          f"errors {v[2]}: {'met' if good else 'NOT MET'}")
sys.exit(0 if ok else 1)
EOF
