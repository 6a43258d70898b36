#!/usr/bin/env bash
# Installs the build under a staging root and an unusual prefix, then uses what was installed: the
# launchers find their program folder, the command-line tool calculates with the installed engine and
# data, and the desktop entry and file type are valid.
set -euo pipefail
build="$1"
source="$2"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/root" cmake --install "$build" --prefix /opt/coil-sizer-test >/dev/null
root="$stage/root/opt/coil-sizer-test"
for f in bin/coilsizer bin/coilsizer-cli lib/coilsizer/coilengine lib/coilsizer/Data.Dat \
  share/applications/coilsizer.desktop share/mime/packages/coilsizer.xml \
  share/icons/hicolor/scalable/apps/coilsizer.svg; do
  [ -e "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done
# Called through a symbolic link from elsewhere, as a package manager's alternatives would.
ln -s "$root/bin/coilsizer-cli" "$stage/cs"
work="$stage/work"
mkdir "$work"
"$stage/cs" --work-dir "$work" new "DX Evaporator - Metric" -o "$work/x.tav"
out="$("$stage/cs" --work-dir "$work" calc "$work/x.tav")"
case "$out" in
  "Coil Model: "*) ;;
  *) echo "the installed tool did not calculate: $out"; exit 1 ;;
esac
desktop-file-validate "$root/share/applications/coilsizer.desktop"
grep -q 'glob pattern="\*.tav"' "$root/share/mime/packages/coilsizer.xml"
echo "installed program works"
