#!/usr/bin/env bash
# Checks the release that packaging/dist made in build/dist/, as whoever
# takes it would: the sums, a Debian package for each architecture of
# cmake/platforms.txt with its own Architecture field, the hardening of
# every Linux program shipped (hardening-check on the packaged ones, the ELF
# headers of the static one), the RPM installed into an empty rpm root,
# where it runs, and the source tarball holding exactly the tracked files.
#   tests/release_test.sh
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/build/dist
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$root/tests/check_program.sh"
version=$(project_version "$root")
mapfile -t architectures < <(platform_columns "$root" name)

cd "$dist"
sha256sum --check SHA256SUMS
bash "$root/tests/readme_test.sh" release "$root" "$dist"
debs=("${architectures[@]/#/minimum_${version}_}")
want=$(printf '%s\n' SHA256SUMS "minimum-$version-1.x86_64.rpm" "minimum-$version-linux-x86_64.tar.gz" \
    "minimum-$version-win64.zip" "minimum-$version.tar.gz" "${debs[@]/%/.deb}" | LC_ALL=C sort)
[[ $(LC_ALL=C ls) == "$want" ]] || fail "build/dist holds: $(ls)"

for arch in "${architectures[@]}"; do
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
listed=$(tar -tzf "minimum-$version.tar.gz" | grep -v '/$' | sed "s|^minimum-$version/||" | LC_ALL=C sort)
tracked=$(git -C "$root" ls-files | LC_ALL=C sort)
[[ $listed == "$tracked" ]] || fail "the source tarball differs from the tracked files: $(diff <(echo "$listed") <(echo "$tracked"))"
echo "release checked: $(wc -l <SHA256SUMS) files"
