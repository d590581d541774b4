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
#   minimum_platform_of_target(TRIPLE VARIABLE): the name of the platform
#       whose programs are for the processor and ABI of TRIPLE, a GNU triple
#       of any vendor (as a compiler's -dumpmachine gives it:
#       i686-linux-gnu, x86_64-redhat-linux, arm-linux-gnueabihf), or ""
#       where the list has none.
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
# The processor of a GNU triple, by one name whatever the vendor calls it,
# and for 32-bit ARM with its floating-point ABI, which two platforms differ
# by.
function(minimum_processor_of triple out)
    string(REGEX MATCH "^[^-]+" processor "${triple}")
    if(processor MATCHES "^i[3-7]86$")
        set(processor i686)
    elseif(processor STREQUAL "amd64")
        set(processor x86_64)
    elseif(processor STREQUAL "arm64")
        set(processor aarch64)
    elseif(processor STREQUAL "ppc64le")
        set(processor powerpc64le)
    elseif(processor MATCHES "^arm")
        if(triple MATCHES "hf$" OR processor MATCHES "hl$")
            set(processor arm-hard-float)
        else()
            set(processor arm-soft-float)
        endif()
    endif()
    set(${out} "${processor}" PARENT_SCOPE)
endfunction()

function(minimum_platform_of_target triple out)
    minimum_processor_of("${triple}" wanted)
    minimum_platforms(names)
    set(found "")
    foreach(name IN LISTS names)
        minimum_platform(${name} line)
        minimum_processor_of("${line_triple}" processor)
        if(processor STREQUAL wanted)
            set(found ${name})
            break()
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
