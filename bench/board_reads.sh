#!/usr/bin/env bash
# Read latency of the board over HTTP on loopback with wrk: top 10 and "around me" on a board
# of N players (100,000 by default). wrk has no fixed-rate mode (wrk2 is not packaged), so the
# paced runs hold each of 10 connections to one request per 10 ms with wrk's delay() hook:
# about 1,000 requests a second when answers are quick. The saturation run then shows what
# one server core takes. Server and load run on separate cores.
#   bench/board_reads.sh BUILD_DIR [PLAYERS]
set -euo pipefail
build=$1
players=${2:-100000}
work=$(mktemp -d)
pid=""
stop() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap stop EXIT
"$build/bench/board_bench" fill "$work/board.db" "$players"
taskset -c 3 "$build/bouncefire-board" --db "$work/board.db" --port 0 --workers 1 --rate address=100000000 \
    > "$work/port" 2> "$work/server.log" &
pid=$!
for _ in $(seq 200); do grep -q listening "$work/port" && break; sleep 0.05; done
url=http://$(sed -n 's/^listening on //p' "$work/port")

cat > "$work/top.lua" <<'LUA'
request = function() return wrk.format("GET", "/v1/boards/alltime/top?limit=10") end
function delay() return pace end
LUA
cat > "$work/around.lua" <<LUA
math.randomseed(7)
request = function()
    return wrk.format("GET", string.format("/v1/boards/weekly/around/%032x?n=5", math.random(0, $players - 1)))
end
function delay() return pace end
LUA
run() {  # name script pace_ms connections
    sed -i "1i pace = $3" "$work/$2"
    out=$(taskset -c 8-9 wrk -t2 -c"$4" -d8s --latency -s "$work/$2" "$url")
    sed -i '1d' "$work/$2"
    rps=$(awk '/Requests\/sec/ {print $2}' <<< "$out")
    p50=$(awk '/^ +50%/ {print $2}' <<< "$out")
    p99=$(awk '/^ +99%/ {print $2}' <<< "$out")
    errors=$(grep -c "Non-2xx\|Socket errors" <<< "$out" || true)
    echo "$1 req_per_s=$rps p50=$p50 p99=$p99 error_lines=$errors"
}
echo "players=$players server=$url"
run "top10_paced_1000" top.lua 10 10
run "around5_paced_1000" around.lua 10 10
run "top10_saturated_c16" top.lua 0 16
run "around5_saturated_c16" around.lua 0 16
