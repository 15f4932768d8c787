#!/bin/sh
# The time the server takes to answer a comparison of two uploads of a model,
# as the browser asks for it (GET /g?fileid=&cmp=1&hist=2), on a server of
# its own in a temporary directory; the last line tells what the comparison
# found.
#   bench/compare_http.sh SERVER_BINARY OLD_MODEL NEW_MODEL [RUNS]
set -e
BIN=$1; OLD=$2; NEW=$3; RUNS=${4:-7}
D=$(mktemp -d); cp "$BIN" $D/vantorel
PORT=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')
cd $D && ./vantorel -p $PORT >/dev/null 2>&1 &
PID=$!
trap 'kill $PID 2>/dev/null; rm -rf $D' EXIT
U=http://127.0.0.1:$PORT; J=$D/jar
for i in $(seq 50); do curl -s $U/ >/dev/null && break; sleep 0.1; done
CODE=$(cat $D/conf/setup-code)
curl -s -c $J -b $J -F command=set -F passwd=pw -F code=$CODE $U/s >/dev/null
curl -s -c $J -b $J -F command=login -F passwd=pw -F user=bench -F email=b@example.com $U/s >/dev/null
up() { curl -s -c $J -b $J -F "file=@$1" -F fileid=$2 -F modelname=m -F version=$3 $U/upload; }
wait_up() { r=$1; id=$(echo $r | python3 -c 'import json,sys;print(json.load(sys.stdin)["fileid"])'); ds=$(echo $r | python3 -c 'import json,sys;print(json.load(sys.stdin)["dealseq"])');
  while :; do p=$(curl -s -b $J "$U/g?fileid=$id&dealseq=$ds"); case "$p" in *'"progress":100'*) break;; esac; sleep 0.2; done; echo $id; }
ID=$(wait_up "$(up $OLD 0 1)"); wait_up "$(up $NEW $ID 2)" >/dev/null
for i in $(seq $RUNS); do curl -s -b $J -o /dev/null -w '%{time_total}\n' "$U/g?fileid=$ID&cmp=1&hist=2"; done
curl -s -b $J "$U/g?fileid=$ID&cmp=1&hist=2" | python3 -c 'import json,sys;d=json.load(sys.stdin);print("changes",len(d["changes"]),d["summary"])'
