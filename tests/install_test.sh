#!/usr/bin/env bash
# Installs the program as a lab would and runs the installed copy.
#   install_test.sh prefix     BUILD_DIR  cmake --install into a scratch prefix
#   install_test.sh manual     BUILD_DIR  the installed manual pages, English and
#                                         Romanian, are ASCII and render cleanly
#                                         with and without preconv, in a UTF-8 and
#                                         a C locale; as man shows them they tell
#                                         the same sections and numbers, with the
#                                         Romanian letters where the locale has
#                                         them, and man's index reads their names
#   install_test.sh manual_widths BUILD_DIR
#                                         at every width, neither manual page warns,
#                                         breaks a line after a hyphen or breaks or
#                                         stretches a literal (the pages of the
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

# The section headings of a manual page as man shows it (the file $1), one a
# line, the Romanian ones in English: the lines that are not indented, but
# for the header and the footer.
sections() {
    grep -v -e '^ ' -e '^$' -e 'MINIMUM(1)' "$1" | sed -e 's/^NUME$/NAME/' -e 's/^SINOPSIS$/SYNOPSIS/' \
        -e 's/^DESCRIERE$/DESCRIPTION/' -e 's/^EXEMPLU$/EXAMPLE/' -e 's/^INTRARE$/INPUT/' \
        -e 's/^STARE DE IEȘIRE$/EXIT STATUS/' -e 's/^NOTE$/NOTES/'
}

# The numbers a manual page as man shows it gives, sorted, each once.
numbers() {
    grep -oE '[0-9]+' "$1" | sort -un
}

# shown LANGUAGE LOCALE: the installed page of that language as man shows
# it in that locale, at 80 columns, into $scratch/LANGUAGE.LOCALE.txt; man
# says nothing on standard error.
shown() {
    MANPATH=$man MANWIDTH=80 LC_ALL=$2 man -L "$1" minimum >"$scratch/$1.$2.txt" 2>"$scratch/man.err"
    [[ ! -s $scratch/man.err ]] || fail "man -L $1 minimum in $2: $(cat "$scratch/man.err")"
    [[ -s $scratch/$1.$2.txt ]] || fail "man -L $1 minimum in $2 shows nothing"
}

case $mode in
prefix)
    install_prefix
    check_program "${emulator[@]}" "$scratch/prefix/bin/minimum"
    check_manual "$scratch/prefix/share/man"
    ;;
manual)
    skip_without groff man lexgrog
    install_prefix
    man=$scratch/prefix/share/man
    gzip -dc "$man/man1/minimum.1.gz" >"$scratch/en.1"
    gzip -dc "$man/ro/man1/minimum.1.gz" >"$scratch/ro.1"
    # Both pages are ASCII, their letters with diacritics escapes, so that
    # groff reads them as they are, with or without preconv (which man runs).
    for page in en.1 ro.1; do
        ! LC_ALL=C grep -n '[^[:print:][:blank:]]' "$scratch/$page" >"$scratch/not-ascii" ||
            fail "$page is not ASCII: $(head -n 3 "$scratch/not-ascii")"
    done
    # -ww turns on every warning, -k runs preconv, -z renders without
    # printing: on a UTF-8 terminal, and on those without the Romanian
    # letters, where each shows without its mark, in a UTF-8 and a C locale.
    for locale in C.UTF-8 C; do
        for device in utf8 latin1 ascii; do
            for run in "en.1 -k" "en.1" "ro.1 -k" "ro.1"; do
                read -r page preconv <<<"$run"
                warnings=$(LC_ALL=$locale groff $preconv -ww -z -man -T$device "$scratch/$page" 2>&1)
                [[ -z $warnings ]] || fail "$page on $device in $locale, ${preconv:-without preconv}: $warnings"
            done
        done
    done
    # The Romanian page is not hyphenated: English rules split its words
    # wrongly. At any width it reads as with hyphenation turned off.
    for width in 40 47 53 61 67 72 80; do
        cmp -s <(groff -man -Tutf8 -rLL=${width}n "$scratch/ro.1") \
            <(groff -man -Tutf8 -rLL=${width}n -rHY=0 "$scratch/ro.1") ||
            fail "the Romanian page is hyphenated at $width columns"
    done
    # man finds each page by its language, as `man minimum` and
    # `man -L ro minimum` do once it is installed; what it shows is checked.
    for language in C ro; do
        for locale in C.UTF-8 C; do
            shown $language $locale
        done
    done
    want=$(printf '%s\n' NAME SYNOPSIS DESCRIPTION EXAMPLE INPUT 'EXIT STATUS' NOTES)
    for shown in C.C.UTF-8 ro.C.UTF-8; do
        [[ $(sections "$scratch/$shown.txt") == "$want" ]] ||
            fail "the sections of man -L ${shown%%.*}: $(sections "$scratch/$shown.txt")"
    done
    [[ $(numbers "$scratch/C.C.UTF-8.txt") == "$(numbers "$scratch/ro.C.UTF-8.txt")" ]] ||
        fail "the pages give other numbers: $(diff <(numbers "$scratch/C.C.UTF-8.txt") \
            <(numbers "$scratch/ro.C.UTF-8.txt"))"
    # In a UTF-8 locale the Romanian page shows every letter of the language
    # it uses, each as one character (s and t with the comma below, not a
    # cedilla), its quotes, and no escape.
    ro=$scratch/ro.C.UTF-8.txt
    for word in 'STARE DE IEȘIRE' 'poziția' 'mică' 'câte' 'întregi' 'Într-un' '„n=”' '„și”'; do
        grep -qF "$word" "$ro" || fail "man -L ro minimum does not show \"$word\""
    done
    ! LC_ALL=C.UTF-8 grep -n '[şţŞŢ]\|\\\|\[u[0-9A-F]' "$ro" >"$scratch/bad" ||
        fail "man -L ro minimum shows a cedilla or an escape: $(head -n 3 "$scratch/bad")"
    ! LC_ALL=C.UTF-8 grep -nP '\p{M}' "$ro" >"$scratch/bad" ||
        fail "man -L ro minimum shows a combining mark: $(head -n 3 "$scratch/bad")"
    # In a C locale both pages show as ASCII, the letters without their marks.
    for language in C ro; do
        ! LC_ALL=C grep -n '[^[:print:][:space:]]' "$scratch/$language.C.txt" >"$scratch/bad" ||
            fail "man -L $language minimum in a C locale is not ASCII: $(head -n 3 "$scratch/bad")"
    done
    for word in 'STARE DE IESIRE' 'pozitia' 'mica' 'intregi' '"n="'; do
        grep -qF "$word" "$scratch/ro.C.txt" || fail "man -L ro minimum in a C locale does not show \"$word\""
    done
    # man's index (mandb, whatis, apropos) reads a page's name line without
    # groff: each page's is plain text there.
    for page in en.1 ro.1; do
        name=$(LC_ALL=C.UTF-8 lexgrog "$scratch/$page")
        [[ $name == *'"minimum - '* && $name != *[\\[]* ]] || fail "man's index reads $page as $name"
    done
    grep -qF 'cere numere întregi' <<<"$(LC_ALL=C.UTF-8 lexgrog "$scratch/ro.1")" ||
        fail "man's index reads the Romanian name line as $(LC_ALL=C.UTF-8 lexgrog "$scratch/ro.1")"
    ;;
manual_widths)
    skip_without groff
    for page in man/minimum.1 man/ro/minimum.1; do
        source=$here/../$page
        # No warning at any width, with preconv and without, in a UTF-8 and
        # a C locale.
        for locale in C.UTF-8 C; do
            for preconv in -k ''; do
                for ((width = 40; width <= 100; ++width)); do
                    warnings=$(LC_ALL=$locale groff $preconv -ww -z -man -Tutf8 -rLL=${width}n "$source" 2>&1)
                    [[ -z $warnings ]] ||
                        fail "$page at $width columns in $locale, ${preconv:-without preconv}: $warnings"
                done
            done
        done
        # No line breaks after a hyphen or a minus sign, at any width: words
        # such as Ctrl-D or printr-o are kept whole (\%), and a sign with what
        # follows. With hyphenation off, a line ending in one is such a break.
        # (Below 40 columns a line may not fill: groff is not asked to say so.)
        for ((width = 30; width <= 120; ++width)); do
            broken=$(groff -W break -man -Tutf8 -rLL=${width}n -rHY=0 "$source" | sed 's/.\x08//g' | awk '/-$/')
            [[ -z $broken ]] || fail "$page breaks after a hyphen at $width columns: $broken"
        done
        # A literal (bold, as man shows it) is never broken across lines, by
        # a space or by hyphenation, nor stretched: its spaces are fixed
        # (\ ). Each bold character is marked, \x02 before it and \x03 after.
        for ((width = 40; width <= 100; ++width)); do
            bad=$(groff -man -Tutf8 -rLL=${width}n "$source" |
                LC_ALL=C.UTF-8 sed 's/\(.\)\x08\1/\x02\1\x03/g' |
                LC_ALL=C awk '/^ / && prev ~ /^ .*\003$/ && /^ +\002/ { print "broken: " prev " | " $0 }
                    /\003  +\002/ { print "stretched: " $0 }
                    { prev = $0 }' | tr -d '\002\003')
            [[ -z $bad ]] || fail "$page at $width columns: $bad"
        done
    done
    ;;
package)
    skip_without dpkg-deb dpkg-shlibdeps file
    deb=$(build_package DEB 'minimum_*.deb')
    dpkg-deb -f "$deb" Package Version Architecture Depends Maintainer Description
    dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "no computed dependencies"
    dpkg-deb -x "$deb" "$scratch/root"
    check_program "${emulator[@]}" "$scratch/root/usr/bin/minimum"
    check_manual "$scratch/root/usr/share/man"
    ;;
lintian)
    skip_without dpkg-deb dpkg-shlibdeps file lintian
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
        skip_without hardening-check dpkg-deb dpkg-shlibdeps file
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
