#!/bin/bash
# The processor time of a clean build with the quick-build measures (precompiled headers for the desktop
# library and the tests, test programs compiled without optimisation) beside the same sources built
# without them (-DCOILSIZER_QUICK_BUILD=OFF, the yardstick), both from scratch in fresh folders, one after
# the other, without a compiler cache. Prints both times (user + system of every compiler the build
# started) and their ratio.
#
#   bench/build/build-bench.sh [JOBS]      (default 2)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-2}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

build() { # $1: folder name, $2: ON or OFF
    cmake -S "$src" -B "$tmp/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOILSIZER_QUICK_BUILD="$2" \
        -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER= >/dev/null
    # The children's times include every process the build waited for (make, the compilers, the linker).
    CCACHE_DISABLE=1 /usr/bin/time -f "%U %S %e" -o "$tmp/$1.time" cmake --build "$tmp/$1" -j"$jobs" >/dev/null
    read -r user sys wall <"$tmp/$1.time"
    awk -v u="$user" -v s="$sys" -v w="$wall" -v n="$1" \
        'BEGIN { printf "  %-10s %7.1f s processor time (%.1f user, %.1f system), %6.1f s wall\n", n, u + s, u, s, w }'
    rm -rf "${tmp:?}/$1"
}

echo "clean build with $jobs jobs"
build without OFF
build with ON
read -r u0 s0 _ <"$tmp/without.time"
read -r u1 s1 _ <"$tmp/with.time"
awk -v u0="$u0" -v s0="$s0" -v u1="$u1" -v s1="$s1" \
    'BEGIN { printf "  ratio %.2f (target <= 0.75)\n", (u1 + s1) / (u0 + s0) }'
