#!/usr/bin/env bash
# The browser build's console under node must print byte for byte what the desktop console
# prints: every console script of the repository, one of them through standard input, and a
# seeded level played for a minute with the state read every half second.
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

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
