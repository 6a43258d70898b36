#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds (default 60) each, one after the other.
#
# The targets are built with clang, libFuzzer, AddressSanitizer and UBSan into $FUZZ_BUILD_DIR
# (default build-fuzz; the desktop program is left out). Each target starts from seeds made of the
# bundled data files and the test fixtures, and keeps what it learns in $FUZZ_BUILD_DIR/fuzz-corpus, so
# a later run goes on from there. A finding stops its target, is kept in
# $FUZZ_BUILD_DIR/fuzz-findings and makes the script fail (exit status 1) once every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
targets=(Expression Definitions Catalogue Worksheet EngineOutput Script Archive InputDeck Calculation)

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCOILSIZER_SANITIZE=ON -DCOILSIZER_FUZZ=ON -DCOILSIZER_BUILD_GUI=OFF \
    -DCOILSIZER_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" coilsizer-cli coilsizer_data

corpus="$build/fuzz-corpus"
findings="$build/fuzz-findings"
mkdir -p "$findings"
for t in "${targets[@]}"; do mkdir -p "$corpus/$t"; done

# seed TARGET FILE...: copies the files into the target's corpus (names made unique by their folder).
seed() {
  local target="$1"
  shift
  for f in "$@"; do
    [ -f "$f" ] && cp "$f" "$corpus/$target/seed-$(basename "$(dirname "$f")")-$(basename "$f")"
  done
  return 0
}
archive=data/archive
fixtures=tests/fixtures
i=0
while IFS= read -r line; do
  printf '%s' "$line" >"$corpus/Expression/seed-formula-$i"
  i=$((i + 1))
done <"$archive/functions.ptr"
seed Definitions "$archive"/*.scr "$archive"/*.lst "$fixtures"/*/archive/*.scr "$fixtures"/*/archive/*.lst
seed Catalogue "$archive"/index*.mrt "$archive"/menu*.mrt "$fixtures"/*/archive/index*.mrt
seed Worksheet "$fixtures"/*/cases/*/*.tav
seed Script "$archive"/*.scr
for opt in "$archive"/*.opt "$fixtures"/pipeline/archive/*.opt; do
  for out in "$fixtures"/pipeline/cases/*/mirt.txt; do
    name="seed-$(basename "$opt")-$(basename "$(dirname "$out")")"
    { cat "$opt"; printf '\n--\n'; cat "$out"; printf '\n--\nRESULTS'; } >"$corpus/EngineOutput/$name"
  done
done
cp "$build/bin/Data.Dat" "$corpus/Archive/seed-Data.Dat"
# The engine input of every bundled application, as the tool writes it.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
n=0
while IFS= read -r app; do
  n=$((n + 1))
  if "$build/bin/coilsizer-cli" --work-dir "$scratch" new "$app" -o "$scratch/$n.tav" >/dev/null 2>&1 &&
    "$build/bin/coilsizer-cli" --work-dir "$scratch" input "$scratch/$n.tav" >"$scratch/$n.deck" 2>/dev/null; then
    cp "$scratch/$n.deck" "$corpus/InputDeck/seed-app-$n"
    cp "$scratch/$n.deck" "$corpus/Calculation/seed-app-$n"
  fi
done < <("$build/bin/coilsizer-cli" apps)

failed=()
for t in "${targets[@]}"; do
  echo "== fuzz_$t: $seconds s"
  if ! "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$t-" "$corpus/$t" 2>"$build/fuzz-$t.log"; then
    failed+=("$t")
    tail -40 "$build/fuzz-$t.log"
  fi
  grep -E '^stat::number_of_executed_units' "$build/fuzz-$t.log" || true
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]} (inputs in $findings)"
  exit 1
fi
echo "fuzz: every target ran $seconds s without a finding"
