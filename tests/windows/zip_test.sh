#!/usr/bin/env bash
# Builds the zip that is handed out, unpacks it as a user would, and runs the
# program from it under Wine. Its text files are Windows text files: every
# line ends in CR LF.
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
for file in minimum.exe README.txt LICENSE.txt minimum.txt minimum.ro.txt; do
    test -s "$folder/$file" || fail "the zip has no $file"
done
for file in README.txt LICENSE.txt minimum.txt minimum.ro.txt; do
    lines=$(wc -l <"$folder/$file")
    crlf=$(grep -c $'\r$' "$folder/$file" || true)
    [[ $lines -eq $crlf ]] || fail "$file: $((lines - crlf)) of its $lines lines end in LF alone"
done
grep -q 'DESCRIERE' "$folder/minimum.ro.txt" || fail "minimum.ro.txt is not the Romanian manual"
# One blank line at most between two lines of text, as man shows a page.
for file in minimum.txt minimum.ro.txt; do
    awk '/^\r?$/ { if (++blank > 1) bad = 1; next } { blank = 0 } END { exit bad }' "$folder/$file" ||
        fail "$file: blank lines in a row"
done
grep -q 'ț' "$folder/minimum.ro.txt" || fail "minimum.ro.txt lost its Romanian letters"
check_program wine "$folder/minimum.exe"
