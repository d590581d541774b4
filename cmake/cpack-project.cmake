# Read by cpack for each package it makes, before it makes it.

# The tools cpack starts (rpmbuild, dpkg-deb) and the project's own cpack
# scripts date the package by the sources, not by the clock.
if(CPACK_MINIMUM_SOURCE_DATE_EPOCH AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_MINIMUM_SOURCE_DATE_EPOCH})
endif()

# A Debian package for another architecture: its dependency on the C
# library is the newest symbol version the program asks for, read off the
# program, as dpkg-shlibdeps reads it off a program of this machine's own.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_MINIMUM_OBJDUMP)
    execute_process(COMMAND ${CPACK_MINIMUM_OBJDUMP} -T ${CPACK_MINIMUM_PROGRAM}
        OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
    string(REGEX MATCHALL "GLIBC_[0-9]+(\\.[0-9]+)+" versions "${symbols}")
    if(failed OR NOT versions)
        message(FATAL_ERROR "cannot read the C library versions of ${CPACK_MINIMUM_PROGRAM}")
    endif()
    list(TRANSFORM versions REPLACE "^GLIBC_" "")
    list(SORT versions COMPARE NATURAL ORDER DESCENDING)
    list(GET versions 0 newest)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
endif()
