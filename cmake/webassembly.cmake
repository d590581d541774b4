# The WebAssembly programs and the page that holds them, for the lines of
# cmake/wasi.txt: the first line's program is the target `minimum`, each
# other line's the same sources and settings as a target of its own,
# minimum-NAME, each built with its line's flags. The build puts what the
# release ships into package/ of the build folder:
#   minimum-VERSION-NAME.wasm   each program
#   minimum-VERSION.html        the page, every program inside it
include(${PROJECT_SOURCE_DIR}/cmake/platforms.cmake)

# A module needs no name section or debug sections to run (wasi-libc's
# objects bring theirs); without them it is a third of the size.
target_link_options(minimum PRIVATE LINKER:--strip-all)

set(artifacts ${PROJECT_BINARY_DIR}/package)
set(page ${artifacts}/minimum-${PROJECT_VERSION}.html)
# What each program is built from and with, as the target `minimum` has
# it before a line's flags are added.
set(settings SOURCES LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_OPTIONS CXX_EXTENSIONS)
foreach(property IN LISTS settings)
    get_target_property(minimum_${property} minimum ${property})
endforeach()
minimum_wasi_programs(names)
set(programs "")
set(files "")
foreach(name IN LISTS names)
    minimum_wasi_program(${name} program)
    if(NOT programs)
        set(target minimum)
    else()
        set(target minimum-${name})
        add_executable(${target})
        foreach(property IN LISTS settings)
            if(minimum_${property})
                set_property(TARGET ${target} PROPERTY ${property} "${minimum_${property}}")
            endif()
        endforeach()
    endif()
    if(NOT program_flags STREQUAL "-")
        separate_arguments(flags UNIX_COMMAND "${program_flags}")
        target_compile_options(${target} PRIVATE ${flags})
    endif()
    set(file ${artifacts}/minimum-${PROJECT_VERSION}-${name}.wasm)
    add_custom_command(OUTPUT ${file}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${file}
        DEPENDS ${target} VERBATIM)
    list(APPEND programs ${name}=${file})
    list(APPEND files ${file})
endforeach()
set(MINIMUM_WASI_PROGRAMS ${names})

# The page: the programs, widest first, and the notices of what they hold:
# the program's licence, and wasi-libc's, Debian's copyright file of the
# C library linked in.
set(MINIMUM_WASI_LIBC_NOTICE /usr/share/doc/wasi-libc/copyright CACHE FILEPATH
    "The notice of the WASI C library that the programs hold")
find_program(MINIMUM_NODE NAMES node nodejs REQUIRED)
set(builder ${PROJECT_SOURCE_DIR}/page/build.js)
add_custom_command(OUTPUT ${page}
    COMMAND ${MINIMUM_NODE} ${builder} ${page} ${PROJECT_VERSION} ${programs}
        -- minimum=${PROJECT_SOURCE_DIR}/LICENSE wasi-libc=${MINIMUM_WASI_LIBC_NOTICE}
    DEPENDS ${builder} ${PROJECT_SOURCE_DIR}/page/minimum.html ${PROJECT_SOURCE_DIR}/page/page.js
        ${files} ${PROJECT_SOURCE_DIR}/LICENSE ${MINIMUM_WASI_LIBC_NOTICE}
    VERBATIM)
add_custom_target(artifacts ALL DEPENDS ${files} ${page})
