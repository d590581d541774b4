#!/usr/bin/env bash
# Installs the program as a lab would and runs the installed copy.
#   install_test.sh prefix     BUILD_DIR  cmake --install into a scratch prefix
#   install_test.sh manual     BUILD_DIR  the installed manual pages, English and
#                                         Romanian, render cleanly in a UTF-8 and a
#                                         C locale (the English one, ASCII, also
#                                         without preconv), tell the same sections
#                                         and numbers, and man finds each
#   install_test.sh manual_widths BUILD_DIR
#                                         neither manual page breaks a line after
#                                         a hyphen, at any width (the pages of the
#                                         sources, which every install copies)
#   install_test.sh package    BUILD_DIR  the Debian package unpacks and runs
#   install_test.sh lintian    BUILD_DIR  lintian finds no error and no warning
#   install_test.sh rpm        BUILD_DIR  the RPM installs into an empty rpm root and runs
#   install_test.sh rpmlint    BUILD_DIR  rpmlint finds no error and no warning
#   install_test.sh libraries  BUILD_DIR  the program needs the C library alone, or
#                                         nothing when MINIMUM_STATIC is set
#   install_test.sh hardening  BUILD_DIR  the shipped program is hardened
#   install_test.sh tarball    BUILD_DIR  the static build's tarball unpacks and runs
#   install_test.sh empty-root BUILD_DIR  the static program runs alone in an empty root
# MINIMUM_EMULATOR, when set, is the command that starts a program built for
# another processor, and MINIMUM_MACHINE names the processor as `uname -m`
# and RPM do. A test whose tools are missing exits 77: skipped.
set -euo pipefail
shopt -s inherit_errexit
mode=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
read -ra emulator <<<"${MINIMUM_EMULATOR-}"
version=${MINIMUM_VERSION:?}
machine=${MINIMUM_MACHINE:?}

source "$here/check_program.sh"

skip_without() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 77; }
    done
}

# Builds a package of the given generator into the scratch folder; prints its path.
build_package() {
    cpack -G "$1" --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
    find "$scratch/package" -maxdepth 1 -type f -name "$2"
}

install_prefix() {
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
}

# The manual pages under the man folder $1 (gzipped) are the project's.
check_manual() {
    local page
    for page in man1/minimum.1 ro/man1/minimum.1; do
        test -f "$1/$page.gz" || fail "no manual page at $1/$page.gz"
        gzip -dc "$1/$page.gz" | cmp -s - "$here/../man/${page/man1\//}" ||
            fail "$1/$page.gz is not the manual page"
    done
}

# The section headings of a manual page, one a line, the Romanian ones in
# English.
sections() {
    sed -n 's/^\.SH "*\([^"]*\)"*$/\1/p' "$1" | sed -e 's/^NUME$/NAME/' -e 's/^SINOPSIS$/SYNOPSIS/' \
        -e 's/^DESCRIERE$/DESCRIPTION/' -e 's/^EXEMPLU$/EXAMPLE/' -e 's/^INTRARE$/INPUT/' \
        -e 's/^STARE DE IEȘIRE$/EXIT STATUS/' -e 's/^NOTE$/NOTES/'
}

# The numbers a manual page gives, sorted, each once: not those of its
# header, its comments and its fallback letters, nor the letters' escapes.
numbers() {
    grep -vE "^\.TH|^[.']\\\\\"|fchar" "$1" | sed 's/\\\[u[0-9A-F_]*\]//g' | grep -oE '[0-9]+' | sort -un
}

case $mode in
prefix)
    install_prefix
    check_program "${emulator[@]}" "$scratch/prefix/bin/minimum"
    check_manual "$scratch/prefix/share/man"
    ;;
manual)
    skip_without groff man
    install_prefix
    man=$scratch/prefix/share/man
    gzip -dc "$man/man1/minimum.1.gz" >"$scratch/en.1"
    gzip -dc "$man/ro/man1/minimum.1.gz" >"$scratch/ro.1"
    # The English page is ASCII, its one Romanian letter an escape, so that
    # groff reads it as it is, without preconv; the Romanian page is UTF-8,
    # as its first line says to preconv, which man runs.
    ! LC_ALL=C grep -n '[^[:print:][:blank:]]' "$scratch/en.1" >"$scratch/not-ascii" ||
        fail "the English page is not ASCII: $(head -n 3 "$scratch/not-ascii")"
    head -n 1 "$scratch/ro.1" | grep -q 'coding: UTF-8' || fail "the Romanian page does not say it is UTF-8"
    # -ww turns on every warning, -k runs preconv, -z renders without
    # printing: on a UTF-8 terminal, and on those without the Romanian
    # letters, where each shows without its mark, in a UTF-8 and a C locale.
    for locale in C.UTF-8 C; do
        for device in utf8 latin1 ascii; do
            for run in "en.1 -k" "en.1" "ro.1 -k"; do
                read -r page preconv <<<"$run"
                warnings=$(LC_ALL=$locale groff $preconv -ww -z -man -T$device "$scratch/$page" 2>&1)
                [[ -z $warnings ]] || fail "$page on $device in $locale, ${preconv:-without preconv}: $warnings"
            done
        done
    done
    # The Romanian page is not hyphenated: English rules split its words
    # wrongly. At any width it reads as with hyphenation turned off.
    for width in 40 47 53 61 67 72 80; do
        cmp -s <(groff -k -man -Tutf8 -rLL=${width}n "$scratch/ro.1") \
            <(groff -k -man -Tutf8 -rLL=${width}n -rHY=0 "$scratch/ro.1") ||
            fail "the Romanian page is hyphenated at $width columns"
    done
    want=$(printf '%s\n' NAME SYNOPSIS DESCRIPTION EXAMPLE INPUT 'EXIT STATUS' NOTES)
    [[ $(sections "$scratch/en.1") == "$want" ]] || fail "English sections: $(sections "$scratch/en.1")"
    [[ $(sections "$scratch/ro.1") == "$want" ]] || fail "Romanian sections: $(sections "$scratch/ro.1")"
    [[ $(numbers "$scratch/en.1") == "$(numbers "$scratch/ro.1")" ]] ||
        fail "the pages give other numbers: $(diff <(numbers "$scratch/en.1") <(numbers "$scratch/ro.1"))"
    # man finds each page by its language, as `man minimum` and
    # `man -L ro minimum` do once it is installed.
    english=$(MANPATH=$man MANWIDTH=80 LC_ALL=C.UTF-8 man -L C minimum 2>&1)
    romanian=$(MANPATH=$man MANWIDTH=80 LC_ALL=C.UTF-8 man -L ro minimum 2>&1)
    grep -q 'DESCRIPTION' <<<"$english" || fail "man -L C minimum: $english"
    grep -q 'DESCRIERE' <<<"$romanian" || fail "man -L ro minimum: $romanian"
    grep -q 'poziția' <<<"$romanian" || fail "man -L ro minimum lost the Romanian letters"
    # In a C locale man says nothing on standard error, and the letters show
    # without their marks.
    for language in C ro; do
        MANPATH=$man MANWIDTH=80 LC_ALL=C man -L $language minimum >"$scratch/c.txt" 2>"$scratch/c.err"
        [[ ! -s $scratch/c.err ]] || fail "man -L $language minimum in a C locale: $(cat "$scratch/c.err")"
    done
    grep -q 'pozitia' "$scratch/c.txt" || fail "in a C locale the Romanian page lost its letters"
    ;;
manual_widths)
    skip_without groff
    # No line breaks after a hyphen, at any width: words such as Ctrl-D or
    # printr-o are kept whole (\%). With hyphenation off, a line ending in a
    # letter and a hyphen is such a break.
    for page in man/minimum.1 man/ro/minimum.1; do
        for ((width = 30; width <= 120; ++width)); do
            broken=$(groff -k -man -Tutf8 -rLL=${width}n -rHY=0 "$here/../$page" | sed 's/.\x08//g' |
                LC_ALL=C.UTF-8 grep -E '[[:alpha:]]-$' || true)
            [[ -z $broken ]] || fail "$page breaks after a hyphen at $width columns: $broken"
        done
    done
    ;;
package)
    skip_without dpkg-deb dpkg-shlibdeps
    deb=$(build_package DEB 'minimum_*.deb')
    dpkg-deb -f "$deb" Package Version Architecture Depends Maintainer Description
    dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "no computed dependencies"
    dpkg-deb -x "$deb" "$scratch/root"
    check_program "${emulator[@]}" "$scratch/root/usr/bin/minimum"
    check_manual "$scratch/root/usr/share/man"
    ;;
lintian)
    skip_without dpkg-deb dpkg-shlibdeps lintian
    deb=$(build_package DEB 'minimum_*.deb')
    # Every tag of error or warning level fails; information is shown only.
    lintian --fail-on error,warning --display-info "$deb"
    ;;
rpm)
    skip_without rpm rpmbuild
    package=$(build_package RPM 'minimum-*.rpm')
    [[ $(basename "$package") == "minimum-$version-1.$machine.rpm" ]] || fail "RPM named $package"
    [[ $(rpm -qp --qf '%{ARCH}' "$package") == "$machine" ]] || fail "$package is not for $machine"
    rpm -qip "$package"
    # It owns its own files and folders, and no folder of the system's.
    owned=$(rpm -qlp "$package")
    for folder in /usr /usr/bin /usr/share /usr/share/man /usr/share/man/man1 /usr/share/man/ro \
        /usr/share/man/ro/man1 /usr/share/doc; do
        ! grep -qx "$folder" <<<"$owned" || fail "the RPM owns $folder"
    done
    # The empty root has no C library: the package's needs are checked
    # against the list below instead.
    requires=$(rpm -qp --requires "$package" | grep -v '^rpmlib(' | sort -u)
    unexpected=$(grep -v -e '^libc\.so\.6' -e '^ld[-a-z0-9_.]*\.so\.[0-9]' -e '^rtld(GNU_HASH)$' \
        <<<"$requires" || true)
    [[ -z $unexpected ]] || fail "the RPM needs more than the C library: $unexpected"
    root=$scratch/root
    install_in_empty_rpm_root "$package" "$root"
    check_program "${emulator[@]}" "$root/usr/bin/minimum"
    check_manual "$root/usr/share/man"
    ;;
rpmlint)
    skip_without rpm rpmbuild rpmlint
    package=$(build_package RPM 'minimum-*.rpm')
    report=$(rpmlint --config "$here/../packaging/rpm/rpmlint.toml" "$package" 2>&1) || true
    echo "$report"
    grep -Eq '(^| )0 errors, 0 warnings' <<<"$report" || fail "rpmlint found errors or warnings"
    ;;
libraries)
    # No C++ runtime library at run time: the program starts like a C one.
    # It needs the C library (libc.so.6, with the loader on some processors),
    # or, linked statically, nothing.
    install_prefix
    needed=$(readelf -d "$scratch/prefix/bin/minimum" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    if [[ -n ${MINIMUM_STATIC-} ]]; then
        [[ -z $needed ]] || fail "the static program needs: $needed"
    else
        grep -qx libc.so.6 <<<"$needed" || fail "the program does not name the C library"
        others=$(grep -vxE 'libc\.so\.6|ld-linux[-a-z0-9_.]*\.so\.[0-9]+|ld(64)?\.so\.[0-9]+' <<<"$needed" || true)
        [[ -z $others ]] || fail "the program needs more than the C library: $others"
    fi
    ;;
hardening)
    install_prefix
    if [[ -n ${MINIMUM_STATIC-} ]]; then
        check_static_pie "$scratch/prefix/bin/minimum"
    else
        check_elf_hardening "$scratch/prefix/bin/minimum"
        skip_without hardening-check dpkg-deb dpkg-shlibdeps
        # The packaged program, as it is shipped. Debian 12's start files
        # carry no CET marking yet, hence --nocfprotection.
        deb=$(build_package DEB 'minimum_*.deb')
        dpkg-deb -x "$deb" "$scratch/root"
        hardening-check --nocfprotection "$scratch/root/usr/bin/minimum"
    fi
    ;;
tarball)
    name=minimum-$version-linux-$machine
    tarball=$(build_package TGZ "$name.tar.gz")
    [[ -n $tarball ]] || fail "no $name.tar.gz"
    listed=$(tar -tzf "$tarball" | grep -v '/$' | sort)
    want=$(printf '%s\n' "$name/LICENSE" "$name/LICENSE.musl" "$name/README.txt" "$name/bin/minimum" \
        "$name/share/man/man1/minimum.1.gz" "$name/share/man/ro/man1/minimum.1.gz" | sort)
    [[ $listed == "$want" ]] || fail "the tarball holds: $listed"
    tar -xzf "$tarball" -C "$scratch"
    check_notices "$scratch/$name/LICENSE" "$scratch/$name/LICENSE.musl"
    check_program "${emulator[@]}" "$scratch/$name/bin/minimum"
    check_static_size "$scratch/$name/bin/minimum"
    check_manual "$scratch/$name/share/man"
    ;;
empty-root)
    # A foreign processor's program runs under qemu-user with the empty
    # folder as the root its files are looked up in; one this machine's
    # kernel runs, in an empty root of its own.
    install_prefix
    root=$scratch/root
    mkdir "$root"
    cp "$scratch/prefix/bin/minimum" "$root/minimum"
    # The emulator's command, but for the root it looks files up in.
    qemu=()
    if [[ ${emulator[0]-} == qemu-* ]]; then
        for ((word = 0; word < ${#emulator[@]}; ++word)); do
            if [[ ${emulator[word]} == -L ]]; then
                ((++word))
                continue
            fi
            qemu+=("${emulator[word]}")
        done
    fi
    status=0
    check_alone "$root" "${qemu[@]}" || status=$?
    if ((status == 77)); then
        echo "skipped: neither root nor user namespaces, so no empty root" >&2
        exit 77
    fi
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
