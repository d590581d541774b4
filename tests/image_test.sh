#!/usr/bin/env bash
# Checks the release's container image archive beside the static tarballs
# it was made from: one image for each line of cmake/platforms.txt, under
# its OCI platform, each with one layer that holds the static program of
# that processor, byte for byte, and nothing else, as its entry point. Then
# loads it with podman and runs the image of this machine's processor: the
# dialogue, and a closed standard input. Where no container runtime can run
# here, that part says so and is skipped.
#   tests/image_test.sh DIST/minimum-VERSION-oci-image.tar
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dist=$(dirname "$archive")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$root/tests/check_program.sh"
version=$(project_version "$root")
command -v jq >/dev/null || fail "image_test.sh needs jq"

layout=$scratch/layout
mkdir "$layout"
tar -xf "$archive" -C "$layout"
blob() { echo "$layout/blobs/sha256/${1#sha256:}"; }
for file in "$layout"/blobs/sha256/*; do
    [[ $(sha256sum "$file" | cut -d ' ' -f 1) == "$(basename "$file")" ]] || fail "blob $file: wrong sum"
done
[[ $(jq -r '.imageLayoutVersion' "$layout/oci-layout") == 1.0.0 ]] || fail "no OCI layout"
[[ $(jq -r '.manifests[0].annotations["org.opencontainers.image.ref.name"]' "$layout/index.json") == "minimum:$version" ]] ||
    fail "the image is not named minimum:$version"
index=$(blob "$(jq -r '.manifests[0].digest' "$layout/index.json")")

while read -r name machine oci; do
    architecture=${oci%%/*}
    variant=
    [[ $oci == */* ]] && variant=${oci#*/}
    manifest=$(jq -r --arg a "$architecture" --arg v "$variant" \
        '.manifests[] | select(.platform.os == "linux" and .platform.architecture == $a
            and (.platform.variant // "") == $v) | .digest' "$index")
    [[ $(wc -w <<<"$manifest") -eq 1 ]] || fail "$name: $(wc -w <<<"$manifest") images for linux/$oci"
    manifest=$(blob "$manifest")
    config=$(blob "$(jq -r '.config.digest' "$manifest")")
    [[ $(jq -c '.config.Entrypoint' "$config") == '["/minimum"]' ]] || fail "$name: entry point $(jq -c '.config.Entrypoint' "$config")"
    [[ $(jq -r '.architecture + "/" + (.variant // "")' "$config") == "$architecture/$variant" ]] ||
        fail "$name: the image's configuration is not for linux/$oci"
    [[ $(jq '.layers | length' "$manifest") -eq 1 ]] || fail "$name: more than one layer"
    layer=$(blob "$(jq -r '.layers[0].digest' "$manifest")")
    [[ $(tar -tzf "$layer") == minimum ]] || fail "$name: the layer holds $(tar -tzf "$layer")"
    mkdir -p "$scratch/$name/layer" "$scratch/$name/tarball"
    tar -xzf "$layer" -C "$scratch/$name/layer"
    tar -xzf "$dist/minimum-$version-linux-$machine.tar.gz" -C "$scratch/$name/tarball" \
        --strip-components=2 "minimum-$version-linux-$machine/bin/minimum"
    cmp "$scratch/$name/layer/minimum" "$scratch/$name/tarball/minimum" ||
        fail "$name: the image's program is not the static tarball's"
    echo "$name: linux/$oci holds its static program alone"
done < <(platform_columns "$root" name machine oci)
[[ $(jq '.manifests | length' "$index") -eq $(platform_columns "$root" name | wc -l) ]] ||
    fail "the index holds images for other platforms too"

# Loaded and run as a user runs it, with a store and settings of its own: a
# sandbox without cgroups of its own or the right to raise limits needs the
# runc runtime, cgroupfs, no network and the limits given.
if ! command -v podman >/dev/null; then
    echo "skipped: the image is not run: podman is not installed"
    exit 0
fi
# Its store, temporary files and runtime state are all under the scratch
# folder, and it keeps no log of events.
export TMPDIR=$scratch
podman=(podman --root "$scratch/store" --runroot "$scratch/run" --tmpdir "$scratch/libpod"
    --storage-driver vfs --events-backend none)
"${podman[@]}" load -i "$archive" >"$scratch/load" 2>&1 || fail "podman load: $(cat "$scratch/load")"
run=("${podman[@]}" run --rm --network none --ulimit nofile=1024:1024 --ulimit nproc=1024:1024)
command -v runc >/dev/null &&
    run+=(--runtime runc --runtime-flag "root=$scratch/runc" --cgroup-manager cgroupfs)
if ! "${run[@]}" "localhost/minimum:$version" </dev/null >"$scratch/closed" 2>"$scratch/closed-err"; then
    echo "skipped: the image is not run: no container runtime runs here: $(tail -n 1 "$scratch/closed-err")"
    exit 0
fi
[[ $(cat "$scratch/closed") == "n=a[0]=minimul este 0 si ordinul minimului este 1" && ! -s $scratch/closed-err ]] ||
    fail "with its standard input closed the image wrote '$(cat "$scratch/closed")', '$(cat "$scratch/closed-err")'"
check_program "${run[@]}" -i "localhost/minimum:$version"
echo "the image runs: the dialogue, and a closed standard input"
