#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test; then builds the core, the
# command-line tool and the engine again under AddressSanitizer and UBSan, runs their tests there and
# fuzzes every parser briefly (FUZZ_SECONDS per target, 20 by default; 0 leaves the sanitizer run out).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
# Two tests per processor: many of them wait on engines, timers and locks rather than compute.
ctest --test-dir build --output-on-failure -j"$(( $(nproc) * 2 ))" --timeout 300
if [ "${FUZZ_SECONDS:-20}" != 0 ]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-20}" ./scripts/sanitize.sh
fi
