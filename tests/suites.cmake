# Lists a test program's tests into a CTest file that runs them in groups:
# the tests of one suite, up to GROUP of them in one process (a larger suite
# in even parts, named Suite:1, Suite:2, ...):
#   cmake -DPROGRAM=<test program> -DOUT=<file> -DGROUP=<n> -DSUPPRESSIONS=<lsan.supp> -P suites.cmake
# Run after each link of the program, as gtest_discover_tests is.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(script "")
set(total 0)
function(add_suite)
  list(LENGTH tests count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR parts "(${count} + ${GROUP} - 1) / ${GROUP}")
  math(EXPR size "(${count} + ${parts} - 1) / ${parts}")
  set(part 0)
  set(filter "")
  set(in_part 0)
  set(done 0)
  foreach(test IN LISTS tests)
    list(APPEND filter "${suite}.${test}")
    math(EXPR in_part "${in_part} + 1")
    math(EXPR done "${done} + 1")
    if(in_part EQUAL size OR done EQUAL count)
      math(EXPR part "${part} + 1")
      if(parts EQUAL 1)
        set(name "${suite}")
      else()
        set(name "${suite}:${part}")
      endif()
      string(REPLACE ";" ":" filter "${filter}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT "
        "[==[QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${SUPPRESSIONS}]==])\n")
      set(filter "")
      set(in_part 0)
    endif()
  endforeach()
  math(EXPR total "${total} + ${count}")
  set(script "${script}" PARENT_SCOPE)
  set(total ${total} PARENT_SCOPE)
endfunction()

set(suite "")
set(tests "")
foreach(line IN LISTS lines)
  # A suite's line starts at the left ("Suite." or "Prefix/Suite.  # TypeParam = ...");
  # its tests follow, indented ("  Name" or "  Name/0  # GetParam() = ...").
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(tests "")
  elseif(line MATCHES "^  ([^ ]+)")
    list(APPEND tests "${CMAKE_MATCH_1}")
  endif()
endforeach()
add_suite()
if(total EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()
file(WRITE "${OUT}" "${script}")
