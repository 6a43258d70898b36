#!/bin/bash
# Start-up of the desktop program with a worksheet on the command line, against a bare Qt window started
# the same way, in paired runs: the time until the window is exposed and the resident memory then (the
# first worksheet open). Runs under the current display, or under xvfb-run when there is none.
#
#   bench/startup/startup-bench.sh [BUILD_DIR] [ROUNDS]     (default build, 5 rounds)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
bin="$build/bin"
bare="$build/bench/startup/bare_qt_window"
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ] && [ -z "${STARTUP_BENCH_INNER:-}" ]; then
    exec env STARTUP_BENCH_INNER=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
export QTWEBENGINE_DISABLE_SANDBOX=1 COILSIZER_STARTUP_PROBE=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
"$bin/coilsizer-cli" --work-dir "$tmp" new "DX Evaporator - Metric" -o "$tmp/dx.tav" >/dev/null

# One start: prints "milliseconds kib webengine charts opengl".
measure() {
    local t0 line
    t0=$(date +%s%N)
    line=$("$@" 2>/dev/null | grep exposed_ns=)
    awk -v t0="$t0" -v line="$line" 'BEGIN {
        split(line, f, /[= ]/); printf "%.1f %d %d %d %d\n", (f[2] - t0) / 1e6, f[4], f[6], f[8], f[10] }'
}
: >"$tmp/bare" ; : >"$tmp/program"
for ((r = 1; r <= rounds; r++)); do
    measure "$bare" >>"$tmp/bare"
    measure "$bin/coilsizer" "$tmp/dx.tav" --work-dir "$tmp" >>"$tmp/program"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare_ms=$(cut -d' ' -f1 "$tmp/bare" | median)
prog_ms=$(cut -d' ' -f1 "$tmp/program" | median)
bare_kib=$(cut -d' ' -f2 "$tmp/bare" | median)
prog_kib=$(cut -d' ' -f2 "$tmp/program" | median)
loaded() { awk -v c="$1" '$c == 1 { yes = 1 } END { print yes ? "yes" : "no" }' "$2"; }
webengine=$(loaded 3 "$tmp/program")
charts=$(loaded 4 "$tmp/program")
opengl=$(loaded 5 "$tmp/program")
bare_opengl=$(loaded 5 "$tmp/bare")
awk -v bm="$bare_ms" -v pm="$prog_ms" -v bk="$bare_kib" -v pk="$prog_kib" -v w="$webengine" -v c="$charts" \
    -v g="$opengl" -v bg="$bare_opengl" -v n="$rounds" 'BEGIN {
    printf "start-up, median of %d paired runs (platform %s)\n", n, ENVIRON["QT_QPA_PLATFORM"] ? ENVIRON["QT_QPA_PLATFORM"] : "xcb"
    printf "  bare Qt window:             exposed after %6.1f ms, %6.1f MiB resident\n", bm, bk / 1024
    printf "  coilsizer, first worksheet: exposed after %6.1f ms, %6.1f MiB resident\n", pm, pk / 1024
    printf "  ratio %.2f (target <= 2), %.1f MiB (target <= 45)\n", pm / bm, pk / 1024
    printf "  loaded at start: QtWebEngine %s, Qt Charts %s, an OpenGL driver %s (bare window: %s)\n", w, c, g, bg
}'
