#!/usr/bin/env bash
# Checks the release that packaging/dist made in build/dist/, as whoever
# takes it would: the sums, each Debian package's architecture, the hardening
# of every Linux program shipped (hardening-check on the packaged ones, the
# ELF headers of the static one), and the RPM installed into an empty rpm
# root, where it runs.
#   tests/release_test.sh
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/build/dist
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$root/tests/check_program.sh"
version=$(sed -n 's/^project(minimum$//; /^    VERSION /{s/^    VERSION //p;q}' "$root/CMakeLists.txt")

cd "$dist"
sha256sum --check SHA256SUMS
want=$(printf '%s\n' SHA256SUMS "minimum-$version-1.x86_64.rpm" "minimum-$version-linux-x86_64.tar.gz" \
    "minimum-$version-win64.zip" "minimum_${version}_amd64.deb" "minimum_${version}_arm64.deb" \
    "minimum_${version}_armhf.deb" | LC_ALL=C sort)
[[ $(LC_ALL=C ls) == "$want" ]] || fail "build/dist holds: $(ls)"

for arch in amd64 arm64 armhf; do
    deb=minimum_${version}_$arch.deb
    [[ $(dpkg-deb -f "$deb" Architecture) == "$arch" ]] || fail "$deb: architecture $(dpkg-deb -f "$deb" Architecture)"
    dpkg-deb -x "$deb" "$scratch/$arch"
    hardening-check --nocfprotection "$scratch/$arch/usr/bin/minimum"
    check_elf_hardening "$scratch/$arch/usr/bin/minimum"
done

tar -xzf "minimum-$version-linux-x86_64.tar.gz" -C "$scratch"
static=$scratch/minimum-$version-linux-x86_64/bin/minimum
check_static_pie "$static"
check_program "$static"

rpm_root=$scratch/rpm-root
install_in_empty_rpm_root "minimum-$version-1.x86_64.rpm" "$rpm_root"
check_program "$rpm_root/usr/bin/minimum"
echo "release checked: $(wc -l <SHA256SUMS) files"
