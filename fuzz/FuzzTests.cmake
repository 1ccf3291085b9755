# A short run of each fuzz target as a test of the main build. The targets
# are built apart, with clang (fuzz/CMakeLists.txt; `make test` builds them
# first), so the tests are registered when ctest runs, for the targets that
# are there.
set(QL_FUZZ_BUILD_DIR ${CMAKE_BINARY_DIR}/fuzz CACHE PATH "Build folder of the fuzz targets")
set(QL_FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzz target runs in the tests")

set(ql_fuzz_tests ${CMAKE_BINARY_DIR}/fuzz_tests.cmake)
file(WRITE ${ql_fuzz_tests} "# A short run of each fuzz target that has been built.\n")

function(ql_fuzz_target name source)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FILE" "SEEDS")
  set(program ${QL_FUZZ_BUILD_DIR}/${name}_fuzz)
  set(seeds "")
  foreach(seed ${arg_SEEDS})
    string(APPEND seeds " \"${CMAKE_SOURCE_DIR}/${seed}\"")
  endforeach()
  file(APPEND ${ql_fuzz_tests}
       "if(EXISTS \"${program}\")\n"
       "  add_test(Fuzz.${name} sh \"${CMAKE_SOURCE_DIR}/fuzz/run.sh\" \"${program}\" "
       "${QL_FUZZ_SECONDS} \"${QL_FUZZ_BUILD_DIR}/runs/${name}\"${seeds})\n"
       "  set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT 120 LABELS fuzz)\n"
       "endif()\n")
endfunction()

include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ql_fuzz_tests})
