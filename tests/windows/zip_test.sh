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
for file in minimum.exe README.txt LICENSE.txt LICENSE.mingw-w64.txt minimum.txt minimum.ro.txt; do
    test -s "$folder/$file" || fail "the zip has no $file"
done
# Each text is a Windows text file: every line ends in CR LF. The Romanian
# manual and the runtime's notice, which are not ASCII, are UTF-16 with a
# byte order mark, which Notepad, type and Get-Content read as they are;
# every other text is ASCII.
for file in README.txt LICENSE.txt LICENSE.mingw-w64.txt minimum.txt minimum.ro.txt; do
    if [[ $file == minimum.ro.txt || $file == LICENSE.mingw-w64.txt ]]; then
        [[ $(head -c 2 "$folder/$file" | od -An -tx1) == " ff fe" ]] ||
            fail "$file has no UTF-16 byte order mark"
        tail -c +3 "$folder/$file" | iconv -f UTF-16LE -t UTF-8 >"$scratch/$file" ||
            fail "$file is not UTF-16"
    else
        ! LC_ALL=C grep -q $'[\x80-\xff]' "$folder/$file" || fail "$file is not ASCII"
        cp "$folder/$file" "$scratch/$file"
    fi
    lines=$(wc -l <"$scratch/$file")
    crlf=$(grep -c $'\r$' "$scratch/$file" || true)
    [[ $lines -eq $crlf ]] || fail "$file: $((lines - crlf)) of its $lines lines end in LF alone"
done
grep -q 'DESCRIERE' "$scratch/minimum.ro.txt" || fail "minimum.ro.txt is not the Romanian manual"
grep -q 'ț' "$scratch/minimum.ro.txt" || fail "minimum.ro.txt lost its Romanian letters"
# One blank line at most between two lines of text, as man shows a page.
for file in minimum.txt minimum.ro.txt; do
    awk '/^\r?$/ { if (++blank > 1) bad = 1; next } { blank = 0 } END { exit bad }' "$scratch/$file" ||
        fail "$file: blank lines in a row"
done
# Each manual sends to the other text, not to man, which Windows lacks.
grep -q 'minimum.ro.txt' "$scratch/minimum.txt" || fail "minimum.txt does not name minimum.ro.txt"
grep -q 'minimum.txt' "$scratch/minimum.ro.txt" || fail "minimum.ro.txt does not name minimum.txt"
! grep -q 'man -L' "$scratch/minimum.txt" "$scratch/minimum.ro.txt" || fail "a manual text sends to man"
# The notice of the runtime linked into minimum.exe.
check_mingw_notice "$folder/LICENSE.mingw-w64.txt"
check_program wine "$folder/minimum.exe"
