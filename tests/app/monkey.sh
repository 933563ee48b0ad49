#!/usr/bin/env bash
# The monkey on a fresh store and on a damaged one: every run ends with its one summary line,
# no violation and exit status 0.
set -u
bin=$1 events=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$1"; cat "$dir/err"; exit 1; }

play() {  # name, extra arguments
    local name=$1; shift
    "$bin" --headless --monkey "$events" --log "$dir/log" "$@" >"$dir/out" 2>"$dir/err" ||
        fail "$name: exit status $?"
    grep -Eq "^monkey events=$events frames=[0-9]+ scenes=[0-9]+ max_objects=[0-9]+ violations=0$" \
        "$dir/out" || fail "$name: printed $(cat "$dir/out")"
}

play fresh --seed 7

# A save at the 32-bit limit, with negative prices and a fire-rate level of 100000.
"$bin" --headless --store "$dir/damaged.db" --script - >/dev/null 2>"$dir/err" <<'SCRIPT' ||
set int power1 100000
set int power0 2147483647
set int level 2147483647
set int levelvalue 2147483647
set int price0 -1
set int price1 -1
set int coin 2147483647
set int score 2147483647
set int powersqty0 2147483647
set int life -2147483648
set string coi 9223372036854775807
SCRIPT
    fail "damaged store: could not be written"
play damaged --seed 8 --store "$dir/damaged.db"
