#!/bin/bash
# Selection beside the same coils sized one by one. The bundled DX evaporator (British, R410A) is set to
# design by finned length for 60000 BTU/h; the family is 1 to 8 rows, 8 to 14 fins per inch and 4, 6, 8
# and 12 circuits (224 coils). Each round runs, back to back on the same processors:
#   select   coilsizer-cli select ... --rows 1-8 --fpi 8-14 --circuits 4,6,8,12
#   batch    coilsizer-cli batch WORKSHEET --sets SETS.csv (one line per coil, the design mode each)
# and prints both wall times and their ratio; the median of the rounds' ratios is the result. The
# first round also checks that the two agree coil by coil: every coil the design finds is listed,
# with the same finned length (a tenth of an inch apart only at the duty, counted), and no other.
#
# The machine's floor is measured beside them: the 224 coils' engine inputs (the worksheet's own, with
# the coil's rows, fins and circuits) run by a bare loop (engine_loop of the sweep benchmark), one
# engine per processor. Neither command can take less than the engines themselves.
#
#   bench/selection/selection-bench.sh [BUILD_BIN] [ROUNDS]     (default build/bin, 5 rounds)
set -euo pipefail
bin=${1:-build/bin}
rounds=${2:-5}
cli="$bin/coilsizer-cli"
jobs=$(nproc)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/work"
run() { "$cli" --work-dir "$tmp/work" "$@"; }

run new "DX Evaporator - British" -o "$tmp/dx.tav" >/dev/null
duty=60000
run set "$tmp/dx.tav" "23=Design: find finned length" "24=$duty" >/dev/null
{
    echo "Rows,Fin density,Circuits"
    for c in 4 6 8 12; do for r in 1 2 3 4 5 6 7 8; do for f in 8 9 10 11 12 13 14; do
        echo "$r,$f,$c"
    done; done; done
} >"$tmp/sets.csv"

loop="$bin/../bench/sweep/engine_loop"
folders=()
if [ -x "$loop" ]; then
    run input "$tmp/dx.tav" >"$tmp/base.dat"
    for c in 4 6 8 12; do for r in 1 2 3 4 5 6 7 8; do for f in 8 9 10 11 12 13 14; do
        folder="$tmp/floor/$r-$f-$c"
        mkdir -p "$folder"
        awk -v r="$r" -v f="$f" -v c="$c" 'BEGIN { FS = OFS = ","; ORS = "" }
            { sub(/\r$/, "") }
            NR == 2 { $5 = r; $8 = c }
            NR == 3 { $2 = f }
            { print (NR > 1 ? "\r\n" : "") $0 }' "$tmp/base.dat" >"$folder/D1.dat"
        folders+=("$folder")
    done; done; done
fi

seconds() { date +%s.%N; }
floor_times=()
ratios=()
select_times=()
batch_times=()
for ((r = 1; r <= rounds; r++)); do
    t0=$(seconds)
    run select "$tmp/dx.tav" --rows 1-8 --fpi 8-14 --circuits 4,6,8,12 --jobs "$jobs" \
        -o "$tmp/selected.csv" 2>"$tmp/select.err" || true
    t1=$(seconds)
    run batch "$tmp/dx.tav" --sets "$tmp/sets.csv" --jobs "$jobs" -o "$tmp/batch.csv" 2>/dev/null || true
    t2=$(seconds)
    select_times+=("$(awk "BEGIN { print $t1 - $t0 }")")
    batch_times+=("$(awk "BEGIN { print $t2 - $t1 }")")
    ratios+=("$(awk "BEGIN { print ($t1 - $t0) / ($t2 - $t1) }")")
    if ((${#folders[@]} > 0)); then
        t0=$(seconds)
        "$loop" "$jobs" "$bin/coilengine" "${folders[@]}"
        t1=$(seconds)
        floor_times+=("$(awk "BEGIN { print $t1 - $t0 }")")
    fi
    if ((r == 1)); then
        # Coil by coil: the same coils with the same finned lengths. Where a coil's capacity at the
        # shorter of two neighbouring tenths lies within the flow search's tolerance of the duty
        # (0.01 %), either answer is the model's: such a coil may come out one tenth apart, and is counted.
        if ! python3 - "$tmp/selected.csv" "$tmp/batch.csv" "$duty" >"$tmp/compare" <<'PY'
import csv, sys
def table(path, key, length, capacity):
    with open(path, newline="", encoding="utf-8") as f:
        lines = list(csv.reader(f))
    head = lines[0]
    return {tuple(line[i] for i in key): (float(line[head.index(length)]), float(line[head.index(capacity)]))
            for line in lines[1:] if "status" not in head or line[head.index("status")] == "ok"}
# select: rows, fins, circuits first; batch: the set's number, then rows, fins, circuits
selected = table(sys.argv[1], (0, 1, 2), "Finned length (in)", "Capacity (BTU/h)")
designed = table(sys.argv[2], (1, 2, 3), "Finned length (in)", "Total capacity (BTU/h)")
bad, boundary = [], 0
for key in sorted(set(selected) | set(designed)):
    a, b = selected.get(key), designed.get(key)
    if not a or not b:
        bad.append(f"{key}: listed by {'select' if a else 'the design mode'} only")
        continue
    (la, ca), (lb, cb) = a, b
    if abs(la - lb) < 0.05:
        continue
    capacity = ca if la < lb else cb
    duty = float(sys.argv[3])
    if abs(la - lb) < 0.15 and abs(capacity - duty) <= 1e-4 * duty:
        boundary += 1
    else:
        bad.append(f"{key}: select {la} in, design {lb} in")
print(len(selected), boundary)
for line in bad:
    print(line, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
        then
            echo "select and the design mode disagree" >&2
            exit 1
        fi
        read -r found boundary <"$tmp/compare"
        summary=$(cat "$tmp/select.err")
    fi
done
median_of() {
    printf '%s\n' "$@" | sort -g | awk '{ r[NR] = $1 } END {
        print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
printf 'selection of 224 coils, %d engines at once, %d rounds\n' "$jobs" "$rounds"
printf '  %s\n' "$summary"
printf '  the design mode finds the same %d coils with the same finned lengths' "$found"
printf ' (%d a tenth apart at the duty, within the rating tolerance)\n' "$boundary"
printf '  select:      median %.2f s  (%s)\n' "$(median_of "${select_times[@]}")" "${select_times[*]}"
printf '  batch --sets: median %.2f s  (%s)\n' "$(median_of "${batch_times[@]}")" "${batch_times[*]}"
if ((${#floor_times[@]} > 0)); then
    printf '  engines alone (floor): median %.2f s  (%s)\n' "$(median_of "${floor_times[@]}")" "${floor_times[*]}"
fi
printf '  median ratio %.2f (target <= 0.50; select <= 3 s)\n' "$(median_of "${ratios[@]}")"
