#!/usr/bin/env bash
# Renders every input screen of every bundled application (British and Metric units, at the default
# and a large screen font) and the main dialogs to PNG files in OUTDIR, on a virtual X display, for a
# person to look over. Builds what it needs first.
#
#   scripts/screenshots.sh OUTDIR [FONTSIZE...]
#
# BUILD_DIR chooses the build folder (default: build in the source tree).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 OUTDIR [FONTSIZE...]" >&2
  exit 2
fi
out=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j2 --target coilsizer_screenshots

mkdir -p "$out"
out=$(cd "$out" && pwd)
export QT_QPA_PLATFORM=xcb
export QTWEBENGINE_DISABLE_SANDBOX=1
timeout 900 xvfb-run -a -s "-screen 0 1600x1200x24" "$build/tests/gui/coilsizer_screenshots" "$out" "$@"
