# Run after a test program is built (see pravix_test_suites in the top
# CMakeLists.txt): lists the program's GoogleTest suites and writes OUT, a
# CTest file with one test per suite, "<program>:<suite>", which runs the
# program with --gtest_filter=<suite>.* in WORKDIR.
#
#   cmake -D EXE=<program> -D OUT=<file> -D WORKDIR=<folder> -D SOURCE_DIR=<tree> -P test_suites.cmake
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
foreach(_line IN LISTS _lines)
  # A suite's line: its name, a dot, and perhaps "  # TypeParam = ..."; the
  # tests follow, indented.
  if(NOT _line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    continue()
  endif()
  set(_suite "${CMAKE_MATCH_1}")
  if(NOT _suite MATCHES "^DISABLED_")
    set(_name "${_program}:${_suite}")
    string(APPEND _tests
      "add_test([==[${_name}]==] [==[${EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
      " ENVIRONMENT [==[PRAVIX_SOURCE_DIR=${SOURCE_DIR}]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${_tests}")
