# The Linux architectures of cmake/platforms.txt, for the build and the
# scripts (through cmake/info.cmake).
#   minimum_platform(NAME PREFIX): the line of the platform NAME, as the
#       variables PREFIX_COLUMN for each column after the name (triple,
#       runner, machine, rpm, oci, musl, description); PREFIX_triple is
#       empty when there is no such line.
#   minimum_platforms(VARIABLE): the names of all of them, in the list's order.
set(MINIMUM_PLATFORM_COLUMNS name triple runner machine rpm oci musl description)

function(minimum_platform_lines out)
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platforms.txt lines REGEX "^[a-z0-9]")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(minimum_platform name prefix)
    minimum_platform_lines(lines)
    set(${prefix}_triple "" PARENT_SCOPE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+) +([^ ]+) +([^ ]+) +([^ ]+) +([^ ]+) +([^ ]+) +([^ ]+) +(.*)$"
           AND CMAKE_MATCH_1 STREQUAL name)
            set(index 2)
            foreach(column IN LISTS MINIMUM_PLATFORM_COLUMNS)
                if(NOT column STREQUAL "name")
                    set(${prefix}_${column} "${CMAKE_MATCH_${index}}" PARENT_SCOPE)
                    math(EXPR index "${index} + 1")
                endif()
            endforeach()
        endif()
    endforeach()
endfunction()

function(minimum_platforms out)
    minimum_platform_lines(lines)
    list(TRANSFORM lines REPLACE " .*" "")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
