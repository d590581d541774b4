# What the scripts of CI and the release need to know of the project, from
# the one place where each is kept:
#   cmake -P cmake/info.cmake version
#       the version (cmake/version.cmake)
#   cmake -P cmake/info.cmake description
#       the one-line description (cmake/version.cmake)
#   cmake -P cmake/info.cmake platforms [cross] COLUMN...
#       the given columns of cmake/platforms.txt, a line per platform, in
#       the list's order; with `cross`, only the cross-built ones
# COLUMN is one of the list's columns: name, triple, runner, machine, rpm,
# oci, musl, description.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)

set(words "")
foreach(index RANGE 3 ${CMAKE_ARGC})
    if(index LESS CMAKE_ARGC)
        list(APPEND words "${CMAKE_ARGV${index}}")
    endif()
endforeach()
list(POP_FRONT words query)

set(text "")
if(query STREQUAL "version" AND NOT words)
    set(text "${MINIMUM_VERSION}\n")
elseif(query STREQUAL "description" AND NOT words)
    set(text "${MINIMUM_DESCRIPTION}\n")
elseif(query MATCHES "^(platforms|wasi)$" AND words)
    set(columns ${MINIMUM_PLATFORM_COLUMNS})
    if(query STREQUAL "wasi")
        set(columns ${MINIMUM_WASI_COLUMNS})
    endif()
    set(cross_only OFF)
    if(query STREQUAL "platforms" AND words MATCHES "^cross(;|$)")
        set(cross_only ON)
        list(POP_FRONT words)
    endif()
    minimum_list_names(${query} names)
    foreach(name IN LISTS names)
        minimum_list_line(${query} "${columns}" ${name} entry)
        set(entry_name ${name})
        if(cross_only AND entry_runner STREQUAL "native")
            continue()
        endif()
        set(line "")
        foreach(column IN LISTS words)
            if(NOT column IN_LIST columns)
                message(FATAL_ERROR "cmake/info.cmake: no column '${column}' in cmake/${query}.txt")
            endif()
            list(APPEND line "${entry_${column}}")
        endforeach()
        list(JOIN line " " line)
        string(APPEND text "${line}\n")
    endforeach()
else()
    message(FATAL_ERROR
        "usage: cmake -P cmake/info.cmake version | description | platforms [cross] COLUMN... | wasi COLUMN...")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${text}")
