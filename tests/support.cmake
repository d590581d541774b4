# What every test program shares: the warnings, the program's own headers
# and the model.
add_library(minimum_test_support INTERFACE)
target_link_libraries(minimum_test_support INTERFACE minimum_options)
target_include_directories(minimum_test_support INTERFACE
    ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
# The tests watch the block stage's scans, which the program does not.
target_compile_definitions(minimum_test_support INTERFACE CONSOLE_WATCHED_SCANS)
target_sources(minimum_test_support INTERFACE ${PROJECT_SOURCE_DIR}/src/zvector.cpp)
