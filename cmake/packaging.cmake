# What is installed, and the packages made of it:
#   Windows      a zip to hand out: minimum.exe, a user note, the manual
#                pages rendered to text, the licence and the mingw-w64
#                runtime's notice, all Windows text files
#   static       a tarball for any Linux: the program, its manual pages, a
#                user note, the licence and musl's notice
#   other Linux  the program with its manual pages and documents, as a Debian
#                package (lintian-clean) and an RPM (rpmlint-clean)
# Each archive is the same bytes from the same sources, wherever and whenever
# it is made: its dates are the last commit's, its files in a fixed order
# and owned by root.
set(maintainer "$ENV{MINIMUM_MAINTAINER}")
if(NOT maintainer)
    set(maintainer "Maintainer <maintainer@example.invalid>")
endif()
set(MINIMUM_MAINTAINER "${maintainer}" CACHE STRING
    "Maintainer named in the Debian package and its changelog, and the RPM's packager")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated})

# The processor's name in each kind of package: for Linux, from the
# platform's own line in cmake/platforms.txt (armel and armhf share one
# processor, arm). A build for a platform of the presets names it; any
# other takes the line of the processor the compiler builds for (its
# target, not the machine that builds: a native i386 build on a 64-bit
# kernel, or a distribution's own cross build), and, for a processor the
# list lacks, dpkg's name for that target and the processor as CMake
# knows it.
include(${PROJECT_SOURCE_DIR}/cmake/platforms.cmake)
set(windows_arch_x86_64 win64)
set(windows_arch_aarch64 winarm64)
set(windows_arch_x86 win32)
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
if(processor STREQUAL "amd64")
    set(processor x86_64)
endif()
set(debian_arch "${MINIMUM_PLATFORM}")
if(NOT debian_arch AND NOT WIN32)
    set(target "${CMAKE_CXX_COMPILER_TARGET}")
    if(NOT target)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
            OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    minimum_platform_of_target("${target}" debian_arch)
    if(NOT debian_arch AND target)
        find_program(MINIMUM_DPKG_ARCHITECTURE dpkg-architecture)
        if(MINIMUM_DPKG_ARCHITECTURE)
            execute_process(COMMAND ${MINIMUM_DPKG_ARCHITECTURE} --host-type ${target} --query DEB_HOST_ARCH
                OUTPUT_VARIABLE debian_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
    message(STATUS "Packages for ${target}: ${debian_arch}")
endif()
minimum_platform("${debian_arch}" platform)
if(NOT platform_machine)
    set(platform_machine ${processor})
endif()

# The date every packaged file carries: SOURCE_DATE_EPOCH when it is set,
# else the last commit's, else the one kept in packaging/source-date-epoch
# (for sources without their history, such as the source tarball, which
# stamps its release's date there; never the history of a git tree that
# merely holds the unpacked sources).
set(MINIMUM_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(NOT MINIMUM_SOURCE_DATE_EPOCH AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE MINIMUM_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
    endif()
endif()
if(NOT MINIMUM_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(STRINGS ${packaging}/source-date-epoch MINIMUM_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
endif()
set(CPACK_MINIMUM_SOURCE_DATE_EPOCH ${MINIMUM_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-staged.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-packaged.cmake)

set(CPACK_PACKAGE_NAME minimum)
set(CPACK_PACKAGE_VENDOR "the minimum authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${MINIMUM_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # Windows text files end their lines in CR LF, as Notepad expects; those
    # that are not ASCII are UTF-16 with a byte order mark, which Notepad,
    # the command prompt's type and PowerShell's Get-Content all read as
    # they are, where UTF-8 without one comes out garbled in the last two.
    install(TARGETS minimum RUNTIME DESTINATION .)
    # windows_text(NAME SOURCE [COMMAND...]): SOURCE, or the output of
    # COMMAND, which reads it, as the Windows text NAME in the zip.
    set(text_script ${packaging}/windows/text.sh)
    function(windows_text name source)
        set(command ${ARGN})
        if(NOT command)
            set(command cat ${source})
        endif()
        add_custom_command(OUTPUT ${generated}/${name}
            COMMAND ${command} | sh ${text_script} ${generated}/${name}
            DEPENDS ${source} ${text_script}
            VERBATIM)
        set(windows_texts ${windows_texts} ${generated}/${name} PARENT_SCOPE)
    endfunction()
    windows_text(README.txt ${packaging}/windows/README.txt)
    windows_text(LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE)
    # The program carries the mingw-w64 runtime, linked in statically, whose
    # licence asks that its notice go with every copy; GCC's own runtime
    # library asks nothing of a program built with it.
    set(MINIMUM_MINGW_NOTICE /usr/share/doc/mingw-w64-x86-64-dev/copyright CACHE FILEPATH
        "The copyright and licence notice of the mingw-w64 runtime")
    if(NOT EXISTS ${MINIMUM_MINGW_NOTICE})
        message(FATAL_ERROR "the zip needs the mingw-w64 runtime's notice: "
            "set MINIMUM_MINGW_NOTICE to it (Debian's mingw-w64-x86-64-dev has it)")
    endif()
    windows_text(LICENSE.mingw-w64.txt ${MINIMUM_MINGW_NOTICE})
    # The manual pages as plain text, for a system without man, which they
    # are told (-rwindows=1), with blank lines squeezed into one, as man
    # shows a page.
    find_program(MINIMUM_GROFF groff)
    if(MINIMUM_GROFF)
        foreach(page minimum:man/minimum.1:ascii minimum.ro:man/ro/minimum.1:utf8)
            string(REPLACE ":" ";" page ${page})
            list(GET page 0 name)
            list(GET page 1 source)
            list(GET page 2 device)
            windows_text(${name}.txt ${PROJECT_SOURCE_DIR}/${source}
                ${MINIMUM_GROFF} -k -man -T${device} -rwindows=1 -P-cbou
                    ${PROJECT_SOURCE_DIR}/${source} | cat -s)
        endforeach()
    else()
        message(STATUS "groff not found: the zip carries no manual")
    endif()
    add_custom_target(windows_texts ALL DEPENDS ${windows_texts})
    install(FILES ${windows_texts} DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(MINIMUM_PACKAGE_FILE_NAME minimum-${PROJECT_VERSION}-${windows_arch_${processor}})
    set(CPACK_PACKAGE_FILE_NAME ${MINIMUM_PACKAGE_FILE_NAME})
    include(CPack)
    return()
endif()

include(GNUInstallDirs)
# What an install records in the build, for uninstall.cmake: before
# anything is installed, the folders under the prefix that are not there
# yet (install_folders.txt), and once everything is, the files it installed
# (install_files.txt). An install that CPack stages for a package records
# nothing. CMake's own install_manifest.txt is no such record: cpack writes
# it again with the package's files.
#
# The records, and install_manifest.txt, are made here by whoever builds:
# an install as root (sudo) then writes into them as they are, and a later
# step as the build's owner (cpack, which writes install_manifest.txt) can
# write them again, where files that root made would be closed to it.
foreach(record install_manifest.txt install_folders.txt install_files.txt)
    if(NOT EXISTS ${PROJECT_BINARY_DIR}/${record})
        file(WRITE ${PROJECT_BINARY_DIR}/${record} "")
    endif()
endforeach()
set(made_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}/ro/man1)
install(CODE "set(minimum_record \"${PROJECT_BINARY_DIR}/install_folders.txt\")
set(minimum_files_record \"${PROJECT_BINARY_DIR}/install_files.txt\")
set(minimum_folders \"${made_folders}\")")
# The files, recorded after the last install rule of the project.
cmake_language(DEFER CALL install CODE [[
if(NOT "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
    list(JOIN CMAKE_INSTALL_MANIFEST_FILES "
" files)
    file(WRITE "${minimum_files_record}" "${files}
")
endif()
]])
install(CODE [[
if(NOT "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
    set(missing "")
    foreach(folder IN LISTS minimum_folders)
        set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
        while(NOT EXISTS "$ENV{DESTDIR}${path}" AND NOT path STREQUAL CMAKE_INSTALL_PREFIX)
            list(APPEND missing "${path}")
            get_filename_component(path "${path}" DIRECTORY)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing "
" missing)
    file(WRITE "${minimum_record}" "${missing}
")
endif()
]])
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake.in ${PROJECT_BINARY_DIR}/uninstall.cmake @ONLY)
install(TARGETS minimum RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual pages, English and Romanian, with gzip -9n: no name and no
# date in the header.
foreach(page man1/minimum.1:man/minimum.1 ro/man1/minimum.1:man/ro/minimum.1)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 installed)
    list(GET page 1 source)
    get_filename_component(folder ${installed} DIRECTORY)
    file(MAKE_DIRECTORY ${generated}/man/${folder})
    add_custom_command(OUTPUT ${generated}/man/${installed}.gz
        COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${generated}/man/${installed}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        VERBATIM)
    list(APPEND manuals ${generated}/man/${installed}.gz)
    install(FILES ${generated}/man/${installed}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
endforeach()
add_custom_target(compressed_manuals ALL DEPENDS ${manuals})

if(MINIMUM_STATIC)
    configure_file(${packaging}/linux/README.txt.in ${generated}/README.txt @ONLY)
    install(FILES ${generated}/README.txt LICENSE DESTINATION .)
    # The program holds musl, linked in: its notice goes with it.
    install(FILES ${MINIMUM_MUSL_NOTICE} DESTINATION . RENAME LICENSE.musl)
    set(CPACK_GENERATOR TGZ)
    # Named for the processor as `uname -m` names it.
    set(CPACK_PACKAGE_FILE_NAME minimum-${PROJECT_VERSION}-linux-${platform_machine})
    include(CPack)
    return()
endif()

# The project's own packages carry Debian's policy: the changelog
# compressed with gzip -9n, and a machine-readable copyright file, under
# CMAKE_INSTALL_DOCDIR. They are the packages' own, in a component that
# `cmake --install` leaves out: a distribution writes its own changelog and
# copyright, and a user's install needs neither.
configure_file(${packaging}/debian/changelog.in ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
    COMMAND gzip -9n -c ${generated}/changelog > ${generated}/changelog.gz
    DEPENDS ${generated}/changelog
    VERBATIM)
add_custom_target(compressed_changelog ALL DEPENDS ${generated}/changelog.gz)
install(FILES ${packaging}/debian/copyright ${generated}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT package_documents EXCLUDE_FROM_ALL)
# What a package holds: what `cmake --install` installs, and those documents.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};package_documents;/")

file(READ ${packaging}/debian/description description)
string(STRIP "${description}" description)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MINIMUM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_arch})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The extended description below the summary; CPack indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${description}")
# dpkg-shlibdeps reads only programs of this machine's own architecture; for
# another one the C library versions the program needs are read off it at
# packaging time instead (cpack-project.cmake).
if(CMAKE_CROSSCOMPILING)
    set(CPACK_MINIMUM_PROGRAM ${PROJECT_BINARY_DIR}/minimum${CMAKE_EXECUTABLE_SUFFIX})
    set(CPACK_MINIMUM_OBJDUMP ${CMAKE_OBJDUMP})
else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_DESCRIPTION "${description}")
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${platform_machine})
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
# The standard directories belong to the system's own packages.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/man/ro /usr/share/man/ro/man1)
configure_file(${packaging}/rpm/changelog.in ${generated}/rpm-changelog @ONLY)
set(CPACK_RPM_CHANGELOG_FILE ${generated}/rpm-changelog)
# The packager, and a header that names no build machine and no build time
# but the sources' own date.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${MINIMUM_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")

include(CPack)
