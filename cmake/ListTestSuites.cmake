# Run after a test program is linked: asks it for its tests and writes a CTest
# file with one test per test suite, named after the suite.
#
# A process runs several suites (SUITES_PER_PROCESS of them, in the order the
# program lists them): starting a sanitized program with Qt costs a few tenths
# of a second of processor time, as much as most suites take to run, and
# with hundreds of suites that start-up was a large share of a test run. The
# process is a test of its own, "<program>:<n>" (cmake/RunSuites.cmake),
# that writes GoogleTest's results; each suite's test reads its part of them
# (cmake/SuiteResult.cmake), so a failure still names its suite and lists
# the failures, and `ctest -R Suite` runs the process it needs first. A
# process that crashes, hangs or ends with a sanitizer report fails under its
# own name, and its suites are not run. With SUITES_PER_PROCESS 1, and for
# the suites that start the real program, each suite runs in a process of its
# own as its test.
#
# Each process takes one slot of a resource (used only when CTest is given a
# resource file, as scripts/test.sh does): "cores" for one that keeps a
# processor busy, "program_runs" for a suite that starts the real program
# and mostly waits on it (labelled "program-run"), so that such runs overlap
# with the others instead of holding processor slots while they wait.
#
# Arguments: PROGRAM (the test program), OUTPUT (the CTest file to write),
# ENVIRONMENT (set for every suite), TIMEOUT (seconds allowed for listing),
# PROGRAM_RUNS (1 for a program whose suites are program runs),
# SUITES_PER_PROCESS (1 or more), ALONE (suites, separated by colons, that
# each run in a process of their own).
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
  # Started before the others (a fresh build has no timings for CTest to
  # order by), so that the longest runs do not come last.
  set(properties "LABELS program-run RESOURCE_GROUPS program_runs:1 COST 100")
else()
  set(properties "RESOURCE_GROUPS cores:1")
endif()
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(PROGRAM_RUNS OR NOT SUITES_PER_PROCESS GREATER 1)
  set(script "")
  foreach(suite IN LISTS suites)
    string(APPEND script
      "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==] ${properties})\n")
  endforeach()
  file(WRITE "${OUTPUT}" "${script}")
  return()
endif()

string(REPLACE ":" ";" alone "${ALONE}")
set(script "")
set(shared "")
foreach(suite IN LISTS suites)
  list(FIND alone "${suite}" own)
  if(own GREATER -1)
    string(APPEND script
      "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==] ${properties})\n")
  else()
    list(APPEND shared "${suite}")
  endif()
endforeach()
set(suites ${shared})

get_filename_component(name "${PROGRAM}" NAME)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(batch "")
set(number 0)
list(LENGTH suites count)
foreach(suite IN LISTS suites)
  list(APPEND batch "${suite}")
  list(LENGTH batch size)
  math(EXPR seen "${number} * ${SUITES_PER_PROCESS} + ${size}")
  if(size EQUAL SUITES_PER_PROCESS OR seen EQUAL count)
    math(EXPR number "${number} + 1")
    set(run "${name}:${number}")
    set(results "${folder}/${name}-${number}.json")
    list(JOIN batch ".*:" filter)
    string(APPEND script
      "add_test([==[${run}]==] [==[${CMAKE_COMMAND}]==] [==[-DPROGRAM=${PROGRAM}]==] [==[-DFILTER=${filter}.*]==]"
      " [==[-DRESULTS=${results}]==] -P [==[${CMAKE_CURRENT_LIST_DIR}/RunSuites.cmake]==])\n"
      "set_tests_properties([==[${run}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==] ${properties}"
      " FIXTURES_SETUP [==[${run}]==])\n")
    foreach(member IN LISTS batch)
      string(APPEND script
        "add_test([==[${member}]==] [==[${CMAKE_COMMAND}]==] [==[-DRESULTS=${results}]==] [==[-DSUITE=${member}]==]"
        " -P [==[${CMAKE_CURRENT_LIST_DIR}/SuiteResult.cmake]==])\n"
        "set_tests_properties([==[${member}]==] PROPERTIES FIXTURES_REQUIRED [==[${run}]==])\n")
    endforeach()
    set(batch "")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
