# Every target includes from the project root: #include "platform/engine/scene_object.h".
function(pd_root_includes name scope)
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
endfunction()

# pd_module(NAME SOURCES... [DEPS ...] [BACKENDS ...]): one static library per game or platform
# module. DEPS are modules whose headers its headers use (PUBLIC); BACKENDS are the outside
# libraries only its .cpp files see (PRIVATE), so their include paths reach no game file.
function(pd_module name)
  cmake_parse_arguments(PD "" "" "SOURCES;DEPS;BACKENDS" ${ARGN})
  add_library(${name} STATIC ${PD_SOURCES})
  pd_root_includes(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${PD_DEPS} PRIVATE ${PD_BACKENDS})
endfunction()

# Test sources (GoogleTest, cpp-httplib, sanitizers) take the most memory to compile; a pool
# keeps a many-core build within the machine's memory.
cmake_host_system_information(RESULT PD_HOST_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR PD_TEST_JOBS "${PD_HOST_MEMORY_MB} / 3072")
if(PD_TEST_JOBS LESS 2)
  set(PD_TEST_JOBS 2)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS pd_tests=${PD_TEST_JOBS})

# pd_test(NAME SOURCES... [DEPS ...] [ART]): a GoogleTest binary registered with CTest; ART
# when it draws with the placeholder art pack.
function(pd_test name)
  cmake_parse_arguments(PD "ART" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${PD_SOURCES})
  pd_root_includes(${name} PRIVATE)
  if(PD_ART)
    add_dependencies(${name} art_pack)
  endif()
  set_property(TARGET ${name} PROPERTY JOB_POOL_COMPILE pd_tests)
  target_link_libraries(${name} PRIVATE ${PD_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    PD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Each case carries its binary's name as a label: ctest -L '^http_tests$'.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
    ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy" LABELS ${name})
endfunction()

# pd_benchmark(NAME SOURCES... [DEPS ...] [ART]): a Google Benchmark binary, run by hand, never
# by CTest; built only where Google Benchmark is installed.
function(pd_benchmark name)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(PD "ART" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${PD_SOURCES})
  pd_root_includes(${name} PRIVATE)
  if(PD_ART)
    add_dependencies(${name} art_pack)
  endif()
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
