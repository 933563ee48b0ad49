#!/usr/bin/env bash
# Runs one console script headless and compares what it prints with NAME.expected beside it.
# A first line "# args: ..." in the script adds command-line arguments (a seed, say). Lines
# "# restart" split the script into runs of the game one after another on one store file, so
# what a launch keeps can be checked at the next. A third argument replaces --headless: the
# headless front end takes none, and plays the script through the session a window plays.
set -u
bin=$1 script=$2 mode=${3---headless}
expected=${script%.txt}.expected
args=$(sed -n '1s/^# args: //p' "$script")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if grep -q '^# restart$' "$script"; then
    args="$args --store $work/progress.db"
fi
awk -v dir="$work" 'BEGIN { n = 0 } /^# restart$/ { n++; next } { print > (dir "/part" n ".txt") }' \
    "$script"
actual=""
for part in $(ls "$work"/part*.txt | sort -V); do
    # shellcheck disable=SC2086
    out=$("$bin" $mode $args --script "$part" 2>"$work/err")
    status=$?
    if [ $status -ne 0 ]; then
        echo "exit status $status"; cat "$work/err"; exit 1
    fi
    actual+="$out"$'\n'
done
if ! diff -u "$expected" <(printf '%s' "$actual"); then
    echo "output of $script differs from $expected"; exit 1
fi
