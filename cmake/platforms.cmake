# minimum_platform(NAME PREFIX): the line of cmake/platforms.txt for the
# platform NAME, as the variables PREFIX_triple, PREFIX_runner, PREFIX_rpm
# and PREFIX_description; PREFIX_triple is empty when there is no such line.
# minimum_platforms(VARIABLE): the names of all of them, in the list's order.
function(minimum_platform_lines out)
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platforms.txt lines REGEX "^[a-z0-9]")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(minimum_platform name prefix)
    minimum_platform_lines(lines)
    set(${prefix}_triple "" PARENT_SCOPE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([a-z0-9]+) +([^ ]+) +([^ ]+) +([^ ]+) +(.*)$"
           AND CMAKE_MATCH_1 STREQUAL name)
            set(${prefix}_triple ${CMAKE_MATCH_2} PARENT_SCOPE)
            set(${prefix}_runner ${CMAKE_MATCH_3} PARENT_SCOPE)
            set(${prefix}_rpm ${CMAKE_MATCH_4} PARENT_SCOPE)
            set(${prefix}_description "${CMAKE_MATCH_5}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

function(minimum_platforms out)
    minimum_platform_lines(lines)
    list(TRANSFORM lines REPLACE " .*" "")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
