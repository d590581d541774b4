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

# minimum_discover_tests(TARGET [LABEL]): the GoogleTest tests of TARGET,
# each a test of CTest's, with its report in the results folder, and the
# LABEL given. Where TARGET runs
# behind an emulator, each start of it costs a second of emulation, which a
# test of a few milliseconds would pay again and again: there each suite
# of it is one test of CTest's (SUITE.*), which runs all the suite's tests
# in one start, and whose report names each of them (tests/suites.cmake).
function(minimum_discover_tests target)
    set(labels "${ARGN}")
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            XML_OUTPUT_DIR ${MINIMUM_TEST_RESULTS}
            PROPERTIES RESOURCE_GROUPS cores:1 LABELS "${labels}")
        return()
    endif()
    set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} "-Demulator=${CMAKE_CROSSCOMPILING_EMULATOR}"
            -Dprogram=$<TARGET_FILE:${target}> -Dresults=${MINIMUM_TEST_RESULTS} -Dout=${list}
            "-Dlabels=${labels}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/suites.cmake
        BYPRODUCTS ${list}
        VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${list})
endfunction()
