#!/usr/bin/env bash
# Nothing that feeds the game's state calls the C library's transcendental functions, whose
# roundings differ between the desktop's and the browser's builds: the game's libraries name
# none of them, and Box2D none of its trigonometry (its rope, which the game does not use,
# keeps expf).
#   tests/app/state_math.sh BOX2D_LIBRARY GAME_LIBRARY...
set -euo pipefail
box2d=$1
shift
trig='sinf?|cosf?|tanf?|sincosf?|asinf?|acosf?|atanf?|atan2f?'
found=0
check() { # pattern library
    local hits
    hits=$(nm -u "$2" | awk '{ print $2 }' | grep -Ex "($1)(@.*)?" | sort -u | tr '\n' ' ' || true)
    if [ -n "$hits" ]; then
        echo "$(basename "$2") calls the C library's $hits"
        found=1
    fi
}
for library in "$@"; do
    check "$trig|expf?|exp2f?|expm1f?|logf?|log2f?|log10f?|log1pf?|powf?|cbrtf?|hypotf?|fmodf?" \
        "$library"
done
check "$trig" "$box2d"
[ $found -eq 0 ] && echo "no C-library transcendental functions in $# libraries and Box2D"
exit $found
