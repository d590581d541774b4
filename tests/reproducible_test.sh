#!/usr/bin/env bash
# Builds the release twice, from two clones of the last commit at paths of
# different lengths, a few seconds apart, and compares their SHA256SUMS:
# the same commit must give the same bytes, wherever and whenever it is
# built. The second clone goes on another kind of file system where there
# is one (tmpfs, /dev/shm), which lists a folder in another order.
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
git clone --quiet "$root" "$first"
git clone --quiet "$root" "$second"
# The musl both take, fetched once (cmake/fetch musl).
for clone in "$first" "$second"; do
    if [[ -d $root/build/musl ]]; then
        mkdir -p "$clone/build"
        cp -a "$root/build/musl" "$clone/build/musl"
    fi
done
# A trial release, unless a maintainer is named.
export MINIMUM_MAINTAINER=${MINIMUM_MAINTAINER:-"Trial release <trial@example.invalid>"}
(cd "$first" && packaging/dist >/dev/null)
sleep 3
(cd "$second" && umask 002 && packaging/dist >/dev/null)

if ! diff "$first/build/dist/SHA256SUMS" "$second/build/dist/SHA256SUMS"; then
    echo "the two builds differ" >&2
    exit 1
fi
(cd "$first/build/dist" && sha256sum --check --quiet SHA256SUMS)
echo "the same bytes from both clones: $(wc -l <"$first/build/dist/SHA256SUMS") files"
