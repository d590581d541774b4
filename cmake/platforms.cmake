# The Linux architectures of cmake/platforms.txt, for the build and the
# scripts (through cmake/info.cmake).
#   minimum_platform(NAME PREFIX): the line of the platform NAME, as the
#       variables PREFIX_COLUMN for each column after the name (triple,
#       runner, qemu, machine, rpm, oci, debian, kernel, cpu, paths,
#       needs, board, description); PREFIX_triple is empty when there is no such line.
#   minimum_platforms(VARIABLE): the names of all of them, in the list's order.
set(MINIMUM_PLATFORM_COLUMNS
    name triple runner qemu machine rpm oci debian kernel cpu paths needs board description)

function(minimum_platform_lines out)
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platforms.txt lines REGEX "^[a-z0-9]")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(minimum_platform name prefix)
    minimum_platform_lines(lines)
    set(${prefix}_triple "" PARENT_SCOPE)
    list(LENGTH MINIMUM_PLATFORM_COLUMNS count)
    math(EXPR last "${count} - 1")
    foreach(line IN LISTS lines)
        # Each column but the last, the description, is one word.
        string(REGEX REPLACE " +" ";" words "${line}")
        list(GET words 0 first)
        list(LENGTH words length)
        if(NOT first STREQUAL name OR length LESS count)
            continue()
        endif()
        foreach(index RANGE 1 ${last})
            list(GET MINIMUM_PLATFORM_COLUMNS ${index} column)
            if(index LESS last)
                list(GET words ${index} value)
            else()
                list(SUBLIST words ${index} -1 rest)
                list(JOIN rest " " value)
            endif()
            set(${prefix}_${column} "${value}" PARENT_SCOPE)
        endforeach()
    endforeach()
endfunction()

function(minimum_platforms out)
    minimum_platform_lines(lines)
    list(TRANSFORM lines REPLACE " .*" "")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
