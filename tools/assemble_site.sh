#!/usr/bin/env bash
# Puts the browser site together from the game's three built files and the page's sources, as
# scripts/web does once the game is built (the browser test makes a second build of a site
# with it, as a new version would be deployed):
#   tools/assemble_site.sh GAME_DIR PAGE_DIR OUT
# GAME_DIR holds bouncefire.js, bouncefire.wasm and bouncefire.data, PAGE_DIR the page's
# sources (web/ of the checkout); the icons are drawn from the checkout's art.
set -euo pipefail
if [ $# -ne 3 ]; then
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
mkdir -p "$3"
game=$(realpath "$1")
web=$(realpath "$2")
out=$(realpath "$3")
cd "$(dirname "$0")/.."
for f in "$game"/bouncefire.{js,wasm,data} "$web"/{index.html,page.js,tab_owner.js,update.js,manifest.webmanifest,sw.js}; do
    [ -f "$f" ] || {
        echo "tools/assemble_site.sh: $f is missing" >&2
        exit 1
    }
done

# The game's three files go into the site under names that carry their content, so a browser
# may keep them for good (tools/serve_site.py): a new build is new names. The page's script
# tells the game where they are, and the page where the game's script is.
# An earlier build's files go; a file of this build already there under its name is these
# same bytes, and keeps its compressed copies (brotli's best takes seconds on the program).
declare -A named
for ext in js wasm data; do
    named[$ext]=bouncefire.$(sha256sum "$game/bouncefire.$ext" | cut -c1-16).$ext
done
for old in "$out"/bouncefire.{,[0-9a-f]*.}{js,wasm,data}{,.br,.gz}; do
    case ${old##*/} in "${named[js]}" | "${named[js]}".* | "${named[wasm]}" | "${named[wasm]}".* | \
        "${named[data]}" | "${named[data]}".*) continue ;; esac
    rm -f "$old"
done
for ext in js wasm data; do
    cmp -s "$game/bouncefire.$ext" "$out/${named[$ext]}" || cp "$game/bouncefire.$ext" "$out/${named[$ext]}"
done
sed "s|\"bouncefire.js\"|\"${named[js]}\"|" "$web/index.html" >"$out/index.html"
sed "s|@NAMES@|{\"bouncefire.wasm\": \"${named[wasm]}\", \"bouncefire.data\": \"${named[data]}\"}|" \
    "$web/page.js" >"$out/page.js"
# The page's own files, the icons drawn from the game's art, and the offline worker, which
# names this build by what it serves so a new build replaces the old cache.
cp "$web/tab_owner.js" "$web/update.js" "$web/manifest.webmanifest" "$out/"
# The icon: the first tank under a ball, on the game's night blue.
place() { # file x y w h: the sprite's own picture, placed in the icon
    sed -e "1s|<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"[0-9]*\" height=\"[0-9]*\"|<svg x=\"$2\" y=\"$3\" width=\"$4\" height=\"$5\"|" "$1"
}
icon() { # the art's scale: 1 fills the icon; a home screen that masks its icons to a circle
    # keeps only the middle 80 %, so the maskable one holds the art in that
    local k=$1
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
    echo '<rect width="512" height="512" fill="#1b1f3a"/>'
    echo "<g transform=\"translate($(awk "BEGIN { print 256 * (1 - $k) }") $(awk "BEGIN { print 256 * (1 - $k) }")) scale($k)\">"
    place assets/sprites/balls/ball1.svg 250 40 220 220
    place assets/sprites/tanks/tank0_body.svg 96 250 320 280
    place assets/sprites/tanks/tank0_tire.svg 130 410 90 90
    place assets/sprites/tanks/tank0_tire.svg 292 410 90 90
    echo '</g></svg>'
}
icon 1 >"$out/icon.svg"
icon 0.72 >"$out/icon-maskable.svg"
for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" "$out/icon.svg" -o "$out/icon-$size.png"
done
rsvg-convert -w 512 -h 512 "$out/icon-maskable.svg" -o "$out/icon-maskable-512.png"
rm "$out/icon.svg" "$out/icon-maskable.svg"
# What the offline copy keeps: the page's own icon too (its tab's and the home screen's, which
# the page links), or an offline start logs its failed load as an error. The manifest's larger
# icons are the browser's to keep when it installs the game.
site_files=(index.html tab_owner.js update.js page.js manifest.webmanifest "${named[js]}" "${named[wasm]}"
    "${named[data]}" icon-192.png)
# The build's stamp names all of it, the worker's own source too; the page learns it as well,
# to tell whether the worker that serves it is of its own build.
stamp=$( (cd "$out" && cat "${site_files[@]}" icon-*.png) | cat - "$web/sw.js" | sha256sum | cut -c1-16)
sed -i "s/@BUILD@/$stamp/" "$out/update.js"
list=$(printf '"./",'; printf '"%s",' "${site_files[@]}")
sed -e "s/@BUILD@/$stamp/" -e "s|@FILES@|[${list%,}]|" "$web/sw.js" >"$out/sw.js"
# Compressed copies beside each file, for a server to send instead (PNG is compressed already).
# Each is written aside and then renamed, so a copy cut short is never kept as if whole: a
# content-named file's copies, once there, are its for good.
for f in "${site_files[@]}" sw.js; do
    case $f in *.png) continue ;; esac
    case $f in bouncefire.*.*) [ -f "$out/$f.br" ] && [ -f "$out/$f.gz" ] && continue ;; esac
    brotli -f -q 11 -o "$out/$f.br.part" "$out/$f" && mv "$out/$f.br.part" "$out/$f.br"
    gzip -9 -n -c "$out/$f" >"$out/$f.gz.part" && mv "$out/$f.gz.part" "$out/$f.gz"
done
