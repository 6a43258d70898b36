#!/usr/bin/env bash
# Builds the core, coilsizer-cli and the engine with clang under AddressSanitizer and UBSan into
# build-asan/ (no desktop program, no benchmarks), runs their tests there, and fuzzes every target for
# FUZZ_SECONDS (default 20) seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCOILSIZER_SANITIZE=ON -DCOILSIZER_FUZZ=ON -DCOILSIZER_BUILD_GUI=OFF -DCOILSIZER_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j2
ctest --test-dir build-asan --output-on-failure -j2 --timeout 600
FUZZ_BUILD_DIR=build-asan ./scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
