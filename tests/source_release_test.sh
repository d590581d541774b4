#!/usr/bin/env bash
# Builds the source tarball that packaging/dist made in build/dist/ as a
# user of it does: unpacked outside any git tree, with Debian's own build
# flags in the environment (dpkg-buildflags), it runs the README's run
# command, installs that build into a prefix of its own, and makes a Debian
# package of it whose files carry the release's date from the tarball's
# stamp, not any git history's. (The suite runs from the tarball in CI's
# distributions step, tests/distributions_test.sh, with each
# distribution's flags.)
#   tests/source_release_test.sh
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$root/tests/check_program.sh"
version=$(project_version "$root")
run_command=$(readme_block "$root/README.md" "run command")

tar -xzf "$root/build/dist/minimum-$version.tar.gz" -C "$scratch"
sources=$scratch/minimum-$version
cd "$sources"
! git rev-parse --git-dir >/dev/null 2>&1 || fail "$sources lies inside a git tree"
stamp=$(cat packaging/source-date-epoch)

# Debian's flags, as a package build sets them.
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
# What a user types at the first prompt, then the rest, for the run command.
printf '%s' "$dialogue_input" | bash -c "$run_command" >"$scratch/out" 2>"$scratch/err" ||
    fail "the run command failed: $(cat "$scratch/err")"
# CMake's own lines come first; the program's output is the line without a break.
[[ $(tail -c 200 "$scratch/out" | sed -n '$p') == "$dialogue_output" ]] ||
    fail "the run command wrote: $(tail -n 3 "$scratch/out")"

# The flags reached the build.
grep -qF -- "CMAKE_CXX_FLAGS:STRING=$CXXFLAGS" build/program/CMakeCache.txt ||
    fail "the build does not take CXXFLAGS ($CXXFLAGS)"
grep -qF -- "CMAKE_EXE_LINKER_FLAGS:STRING=$LDFLAGS" build/program/CMakeCache.txt ||
    fail "the build does not take LDFLAGS ($LDFLAGS)"

# Its install prefix, as a package build gives it, and a staging root.
DESTDIR=$scratch/root cmake --install build/program --prefix /usr >/dev/null
check_program "$scratch/root/usr/bin/minimum"
test -f "$scratch/root/usr/share/man/man1/minimum.1.gz" || fail "no manual page under the prefix"

# The package's files carry the tarball's date.
cpack --config build/program/CPackConfig.cmake -G DEB -B "$scratch/package" >/dev/null
deb=$(find "$scratch/package" -maxdepth 1 -name '*.deb')
dates=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc | awk '{ print $4 " " $5 }' | sort -u)
want=$(date -u -d "@$stamp" '+%Y-%m-%d %H:%M:%S')
[[ $dates == "$want" ]] || fail "the package's files are dated $dates, not the release's $want"
echo "the source release builds, runs, installs and packages outside git"
