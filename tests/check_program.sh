# Sourced by the scripts that test an installed, unpacked or shipped program.
# They call these with a $scratch folder of their own.

fail() {
    echo "$*" >&2
    exit 1
}

# readelf's words are translated into the caller's language (under
# LC_ALL=fr_FR.UTF-8 "Elf file type is DYN" reads "Type de fichier ELF est
# DYN"): the checks read them in English, as the C locale gives them.
readelf() {
    LC_ALL=C command readelf "$@"
}

# A short dialogue: what is typed, and the whole output it gives.
dialogue_input='3 8 -4 5'
dialogue_output='n=a[0]=a[1]=a[2]=minimul este -4 si ordinul minimului este 2'

# check_program COMMAND... runs the command on the short dialogue, and fails
# the script unless the output is exactly the expected one, standard error
# is empty and the status is 0.
check_program() {
    local status=0
    printf '%s' "$dialogue_input" | "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    if [[ $status -ne 0 || -s $scratch/err || "$(cat "$scratch/out")" != "$dialogue_output" ]]; then
        fail "$*: status $status, output '$(cat "$scratch/out")', error '$(cat "$scratch/err")'"
    fi
}

# check_notices LICENSE MUSL: LICENSE is the program's licence and MUSL the
# notice of musl, which a static program holds: its copyright and the text
# of its licence, which asks that they go with every copy.
check_notices() {
    cmp -s "$1" "$(dirname "${BASH_SOURCE[0]}")/../LICENSE" || fail "$1 is not the program's licence"
    grep -q 'Upstream-Name: musl' "$2" && grep -q 'Rich Felker' "$2" &&
        grep -q 'Permission is hereby granted' "$2" || fail "$2 is not musl's notice"
}

# check_mingw_notice FILE: FILE, a text of the Windows zip (UTF-16 with a
# byte order mark), is the notice of the mingw-w64 runtime, which
# minimum.exe holds and whose licence asks that it go with binary copies.
check_mingw_notice() {
    local text
    text=$(tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8) || fail "$1 is not UTF-16"
    grep -q 'mingw-w64' <<<"$text" && grep -q 'Redistributions in binary form' <<<"$text" ||
        fail "$1 is not the mingw-w64 runtime's notice"
}

# check_alone ROOT [QEMU...]: ROOT holds the program, `minimum`, and
# nothing else, no loader, no library, no /dev, no /proc; it runs there as
# check_program checks it: under QEMU (a qemu-user command, its -cpu among
# its options) with ROOT as the root its files are looked up in, or else
# with ROOT as its own root. Returns 77, having run nothing, where neither
# root nor user namespaces give it an empty root.
check_alone() {
    local root=$1
    shift
    if (($#)); then
        check_program "$@" -L "$root" "$root/minimum"
    elif [[ $(id -u) -eq 0 ]]; then
        check_program unshare --root="$root" /minimum
    elif unshare --user --map-root-user true 2>/dev/null; then
        check_program unshare --user --map-root-user --root="$root" /minimum
    else
        return 77
    fi
    [[ $(find "$root" -mindepth 1) == "$root/minimum" ]] || fail "$root gained files"
}

# check_elf_hardening PROGRAM: what the program's ELF headers say of its
# hardening: read-only relocations, bound at start-up, position-independent,
# and a stack that is not executable (which hardening-check does not look at).
check_elf_hardening() {
    local headers dynamic
    headers=$(readelf -lW "$1")
    dynamic=$(readelf -dW "$1")
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$1: no read-only relocations"
    grep -Eq 'GNU_STACK +(0x[0-9a-f]+ +){5}RW ' <<<"$headers" || fail "$1: an executable stack"
    grep -q 'Elf file type is DYN' <<<"$headers" || fail "$1: not position-independent"
    grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "$1: not bound at start-up"
}

# check_static_pie PROGRAM: hardened as above, and a static-pie: no loader
# and no library. hardening-check reads imported symbols, which a static
# program has none of, so its headers say it all.
check_static_pie() {
    check_elf_hardening "$1"
    ! grep -q 'INTERP' <<<"$(readelf -lW "$1")" || fail "$1: a static program with a loader"
    ! grep -q '(NEEDED)' <<<"$(readelf -dW "$1")" || fail "$1: a static program that needs libraries"
}

# check_static_size PROGRAM: at most 64 KiB; where the processor's pages
# may be larger than 4 KiB, as on 64-bit ARM, POWER and MIPS, the part made
# read-only after relocation must end on the largest of them, and the file
# may hold that much padding more.
check_static_size() {
    local size align largest=0
    size=$(stat -c %s "$1")
    for align in $(readelf -lW "$1" | awk '$1 == "LOAD" { print $NF }'); do
        ((align > largest)) && largest=$((align))
    done
    align=$largest
    ((align > 4096)) || align=0
    ((size <= 65536 + align)) || fail "$1: $size bytes, more than 64 KiB and $align bytes of padding"
}

# install_in_empty_rpm_root PACKAGE ROOT: a new rpm database in ROOT, and
# the package installed there. The empty root holds no C library for the
# package's dependency on it, hence --nodeps, and a package may be for
# another processor than this machine's, hence --ignorearch.
install_in_empty_rpm_root() {
    rpm --root "$2" --initdb
    rpm --root "$2" -i --nodeps --ignorearch "$1"
    rpm --root "$2" -q minimum
}

# project_version SOURCE_DIR: the project's version.
project_version() {
    cmake -P "$1/cmake/info.cmake" version
}

# platform_columns SOURCE_DIR [cross] COLUMN...: columns of the platform
# list, a line per platform.
platform_columns() {
    local source=$1
    shift
    cmake -P "$source/cmake/info.cmake" platforms "$@"
}

# readme_block README MARKER: the lines of the fenced block after the
# marker comment <!-- MARKER --> of the README; fails without one.
readme_block() {
    local lines
    lines=$(awk -v marker="<!-- $2 -->" '$0 == marker { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$1")
    [[ -n $lines ]] || fail "the README has no block after <!-- $2 -->"
    printf '%s\n' "$lines"
}
