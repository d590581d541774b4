# The Linux architectures of cmake/platforms.txt, and the WebAssembly
# programs of cmake/wasi.txt, for the build and the scripts (through
# cmake/info.cmake).
#   minimum_platform(NAME PREFIX): the line of the platform NAME, as the
#       variables PREFIX_COLUMN for each column after the name (triple,
#       runner, qemu, machine, rpm, oci, debian, kernel, cpu, paths,
#       needs, board, description); PREFIX_triple is empty when there is no such line.
#   minimum_platforms(VARIABLE): the names of all of them, in the list's order.
#   minimum_wasi_program(NAME PREFIX), minimum_wasi_programs(VARIABLE): the
#       same of cmake/wasi.txt (columns flags, forms and description;
#       PREFIX_flags is empty when there is no such line).
set(MINIMUM_PLATFORM_COLUMNS
    name triple runner qemu machine rpm oci debian kernel cpu paths needs board description)
set(MINIMUM_WASI_COLUMNS name flags forms description)

function(minimum_list_lines list out)
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${list}.txt lines REGEX "^[a-z0-9]")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# minimum_list_line(LIST COLUMNS NAME PREFIX): the line NAME of the list
# cmake/LIST.txt, whose columns are the list COLUMNS, as PREFIX_COLUMN;
# the second column is empty when there is no such line.
function(minimum_list_line list columns name prefix)
    minimum_list_lines(${list} lines)
    list(GET columns 1 second)
    set(${prefix}_${second} "" PARENT_SCOPE)
    list(LENGTH columns count)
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
            list(GET columns ${index} column)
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

function(minimum_list_names list out)
    minimum_list_lines(${list} lines)
    list(TRANSFORM lines REPLACE " .*" "")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

macro(minimum_platform name prefix)
    minimum_list_line(platforms "${MINIMUM_PLATFORM_COLUMNS}" "${name}" ${prefix})
endmacro()

macro(minimum_platforms out)
    minimum_list_names(platforms ${out})
endmacro()

macro(minimum_wasi_program name prefix)
    minimum_list_line(wasi "${MINIMUM_WASI_COLUMNS}" "${name}" ${prefix})
endmacro()

macro(minimum_wasi_programs out)
    minimum_list_names(wasi ${out})
endmacro()
