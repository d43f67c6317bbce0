# How every test program is registered with CTest, so that none can forget a step: it runs
# through own_home.sh, in a home and XDG folders of its own that are fresh for each run, in the C
# locale; a GoogleTest program also runs once whole, shuffled and three times over, so that no
# test leans on the order the others ran in.

set(TAVRIN_OWN_HOME ${CMAKE_CURRENT_LIST_DIR}/own_home.sh)

# Every start of target by CTest or by the test discovery goes through own_home.sh: CMake puts a
# target's CROSSCOMPILING_EMULATOR before it, whether it cross-compiles or not.
function(tavrin_run_in_own_home target)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${TAVRIN_OWN_HOME})
endfunction()

# tavrin_add_gtest_program(<target> [PREFIX <prefix>] [FILTER <pattern>]
#                          [ENVIRONMENT <var=value>] [PROPERTIES <property> <value>...])
# Each test of the GoogleTest program target that FILTER lets through, named with PREFIX, and
# <prefix><target>.ShuffledThreeTimes, which runs them together in a shuffled order three times.
# One variable at most: the test discovery splits a list of them.
function(tavrin_add_gtest_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;FILTER;ENVIRONMENT" "PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tavrin_add_gtest_program(${target}): ${arg_UNPARSED_ARGUMENTS}?")
    endif()
    tavrin_run_in_own_home(${target})
    set(environment)
    if(DEFINED arg_ENVIRONMENT)
        set(environment ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    set(discover_filter)
    set(shuffled_filter)
    if(arg_FILTER)
        set(discover_filter TEST_FILTER ${arg_FILTER})
        set(shuffled_filter --gtest_filter=${arg_FILTER})
    endif()
    gtest_discover_tests(${target}
        TEST_PREFIX "${arg_PREFIX}"
        ${discover_filter}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${environment} ${arg_PROPERTIES})
    set(shuffled ${arg_PREFIX}${target}.ShuffledThreeTimes)
    add_test(NAME ${shuffled}
        COMMAND ${target} --gtest_shuffle --gtest_repeat=3 ${shuffled_filter})
    # The whole program takes longer than any of its tests: CTest starts it among the first even
    # before it has timed it once.
    set_tests_properties(${shuffled} PROPERTIES COST 1000 ${environment} ${arg_PROPERTIES})
endfunction()

# tavrin_add_program_test(<name> <target> [<argument>...])
# The test name that runs the program target, which is no GoogleTest program, with the arguments.
function(tavrin_add_program_test name target)
    tavrin_run_in_own_home(${target})
    add_test(NAME ${name} COMMAND ${target} ${ARGN})
endfunction()
