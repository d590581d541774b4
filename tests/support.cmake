# What the builds of the tests share (tests/ and tests/wasi/).
# What every test program shares: the warnings, the program's own headers
# and the model.
add_library(minimum_test_support INTERFACE)
target_link_libraries(minimum_test_support INTERFACE minimum_options)
target_include_directories(minimum_test_support INTERFACE
    ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
# The in-process tests run the block stage's forms of vector register.
target_sources(minimum_test_support INTERFACE ${minimum_forms})

# add_skippable_test(NAME COMMAND...): a shell test that exits 77 where it
# cannot run, with a line "skipped: REASON", which the list of the skipped
# tests at the end of the run gives.
function(add_skippable_test name)
    add_test(NAME ${name}
        COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/skips.sh run ${MINIMUM_TEST_RESULTS}/${name}.skipped ${ARGN})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
