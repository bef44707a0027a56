# Run after a test program is linked (cmake -P): lists its GoogleTest cases that FILTER selects
# and writes OUTPUT, a CTest file that declares one test a group of at most GROUP_SIZE cases of
# one suite, each run as one process of the program. Under the sanitizers a start and the leak
# check at exit cost a third of a second, more than most cases take; a group pays it once.
#
# Variables: PROGRAM, FILTER (a GoogleTest filter, may be empty), GROUP_SIZE, OUTPUT, TEST_LIST
# (the variable the file sets to the tests' names), WORKING_DIRECTORY, TIMEOUT.
cmake_minimum_required(VERSION 3.20)

set(list_args --gtest_list_tests)
if(FILTER)
    list(APPEND list_args "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND ${PROGRAM} ${list_args} WORKING_DIRECTORY ${WORKING_DIRECTORY}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# The listing: a suite line "Suite." (a typed suite adds "  # TypeParam = ..."), then its cases
# indented by two spaces (a parameterised case adds "  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suites "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        string(MAKE_C_IDENTIFIER "${suite}" key)
        set(cases_${key} "")
    elseif(line MATCHES "^  ([^ ]+)$" AND suite)
        list(APPEND cases_${key} "${CMAKE_MATCH_1}")
    endif()
endforeach()

set(text "")
set(names "")
foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH cases_${key} count)
    if(count EQUAL 0)
        continue()
    endif()
    math(EXPR groups "(${count} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
    set(index 0)
    set(group 1)
    while(index LESS count)
        set(patterns "")
        set(taken 0)
        while(index LESS count AND taken LESS GROUP_SIZE)
            list(GET cases_${key} ${index} case)
            list(APPEND patterns "${suite}.${case}")
            math(EXPR index "${index} + 1")
            math(EXPR taken "${taken} + 1")
        endwhile()
        list(JOIN patterns ":" filter)
        set(name "${suite}")
        if(groups GREATER 1)
            set(name "${suite}#${group}")
        endif()
        string(APPEND text "add_test([==[${name}]==] [==[${PROGRAM}]==] "
                           "[==[--gtest_filter=${filter}]==])\n"
                           "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY "
                           "[==[${WORKING_DIRECTORY}]==] TIMEOUT ${TIMEOUT})\n")
        list(APPEND names "${name}")
        math(EXPR group "${group} + 1")
    endwhile()
endforeach()
string(APPEND text "set(${TEST_LIST} [==[${names}]==])\n")
file(WRITE ${OUTPUT} "${text}")
