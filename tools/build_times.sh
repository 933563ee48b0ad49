#!/bin/bash
# How long a clean Release build takes, and which translation units take the longest.
#
#   tools/build_times.sh [BUILD_DIR] [COUNT]    (default build-times, 5)
#
# Configures a fresh build folder with this script as the compiler launcher, builds it with
# -j 4 (with Ninja, as the scripts build; CMAKE_GENERATOR="Unix Makefiles" measures the other),
# and prints the wall time, the machine's load before and after (other builds on the same
# machine slow this one), the CPU seconds all compiles took together, and the COUNT slowest
# units by CPU seconds. The CPU figures move less with the load than wall times do.
set -euo pipefail

if [[ ${BF_TU_LOG:-} ]]; then
    # Called as the compiler launcher: run the compiler, note its times and its output file.
    out=""
    prev=""
    for a in "$@"; do
        [[ $prev == -o ]] && out=$a
        prev=$a
    done
    times=$(mktemp)
    rc=0
    /usr/bin/time -f "%e %U %S" -o "$times" "$@" || rc=$?
    echo "$(tail -n 1 "$times") $out" >>"$BF_TU_LOG"
    rm -f "$times"
    exit $rc
fi

src=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-times}
count=${2:-5}
if [[ -e $dir && ! -f $dir/CMakeCache.txt && -n $(ls -A "$dir") ]]; then
    echo "build_times.sh: $dir is not an empty folder nor a build folder; not clearing it" >&2
    exit 2
fi
rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export BF_TU_LOG=$dir/tu_times.txt
cmake -S "$src" -B "$dir" -G "${CMAKE_GENERATOR:-Ninja}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$src/tools/build_times.sh" >/dev/null
: >"$BF_TU_LOG"  # the configure step's checks are no part of the build
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
cmake --build "$dir" -j 4 >/dev/null
end=$(date +%s.%N)
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v s="$start" -v e="$end" '{ cpu += $2 + $3 }
    END { printf "clean build: %.0f s wall, %d units, %.0f CPU s compiling\n", e - s, NR, cpu }' \
    "$BF_TU_LOG"
echo "slowest units (CPU s, wall s):"
awk '{ printf "%7.1f %7.1f  %s\n", $2 + $3, $1, $4 }' "$BF_TU_LOG" | sort -rn | head -n "$count" |
    sed "s|CMakeFiles/[^/]*\.dir/||; s|\.o\$||"
