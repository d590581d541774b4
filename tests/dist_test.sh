#!/usr/bin/env bash
# A release whose step fails, or whose step makes nothing, fails, names
# that step, and writes no SHA256SUMS: packaging/dist of a copy of the
# sources whose platform list holds this machine's architecture alone (so
# that each run builds three programs, not twenty), with a stand-in on the
# PATH for the tool that fails:
#   cpack that fails for the Debian package, as CPack's DEB generator does
#     without the `file` program, and makes the RPM after it
#   cpack that makes no Debian package, and says nothing
#   buildah that fails to commit each platform's image
#   node that fails to make the page
#   tests/dist_test.sh
# Needs what packaging/dist needs, and musl of this machine's architecture
# fetched already (cmake/fetch musl), as the release before it fetched it.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$root/tests/check_program.sh"
version=$(project_version "$root")

skip() {
    echo "skipped: $*" >&2
    exit 77
}
for tool in cpack buildah rpmbuild dpkg-deb file jq zip x86_64-w64-mingw32-g++ clang-14 node; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
git -C "$root" rev-parse --git-dir >/dev/null 2>&1 || skip "these sources have no git history to list them"
native=$(awk '!/^#/ && $3 == "native" { print $1 }' "$root/cmake/platforms.txt")
[[ -d $root/build/musl/$native ]] || skip "no musl for $native in build/musl (cmake/fetch musl $native)"

# The copy: the files git lists, as they are in the working tree, with the
# native line alone left of the platform list, and musl fetched already.
copy=$scratch/minimum
mkdir "$copy"
mapfile -d '' files < <(git -C "$root" ls-files -z --cached --others --exclude-standard)
(cd "$root" && for file in "${files[@]}"; do [[ ! -e $file ]] || printf '%s\0' "$file"; done |
    xargs -0 cp --parents -t "$copy")
awk '/^#/ || $3 == "native"' "$root/cmake/platforms.txt" >"$copy/cmake/platforms.txt"
[[ $(cmake -P "$copy/cmake/info.cmake" platforms name) == "$native" ]] || fail "the copy's list is not $native alone"
mkdir -p "$copy/build/musl"
cp -a "$root/build/musl/$native" "$copy/build/musl/"
git -C "$copy" init --quiet
git -C "$copy" add --all
git -C "$copy" -c user.name=Test -c user.email=test@example.invalid commit --quiet --message "the sources"

# The stand-ins, each in front of the tool it stands for.
mkdir "$scratch/stand-ins"
cpack=$(command -v cpack)
buildah=$(command -v buildah)
cat >"$scratch/stand-ins/cpack-fails-deb" <<EOF
#!/bin/sh
for word; do
    if [ "\$word" = DEB ]; then
        echo "CMake Error at CPackDeb.cmake: CPackDeb: file utility is not available (a stand-in)" >&2
        exit 1
    fi
done
exec $cpack "\$@"
EOF
cat >"$scratch/stand-ins/cpack-makes-no-deb" <<EOF
#!/bin/sh
for word; do
    if [ "\$word" = DEB ]; then
        exit 0
    fi
done
exec $cpack "\$@"
EOF
cat >"$scratch/stand-ins/buildah-fails-commit" <<EOF
#!/bin/sh
for word; do
    if [ "\$word" = commit ]; then
        echo "Error: committing container: a stand-in" >&2
        exit 125
    fi
done
exec $buildah "\$@"
EOF
node=$(command -v node)
cat >"$scratch/stand-ins/node-fails-page" <<EOF
#!/bin/sh
for word; do
    case \$word in
    */page/build.js)
        echo "node: cannot make the page (a stand-in)" >&2
        exit 1
        ;;
    esac
done
exec $node "\$@"
EOF
chmod +x "$scratch"/stand-ins/*

# STAND-IN, the step that must fail, and what its log must say.
cases=(
    "cpack-fails-deb program file utility is not available"
    "cpack-makes-no-deb check build/dist lacks minimum_${version}_$native.deb"
    "buildah-fails-commit image committing container"
    "node-fails-page wasi cannot make the page"
)
for case in "${cases[@]}"; do
    read -r stand_in step said <<<"$case"
    rm -rf "$scratch/bin"
    mkdir "$scratch/bin"
    cp "$scratch/stand-ins/$stand_in" "$scratch/bin/${stand_in%%-*}"
    status=0
    (cd "$copy" && PATH=$scratch/bin:$PATH MINIMUM_MAINTAINER="Trial release <trial@example.invalid>" \
        packaging/dist) >"$scratch/out" 2>&1 || status=$?
    ((status != 0)) || fail "$stand_in: the release succeeded: $(tail -n 5 "$scratch/out")"
    [[ ! -e $copy/build/dist/SHA256SUMS ]] || fail "$stand_in: the release failed, but wrote SHA256SUMS"
    failed=$(sed -n 's/^packaging\/dist: failed: \([^;]*\);.*/\1/p' "$scratch/out")
    [[ $failed == "$step" ]] || fail "$stand_in: failed '$failed', not '$step': $(tail -n 20 "$scratch/out")"
    grep -qF "$said" "$copy/build/dist-work/$step.log" ||
        fail "$stand_in: the log of $step does not say '$said': $(tail -n 20 "$copy/build/dist-work/$step.log")"
    grep -qF "packaging/dist: the step '$step' failed" "$scratch/out" || fail "$stand_in: $step is not named as it fails"
    echo "$stand_in: the release fails in $step, without SHA256SUMS"
done
