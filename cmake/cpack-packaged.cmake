# Run by cpack on the archives it has made, before it hands them out: a
# tarball or a zip is made again from the same staged files, in the order
# of their names, owned by root in a tarball and with no owner and no
# access times in a zip (zip -X), so that the archive depends neither on
# the order in which the file system lists a folder nor on who builds it,
# or when. A Debian package is made again by dpkg-deb with its
# Installed-Size counted as dpkg counts it (each file's size in KiB, and one
# for each folder), where CPack adds up the sizes the file system gives its
# folders (4 KiB each on ext4, next to nothing on tmpfs). RPMs sort, own and
# count their files themselves.
set(epoch $ENV{SOURCE_DATE_EPOCH}) # set by cpack-project.cmake
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.tar\\.gz$")
        execute_process(
            COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@${epoch}
                --format=gnu -C ${CPACK_TOPLEVEL_DIRECTORY} -cf - ${CPACK_PACKAGE_FILE_NAME}
            COMMAND gzip -9n
            OUTPUT_FILE ${package}
            COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.zip$")
        find_program(zip zip)
        if(NOT zip)
            message(WARNING "zip not found: ${package} keeps the order of the file system")
            continue()
        endif()
        file(GLOB_RECURSE files RELATIVE ${CPACK_TOPLEVEL_DIRECTORY}
            ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}/*)
        list(SORT files)
        file(REMOVE ${package})
        # A zip's times are local: the same in every time zone only in UTC.
        set(ENV{TZ} UTC)
        execute_process(COMMAND ${zip} -X -D -9 -q ${package} ${files}
            WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}
            COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.deb$")
        find_program(dpkg_deb dpkg-deb)
        if(NOT dpkg_deb)
            message(WARNING "dpkg-deb not found: ${package} keeps CPack's installed size")
            continue()
        endif()
        set(tree ${CPACK_TOPLEVEL_DIRECTORY}/unpacked-deb)
        file(REMOVE_RECURSE ${tree})
        execute_process(COMMAND ${dpkg_deb} --raw-extract ${package} ${tree}
            COMMAND_ERROR_IS_FATAL ANY)
        file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
        set(kib 0)
        foreach(entry IN LISTS entries)
            if(entry MATCHES "^DEBIAN(/|$)")
                continue()
            elseif(IS_DIRECTORY ${tree}/${entry} OR IS_SYMLINK ${tree}/${entry})
                math(EXPR kib "${kib} + 1")
            else()
                file(SIZE ${tree}/${entry} bytes)
                math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
            endif()
        endforeach()
        file(READ ${tree}/DEBIAN/control control)
        string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
        file(WRITE ${tree}/DEBIAN/control "${control}")
        file(REMOVE ${package})
        execute_process(
            COMMAND ${dpkg_deb} --root-owner-group -Zgzip -z9 --build ${tree} ${package}
            OUTPUT_QUIET
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
