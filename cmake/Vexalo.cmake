# Helpers shared by every folder's CMakeLists.txt.
#
# vx_module(<target> [SHARED] [GUI] [DIR <subdir>] [DEPS <targets...>])
#   One library from the .cpp files of the current folder (or DIR), found by glob so that
#   adding a file needs no CMake edit. A folder without sources yet becomes an INTERFACE target.
#   GUI modules (dialogs, widgets) are left out of the sanitizer build.
function(vx_module name)
  cmake_parse_arguments(VX "SHARED;GUI" "DIR" "DEPS" ${ARGN})
  if(VX_GUI AND VX_SANITIZE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(VX_DIR)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${VX_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  file(GLOB hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  if(srcs)
    if(VX_SHARED)
      add_library(${name} SHARED ${srcs} ${hdrs})
    else()
      add_library(${name} STATIC ${srcs} ${hdrs})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${VX_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${VX_DEPS})
  endif()
endfunction()

# Every test runs between the record and the comparison of the staged program folder (the
# operator's own, see tests/programfolder): it requires this fixture, which orders it after the
# record and before the comparison, with `ctest -j` too. A test added with add_test gets it from
# vx_guarded_tests.
set(VX_FOLDER_FIXTURE program_folder)
function(vx_guarded_tests)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED ${VX_FOLDER_FIXTURE})
endfunction()

# vx_test(<name> [GUI] [DEPS <targets...>])
#   One GoogleTest executable from the .cpp files of the current tests folder.
#   GUI tests need widgets and are left out of the sanitizer build; they run on the
#   offscreen platform. Tests get VEXALO_SOURCE_DIR to find fixtures in the source tree.
#   Device tests (suites named ...DeviceTest, see tests/support/DeviceTestGuard.h: they need
#   root for network namespaces) carry the label `device`, so that `ctest -LE device` runs
#   everything else. CTest matches labels as patterns: no other label may contain "device".
function(vx_test name)
  cmake_parse_arguments(VX "GUI" "" "DEPS" ${ARGN})
  if(VX_GUI AND VX_SANITIZE)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${VX_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Test code is built for a quick compile, not for speed: its optimiser work was most of the
  # build; the code under test keeps the build type's flags.
  target_compile_options(${name} PRIVATE ${VX_TEST_OPT})
  # Eight test files compile as one unit: their Qt and GoogleTest headers were most of each
  # file's compile. Helpers in a file's anonymous namespace must not share a name with another's.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_definitions(${name} PRIVATE
    VEXALO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VEXALO_PROGRAM_DIR="${VX_PROGRAM_DIR}"
    VEXALO_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
  # Each test carries its program's name as a label (scripts/test and scripts/gallery pick
  # programs by it); the device tests carry the label "device" instead (a discovered test takes
  # one label). CTest matches labels as patterns, so a program whose name holds "device" gives
  # its tests no label: a developer's `ctest -LE device` must keep them.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED ${VX_FOLDER_FIXTURE})
  if(NOT name MATCHES "device")
    list(APPEND properties LABELS ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*DeviceTest.*"
    PROPERTIES ${properties})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "*DeviceTest.*"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED ${VX_FOLDER_FIXTURE} LABELS device)
endfunction()

# vx_fuzz(<name> <source> DEPS <targets...> [RUNS <n>])
#   A libFuzzer target. Its seed corpus is tests/fuzz/corpus/<name>/ and the inputs that once
#   made it fail are tests/fuzz/regressions/<name>/. Every build replays both through the
#   target's entry point as an ordinary test (fuzz_replay.<name>). The sanitizer build (clang)
#   also builds the fuzzer and CTest runs it reproducibly (fuzz.<name>): from a fresh copy of
#   the seeds, with a fixed seed and a fixed number of inputs (RUNS, default VX_FUZZ_RUNS),
#   chosen so that each run takes seconds. scripts/fuzz runs the fuzzers for longer. A
#   dictionary tests/fuzz/<name>.dict, when there is one, is used by both.
function(vx_fuzz name source)
  cmake_parse_arguments(VX "" "RUNS" "DEPS" ${ARGN})
  if(NOT VX_RUNS)
    set(VX_RUNS ${VX_FUZZ_RUNS})
  endif()
  set(seeds "")
  foreach(kind corpus regressions)
    if(EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/${kind}/${name})
      list(APPEND seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/${kind}/${name})
    endif()
  endforeach()

  add_executable(${name}_replay ${source} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_link_libraries(${name}_replay PRIVATE ${VX_DEPS})
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${seeds})
  set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT QT_HASH_SEED=0)
  vx_guarded_tests(fuzz_replay.${name})

  if(NOT VX_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE ${VX_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(dict "")
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/${name}.dict)
    set(dict -DDICT=${PROJECT_SOURCE_DIR}/tests/fuzz/${name}.dict)
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}>
            -DSCRATCH=${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "-DSEEDS=${seeds}" ${dict}
            -DRUNS=${VX_RUNS} -DSEED=${VX_FUZZ_SEED} -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzz.cmake)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  vx_guarded_tests(fuzz.${name})
  if(name STREQUAL VX_FUZZ_TWICE)
    # The same run made twice must do the same work: CI's fuzz step is reproducible.
    add_test(NAME fuzz.reproducible
      COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}>
              -DSCRATCH=${CMAKE_BINARY_DIR}/fuzz/${name}.twice "-DSEEDS=${seeds}"
              -DRUNS=${VX_RUNS} -DSEED=${VX_FUZZ_SEED} -DTWICE=1 -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzz.cmake)
    set_tests_properties(fuzz.reproducible PROPERTIES LABELS fuzz)
    vx_guarded_tests(fuzz.reproducible)
  endif()
endfunction()
set(VX_FUZZ_TWICE fuzz_base64 CACHE STRING "The fuzz target whose CTest run is checked to repeat exactly")
set(VX_FUZZ_RUNS 20000 CACHE STRING "Inputs each fuzz target runs under CTest (unless it sets RUNS)")
set(VX_FUZZ_SEED 1 CACHE STRING "libFuzzer seed of the CTest fuzz runs")

# vx_bench(<name> <source> DEPS <targets...>)
function(vx_bench name source)
  cmake_parse_arguments(VX "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${VX_DEPS} benchmark::benchmark)
endfunction()
