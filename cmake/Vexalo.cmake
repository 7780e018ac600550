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

# vx_test(<name> [GUI] [DEPS <targets...>])
#   One GoogleTest executable from the .cpp files of the current tests folder.
#   GUI tests need widgets and are left out of the sanitizer build; they run on the
#   offscreen platform. Tests get VEXALO_SOURCE_DIR to find fixtures in the source tree.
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
  target_compile_definitions(${name} PRIVATE
    VEXALO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VEXALO_PROGRAM_DIR="${VX_PROGRAM_DIR}"
    VEXALO_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name})
endfunction()

# vx_fuzz(<name> <source> DEPS <targets...>)
#   A libFuzzer target, built in the sanitizer build only and run briefly by CTest there.
function(vx_fuzz name source)
  cmake_parse_arguments(VX "" "" "DEPS" ${ARGN})
  if(NOT VX_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE ${VX_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${VX_FUZZ_SECONDS} -rss_limit_mb=2048 ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()
set(VX_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs under CTest")

# vx_bench(<name> <source> DEPS <targets...>)
function(vx_bench name source)
  cmake_parse_arguments(VX "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${VX_DEPS} benchmark::benchmark)
endfunction()
