#!/usr/bin/env bash
# Fails when a C++ file under src/ or tests/ is not as clang-format 14 formats it with the project's
# .clang-format (the generated fluid property table excepted). With --fix, formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter not found (./scripts/install-deps.sh installs it)" >&2
  exit 2
fi
# Other versions format some constructs differently: the check holds for one version only.
case "$("$formatter" --version)" in
  *" version 14."*) ;;
  *) echo "check-format: $formatter is not clang-format 14" >&2; exit 2 ;;
esac
mapfile -t files < <(find src tests -type f \( -name '*.cpp' -o -name '*.h' \) \
                       ! -path src/engine/properties/FluidData.cpp | sort)
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
"$formatter" --dry-run --Werror "${files[@]}"
