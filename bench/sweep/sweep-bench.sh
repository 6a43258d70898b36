#!/bin/bash
# A 100-point sweep of the DX evaporator's finned length, made one engine at a time (the yardstick) and
# with one engine per processor, in paired runs. Prints both wall times, the median of the rounds' ratios
# (each round's pair runs back to back, so a round compares like with like on a machine whose speed
# drifts), and whether the two CSV files are the same bytes.
#
#   bench/sweep/sweep-bench.sh [BUILD_BIN] [ROUNDS]     (default build/bin, 7 rounds)
set -euo pipefail
bin=${1:-build/bin}
rounds=${2:-7}
cli="$bin/coilsizer-cli"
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
done
lines=$(grep -c '' "$tmp/one.csv")
printf 'sweep of 100 values (%d CSV lines), %d rounds\n' "$lines" "$rounds"
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END {
    print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
awk -v s="$seq_total" -v p="$par_total" -v n="$rounds" -v j="$jobs" -v m="$median" -v all="${ratios[*]}" 'BEGIN {
    printf "  one engine at a time:  %6.2f s per sweep\n", s / n
    printf "  %d engines at once:     %6.2f s per sweep\n", j, p / n
    printf "  ratios of the rounds: %s\n", all
    printf "  median ratio %.2f (target <= 0.60 with 2 processors); the files are identical\n", m
}'
