#!/usr/bin/env bash
# Installs the program as a lab would and runs the installed copy.
#   install_test.sh prefix  BUILD_DIR   cmake --install into a scratch prefix
#   install_test.sh manual  BUILD_DIR   the installed manual page renders cleanly
#   install_test.sh package BUILD_DIR   the Debian package unpacks and runs
#   install_test.sh lintian BUILD_DIR   lintian finds no error and no warning
#   install_test.sh libraries BUILD_DIR the installed program needs only libc
set -euo pipefail
shopt -s inherit_errexit
mode=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

source "$(dirname "$0")/check_program.sh"

# Builds the Debian package into the scratch folder; prints its path.
build_package() {
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
    find "$scratch/package" -maxdepth 1 -name 'minimum_*.deb'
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
    deb=$(build_package)
    dpkg-deb -f "$deb" Package Version Depends Maintainer Description
    dpkg-deb -f "$deb" Depends | grep -q libc6 || { echo "no computed dependencies" >&2; exit 1; }
    dpkg-deb -x "$deb" "$scratch/root"
    check_program "$scratch/root/usr/bin/minimum"
    test -f "$scratch/root/usr/share/man/man1/minimum.1.gz"
    ;;
lintian)
    deb=$(build_package)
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
