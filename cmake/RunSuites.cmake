# One process of a test program running several of its suites (see
# ListTestSuites.cmake): runs PROGRAM with FILTER, writing GoogleTest's JSON
# results to RESULTS for the suites' own tests to read. It fails only when
# the process did not come to a normal end: a crash, a hang, or a sanitizer
# report (which may come after the results, at exit); a suite whose tests
# failed is reported by that suite.
#
# Arguments: PROGRAM, FILTER, RESULTS (the output goes beside it, with .log).
file(REMOVE "${RESULTS}" "${RESULTS}.log")
execute_process(COMMAND "${PROGRAM}" "--gtest_filter=${FILTER}" "--gtest_output=json:${RESULTS}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
# Kept for the suites' tests, which name it when one fails.
file(WRITE "${RESULTS}.log" "${output}")
set(finished FALSE)
if(EXISTS "${RESULTS}")
  file(READ "${RESULTS}" json)
  string(JSON failures ERROR_VARIABLE error GET "${json}" failures)
  # GoogleTest ends with 1 when a test failed, which its suite reports.
  if(NOT error AND (result EQUAL 0 OR (result EQUAL 1 AND failures GREATER 0)))
    set(finished TRUE)
  endif()
endif()
if(output MATCHES "ERROR: [A-Za-z]+Sanitizer|runtime error:")
  set(finished FALSE)
endif()
if(NOT finished)
  file(REMOVE "${RESULTS}")
  message(FATAL_ERROR "${PROGRAM} did not come to a normal end (${result}) while running ${FILTER}")
endif()
