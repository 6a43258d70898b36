#!/bin/bash
# A 100-point sweep of the DX evaporator's finned length, made one engine at a time (the yardstick) and
# with one engine per processor, in paired runs. Prints both wall times, the median of the rounds' ratios
# (each round's pair runs back to back, so a round compares like with like on a machine whose speed
# drifts), and whether the two CSV files are the same bytes.
#
# The machine's floor is measured beside it: the engine run on the sweep's 100 inputs by a bare loop
# (engine_loop, built with the benchmarks), one at a time and with one engine per processor.
# Starting and ending a process does not get cheaper with a second processor, so the floor lies above 0.5;
# the sweep's time with one engine per processor over the bare loop's is what the sweep's own work
# (scripts, input and output files, the order of the results) adds.
#
#   bench/sweep/sweep-bench.sh [BUILD_BIN] [ROUNDS]     (default build/bin, 7 rounds)
set -euo pipefail
bin=${1:-build/bin}
rounds=${2:-7}
cli="$bin/coilsizer-cli"
loop="$bin/../bench/sweep/engine_loop"
jobs=$(nproc)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/work"
run() { "$cli" --work-dir "$tmp/work" "$@"; }

run new "DX Evaporator - Metric" -o "$tmp/dx.tav" >/dev/null
# 100 values: 1000, 1010, ... 1990 mm
sweep=(sweep "$tmp/dx.tav" --field "Finned length" --min 1000 --max 2000 --inc 10)

seconds() { date +%s.%N; }
seq_total=0
par_total=0
ratios=()
floors=()
floor_par_total=0
folders=()
if [ -x "$loop" ]; then
    # The sweep's engine inputs, one folder each, written by the program as a calculation writes them.
    field=$(run show "$tmp/dx.tav" | awk -F'\t' '$5 == "Finned length" { print $1; exit }')
    for ((v = 1000; v < 2000; v += 10)); do
        folder="$tmp/floor/$v"
        mkdir -p "$folder"
        cp "$tmp/dx.tav" "$tmp/one.tav"
        run set "$tmp/one.tav" "$field=$v" >/dev/null
        run input "$tmp/one.tav" >"$folder/D1.dat"
        folders+=("$folder")
    done
fi
for ((r = 1; r <= rounds; r++)); do
    t0=$(seconds)
    run "${sweep[@]}" --jobs 1 -o "$tmp/one.csv" 2>/dev/null || true
    t1=$(seconds)
    run "${sweep[@]}" --jobs "$jobs" -o "$tmp/all.csv" 2>/dev/null || true
    t2=$(seconds)
    seq_total=$(awk "BEGIN { print $seq_total + $t1 - $t0 }")
    par_total=$(awk "BEGIN { print $par_total + $t2 - $t1 }")
    ratios+=("$(awk "BEGIN { print ($t2 - $t1) / ($t1 - $t0) }")")
    cmp -s "$tmp/one.csv" "$tmp/all.csv" || { echo "the two sweeps differ" >&2; exit 1; }
    if ((${#folders[@]} > 0)); then
        t0=$(seconds)
        "$loop" 1 "$bin/coilengine" "${folders[@]}"
        t1=$(seconds)
        "$loop" "$jobs" "$bin/coilengine" "${folders[@]}"
        t2=$(seconds)
        floors+=("$(awk "BEGIN { print ($t2 - $t1) / ($t1 - $t0) }")")
        floor_par_total=$(awk "BEGIN { print $floor_par_total + $t2 - $t1 }")
    fi
done
lines=$(grep -c '' "$tmp/one.csv")
printf 'sweep of 100 values (%d CSV lines), %d rounds\n' "$lines" "$rounds"
median_of() {
    printf '%s\n' "$@" | sort -g | awk '{ r[NR] = $1 } END {
        print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
median=$(median_of "${ratios[@]}")
awk -v s="$seq_total" -v p="$par_total" -v n="$rounds" -v j="$jobs" -v m="$median" -v all="${ratios[*]}" 'BEGIN {
    printf "  one engine at a time:  %6.2f s per sweep\n", s / n
    printf "  %d engines at once:     %6.2f s per sweep\n", j, p / n
    printf "  ratios of the rounds: %s\n", all
    printf "  median ratio %.2f (target <= 0.60 with 2 processors); the files are identical\n", m
}'
if ((${#floors[@]} > 0)); then
    floor=$(median_of "${floors[@]}")
    awk -v f="$floor" -v all="${floors[*]}" -v p="$par_total" -v q="$floor_par_total" -v n="$rounds" -v j="$jobs" 'BEGIN {
        printf "  floor of this machine (bare engine loop): ratios %s, median %.2f\n", all, f
        printf "  %d engines at once from the bare loop: %6.2f s; the sweep takes %.2f times as long\n", j, q / n, p / q
    }'
else
    echo "  (no floor: build the benchmarks for engine_loop)"
fi
