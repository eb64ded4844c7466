# Run after a test program is built (see pravix_test_suites in the top
# CMakeLists.txt): lists the program's GoogleTest suites and writes OUT, a
# CTest file with one test per suite, "<PREFIX><program>:<suite>", which runs
# the program with --gtest_filter=<suite>.* in WORKDIR with PRAVIX_SOURCE_DIR
# set, and may take 300 seconds for each test of the suite.
#
#   cmake -D EXE=<program> -D OUT=<file> -D WORKDIR=<folder> -D SOURCE_DIR=<tree> [-D PREFIX=<p>]
#         -P test_suites.cmake
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _status TIMEOUT 60)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${_status}):\n${_errors}")
endif()
get_filename_component(_program "${EXE}" NAME)
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_tests "")
set(_suite "")
set(_count 0)
# Writes the test of the suite read so far.
macro(_suite_done)
  if(NOT _suite STREQUAL "" AND NOT _suite MATCHES "^DISABLED_" AND _count GREATER 0)
    set(_name "${PREFIX}${_program}:${_suite}")
    math(EXPR _timeout "${_count} * 300")
    string(APPEND _tests
      "add_test([==[${_name}]==] [==[${EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
      " ENVIRONMENT [==[PRAVIX_SOURCE_DIR=${SOURCE_DIR}]==] TIMEOUT ${_timeout})\n")
  endif()
endmacro()
foreach(_line IN LISTS _lines)
  # A suite's line: its name, a dot, and perhaps "  # TypeParam = ..."; its
  # tests follow, indented (a disabled one's name starts with DISABLED_).
  if(_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(_next "${CMAKE_MATCH_1}")
    _suite_done()
    set(_suite "${_next}")
    set(_count 0)
  elseif(_line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    math(EXPR _count "${_count} + 1")
  endif()
endforeach()
_suite_done()
file(WRITE "${OUT}" "${_tests}")
