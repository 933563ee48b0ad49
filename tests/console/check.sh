#!/usr/bin/env bash
# Runs one console script headless and compares what it prints with NAME.expected beside it.
# A first line "# args: ..." in the script adds command-line arguments (a seed, say).
set -u
bin=$1 script=$2
expected=${script%.txt}.expected
args=$(sed -n '1s/^# args: //p' "$script")
# shellcheck disable=SC2086
actual=$("$bin" --headless $args --script "$script" 2>/tmp/console.$$.err)
status=$?
if [ $status -ne 0 ]; then
    echo "exit status $status"; cat /tmp/console.$$.err; rm -f /tmp/console.$$.err; exit 1
fi
rm -f /tmp/console.$$.err
if ! diff -u "$expected" <(printf '%s\n' "$actual"); then
    echo "output of $script differs from $expected"; exit 1
fi
