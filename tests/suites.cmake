# Lists a test program's suites into a CTest file with one test per suite,
# each running every test of its suite in one process:
#   cmake -DPROGRAM=<test program> -DOUT=<file> -DSUPPRESSIONS=<lsan.supp> -P suites.cmake
# Run after each link of the program, as gtest_discover_tests is.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  # A suite's line starts at the left ("Suite." or "Prefix/Suite.  # TypeParam = ...");
  # its tests follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${SUPPRESSIONS}]==])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()
file(WRITE "${OUT}" "${script}")
