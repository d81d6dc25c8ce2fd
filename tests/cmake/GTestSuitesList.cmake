# Run by CTest (GTestSuites.cmake): lists the suites of the program _EXE and writes one test per
# suite into _OUTPUT. A program that cannot list its tests becomes one failing test that shows why.
execute_process(COMMAND "${_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
# Bracket arguments keep the lists (labels, environment) as one value each.
set(properties "LABELS [==[${_LABELS}]==] WORKING_DIRECTORY [==[${_WORKING_DIR}]==]")
if(_ENVIRONMENT)
  string(APPEND properties " ENVIRONMENT [==[${_ENVIRONMENT}]==]")
endif()
set(script "")
if(NOT result EQUAL 0)
  string(REPLACE "\n" " " errors "${output} ${errors}")
  string(APPEND script "add_test([==[${_TARGET}.cannot_list_its_tests]==] \"${_CMAKE}\" -E echo "
    "[==[${_EXE} --gtest_list_tests failed (${result}): ${errors}]==])\n"
    "set_tests_properties([==[${_TARGET}.cannot_list_its_tests]==] PROPERTIES WILL_FAIL TRUE ${properties})\n")
else()
  # A suite is a line at the margin ending in "." (a typed suite adds "  # TypeParam = ...");
  # its cases follow, indented.
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(added "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(filter "${suite}.*")
      if(_BY_INSTANTIATION AND suite MATCHES "^([^/]+)/")
        set(suite "${CMAKE_MATCH_1}")
        set(filter "${suite}/*")
      endif()
      list(FIND added "${suite}" seen)
      if(NOT seen EQUAL -1)
        continue()
      endif()
      list(APPEND added "${suite}")
      string(APPEND script "add_test([==[${suite}]==] \"${_EXE}\" [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
    endif()
  endforeach()
endif()
file(WRITE "${_OUTPUT}" "${script}")
