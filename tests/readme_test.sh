#!/usr/bin/env bash
# Runs the commands the README shows, exactly as they stand there, and
# checks what they do. Each is the fenced block after a marker comment.
#   readme_test.sh compiler SOURCE_DIR        the compiler command, on a copy of
#                                             the sources, as the README gives it
#                                             for the processor its compiler (g++)
#                                             builds for: the dialogue, and only
#                                             the C library at run time
#   readme_test.sh examples SOURCE_DIR PROGRAM
#                                             every `$ ` line of the examples, and
#                                             every "`COMMAND` writes `OUTPUT`",
#                                             with `minimum` the given program:
#                                             the exact output, nothing on
#                                             standard error, status 0
#   readme_test.sh install SOURCE_DIR BUILD_DIR
#                                             the install from the sources and its
#                                             removal, into a scratch root (DESTDIR)
#                                             and without sudo, for the build given:
#                                             nothing left but a folder that was
#                                             there before
#   readme_test.sh node SOURCE_DIR PROGRAM.wasm
#                                             the command that runs the WASI
#                                             program under Node, with the given
#                                             one: the dialogue's exact output,
#                                             nothing on standard error, status 0
#   readme_test.sh release SOURCE_DIR DIST_DIR
#                                             the check of a release's sums
# MINIMUM_EMULATOR, when set, is the command that starts a program built for
# another processor (qemu-user).
set -euo pipefail
shopt -s inherit_errexit
mode=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/check_program.sh"
readme=$source_dir/README.md

# The one command of such a block, its continued lines joined, with sudo
# left out: the tests run as whoever runs them, into scratch folders.
command_of() {
    local command
    command=$(readme_block "$readme" "$1" | sed -e ':join' -e '/\\$/{N;s/\\\n *//;b join' -e '}')
    [[ $command != *$'\n'* ]] || fail "the block after <!-- $1 --> holds more than one command"
    printf '%s\n' "${command#sudo }"
}

# run_shown COMMAND OUTPUT: runs the command with `minimum` on the PATH.
run_shown() {
    local status=0
    (cd "$scratch" && PATH=$scratch/bin:$PATH bash -c "$1") >"$scratch/out" 2>"$scratch/err" || status=$?
    if [[ $status -ne 0 || -s $scratch/err || "$(cat "$scratch/out")" != "$2" ]]; then
        fail "$1: status $status, output '$(cat "$scratch/out")', error '$(cat "$scratch/err")', expected '$2'"
    fi
    echo "ran: $1"
}

case $mode in
compiler)
    command=$(command_of "compiler command")
    compiler=${command%% *}
    command -v "$compiler" >/dev/null || { echo "skipped: $compiler is not installed" >&2; exit 77; }
    # The command is x86's; the README says what stands in place of its
    # control-flow option on 64-bit ARM, and that every other processor goes
    # without.
    text=$(tr '\n' ' ' <"$readme" | tr -s ' ')
    x86=$(sed -n 's/.*It is for x86: `\([^`]*\)` exists only there\..*/\1/p' <<<"$text")
    arm64=$(sed -n 's/.*On 64-bit ARM put `\([^`]*\)` in its place; on any other processor, leave it out\..*/\1/p' <<<"$text")
    [[ -n $x86 && -n $arm64 && " $command " == *" $x86 "* ]] ||
        fail "the README no longer says which of its compiler command's options is x86's, and what stands in its place elsewhere"
    target=$("$compiler" -dumpmachine)
    case $target in
    x86_64-* | i[3-7]86-*) ;;
    aarch64-*) command=${command/" $x86 "/" $arm64 "} ;;
    *) command=${command/" $x86 "/" "} ;;
    esac
    echo "for $target: $command"
    cp -r "$source_dir/src" "$scratch"
    (cd "$scratch" && eval "$command")
    read -ra emulator <<<"${MINIMUM_EMULATOR-}"
    check_program "${emulator[@]}" "$scratch/minimum"
    # The C library, and on some processors the loader by name.
    needed=$(readelf -d "$scratch/minimum" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    grep -qx libc.so.6 <<<"$needed" || fail "the program does not name the C library"
    others=$(grep -vxE 'libc\.so\.6|ld-linux[-a-z0-9_.]*\.so\.[0-9]+|ld(64)?\.so\.[0-9]+' <<<"$needed" || true)
    [[ -z $others ]] || fail "the program needs more than the C library: $others"
    ;;
examples)
    mkdir "$scratch/bin"
    read -ra wrapper <<<"${MINIMUM_EMULATOR-}"
    program=$3
    [[ $program == /* ]] || program=$PWD/$program
    printf '#!/bin/sh\nexec %s "%s"\n' "${wrapper[*]}" "$program" >"$scratch/bin/minimum"
    chmod +x "$scratch/bin/minimum"
    ran=0
    command=
    while IFS= read -r line; do
        if [[ $line == '$ '* ]]; then
            command=${line#\$ }
        elif [[ -n $command ]]; then
            run_shown "$command" "$line"
            command=
            ran=$((ran + 1))
        fi
    done < <(readme_block "$readme" examples)
    # Examples in the text: `printf ... | minimum [| ...]` writes `...`.
    while IFS=$'\t' read -r command output; do
        run_shown "$command" "$output"
        ran=$((ran + 1))
    done < <(tr '\n' ' ' <"$readme" | grep -oE '`[^`]*\| minimum( \|[^`]*)?` writes `[^`]*`' |
        sed -E 's/^`([^`]*)` writes `([^`]*)`$/\1\t\2/')
    ((ran >= 2)) || fail "only $ran examples found in the README"
    ;;
install)
    build=$3
    install=$(command_of "install from source")
    remove=$(command_of "remove from source")
    prefix=$(sed -E 's/.*--prefix +([^ ]+).*/\1/' <<<"$install")
    # A folder the install finds there already, which the removal must keep.
    root=$scratch/root
    mkdir -p "$root$prefix/bin"
    (cd "$source_dir" && DESTDIR=$root eval "${install//build\/program/$build}") >/dev/null
    check_program "$root$prefix/bin/minimum"
    for page in man1/minimum.1.gz ro/man1/minimum.1.gz; do
        test -f "$root$prefix/share/man/$page" || fail "no $prefix/share/man/$page"
    done
    (cd "$source_dir" && DESTDIR=$root eval "${remove//build\/program/$build}") >/dev/null
    left=$(cd "$root" && find . -mindepth 1 | sort)
    want=$(cd "$root" && dir=.$prefix/bin && while [[ $dir != . ]]; do echo "$dir"; dir=$(dirname "$dir"); done | sort)
    [[ $left == "$want" ]] || fail "the removal left: $left"
    ;;
node)
    command=$(readme_block "$readme" "node wasi")
    file=$(grep -oE 'minimum-[0-9.]+-wasi\.wasm' <<<"$command" | head -n 1)
    [[ -n $file ]] || fail "the Node command names no WASI program"
    cp "$3" "$scratch/$file"
    check_program bash -c "cd \"$scratch\" && $command"
    ;;
release)
    (cd "$3" && eval "$(command_of "check a release")")
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
