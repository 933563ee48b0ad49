#!/usr/bin/env bash
# Lighthouse 11's mobile audit of the built site, in Debian's headless chromium: the scores of
# performance, accessibility, best practices, SEO and PWA, and every audit that fell short.
#
#   bench/web/lighthouse.sh [--runs N] [[NAME=]SITE ...]
#
# SITE is a built site folder (build/web by default, as scripts/web leaves it), served by
# tools/serve_site.py on 127.0.0.1 as scripts/web --serve serves it. Several sites are measured
# in turns, run by run, so they share the machine's moods; each run's scores are printed, then
# for each site the medians and the audits that fell short in any run. The reports are kept in
# build/lighthouse/NAME-RUN.json. Lighthouse emulates a mid-range phone (412x823 at 1.75, CPU
# slowed 4x, Slow 4G), simulated from one unthrottled load.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

runs=1
sites=()
while [ $# -gt 0 ]; do
    case $1 in
    --runs)
        [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "lighthouse.sh: --runs takes a whole number" >&2; exit 2; }
        runs=$2
        shift
        ;;
    -h | --help)
        sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) sites+=("$1") ;;
    esac
    shift
done
[ ${#sites[@]} -gt 0 ] || sites=("$root/build/web")

names=()
folders=()
for s in "${sites[@]}"; do
    name=${s%%=*}
    folder=${s#*=}
    [ "$name" = "$s" ] && name=$(basename "$folder")
    [[ $name =~ ^[A-Za-z0-9._-]+$ ]] || { echo "lighthouse.sh: a site's name is letters, digits, . _ -: '$name'" >&2; exit 2; }
    [ -f "$folder/index.html" ] || { echo "lighthouse.sh: no built site in '$folder' (run scripts/web)" >&2; exit 2; }
    names+=("$name")
    folders+=("$(cd "$folder" && pwd)")
done

chrome=${CHROME_PATH:-$(command -v chromium || true)}
[ -x "$chrome" ] || { echo "lighthouse.sh: no chromium (install Debian's chromium or set CHROME_PATH)" >&2; exit 2; }
[ -x "$here/node_modules/.bin/lighthouse" ] || (cd "$here" && npm ci --silent)
flags="--headless=new"
# Chromium will not start as root without it; a user's run keeps the sandbox.
[ "$(id -u)" -eq 0 ] && flags+=" --no-sandbox"

out=$root/build/lighthouse
mkdir -p "$out"
work=$(mktemp -d)
server=""
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    server=""
}
trap 'stop; rm -rf "$work"' EXIT

reports=()
for ((run = 1; run <= runs; run++)); do
    for i in "${!names[@]}"; do
        python3 "$root/tools/serve_site.py" --port 0 "${folders[$i]}" >"$work/address" &
        server=$!
        for ((t = 0; t < 100; t++)); do
            [ -s "$work/address" ] && break
            sleep 0.1
        done
        [ -s "$work/address" ] || { echo "lighthouse.sh: tools/serve_site.py did not start" >&2; exit 1; }
        report=$out/${names[$i]}-$run.json
        CHROME_PATH=$chrome "$here/node_modules/.bin/lighthouse" "$(head -1 "$work/address")" --quiet \
            --chrome-flags="$flags" --output=json --output-path="$report" \
            --only-categories=performance,accessibility,best-practices,seo,pwa
        stop
        : >"$work/address"
        reports+=("${names[$i]}=$report")
    done
done
node "$here/lighthouse_summary.mjs" "${reports[@]}"
