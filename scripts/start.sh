#!/usr/bin/env bash
# Installs the dependencies, builds the program and starts it on the bundled data archive and engine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOILSIZER_BUILD_TESTS=OFF -DCOILSIZER_BUILD_BENCHMARKS=OFF
cmake --build build -j2
if [ -x build/bin/coilsizer ]; then
  exec build/bin/coilsizer "$@"
fi
exec build/bin/coilsizer-cli "${@:---help}"
