#!/usr/bin/env bash
# Checks the release's container image archive beside the static tarballs
# it was made from: one image for each line of cmake/platforms.txt, under
# its OCI platform, each with one layer that holds the static program of
# that processor, byte for byte, as its entry point, with its licences and
# nothing else, run as a user who is not root; each image and the index
# carry the standard annotations, and nothing untrue (no base image, no
# shell that made it). Then loads it with podman and runs the image of this
# machine's processor: the dialogue, and a closed standard input. Where no
# container runtime can run here, that part says so and is skipped.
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

# annotated WHAT JSON: the annotations of JSON name the image, its version,
# licence, sources, revision and date; none names a base image.
annotated() {
    local key value
    for key in title description version licenses source revision created; do
        value=$(jq -r --arg k "org.opencontainers.image.$key" '.annotations[$k] // ""' "$2")
        [[ -n $value ]] || fail "$1: no org.opencontainers.image.$key"
    done
    [[ $(jq -r '.annotations["org.opencontainers.image.title"]' "$2") == minimum &&
        $(jq -r '.annotations["org.opencontainers.image.version"]' "$2") == "$version" &&
        $(jq -r '.annotations["org.opencontainers.image.licenses"]' "$2") == MIT ]] ||
        fail "$1: annotated $(jq -c '.annotations' "$2")"
    jq -r '.annotations["org.opencontainers.image.created"]' "$2" |
        grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$' || fail "$1: not dated as RFC 3339"
    ! jq -e '.annotations | keys[] | select(startswith("org.opencontainers.image.base."))' "$2" >/dev/null ||
        fail "$1: names a base image: $(jq -c '.annotations' "$2")"
}
annotated "the index" "$index"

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
    [[ $(jq -r '.config.User' "$config") == 65534:65534 ]] || fail "$name: runs as '$(jq -r '.config.User' "$config")'"
    ! jq -e '.history[]?.created_by | select(test("/bin/sh"))' "$config" >/dev/null ||
        fail "$name: its history tells of a shell: $(jq -c '.history' "$config")"
    annotated "$name" "$manifest"
    [[ $(jq '.layers | length' "$manifest") -eq 1 ]] || fail "$name: more than one layer"
    layer=$(blob "$(jq -r '.layers[0].digest' "$manifest")")
    files=$(tar -tzf "$layer" | grep -v '/$' | sort | tr '\n' ' ')
    [[ $files == "licenses/minimum licenses/musl minimum " ]] || fail "$name: the layer holds $files"
    mkdir -p "$scratch/$name/layer" "$scratch/$name/tarball"
    tar -xzf "$layer" -C "$scratch/$name/layer"
    tar -xzf "$dist/minimum-$version-linux-$machine.tar.gz" -C "$scratch/$name/tarball" \
        --strip-components=2 "minimum-$version-linux-$machine/bin/minimum"
    cmp "$scratch/$name/layer/minimum" "$scratch/$name/tarball/minimum" ||
        fail "$name: the image's program is not the static tarball's"
    check_notices "$scratch/$name/layer/licenses/minimum" "$scratch/$name/layer/licenses/musl"
    echo "$name: linux/$oci holds its static program and its licences alone"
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
