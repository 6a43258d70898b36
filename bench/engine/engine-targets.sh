#!/bin/bash
# The engine's speed targets, each beside its yardstick measured in the same run:
#   1. coilengine_bench: in-process ratings and designs (CPU time), a whole engine run beside a bare
#      process (the child's CPU time);
#   2. instructions of a whole `coilengine` run under callgrind (target: 100 M) beside /bin/true;
#   3. the same output bytes for every design with and without four busy processes beside it.
# Usage: bench/engine/engine-targets.sh [BUILD_DIR]
set -eu
build=${1:-build}
engine=$build/bin/coilengine
bench=$build/bench/engine/coilengine_bench
work=$(mktemp -d)
busy=()
cleanup() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

echo "== 1. in-process ratings and designs, whole run beside a bare process"
"$bench" --benchmark_counters_tabular=true

echo "== 2. instructions of a whole run (callgrind)"
printf '1,0\r\n0.375,0.014,1,0.866,4,24,48,8\r\n2,12,0.0045,1,1,1\r\n3000,80,67,0\r\n5,40,100,10\r\n0,0,0\r\n' \
    > "$work/D1.dat"
count() { (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'); }
bare=$(count /bin/true)
run=$(count "$(realpath "$engine")" D1.dat '>' mirt.txt)
echo "bare process: $bare instructions; default DX evaporator run: $run instructions (target 100000000)"
# the same coil with its 8 equal circuits written tube by tube (input line 8): at most 1.5 times
circuits=""
for c in 0 1 2 3 4 5 6 7; do
    for step in 0 1 2 3; do
        row=$((4 - step))
        for i in 0 1 2; do
            offset=$([ $((step % 2)) -eq 0 ] && echo $i || echo $((2 - i)))
            circuits="$circuits,$((row * 1000 + c * 3 + offset + 1))"
        done
    done
    if [ $c -lt 7 ]; then circuits="$circuits,0"; fi
done
printf '0,0,0\r\n%s\r\n' "${circuits#,}" >> "$work/D1.dat"
tubes=$(count "$(realpath "$engine")" D1.dat '>' mirt.txt)
echo "the same coil circuited tube by tube (line 8): $tubes instructions, $(awk -v a="$tubes" -v b="$run" \
    'BEGIN { printf "%.2f", a / b }') times (target 1.5)"

echo "== 3. designs beside four busy processes"
decks=(
    "1,1;0.375,0.012,1,0.866,4,24,39.37,6;1,12,0.006,1,1,1;3000,80,67,0;5,40,100,10;0,0,0;90000,0,0"
    "1,2;0.375,0.014,1,0.866,4,24,48,8;2,12,0.0045,1,1,1;3000,80,67,0;5,40,100,10;0,0,0;200000,0,12"
    "3,1;0.5,0.016,1.25,1.083,8,24,60,12;2,10,0.006,1,1,1;4000,80,67,0;40,0,45,24;0,0,0;200000,0,144"
    "2,1;0.375,0.014,1,0.866,3,30,72,10;2,12,0.0045,1,1,1;6000,95,75,0;5,120,170,10,0;0,0,0;120000,0,144"
)
runAll() { # $1: suffix of the saved outputs
    local i=0
    for deck in "${decks[@]}"; do
        echo "$deck" | tr ';' '\n' | sed 's/$/\r/' > "$work/D1.dat"
        (cd "$work" && "$(realpath "$OLDPWD/$engine")" D1.dat '>' mirt.txt)
        cp "$work/mirt.txt" "$work/out$i.$1"
        i=$((i + 1))
    done
}
runAll idle
for _ in 1 2 3 4; do
    sh -c 'while :; do :; done' &
    busy+=($!)
done
runAll busy
same=0
for ((i = 0; i < ${#decks[@]}; i++)); do
    if cmp -s "$work/out$i.idle" "$work/out$i.busy"; then same=$((same + 1)); else echo "design $i differs"; fi
done
echo "designs with the same output beside four busy processes: $same of ${#decks[@]}"
