#!/usr/bin/env bash
# The browser build's console under node must print byte for byte what the desktop console
# prints: every console script of the repository, one of them through standard input, a
# seeded level played for a minute with the state read every half second, and levels with
# wide fans, ring turrets and every power whose whole state is compared every 30 frames.
#   tests/web/console_compare.sh NATIVE_BINARY CONSOLE_JS
set -uo pipefail
native=$1 console_js=$2
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

# name, then the arguments both programs get
compare() {
    local name=$1
    shift
    "$native" "$@" >"$work/native.out" 2>"$work/native.err" <"$work/stdin"
    local native_status=$?
    node --no-experimental-fetch "$console_js" "$@" >"$work/node.out" 2>"$work/node.err" <"$work/stdin"
    local node_status=$?
    if [ $native_status -ne 0 ]; then
        # Two runs that fail alike prove nothing: every script here must run.
        echo "FAIL $name: the native console exits with $native_status"
        tail -3 "$work/native.err"
        failed=$((failed + 1))
    elif [ $native_status -ne $node_status ]; then
        echo "FAIL $name: exit status $native_status natively, $node_status under node"
        tail -5 "$work/node.err"
        failed=$((failed + 1))
    elif ! cmp -s "$work/native.out" "$work/node.out"; then
        echo "FAIL $name: the outputs differ"
        diff -u "$work/native.out" "$work/node.out" | head -20
        failed=$((failed + 1))
    else
        echo "ok   $name ($(wc -l <"$work/native.out") lines)"
        passed=$((passed + 1))
    fi
}

: >"$work/stdin"
for script in tests/console/*.txt; do
    # shellcheck disable=SC2046
    compare "$(basename "$script")" --headless $(sed -n '1s/^# args: //p' "$script") --script "$script"
done

first=$(ls tests/console/*.txt | head -1)
cp "$first" "$work/stdin"
# shellcheck disable=SC2046
compare "$(basename "$first") from standard input" --headless $(sed -n '1s/^# args: //p' "$first") --script -

# The seeded level: the tank sweeps under the balls, ghosted so the run lasts.
{
    printf 'set int power1 12\nset string coi 40\nload 1\nframes 2\npress 0 -3\n'
    awk 'BEGIN {
        for (f = 1; f <= 3600; ++f) {
            if (f % 900 == 1) print "call player.ghotpw"
            printf "move %.4f -3\nframes 1\n", 2.2 * sin(f / 70.0)
            if (f % 30 == 0) print "clock\nposition player\ncount ball\ncount bullet\nstore score\nstore coi\nstore life"
        }
    }'
} >"$work/level.txt"
: >"$work/stdin"
compare "seeded level" --headless --seed 11 --script "$work/level.txt"

# Levels whose whole state is compared every 30 frames (the console's hash): the finger down
# and sweeping under the balls, bursting them and rolling their coins to the tank, with what
# each case adds at the frames it names (N:COMMAND;COMMAND..., comma-separated).
#   sweep FRAMES EVENTS
sweep() {
    awk -v frames="$1" -v events="$2" 'BEGIN {
        n = split(events, list, ",")
        for (i = 1; i <= n; ++i) {
            split(list[i], e, ":")
            gsub(/;/, "\n", e[2])
            at[e[1]] = at[e[1]] e[2] "\n"
        }
        for (f = 1; f <= frames; ++f) {
            if (f in at) printf "%s", at[f]
            printf "move %.4f -3\nframes 1\n", 2.0 * sin(f / 53.0) + 0.4 * sin(f / 7.0)
            if (f % 30 == 0) print "hash\ncount coin"
        }
        print "store score\ncount ball"
    }'
}
level() { # name seed power1 frames events
    {
        printf 'set int power1 %s\nload 1\nframes 2\npress 0 -3\n' "$3"
        sweep "$4" "$5"
    } >"$work/hashed.txt"
    compare "$1 (seed $2)" --headless --seed "$2" --script "$work/hashed.txt"
}
ghosted="1:call player.ghotpw,900:call player.ghotpw,1800:call player.ghotpw"
for seed in 11 2; do
    level "a fan of 17 bullets" $seed 170 2400 "$ghosted"
done
level "a fan of 33 bullets" 5 330 2400 "$ghosted"
level "a fan of 49 bullets" 7 490 2400 "$ghosted"
level "the ring turret, and turrets of 21 and 43" 4 170 2400 \
    "1:call player.ghotpw,60:call player.roundbulletpw,200:spawn player.bullet.3 -1 1 bulletamount=21,400:spawn player.bullet.3 1 2 bulletamount=43,900:call player.ghotpw"
# The powers from their buttons, with stock to spend.
{
    printf 'set int powersqty0 3\nset int powersqty1 3\nset int powersqty2 3\nset int powersqty3 3\n'
    printf 'set int power1 250\nload 1\nframes 2\npress 0 -3\n'
    tap="release;frames 1;click power%s;frames 1;press 0 -3;store powersqty%s"
    events=""
    for at in 60:1 120:0 400:2 700:3 900:1 1300:0 1500:2; do
        # shellcheck disable=SC2059
        events+="${events:+,}${at%:*}:$(printf "$tap" "${at#*:}" "${at#*:}")"
    done
    sweep 2400 "$events"
} >"$work/hashed.txt"
compare "the three-bullet, ghost, freeze and ring powers (seed 9)" --headless --seed 9 --script "$work/hashed.txt"

# A whole level to its win, the win panel's button, and the next level: where the level is won
# is read off a native run first.
{
    printf 'set int power1 490\nload 1\nframes 2\npress 0 -3\n'
    sweep 4800 "1:call player.ghotpw,900:call player.ghotpw,1800:call player.ghotpw" | sed 's/^count coin$/active win/'
} >"$work/to_win.txt"
won=$("$native" --headless --seed 3 --script "$work/to_win.txt" 2>/dev/null | grep '^active win=' |
    grep -n 'true' | head -1 | cut -d: -f1)
if [ -z "$won" ]; then
    echo "FAIL the whole level: not won in 4800 frames natively"
    failed=$((failed + 1))
else
    {
        printf 'set int power1 490\nload 1\nframes 2\npress 0 -3\n'
        sweep $((won * 30)) "1:call player.ghotpw,900:call player.ghotpw,1800:call player.ghotpw"
        printf 'release\nframes 30\nclick ok\nframes 2\nscene\nstore level\nhash\npress 0 -3\n'
        sweep 1800 "1:call player.ghotpw"
    } >"$work/hashed.txt"
    compare "a whole level won at frame $((won * 30)), and the next (seed 3)" --headless --seed 3 \
        --script "$work/hashed.txt"
fi

# A recording made natively, on a store with progress bought, replays under node to the same
# output: its queries, the score and the state hash at the end.
printf 'set int power1 170\nset int power0 60\nset string coi 5000\n' |
    "$native" --headless --store "$work/progress.db" --script - >/dev/null 2>&1
{
    printf 'load 1\nframes 2\npress 0 -3\n'
    sweep 1800 "1:call player.ghotpw"
    printf 'release\nframes 30\nhash\nstore score\nstore coi\n'
} >"$work/play.txt"
if "$native" --headless --seed 21 --store "$work/progress.db" --record "$work/recording.txt" \
    --script "$work/play.txt" >"$work/played.out" 2>/dev/null; then
    : >"$work/stdin"
    compare "a native recording replayed" --headless --script "$work/recording.txt"
    if cmp -s "$work/played.out" "$work/node.out"; then
        echo "ok   the replay under node prints what the recorded run printed"
        passed=$((passed + 1))
    else
        echo "FAIL the replay under node differs from the recorded run"
        diff "$work/played.out" "$work/node.out" | head -10
        failed=$((failed + 1))
    fi
else
    echo "FAIL the native console could not record"
    failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
