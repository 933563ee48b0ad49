#!/usr/bin/env bash
# The board's end-to-end test again, this time on a real PostgreSQL with the ranks in a real
# Redis: a cluster made in a temporary folder and a Redis server, both reached on Unix sockets
# only, started and stopped here.
#   tests/board/postgres.sh BUILD_DIR [COMMAND]
# With a COMMAND, runs that (through bash -c, with BOARD_POSTGRES naming the database)
# instead: the benchmarks use it.
set -euo pipefail
build=$(cd "$1" && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
base=$(mktemp -d)
chmod 755 "$base"
mkdir "$base/data" "$base/socket"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL will not run as root: the cluster belongs to its own user.
    chown postgres "$base/data" "$base/socket"
    as_owner=(runuser -u postgres --)
fi
port=$((40000 + RANDOM % 20000))
redis_pid=""
stop() {
    if [ -n "$redis_pid" ]; then kill "$redis_pid" 2>/dev/null || true; wait "$redis_pid" 2>/dev/null || true; fi
    "${as_owner[@]}" "$bin/pg_ctl" -D "$base/data" -m immediate stop > /dev/null 2>&1 || true
    rm -rf "$base"
}
trap stop EXIT
"${as_owner[@]}" "$bin/initdb" -N -D "$base/data" -A trust -U board > /dev/null
"${as_owner[@]}" "$bin/pg_ctl" -D "$base/data" -l "$base/socket/log" -w \
    -o "-k $base/socket -c listen_addresses='' -p $port -c fsync=on -c synchronous_commit=on" \
    start > /dev/null
"${as_owner[@]}" "$bin/createdb" -h "$base/socket" -p "$port" -U board board
redis-server --port 0 --unixsocket "$base/redis.sock" --save "" --appendonly no \
    > "$base/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 100); do [ -S "$base/redis.sock" ] && break; sleep 0.05; done
export BOARD_POSTGRES="postgresql:///board?host=$base/socket&port=$port&user=board"
export BOARD_REDIS="unix:$base/redis.sock"
if [ $# -gt 1 ]; then
    bash -c "$2"
else
    BOARD_SHARED=1 BOARD_SERVER_ARGS="--postgres $BOARD_POSTGRES --redis $BOARD_REDIS" \
        BOARD_RESTART_DB="${as_owner[*]} $bin/pg_ctl -D $base/data -m fast -w restart \
            -l $base/socket/log > /dev/null" \
        "$(dirname "$0")/e2e.sh" "$build"
fi
