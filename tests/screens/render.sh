#!/bin/sh
# Draws every screen state in tests/screens/*.txt at the window sizes worth checking (the
# default window, a large phone, a small phone, a 20:9 phone and one held sideways, where the
# backdrops fill the bars) into build/screens/NAME_WxH.png.
# usage: tests/screens/render.sh [BINARY [OUTDIR]]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/bouncefire}
out=${2:-$root/build/screens}
mkdir -p "$out"
status=0
for script in "$here"/*.txt; do
    name=$(basename "$script" .txt)
    for size in 450x800 720x1280 360x640 360x800 800x360; do
        if ! "$bin" --screenshot "$out/${name}_$size.png" --size "$size" --seed 7 \
            --script "$script" >/dev/null 2>"$out/${name}_$size.log"; then
            echo "$name at $size failed: $(tail -n 1 "$out/${name}_$size.log")" >&2
            status=1
        fi
    done
done
echo "screens in $out"
exit $status
