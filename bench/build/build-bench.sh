#!/bin/bash
# The processor time of a clean build with the quick-build measures (precompiled headers, test programs
# compiled without optimisation) beside the same sources built without them (-DCOILSIZER_QUICK_BUILD=OFF,
# the yardstick), both from scratch in fresh folders and without a compiler cache. The two builds run at
# the same time, each with half the jobs, so that both see the same machine: a shared host that slows
# down for a few minutes slows both. Prints both times (user + system of every process the build started)
# and their ratio.
#
#   bench/build/build-bench.sh [JOBS]      (default: the number of processors)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-$(nproc)}
half=$(( jobs / 2 > 0 ? jobs / 2 : 1 ))
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

configure() { # $1: folder name, $2: ON or OFF
    cmake -S "$src" -B "$tmp/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOILSIZER_QUICK_BUILD="$2" \
        -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER= >/dev/null
}
build() { # $1: folder name; the children's times include every process the build waited for
    CCACHE_DISABLE=1 /usr/bin/time -f "%U %S %e" -o "$tmp/$1.time" cmake --build "$tmp/$1" -j"$half" \
        >"$tmp/$1.log" 2>&1 || { echo "the $1 build failed:"; tail -20 "$tmp/$1.log"; return 1; }
}
report() {
    read -r user sys wall <"$tmp/$1.time"
    awk -v u="$user" -v s="$sys" -v w="$wall" -v n="$1" \
        'BEGIN { printf "  %-10s %7.1f s processor time (%.1f user, %.1f system), %6.1f s wall\n", n, u + s, u, s, w }'
}

configure without OFF
configure with ON
echo "clean builds side by side, $half jobs each"
build without & without=$!
build with & with=$!
wait "$without"
wait "$with"
report without
report with
read -r u0 s0 _ <"$tmp/without.time"
read -r u1 s1 _ <"$tmp/with.time"
awk -v u0="$u0" -v s0="$s0" -v u1="$u1" -v s1="$s1" \
    'BEGIN { printf "  ratio %.2f (target <= 0.75)\n", (u1 + s1) / (u0 + s0) }'
