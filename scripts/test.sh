#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test. The sanitizer build and the short
# fuzz run are one more command: ./scripts/sanitize.sh (CI runs both).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# A new build folder is configured as a Release build: optimised like RelWithDebInfo, without the
# debug information, which costs a clean build about a third more processor time. A folder that is
# already configured keeps its generator and build type.
fresh=()
if [ ! -f build/CMakeCache.txt ]; then
  fresh=(-DCMAKE_BUILD_TYPE=Release)
  if command -v ninja >/dev/null; then
    fresh+=(-G Ninja)
  fi
fi
cmake -S . -B build "${fresh[@]}" ${COILSIZER_CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
# Two tests per processor: many of them wait on engines, timers and locks rather than compute.
ctest --test-dir build --output-on-failure -j"$(( $(nproc) * 2 ))" --timeout 300
