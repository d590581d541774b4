#!/usr/bin/env bash
# Installs the program as a lab would and runs the installed copy.
#   install_test.sh prefix  BUILD_DIR   cmake --install into a scratch prefix
#   install_test.sh manual  BUILD_DIR   the installed manual page renders cleanly
#   install_test.sh package BUILD_DIR   the Debian package unpacks and runs
#   install_test.sh lintian BUILD_DIR   lintian finds no error and no warning
#   install_test.sh libraries BUILD_DIR the installed program needs only libc
set -euo pipefail
mode=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

input='3 8 -4 5'
want='n=a[0]=a[1]=a[2]=minimul este -4 si ordinul minimului este 2'

# Runs the given program on the input; fails unless its output is exactly
# the expected one, its standard error empty and its status 0.
check_program() {
    local status=0
    printf '%s' "$input" | "$1" >"$scratch/out" 2>"$scratch/err" || status=$?
    if [[ $status -ne 0 || -s $scratch/err || "$(cat "$scratch/out")" != "$want" ]]; then
        echo "$1: status $status, output '$(cat "$scratch/out")', error '$(cat "$scratch/err")'" >&2
        exit 1
    fi
}

case $mode in
prefix)
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    check_program "$scratch/prefix/bin/minimum"
    test -f "$scratch/prefix/share/man/man1/minimum.1.gz"
    ;;
manual)
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    page=$scratch/page.1
    gzip -dc "$scratch/prefix/share/man/man1/minimum.1.gz" >"$page"
    # -ww turns on every warning; -z renders without printing.
    warnings=$(groff -ww -z -man "$page" 2>&1)
    if [[ -n $warnings ]]; then
        echo "$warnings" >&2
        exit 1
    fi
    for section in NAME SYNOPSIS DESCRIPTION INPUT 'EXIT STATUS' NOTES; do
        grep -q "^\.SH \"*$section" "$page" || { echo "no $section section" >&2; exit 1; }
    done
    ;;
package)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
    deb=$(find "$scratch/package" -maxdepth 1 -name 'minimum_*.deb')
    dpkg-deb -f "$deb" Package Version Depends Maintainer Description
    dpkg-deb -f "$deb" Depends | grep -q libc6 || { echo "no computed dependencies" >&2; exit 1; }
    dpkg-deb -x "$deb" "$scratch/root"
    check_program "$scratch/root/usr/bin/minimum"
    test -f "$scratch/root/usr/share/man/man1/minimum.1.gz"
    ;;
lintian)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
    deb=$(find "$scratch/package" -maxdepth 1 -name 'minimum_*.deb')
    # Every tag of error or warning level fails; information is shown only.
    lintian --fail-on error,warning --display-info "$deb"
    ;;
libraries)
    # No C++ runtime library at run time: the program starts like a C one.
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    needed=$(readelf -d "$scratch/prefix/bin/minimum" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    if [[ $needed != libc.so.6 ]]; then
        echo "the program needs: $needed" >&2
        exit 1
    fi
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
