# Run after a test program is linked: asks it for its tests and writes a CTest
# file that runs each test suite in one process of the program.
#
# A process per suite instead of per test: starting a sanitized program with
# Qt costs about a second of processor time, several times what most suites
# take to run, and with a process per test that start-up was most of a test
# run. A failure still names its suite, and the program's own output names
# the test.
#
# Each suite takes one slot of a resource (used only when CTest is given a
# resource file, as scripts/test.sh does): "cores" for a suite that keeps a
# processor busy, "program_runs" for one that starts the real program and
# mostly waits on it (labelled "program-run"), so that such runs overlap
# with the others instead of holding processor slots while they wait.
#
# Arguments: PROGRAM (the test program), OUTPUT (the CTest file to write),
# ENVIRONMENT (set for every suite), TIMEOUT (seconds allowed for listing),
# PROGRAM_RUNS (1 for a program whose suites are program runs).
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
  TIMEOUT ${TIMEOUT})
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}${errors}")
endif()

# Suites are the lines that start in the first column and end in a dot, with
# a comment after it for typed suites; tests are indented under them.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
if(PROGRAM_RUNS)
  set(properties "LABELS program-run RESOURCE_GROUPS program_runs:1")
else()
  set(properties "RESOURCE_GROUPS cores:1")
endif()
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==] ${properties})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
