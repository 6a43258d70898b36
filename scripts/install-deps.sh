#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages needed to build, run and test the program.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libzip-dev zipcmp zipmerge ziptool zip
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-charts-dev qt6-webengine-dev qt6-webengine-dev-tools
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev libx11-dev
  fonts-liberation2 fonts-dejavu-core
  xdg-utils xvfb xauth desktop-file-utils dpkg-dev
  locales
  chromium poppler-utils
  clang libclang-rt-14-dev clang-format-14 util-linux ccache
  librsvg2-bin python3
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -y
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
