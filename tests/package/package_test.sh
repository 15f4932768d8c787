#!/usr/bin/env bash
# Checks a built Debian package: its file list and control fields, its
# systemd unit (systemd-analyze verify, skipped where it cannot run), and a
# start of the packaged executable with --data in a temporary folder.
#   tests/package/package_test.sh build-package/vantorel_<version>_amd64.deb
set -euo pipefail
deb="${1:?usage: package_test.sh PACKAGE.deb}"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$server_pid" ] || wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

name="$(basename "$deb")"
[[ "$name" =~ ^vantorel_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] && pass "file name $name" || fail "file name $name"

# The file list: the executable, the unit, the settings file, the notes.
files="$(dpkg-deb -c "$deb")"
for expected in "-rwxr-xr-x .* ./usr/bin/vantorel$" \
  "-rw-r--r-- .* ./usr/lib/systemd/system/vantorel.service$" \
  "-rw-r--r-- .* ./etc/default/vantorel$" \
  " ./usr/share/doc/vantorel/README.md$" " ./usr/share/doc/vantorel/SECURITY.md$"; do
  grep -Eq -- "$expected" <<<"$files" && pass "contains $expected" || fail "missing $expected"
done
# Nothing under /var: the data folder is made by the service, never shipped.
grep -q ' ./var/' <<<"$files" && fail "ships files under /var" || pass "ships no data"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantorel ] && pass "Package" || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] && pass "Architecture" || fail "Architecture: $(field Architecture)"
[[ "$name" == "vantorel_$(field Version)_amd64.deb" ]] && pass "Version $(field Version)" || fail "Version: $(field Version)"
for dep in adduser libcpp-httplib libpugixml libssl3 zlib1g libc6; do
  grep -q "$dep" <<<"$(field Depends)" && pass "depends on $dep" || fail "Depends lacks $dep: $(field Depends)"
done
dpkg-deb -e "$deb" "$work/control"
[ "$(cat "$work/control/conffiles")" = /etc/default/vantorel ] && pass "conffiles" || fail "conffiles"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] && sh -n "$work/control/$script" && pass "$script" || fail "$script"
done
grep -q 'adduser --system' "$work/control/postinst" && pass "postinst makes the system user" || fail "postinst user"
grep -q 'rm .*/var/lib/vantorel' "$work/control/postrm" && fail "postrm removes the data" || pass "postrm keeps the data"

# The unit, as installed.
dpkg-deb -x "$deb" "$work/root"
unit="$work/root/usr/lib/systemd/system/vantorel.service"
for setting in "User=vantorel" "Restart=always" "ProtectSystem=strict" "ReadWritePaths=/var/lib/vantorel" \
  "NoNewPrivileges=yes" "PrivateTmp=yes" "EnvironmentFile=-/etc/default/vantorel" \
  'ExecStart=/usr/bin/vantorel -p ${VANTOREL_PORT} --data /var/lib/vantorel $VANTOREL_OPTIONS'; do
  grep -qxF -- "$setting" "$unit" && pass "unit: $setting" || fail "unit lacks $setting"
done
if command -v systemd-analyze >/dev/null && systemd-analyze --version >/dev/null 2>&1; then
  # verify looks for the executable at its installed path: the unit is
  # checked with ExecStart pointing at the extracted one.
  mkdir -p "$work/unit"
  sed "s|/usr/bin/vantorel|$work/root/usr/bin/vantorel|" "$unit" >"$work/unit/vantorel.service"
  if out="$(systemd-analyze verify "$work/unit/vantorel.service" 2>&1)"; then
    # Messages about the rest of this machine's units are not this unit's.
    if grep -i 'vantorel.service' <<<"$out" | grep -v 'Failed to put bus name'; then
      fail "systemd-analyze verify: $out"
    else
      pass "systemd-analyze verify"
    fi
  else
    fail "systemd-analyze verify: $out"
  fi
else
  echo "skip: systemd-analyze cannot run here"
fi

# The packaged executable starts with its data in a temporary folder.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
"$work/root/usr/bin/vantorel" -p "$port" --data "$work/data" --listen 127.0.0.1 >"$work/out.txt" 2>&1 &
server_pid=$!
health=""
for _ in $(seq 100); do
  health="$(curl -s --max-time 1 "http://127.0.0.1:$port/healthz" || true)"
  [ "$health" = ok ] && break
  sleep 0.1
done
[ "$health" = ok ] && pass "packaged executable answers /healthz" || fail "no health answer: $(cat "$work/out.txt")"
for dir in upload data conf; do
  [ -d "$work/data/$dir" ] && pass "data/$dir made" || fail "no data/$dir"
done
[ -e "$work/root/usr/bin/conf" ] && fail "data made beside the executable" || pass "nothing beside the executable"
kill "$server_pid"
wait "$server_pid" || true
server_pid=""

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
