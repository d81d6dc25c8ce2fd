# badminton_add_gtest_suites(<target> LABELS <label>... [ENVIRONMENT <var=value>...]
#                            [BY_INSTANTIATION])
#
# One CTest test per GoogleTest suite of <target>, named after the suite and running its cases
# in one process (--gtest_filter=<suite>.*), instead of one process per case. The suites are
# listed when CTest runs (as gtest_discover_tests' PRE_TEST mode does) and again only after the
# program is rebuilt or its arguments here change. GoogleTest's own output names every failing case; to run one case, run
# the program with --gtest_filter=<suite>.<case>.
set(BADMINTON_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)

function(badminton_add_gtest_suites target)
  cmake_parse_arguments(ARG "BY_INSTANTIATION" "" "LABELS;ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(include_file ${base}_suites_include.cmake)
  set(tests_file ${base}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(_EXE \"$<TARGET_FILE:${target}>\")
if(EXISTS \"\${_EXE}\")
  if(NOT EXISTS \"${tests_file}\" OR \"\${_EXE}\" IS_NEWER_THAN \"${tests_file}\" OR
     \"${BADMINTON_GTEST_SUITES_SCRIPT}\" IS_NEWER_THAN \"${tests_file}\" OR
     \"${include_file}\" IS_NEWER_THAN \"${tests_file}\")
    set(_TARGET \"${target}\")
    set(_WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
    set(_OUTPUT \"${tests_file}\")
    set(_LABELS \"${ARG_LABELS}\")
    set(_ENVIRONMENT \"${ARG_ENVIRONMENT}\")
    set(_BY_INSTANTIATION \"${ARG_BY_INSTANTIATION}\")
    set(_CMAKE \"${CMAKE_COMMAND}\")
    include(\"${BADMINTON_GTEST_SUITES_SCRIPT}\")
  endif()
  include(\"${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
