# What is installed, and the package made of it: on Windows a zip to hand
# out (minimum.exe, a README, the manual rendered to text and the licence),
# elsewhere the program with its manual page, and a Debian package that
# lintian finds clean.
set(MINIMUM_MAINTAINER "Maintainer <maintainer@example.invalid>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated})

set(CPACK_PACKAGE_NAME minimum)
set(CPACK_PACKAGE_VENDOR "the minimum authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${MINIMUM_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    install(TARGETS minimum RUNTIME DESTINATION .)
    install(FILES ${packaging}/windows/README.txt DESTINATION .)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
    # The manual page as plain text, for a system without man.
    find_program(MINIMUM_GROFF groff)
    if(MINIMUM_GROFF)
        add_custom_command(OUTPUT ${generated}/minimum.txt
            COMMAND ${MINIMUM_GROFF} -man -Tascii -P-cbou ${PROJECT_SOURCE_DIR}/man/minimum.1
                > ${generated}/minimum.txt
            DEPENDS ${PROJECT_SOURCE_DIR}/man/minimum.1
            VERBATIM)
        add_custom_target(manual_text ALL DEPENDS ${generated}/minimum.txt)
        install(FILES ${generated}/minimum.txt DESTINATION .)
    else()
        message(STATUS "groff not found: the zip carries no manual")
    endif()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME minimum-${PROJECT_VERSION}-win64)
else()
    include(GNUInstallDirs)
    install(TARGETS minimum RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    # Debian's policy: the manual page and the changelog compressed with
    # gzip -9n, and a machine-readable copyright file.
    configure_file(${packaging}/debian/changelog.in ${generated}/changelog @ONLY)
    add_custom_command(OUTPUT ${generated}/minimum.1.gz ${generated}/changelog.gz
        COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/man/minimum.1 > ${generated}/minimum.1.gz
        COMMAND gzip -9n -c ${generated}/changelog > ${generated}/changelog.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/man/minimum.1 ${generated}/changelog
        VERBATIM)
    add_custom_target(compressed_docs ALL
        DEPENDS ${generated}/minimum.1.gz ${generated}/changelog.gz)
    install(FILES ${generated}/minimum.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    set(docs ${CMAKE_INSTALL_DATAROOTDIR}/doc/minimum)
    install(FILES ${packaging}/debian/copyright ${generated}/changelog.gz DESTINATION ${docs})

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MINIMUM_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    # The extended description below the summary; CPack indents its lines.
    file(READ ${packaging}/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
    string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

include(CPack)
