# What the builds of the tests share (tests/ and tests/wasi/).
# What every test program shares: the warnings, the program's own headers
# and the model.
add_library(minimum_test_support INTERFACE)
target_link_libraries(minimum_test_support INTERFACE minimum_options)
target_include_directories(minimum_test_support INTERFACE
    ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
# The block stage's forms of vector register, built once for the in-process
# tests of a build (a test program built with flags of its own, such as a
# fuzz target's, builds them itself).
add_library(minimum_test_forms OBJECT ${minimum_forms})
target_link_libraries(minimum_test_forms PUBLIC minimum_test_support)

# add_skippable_test(NAME COMMAND...): a shell test that exits 77 where it
# cannot run, with a line "skipped: REASON", which the list of the skipped
# tests at the end of the run gives.
function(add_skippable_test name)
    add_test(NAME ${name}
        COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/skips.sh run ${MINIMUM_TEST_RESULTS}/${name}.skipped ${ARGN})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# minimum_discover_tests(TARGET [LABEL LABEL] [ENVIRONMENT VAR=VALUE...]):
# the GoogleTest tests of TARGET, each a test of CTest's, with its report in
# the results folder, the LABEL and the environment given. Where TARGET runs
# behind an emulator, each start of it costs a second of emulation, which a
# test of a few milliseconds would pay again and again: there each suite of
# it is one test of CTest's (SUITE.*), which runs all the suite's tests in
# one start, and whose report names each of them (tests/suites.cmake). A
# TARGET imported from another build is listed when this one is configured.
function(minimum_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 discover "" LABEL ENVIRONMENT)
    get_target_property(imported ${target} IMPORTED)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        set(mode POST_BUILD)
        if(imported)
            set(mode PRE_TEST)
        endif()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            DISCOVERY_MODE ${mode}
            XML_OUTPUT_DIR ${MINIMUM_TEST_RESULTS}
            PROPERTIES RESOURCE_GROUPS cores:1 LABELS "${discover_LABEL}"
                ENVIRONMENT "${discover_ENVIRONMENT}")
        return()
    endif()
    set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(file $<TARGET_FILE:${target}>)
    if(imported)
        get_target_property(file ${target} IMPORTED_LOCATION)
    endif()
    # The lists go to the script joined by |, as this command is a list itself.
    string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    string(REPLACE ";" "|" environment "${discover_ENVIRONMENT}")
    set(script ${CMAKE_COMMAND} -Demulator=${emulator} -Dprogram=${file}
        -Dresults=${MINIMUM_TEST_RESULTS} -Dout=${list} -Dlabels=${discover_LABEL}
        -Denvironment=${environment} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/suites.cmake)
    if(imported)
        execute_process(COMMAND ${script} RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "the tests of ${file} could not be listed")
        endif()
    else()
        add_custom_command(TARGET ${target} POST_BUILD COMMAND ${script} BYPRODUCTS ${list} VERBATIM)
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${list})
endfunction()
