# skerryvale_test(NAME SOURCES a.cpp b.cpp LIBS lib...)
# A GoogleTest executable whose cases ctest discovers one by one.
include(GoogleTest)
find_package(GTest QUIET)

function(skerryvale_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} skerryvale_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # ctest runs many tests at once; Mesa's llvmpipe would start a rasteriser thread per core in
  # every one of them. A few each keep the machine responsive (the pictures do not depend on it).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT_MODIFICATION "LP_NUM_THREADS=set:4" ${T_PROPERTIES})
endfunction()

# skerryvale_fuzz_target(NAME SOURCE file.cpp LIBS lib... CORPUS dir)
# A libFuzzer target and a short ctest run of it over its seed corpus.
function(skerryvale_fuzz_target name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(seconds $ENV{SKERRYVALE_FUZZ_SECONDS})
  if(NOT seconds)
    set(seconds 5)
  endif()
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=0 ${work} ${F_CORPUS})
endfunction()
