#!/usr/bin/env bash
# The board end to end on loopback: a real server on a temporary SQLite file, headless game
# clients that sign up, play sessions and see each other's verified scores, and a kill -9 of
# the server in the middle of submissions after which every score a client saw accepted is
# still ranked.
#   tests/board/e2e.sh BUILD_DIR
# BOARD_SERVER_ARGS adds options to the server (tests/board/postgres.sh gives --postgres).
set -euo pipefail
build=$1
game=$build/bouncefire
server=$build/bouncefire-board
work=$(mktemp -d)
server_pid=""
stop_server() {
    if [ -n "$server_pid" ]; then kill -9 "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    server_pid=""
}
stop_second() {
    if [ -n "${second_pid:-}" ]; then kill "$second_pid" 2>/dev/null || true; wait "$second_pid" 2>/dev/null || true; fi
    second_pid=""
}
trap 'stop_server; stop_second; rm -rf "$work"' EXIT

start_server() {
    : > "$work/port"
    # shellcheck disable=SC2086
    "$server" --db "$work/board.db" --port "${1:-0}" --rate run=100000 --rate ticket=100000 \
        --rate signup=100000 ${BOARD_SERVER_ARGS:-} > "$work/port" 2>> "$work/server.log" &
    server_pid=$!
    for _ in $(seq 200); do
        grep -q listening "$work/port" && break
        sleep 0.05
    done
    url=http://$(sed -n 's/^listening on //p' "$work/port")
    [ "$url" != "http://" ] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }
}

# A session: the menu, a level played by sweeping under the balls, "No thanks", the board.
awk 'BEGIN {
    print "load 0\nframes 3\nclick dailyok\nframes 10\nclick play\nframes 30\npress 0 -3"
    for (i = 0; i < 2400; i++) printf "move %.3f -3\nframes 2\n", 0.6 * sin(i / 3.0)
    print "release\nframes 1800\nclick close\nframes 120\nboard me"
}' > "$work/play.txt"
# Plays sessions (each launch one, chained on the board) until the client is ranked.
play_until_ranked() {
    local who=$1
    for _ in 1 2 3 4 5 6 7 8; do
        out=$("$game" --headless --board "$url" --store "$work/$who.db" --log "$work/$who.log" \
              --script "$work/play.txt")
        if grep -q "board me=alltime #" <<< "$out"; then return 0; fi
    done
    echo "$who never reached the board"; cat "$work/$who.log"; return 1
}

start_server
second_pid=""
if [ -n "${BOARD_SHARED:-}" ]; then
    # shellcheck disable=SC2086
    "$server" --db "$work/board.db" --port 0 ${BOARD_SERVER_ARGS:-} > "$work/port2" \
        2>> "$work/server.log" &
    second_pid=$!
    for _ in $(seq 200); do grep -q listening "$work/port2" && break; sleep 0.05; done
fi
play_until_ranked alice
play_until_ranked bob
printf 'board top 10\nboard me\nboard status\n' > "$work/look.txt"
look() { "$game" --headless --board "$url" --store "$work/$1.db" --log /dev/null --script "$work/look.txt"; }
seen=$(look alice)
echo "$seen"
grep -q "board me=alltime #[12] of 2, weekly #[12] of 2" <<< "$seen" || { echo "alice does not see two players"; exit 1; }
grep -q "board status=player .*, online, .*, 0 waiting" <<< "$seen" || { echo "alice's runs still wait"; exit 1; }
grep -q "not accepted" "$work/alice.log" "$work/bob.log" && { echo "an honest run was refused"; exit 1; }

# Several servers on one store (BOARD_SHARED, with PostgreSQL and Redis): the second server,
# up since before anyone played, answers with the ranks the first one made.
if [ -n "${BOARD_SHARED:-}" ]; then
    first=$url
    url=http://$(sed -n 's/^listening on //p' "$work/port2")
    shared=$(look bob)
    stop_second
    url=$first
    grep -q "board me=alltime #[12] of 2, weekly #[12] of 2" <<< "$shared" ||
        { echo "the second server does not see the first one's ranks: $shared"; exit 1; }
fi

# The database restarted while clients play (BOARD_RESTART_DB, a command): the server rides
# it out, and no honest run is refused for it.
if [ -n "${BOARD_RESTART_DB:-}" ]; then
    players=()
    for who in frank grace heidi ivan; do
        ("$game" --headless --board "$url" --store "$work/$who.db" --log "$work/$who.log" \
            --script "$work/play.txt" > /dev/null 2>&1 || true) &
        players+=($!)
    done
    sleep 0.3
    eval "$BOARD_RESTART_DB"
    wait "${players[@]}"
    if grep -q "not accepted" "$work"/{frank,grace,heidi,ivan}.log; then
        echo "a run was refused across the database's restart"; exit 1
    fi
    grep -q "board top 10=alltime 1\." <<< "$(look alice)" || { echo "no board after the database's restart"; exit 1; }
    echo "database restarted while 4 clients played: nothing refused"
fi

# kill -9 while clients submit; what a client saw accepted survives the restart.
players=()
for who in carol dave erin; do
    ("$game" --headless --board "$url" --store "$work/$who.db" --log "$work/$who.log" \
        --script "$work/play.txt" > /dev/null 2>&1 || true) &
    players+=($!)
done
sleep 0.4
port=$(sed -n 's/^listening on .*://p' "$work/port")
stop_server
wait "${players[@]}"
start_server "$port"
kept=0
for who in carol dave erin; do
    if grep -q "board: accepted" "$work/$who.log"; then
        out=$(look "$who")
        grep -q "board me=alltime #" <<< "$out" || { echo "$who's accepted score was lost"; exit 1; }
        kept=$((kept + 1))
    fi
done
echo "kill -9 while 3 clients played: $kept had a score accepted, all still ranked"
before=$(look alice | grep "board top")
stop_server
start_server "$port"
after=$(look alice | grep "board top")
[ "$before" = "$after" ] || { echo "the board changed across a restart: $before / $after"; exit 1; }
echo "board end to end: ok"
