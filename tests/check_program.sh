# Sourced by the scripts that test an installed, unpacked or shipped program.
# They call these with a $scratch folder of their own.

fail() {
    echo "$*" >&2
    exit 1
}

# check_program COMMAND... runs the command on a short dialogue, and fails
# the script unless the output is exactly the expected one, standard error
# is empty and the status is 0.
check_program() {
    local status=0
    printf '3 8 -4 5' | "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    local want='n=a[0]=a[1]=a[2]=minimul este -4 si ordinul minimului este 2'
    if [[ $status -ne 0 || -s $scratch/err || "$(cat "$scratch/out")" != "$want" ]]; then
        fail "$*: status $status, output '$(cat "$scratch/out")', error '$(cat "$scratch/err")'"
    fi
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

# install_in_empty_rpm_root PACKAGE ROOT: a new rpm database in ROOT, and
# the package installed there. The empty root holds no C library for the
# package's dependency on it, hence --nodeps.
install_in_empty_rpm_root() {
    rpm --root "$2" --initdb
    rpm --root "$2" -i --nodeps "$1"
    rpm --root "$2" -q minimum
}
