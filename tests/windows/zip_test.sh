#!/usr/bin/env bash
# Builds the zip that is handed out, unpacks it as a user would, and runs the
# program from it under Wine.
#   zip_test.sh BUILD_DIR WINE_PREFIX VERSION
set -euo pipefail
build=$1
export WINEPREFIX=$2 WINEDEBUG=-all
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
zip=$scratch/package/minimum-$version-win64.zip
test -f "$zip" || { echo "no $zip" >&2; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
folder=$scratch/unpacked/minimum-$version-win64
for file in minimum.exe README.txt LICENSE.txt minimum.txt; do
    test -s "$folder/$file" || { echo "the zip has no $file" >&2; exit 1; }
done

status=0
printf '3 8 -4 5' | wine "$folder/minimum.exe" >"$scratch/out" 2>"$scratch/err" || status=$?
want='n=a[0]=a[1]=a[2]=minimul este -4 si ordinul minimului este 2'
if [[ $status -ne 0 || -s $scratch/err || "$(cat "$scratch/out")" != "$want" ]]; then
    echo "minimum.exe: status $status, output '$(cat "$scratch/out")', error '$(cat "$scratch/err")'" >&2
    exit 1
fi
