#!/usr/bin/env bash
# Builds the source tarball as distributions build it, unpacked outside any
# git tree, each build with its own flags and none of the presets:
#   debian     Debian's flags (dpkg-buildflags, CPPFLAGS in CXXFLAGS, as
#              debhelper passes them to CMake), build type None; the suite,
#              with no network (loopback down, where this machine can take
#              it away) and readelf's words in French
#   fedora     packaging/rpm/minimum.spec by rpmbuild -ba, with Fedora's
#              flags and CMake macros written down below; %check runs the
#              suite
#   O0         build type None and CXXFLAGS=-O0 (Debian's noopt); the suite
#   nocheck    BUILD_TESTING=OFF, with GoogleTest nowhere to be found:
#              configure, build, install and package, built by a user who is
#              not root and installed by root (as with sudo) where this runs
#              as root; and with the tests asked for, the message that says
#              what they need
#   readme     the README's test of its compiler command as a 64-bit ARM and
#              an IBM Z machine would run it, each with its own g++ (the
#              cross compiler standing in for it), the program under
#              qemu-user
#   i386       a native build of 32-bit x86 (i686-linux-gnu-g++, as i386's
#              own g++, under setarch i686), configured: no qemu around the
#              program, the packages named for i386
#   cross      a distribution's own cross build for 64-bit ARM (no preset, no
#              toolchain file of the project's), configured: the packages
#              named for arm64
#   fetch      cmake/fetch takes Debian's archive from apt's configuration
#              only, and stops where it names none
# Each stage keeps its output in build/ci-logs/distributions/STAGE.log; every
# stage runs, and the test fails if any failed, naming them.
#   tests/distributions_test.sh [STAGE...]
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/check_program.sh"
version=$(project_version "$root")
jobs=$(nproc)
logs=$root/build/ci-logs/distributions
rm -rf "$logs"
mkdir -p "$logs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Readable by the user who is not root, below.
chmod 755 "$scratch"
stages=(debian fedora O0 nocheck readme i386 cross fetch)
(($#)) && stages=("$@")

# Every build writes its compile commands, which the stages read: CMake
# takes the setting from the environment, and no build is given an option
# of its own for it.
export CMAKE_EXPORT_COMPILE_COMMANDS=ON
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

# The sources as the release ships them.
tarball=$("$root/packaging/dist" --sources "$scratch")
tar -xzf "$tarball" -C "$scratch"
sources=$scratch/minimum-$version
! git -C "$sources" rev-parse --git-dir >/dev/null 2>&1 || fail "$sources lies inside a git tree"

# compile_command BUILD FILE [TARGET]: how the build compiled the source
# FILE (its path under the sources) for TARGET (the program, minimum, by
# default).
compile_command() {
    jq -r --arg file "/$2" --arg target "/${3:-minimum}.dir/" \
        '.[] | select((.file | endswith($file)) and (.command | contains($target))) | .command' \
        "$1/compile_commands.json" | sed -n 1p
}

# has COMMAND TEXT... / lacks COMMAND TEXT...: each text is, or is not, a
# word or run of words of the command.
has() {
    local command=" $1 " text
    shift
    for text; do
        [[ $command == *" $text "* ]] || fail "the compiler is not given $text: $command"
    done
}
lacks() {
    local command=" $1 " text
    shift
    for text; do
        [[ $command != *" $text "* ]] || fail "the compiler is given $text: $command"
    done
}

# suite BUILD: the tests, as a distribution's build runs them (a plain
# ctest), every skip with its reason, and none of the release's own tests.
suite() {
    local listed
    listed=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')
    ! grep -E '^(Install\.(package|lintian|hardening|rpm|rpmlint|tarball)|Windows\.zip)$' <<<"$listed" ||
        fail "a plain ctest runs the release's own tests"
    "${under[@]}" ctest --test-dir "$1" --output-on-failure -j "$jobs" 2>&1 | tee "$1/ctest.log"
    "$root/tests/skips.sh" check "$1/ctest.log"
}

# The suite is run without a network where this machine can take it away:
# as root in a network namespace of its own, or else as root of a user
# namespace; readelf then speaks French (its translations are in binutils;
# C.UTF-8 lets LANGUAGE choose the language).
under=(env LC_ALL=C.UTF-8 LANGUAGE=fr)
if [[ $(id -u) -eq 0 ]] && unshare --net true 2>/dev/null; then
    under=(unshare --net "${under[@]}")
elif unshare --user --map-root-user --net true 2>/dev/null; then
    under=(unshare --user --map-root-user --net "${under[@]}")
else
    echo "distributions: the suite keeps this machine's network: no network namespace here"
fi

stage_debian() {
    local build=$scratch/debian
    cd "$sources"
    eval "$(dpkg-buildflags --export=sh)"
    # debhelper hands CMake CPPFLAGS within CFLAGS and CXXFLAGS, which CMake
    # reads, as it does not read CPPFLAGS.
    CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS=$LDFLAGS cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_SYSCONFDIR=/etc -DCMAKE_INSTALL_LOCALSTATEDIR=/var \
        -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
        -DFETCHCONTENT_FULLY_DISCONNECTED=ON -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu \
        -DCMAKE_VERBOSE_MAKEFILE=ON
    cmake --build "$build" -j "$jobs"
    # Debian's level of _FORTIFY_SOURCE and its mapping of paths, none of
    # the project's hardening and mapping that Debian's flags lack, and no
    # optimisation beyond Debian's.
    local command project=() flag
    command=$(compile_command "$build" src/main.cpp)
    has "$command" -D_FORTIFY_SOURCE=2 "-ffile-prefix-map=$sources=." -fstack-protector-strong
    for flag in "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3" -fstack-clash-protection -fcf-protection=full \
        -mbranch-protection=standard "-ffile-prefix-map=$sources/="; do
        [[ " $CXXFLAGS " == *" $flag "* ]] || project+=("$flag")
    done
    lacks "$command" "${project[@]}" -O3 -DNDEBUG
    suite "$build"
    DESTDIR=$build/root cmake --install "$build"
    check_program "$build/root/usr/bin/minimum"
    local installed
    installed=$(cd "$build/root" && find . -type f | sort)
    [[ $installed == "$(printf '%s\n' ./usr/bin/minimum ./usr/share/man/man1/minimum.1.gz \
        ./usr/share/man/ro/man1/minimum.1.gz)" ]] || fail "the install holds: $installed"
}

# Fedora's flags (redhat-rpm-config's %build_cxxflags and %build_ldflags on
# x86-64) but the files of compiler settings it names with -specs=, which
# Debian lacks: redhat-hardened-cc1 and
# redhat-hardened-ld, which make the program position-independent (Debian's
# GCC does so by default), redhat-annobin-cc1, which loads the annobin
# plugin, and redhat-package-notes, which stamps the package's name in.
# And Fedora's CMake macros (cmake-rpm-macros) and its folders of documents
# and licences named for the package alone (redhat-rpm-config), which
# Debian's rpm lacks.
fedora_cxxflags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall \
-Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS \
-fstack-protector-strong -m64 -mtune=generic -fasynchronous-unwind-tables -fstack-clash-protection \
-fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
fedora_ldflags="-Wl,-z,relro -Wl,--as-needed -Wl,-z,now -Wl,--build-id=sha1"
fedora_macros() {
    cat <<EOF
%_docdir_fmt %%{NAME}
%optflags $fedora_cxxflags
%build_cflags %{optflags}
%build_cxxflags %{optflags}
%build_ldflags $fedora_ldflags
%__cmake /usr/bin/cmake
%__ctest /usr/bin/ctest
%_vpath_srcdir .
%_vpath_builddir redhat-linux-build
%__cmake_builddir %{_vpath_builddir}
%cmake %{set_build_flags}; %__cmake -S "%{_vpath_srcdir}" -B "%{__cmake_builddir}" -DCMAKE_C_FLAGS_RELEASE:STRING="-DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE:STRING="-DNDEBUG" -DCMAKE_Fortran_FLAGS_RELEASE:STRING="-DNDEBUG" -DCMAKE_VERBOSE_MAKEFILE:BOOL=ON -DCMAKE_INSTALL_DO_STRIP:BOOL=OFF -DCMAKE_INSTALL_PREFIX:PATH=%{_prefix} -DINCLUDE_INSTALL_DIR:PATH=%{_includedir} -DLIB_INSTALL_DIR:PATH=%{_libdir} -DSYSCONF_INSTALL_DIR:PATH=%{_sysconfdir} -DSHARE_INSTALL_PREFIX:PATH=%{_datadir} -DLIB_SUFFIX=64 -DBUILD_SHARED_LIBS:BOOL=ON
%cmake_build %__cmake --build "%{__cmake_builddir}" %{?_smp_mflags} --verbose
%cmake_install DESTDIR="%{buildroot}" %__cmake --install "%{__cmake_builddir}"
%ctest cd "%{__cmake_builddir}"; %__ctest --output-on-failure --force-new-ctest-process %{?_smp_mflags}; cd -
EOF
}

stage_fedora() {
    local top=$scratch/rpmbuild
    mkdir -p "$top/SOURCES"
    cp "$tarball" "$top/SOURCES/"
    fedora_macros >"$scratch/fedora.macros"
    # minimum.spec is the tarball's own. Debian's rpm knows none of the
    # packages that the build requires (they are Debian's here).
    "${under[@]}" rpmbuild -ba --nodeps --noclean --define "_topdir $top" --load "$scratch/fedora.macros" \
        --define "_smp_mflags -j$jobs" "$sources/packaging/rpm/minimum.spec"
    local build
    build=$(find "$top/BUILD" -maxdepth 2 -type d -name redhat-linux-build)
    [[ -n $build ]] || fail "rpmbuild left no build"
    # Fedora's flags alone (%cmake gives no build type, and a Release one
    # would add Fedora's -DNDEBUG), and libstdc++'s assertions off in the
    # program, whose only use for libstdc++ they would be, but kept in the
    # tests.
    local command
    command=$(compile_command "$build" src/main.cpp)
    has "$command" -Wp,-D_GLIBCXX_ASSERTIONS -Wp,-U_GLIBCXX_ASSERTIONS -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3
    lacks "$command" "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3" "-ffile-prefix-map=$build/=" -O3 -DNDEBUG
    [[ $command == *-Wp,-D_GLIBCXX_ASSERTIONS*-Wp,-U_GLIBCXX_ASSERTIONS* ]] ||
        fail "libstdc++'s assertions are not turned off after Fedora's flags: $command"
    command=$(compile_command "$build" tests/reader_test.cpp minimum_unit_tests)
    has "$command" -Wp,-D_GLIBCXX_ASSERTIONS
    lacks "$command" -Wp,-U_GLIBCXX_ASSERTIONS
    # The debug information names the sources where they were built, as
    # Fedora's debugsource package takes them from there.
    readelf --debug-dump=info "$build/minimum" >"$scratch/fedora-debug"
    grep -qF "$(dirname "$build")/src/main.cpp" "$scratch/fedora-debug" ||
        fail "the program's debug information does not name its sources where they were built"
    # The package: the C library alone, and the program, its manual pages,
    # its licence and README; nothing that the install put beside them (an
    # unpackaged file fails rpmbuild).
    local package
    package=$(find "$top/RPMS" -name "minimum-$version-1.*.rpm" | sed -n 1p)
    [[ -n $package ]] || fail "rpmbuild made no binary package"
    test -f "$top/SRPMS/minimum-$version-1.src.rpm" || fail "rpmbuild made no source package"
    # minimum.spec says of the program what the project says.
    [[ $(rpm -qp --qf '%{SUMMARY}' "$package") == "$(cmake -P "$sources/cmake/info.cmake" description)" ]] ||
        fail "the RPM's summary is not the project's description"
    [[ $(rpm -qp --qf '%{DESCRIPTION}' "$package") == "$(cat "$sources/packaging/debian/description")" ]] ||
        fail "the RPM's description is not the packages' own (packaging/debian/description)"
    local requires unexpected files
    requires=$(rpm -qp --requires "$package" | grep -v '^rpmlib(' | sort -u)
    unexpected=$(grep -v -e '^libc\.so\.6' -e '^ld[-a-z0-9_.]*\.so\.[0-9]' -e '^rtld(GNU_HASH)$' \
        <<<"$requires" || true)
    [[ -z $unexpected ]] || fail "the RPM needs more than the C library: $unexpected"
    files=$(rpm -qlp "$package" | grep -v '^/usr/lib/\.build-id' | sort)
    [[ $files == "$(printf '%s\n' /usr/bin/minimum /usr/share/doc/minimum /usr/share/doc/minimum/README.md \
        /usr/share/licenses/minimum /usr/share/licenses/minimum/LICENSE /usr/share/man/man1/minimum.1.gz \
        /usr/share/man/ro/man1/minimum.1.gz)" ]] || fail "the RPM holds: $files"
    mkdir "$scratch/fedora-root"
    (cd "$scratch/fedora-root" && cmake -E tar xf "$package")
    check_program "$scratch/fedora-root/usr/bin/minimum"
}

stage_O0() {
    local build=$scratch/O0
    CXXFLAGS=-O0 cmake -S "$sources" -B "$build" -DCMAKE_BUILD_TYPE=None
    cmake --build "$build" -j "$jobs"
    # Flags of no hardening and no mapping of their own: the project's
    # hardening and mapping, but for _FORTIFY_SOURCE, which needs the
    # optimizer; and no optimisation.
    local command
    command=$(compile_command "$build" src/main.cpp)
    has "$command" -O0 -fstack-protector-strong -fstack-clash-protection -fcf-protection=full \
        "-ffile-prefix-map=$sources/="
    lacks "$command" -D_FORTIFY_SOURCE=3 -O3 -O2
    # Unoptimized, the in-process checks of every digit string and of the
    # random inputs take a sample, as under an emulator: what this build
    # holds to account is code that works only where it is inlined.
    MINIMUM_READER_CASES=20000 MINIMUM_DIGIT_STRINGS=200000 suite "$build"
}

# As a user who is not root where this runs as root: the build (the
# sources are root's, and readable).
as_builder() {
    if [[ $(id -u) -eq 0 ]]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$scratch" "$@"
    else
        "$@"
    fi
}

stage_nocheck() {
    local build=$scratch/nocheck
    # GoogleTest nowhere: neither its package nor its sources are found.
    local nowhere=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "-DMINIMUM_GTEST_SOURCE=$scratch/no-googletest")
    # With the tests, configure stops and says what to do.
    local said status=0
    said=$(cmake -S "$sources" -B "$scratch/tests-without-googletest" "${nowhere[@]}" 2>&1) || status=$?
    ((status != 0)) || fail "the tests were configured without GoogleTest"
    grep -q 'The tests need GoogleTest' <<<"$said" && grep -q -- '-DBUILD_TESTING=OFF' <<<"$said" ||
        fail "without GoogleTest configure does not say what to do: $said"
    # Without them, it all works; the documents under a folder of the
    # builder's choosing.
    mkdir "$build"
    chmod 777 "$build"
    as_builder cmake -S "$sources" -B "$build" -DBUILD_TESTING=OFF "${nowhere[@]}" \
        -DCMAKE_INSTALL_DOCDIR=share/doc/minimum-docs
    as_builder cmake --build "$build" -j "$jobs"
    ! grep -q '^GTest_DIR:' "$build/CMakeCache.txt" || fail "the build looked for GoogleTest"
    # Installed as root, as with sudo, then removed; nothing of the
    # project's packages in it.
    local root_dir=$scratch/nocheck-root
    DESTDIR=$root_dir cmake --install "$build" --prefix /usr/local
    check_program "$root_dir/usr/local/bin/minimum"
    ! find "$root_dir" -path '*/doc/*' | grep . || fail "a plain install put documents of the packages' own"
    # The program the project hardens, read in French (as whoever builds
    # may read readelf), and needing the C library alone.
    LC_ALL=C.UTF-8 LANGUAGE=fr check_elf_hardening "$root_dir/usr/local/bin/minimum"
    local needed
    needed=$(readelf -d "$root_dir/usr/local/bin/minimum" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [[ $(grep -vxE 'ld-linux[-a-z0-9_.]*\.so\.[0-9]+' <<<"$needed") == libc.so.6 ]] ||
        fail "the program needs: $needed"
    # A package made after that by whoever built, with the packages' own
    # documents in the folder asked for.
    as_builder cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/package"
    local deb listed
    deb=$(find "$build/package" -maxdepth 1 -name '*.deb')
    listed=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
    grep -qx './usr/share/doc/minimum-docs/changelog.gz' <<<"$listed" &&
        grep -qx './usr/share/doc/minimum-docs/copyright' <<<"$listed" ||
        fail "the package's documents are not in CMAKE_INSTALL_DOCDIR: $listed"
    # The removal takes away what the install put there, the package made in
    # between.
    DESTDIR=$root_dir cmake -P "$build/uninstall.cmake"
    [[ -z $(find "$root_dir/usr/local" -mindepth 1) ]] || fail "the removal left: $(find "$root_dir")"
}

# The README's test of its compiler command, as it runs on a machine of
# another processor: its g++ is that processor's (the cross compiler, in
# front on the PATH), and its programs run under qemu-user.
stage_readme() {
    local target
    for target in aarch64-linux-gnu s390x-linux-gnu; do
        mkdir -p "$scratch/$target"
        printf '#!/bin/sh\nexec %s-g++ "$@"\n' "$target" >"$scratch/$target/g++"
        chmod +x "$scratch/$target/g++"
        command -v "$target-g++" "qemu-${target%%-*}" >/dev/null ||
            fail "no $target-g++ or qemu-${target%%-*} here"
        PATH=$scratch/$target:$PATH MINIMUM_EMULATOR="qemu-${target%%-*} -L /usr/$target" \
            bash "$sources/tests/readme_test.sh" compiler "$sources"
    done
}

stage_i386() {
    local build=$scratch/i386
    setarch i686 cmake -S "$sources" -B "$build" -DCMAKE_CXX_COMPILER=i686-linux-gnu-g++ \
        -DMINIMUM_RELEASE_TESTS=ON
    grep -q '^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "i386")' "$build/CPackConfig.cmake" ||
        fail "the native i386 build's package is not for i386"
    grep -q '^set(CPACK_RPM_PACKAGE_ARCHITECTURE "i686")' "$build/CPackConfig.cmake" ||
        fail "the native i386 build's RPM is not for i686"
    # The program runs itself: no test starts it under qemu but those that
    # run it as other processors on purpose (Paths.*).
    local wrapped
    wrapped=$(ctest --test-dir "$build" --show-only=json-v1 | jq -r '.tests[]
        | select(.name | startswith("Paths.") | not)
        | select([.command[]?, (.properties[]? | select(.name == "ENVIRONMENT") | .value[])]
            | any(test("qemu"))) | .name')
    [[ -z $wrapped ]] || fail "a native i386 build runs these under qemu: $wrapped"
    has "$(compile_command "$build" tests/dialogue_test.cpp minimum_tests)" '-DMINIMUM_PROGRAM_WRAPPER=\"\"'
}

stage_cross() {
    local build=$scratch/cross
    cmake -S "$sources" -B "$build" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
        -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ -DBUILD_TESTING=OFF
    grep -q '^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "arm64")' "$build/CPackConfig.cmake" ||
        fail "the cross build's package is not for arm64"
    grep -q '^set(CPACK_RPM_PACKAGE_ARCHITECTURE "aarch64")' "$build/CPackConfig.cmake" ||
        fail "the cross build's RPM is not for aarch64"
}

stage_fetch() {
    local apt=$scratch/apt said status=0
    mkdir -p "$apt/parts"
    printf 'Dir::Etc::sourcelist "%s";\nDir::Etc::sourceparts "%s";\n' "$apt/list" "$apt/parts" >"$apt/conf"
    # None: it stops, and says what to set.
    said=$(APT_CONFIG=$apt/conf "$sources/cmake/fetch" --mirror 2>&1) || status=$?
    ((status != 0)) || fail "cmake/fetch found an archive in no sources: $said"
    grep -q MINIMUM_DEBIAN_MIRROR <<<"$said" || fail "cmake/fetch does not say what to set: $said"
    # A one-line list, and a part of deb822 stanzas, the first archive of
    # Debian that is on.
    echo 'deb [signed-by=/k.gpg] http://one.example/debian/ bookworm main' >"$apt/list"
    [[ $(APT_CONFIG=$apt/conf "$sources/cmake/fetch" --mirror) == http://one.example/debian ]] ||
        fail "cmake/fetch does not take the archive of sources.list"
    rm "$apt/list"
    printf '%s\n' 'Types: deb' 'Enabled: no' 'URIs: http://off.example/debian' '' \
        'Types: deb-src' 'URIs: http://sources.example/debian' '' \
        'Types: deb' 'URIs: http://other.example/ubuntu http://proxy.example:3142/debian' \
        'Suites: bookworm' >"$apt/parts/mirror.sources"
    [[ $(APT_CONFIG=$apt/conf "$sources/cmake/fetch" --mirror) == http://proxy.example:3142/debian ]] ||
        fail "cmake/fetch does not take the archive of sources.list.d"
}

failed=()
for stage in "${stages[@]}"; do
    started=$SECONDS
    set +e
    (set -euo pipefail; "stage_$stage") >"$logs/$stage.log" 2>&1
    status=$?
    set -e
    if ((status == 0)); then
        echo "distributions: $stage passed in $((SECONDS - started)) s"
    else
        tail -n 80 "$logs/$stage.log"
        echo "distributions: $stage FAILED in $((SECONDS - started)) s; its log: $logs/$stage.log"
        failed+=("$stage")
    fi
done
if ((${#failed[@]})); then
    echo "distributions: failed: ${failed[*]}" >&2
    exit 1
fi
