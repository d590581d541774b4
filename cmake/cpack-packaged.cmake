# Run by cpack on the archives it has made, before it hands them out: a
# tarball or a zip is made again from the same staged files, in the order
# of their names, owned by root in a tarball and with no owner and no
# access times in a zip (zip -X), so that the archive depends neither on
# the order in which the file system lists a folder nor on who builds it,
# or when. Debian packages and RPMs sort and own their files themselves.
set(epoch ${CPACK_MINIMUM_SOURCE_DATE_EPOCH})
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
    endif()
endforeach()
