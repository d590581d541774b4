#!/usr/bin/env bash
# Builds the zip that is handed out, unpacks it as a user would, and runs the
# program from it under Wine.
#   zip_test.sh BUILD_DIR WINE_PREFIX NAME
set -euo pipefail
build=$1
export WINEPREFIX=$2 WINEDEBUG=-all
name=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../check_program.sh"

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
zip=$scratch/package/$name.zip
test -f "$zip" || { echo "no $zip" >&2; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
folder=$scratch/unpacked/$name
for file in minimum.exe README.txt LICENSE.txt minimum.txt; do
    test -s "$folder/$file" || { echo "the zip has no $file" >&2; exit 1; }
done
check_program wine "$folder/minimum.exe"
