#!/usr/bin/env bash
# Installs the dependencies, builds the program and starts it on the bundled data archive and engine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# a new build folder as a Release build (see test.sh); one already configured keeps its build type
fresh=()
if [ ! -f build/CMakeCache.txt ]; then
  fresh=(-DCMAKE_BUILD_TYPE=Release)
fi
cmake -S . -B build "${fresh[@]}" -DCOILSIZER_BUILD_TESTS=OFF -DCOILSIZER_BUILD_BENCHMARKS=OFF
cmake --build build -j2
if [ -x build/bin/coilsizer ]; then
  exec build/bin/coilsizer "$@"
fi
exec build/bin/coilsizer-cli "${@:---help}"
