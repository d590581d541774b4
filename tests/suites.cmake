# Writes the CTest tests of a GoogleTest program that runs behind an
# emulator: one test for each of its suites, which runs the suite's tests in
# one start of the program (tests/support.cmake says why), with its report
# in the results folder, where the list of skipped tests finds each test
# of it by name. Run by the build after the program is made:
#   cmake -Demulator=A|B... -Dprogram=FILE -Dresults=DIR -Dout=FILE
#         [-Dlabels=LABEL] [-Denvironment=VAR=VALUE|...] -P suites.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${emulator}")
string(REPLACE "|" ";" environment "${environment}")
execute_process(COMMAND ${emulator} ${program} --gtest_list_tests
    OUTPUT_VARIABLE listed RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${listed}")
endif()
# A suite's line is its name and a dot, at the start of the line (a
# parameterised one's is followed by its type, after a #).
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." suites "${listed}")
set(text "")
foreach(suite IN LISTS suites)
    string(STRIP "${suite}" suite)
    string(REGEX REPLACE "\\.$" "" suite "${suite}")
    set(name "${suite}.*")
    string(REPLACE "/" "_" report "${suite}")
    string(APPEND text "add_test([==[${name}]==]")
    foreach(word IN LISTS emulator)
        string(APPEND text " [==[${word}]==]")
    endforeach()
    string(APPEND text " [==[${program}]==] [==[--gtest_filter=${suite}.*]==]"
        " [==[--gtest_output=xml:${results}/${report}.xml]==])\n")
    string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES RESOURCE_GROUPS cores:1"
        " LABELS [==[${labels}]==] ENVIRONMENT [==[${environment}]==])\n")
endforeach()
if(text STREQUAL "")
    message(FATAL_ERROR "${program} lists no suite of tests")
endif()
file(WRITE ${out} "${text}")
