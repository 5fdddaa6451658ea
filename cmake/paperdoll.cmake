# pd_module(NAME SOURCES... [DEPS ...]): one static library per game or platform module.
function(pd_module name)
  cmake_parse_arguments(PD "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${PD_SOURCES})
  target_link_libraries(${name} PUBLIC ${PD_DEPS})
endfunction()

# Test sources (GoogleTest, cpp-httplib, sanitizers) take the most memory to compile; a pool
# keeps a many-core build within the machine's memory.
cmake_host_system_information(RESULT PD_HOST_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR PD_TEST_JOBS "${PD_HOST_MEMORY_MB} / 3072")
if(PD_TEST_JOBS LESS 2)
  set(PD_TEST_JOBS 2)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS pd_tests=${PD_TEST_JOBS})

# pd_test(NAME SOURCES... [DEPS ...]): a GoogleTest binary registered with CTest.
function(pd_test name)
  cmake_parse_arguments(PD "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${PD_SOURCES})
  set_property(TARGET ${name} PROPERTY JOB_POOL_COMPILE pd_tests)
  target_link_libraries(${name} PRIVATE ${PD_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    PD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()

# pd_benchmark(NAME SOURCES... [DEPS ...]): a Google Benchmark binary, run by hand, never by CTest.
function(pd_benchmark name)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(PD "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${PD_SOURCES})
  target_link_libraries(${name} PRIVATE ${PD_DEPS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    PD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PD_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# pd_fuzz(NAME SOURCES... [DEPS ...]): a libFuzzer target, built only with -DPAPERDOLL_FUZZ=ON
# (clang); `ninja fuzz` builds them all. Seeds live in a folder named after the target.
if(PAPERDOLL_FUZZ AND NOT TARGET fuzz)
  add_custom_target(fuzz)
endif()
function(pd_fuzz name)
  if(NOT PAPERDOLL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(PD "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${PD_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_libraries(${name} PRIVATE ${PD_DEPS} Threads::Threads)
  target_compile_definitions(${name} PRIVATE PD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(fuzz ${name})
endfunction()
