#!/usr/bin/env bash
# Builds the release twice, from two clones of the last commit at paths of
# different lengths, a few seconds apart, and compares their SHA256SUMS:
# the same commit must give the same bytes, wherever and whenever it is
# built. The second clone goes on another kind of file system where there
# is one (tmpfs, /dev/shm), which lists a folder in another order. Where
# this checkout, clean at the last commit, has made its release already
# (build/dist, as CI's dist step leaves it), that release is the first.
#   tests/reproducible_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
other=$scratch
if [[ -d /dev/shm && -w /dev/shm ]]; then
    other=$(mktemp -d -p /dev/shm)
fi
trap 'rm -rf "$scratch" "$other"' EXIT

first=$scratch/a
second=$other/the-second-clone/at/a/deeper/path
# The release in build/dist, if it is this checkout's of the last commit:
# the commit its sources name, and nothing changed since.
made_here() {
    local sources
    sources=$root/build/dist/minimum-$(cmake -P "$root/cmake/info.cmake" version).tar.gz
    [[ -f $sources && -f $root/build/dist/SHA256SUMS && -z $(git -C "$root" status --porcelain) ]] ||
        return 1
    [[ $(tar -xOzf "$sources" --wildcards '*/packaging/source-revision') == "$(git -C "$root" rev-parse HEAD)" ]]
}
reuse=
if made_here; then
    reuse=1
    mkdir -p "$first/build"
    cp -a "$root/build/dist" "$first/build/dist"
else
    git clone --quiet "$root" "$first"
fi
git clone --quiet "$root" "$second"
# The musl both take, fetched once (cmake/fetch musl).
for clone in $([[ -n $reuse ]] || echo "$first") "$second"; do
    if [[ -d $root/build/musl ]]; then
        mkdir -p "$clone/build"
        cp -a "$root/build/musl" "$clone/build/musl"
    fi
done
# A trial release, unless a maintainer is named.
export MINIMUM_MAINTAINER=${MINIMUM_MAINTAINER:-"Trial release <trial@example.invalid>"}
[[ -n $reuse ]] || (cd "$first" && packaging/dist >/dev/null)
sleep 3
(cd "$second" && umask 002 && packaging/dist >/dev/null)

if ! diff "$first/build/dist/SHA256SUMS" "$second/build/dist/SHA256SUMS"; then
    echo "the two builds differ" >&2
    exit 1
fi
(cd "$first/build/dist" && sha256sum --check --quiet SHA256SUMS)
echo "the same bytes from both clones: $(wc -l <"$first/build/dist/SHA256SUMS") files"
