#!/usr/bin/env bash
# Checks the release that packaging/dist made in build/dist/, as whoever
# takes it would: the sums; a Debian package for each architecture of
# cmake/platforms.txt with its own Architecture field, hardened; an RPM for
# each one the list marks, of that processor, rpmlint-clean, installed into
# an empty rpm root, where it runs; the static program of each, a hardened
# static-pie for the same processor as the Debian package, at most 64 KiB,
# run alone with an empty root, with musl's notice beside it; the Windows
# zip with the mingw-w64 runtime's; the container image
# (tests/image_test.sh); each WebAssembly program of cmake/wasi.txt run
# under Node's WASI, and the page in headless Chromium (tests/browser/,
# where there is a Chromium); the maintainer every package names; and the
# source tarball holding exactly the tracked files.
#   tests/release_test.sh
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/build/dist
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$root/tests/check_program.sh"
version=$(project_version "$root")
: "${MINIMUM_MAINTAINER:?the maintainer the release was made for}"

cd "$dist"
sha256sum --check SHA256SUMS
bash "$root/tests/readme_test.sh" release "$root" "$dist"

# The files a release holds, from the platform list.
want=(SHA256SUMS "minimum-$version-win64.zip" "minimum-$version.tar.gz"
    "minimum-$version-oci-image.tar" "minimum-$version.html")
while read -r name; do
    want+=("minimum-$version-$name.wasm")
done < <(cmake -P "$root/cmake/info.cmake" wasi name)
while read -r name machine rpm; do
    want+=("minimum_${version}_$name.deb" "minimum-$version-linux-$machine.tar.gz")
    [[ $rpm == yes ]] && want+=("minimum-$version-1.$machine.rpm")
done < <(platform_columns "$root" name machine rpm)
[[ $(LC_ALL=C ls) == "$(printf '%s\n' "${want[@]}" | LC_ALL=C sort)" ]] ||
    fail "build/dist holds: $(ls), not: ${want[*]}"

# The ELF header fields that say which processor and ABI a program is for.
processor_of() {
    readelf -hW "$1" | grep -E '^ *(Class|Data|Machine|Flags):' | sed 's/  */ /g'
}

while read -r name triple runner qemu_user cpu machine rpm; do
    deb=minimum_${version}_$name.deb
    [[ $(dpkg-deb -f "$deb" Architecture) == "$name" ]] || fail "$deb: architecture $(dpkg-deb -f "$deb" Architecture)"
    dpkg-deb -x "$deb" "$scratch/$name"
    packaged=$scratch/$name/usr/bin/minimum
    hardening-check --nocfprotection "$packaged"
    check_elf_hardening "$packaged"

    # What runs a dynamic program of this processor here: itself, the
    # cross tree's loader, or qemu-user as its oldest processor; a static
    # one needs no loader.
    qemu=()
    case $runner in
    native) dynamic=() ;;
    loader) dynamic=(/usr/"$triple"/lib/ld-linux*.so.* --library-path /usr/"$triple"/lib) ;;
    *)
        qemu=("$qemu_user" -cpu "$cpu")
        dynamic=("${qemu[@]}" -L /usr/"$triple")
        ;;
    esac
    runs_here=1
    if [[ $runner == loader ]] && ! "${dynamic[@]}" --help >/dev/null 2>&1; then
        runs_here=
        echo "$name: not run: this kernel runs no programs of its processor"
    fi

    tarball=minimum-$version-linux-$machine
    mkdir "$scratch/$tarball"
    tar -xzf "$tarball.tar.gz" -C "$scratch"
    static_program=$scratch/$tarball/bin/minimum
    check_static_pie "$static_program"
    [[ $(processor_of "$static_program") == "$(processor_of "$packaged")" ]] ||
        fail "$tarball.tar.gz holds a program for another processor than $deb: $(processor_of "$static_program")"
    check_static_size "$static_program"
    check_notices "$scratch/$tarball/LICENSE" "$scratch/$tarball/LICENSE.musl"
    empty=$scratch/empty-$name
    mkdir "$empty"
    cp "$static_program" "$empty/minimum"
    if [[ -n $runs_here ]]; then
        check_alone "$empty" "${qemu[@]}" || echo "$name: not run alone: no empty root here"
    fi

    if [[ $rpm == yes ]]; then
        package=minimum-$version-1.$machine.rpm
        [[ $(rpm -qp --qf '%{ARCH}' "$package") == "$machine" ]] || fail "$package: not for $machine"
        report=$(rpmlint --config "$root/packaging/rpm/rpmlint.toml" "$package" 2>&1) || true
        grep -Eq '(^| )0 errors, 0 warnings' <<<"$report" || fail "rpmlint on $package: $report"
        rpm_root=$scratch/rpm-$name
        install_in_empty_rpm_root "$package" "$rpm_root"
        [[ $(processor_of "$rpm_root/usr/bin/minimum") == "$(processor_of "$packaged")" ]] ||
            fail "$package holds a program for another processor than $deb"
        if [[ -n $runs_here ]]; then
            check_program "${dynamic[@]}" "$rpm_root/usr/bin/minimum"
        fi
    fi
    echo "$name: checked"
done < <(platform_columns "$root" name triple runner qemu cpu machine rpm)

bash "$root/tests/image_test.sh" "$dist/minimum-$version-oci-image.tar"

zip=minimum-$version-win64
unzip -q "$zip.zip" -d "$scratch/zip" "$zip/LICENSE.txt" "$zip/LICENSE.mingw-w64.txt"
check_mingw_notice "$scratch/zip/$zip/LICENSE.mingw-w64.txt"

# The WebAssembly programs under Node's WASI, through the tests' runner,
# and the page, which holds them, in Chromium.
while read -r name; do
    check_program node "$root/tests/wasi/run.js" "minimum-$version-$name.wasm"
    echo "minimum-$version-$name.wasm: checked"
done < <(cmake -P "$root/cmake/info.cmake" wasi name)
status=0
node "$root/tests/browser/page_test.js" "minimum-$version.html" "$scratch/page.png" || status=$?
case $status in
0) echo "minimum-$version.html: checked" ;;
77) echo "minimum-$version.html: not run: no Chromium here" ;;
*) fail "minimum-$version.html fails in Chromium" ;;
esac

# Every package names the maintainer the release was made for, and a trial
# says so.
while read -r name machine rpm; do
    deb=minimum_${version}_$name.deb
    [[ $(dpkg-deb -f "$deb" Maintainer) == "$MINIMUM_MAINTAINER" ]] ||
        fail "$deb names $(dpkg-deb -f "$deb" Maintainer), not $MINIMUM_MAINTAINER"
    if [[ $rpm == yes ]]; then
        package=minimum-$version-1.$machine.rpm
        [[ $(rpm -qp --qf '%{PACKAGER}' "$package") == "$MINIMUM_MAINTAINER" ]] ||
            fail "$package names $(rpm -qp --qf '%{PACKAGER}' "$package")"
    fi
done < <(platform_columns "$root" name machine rpm)

listed=$(tar -tzf "minimum-$version.tar.gz" | grep -v '/$' | sed "s|^minimum-$version/||" | LC_ALL=C sort)
tracked=$(git -C "$root" ls-files | LC_ALL=C sort)
[[ $listed == "$tracked" ]] || fail "the source tarball differs from the tracked files: $(diff <(echo "$listed") <(echo "$tracked"))"
echo "release checked: $(wc -l <SHA256SUMS) files"
