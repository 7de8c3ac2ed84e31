# Helpers shared by every folder's CMakeLists: tests, fuzz targets and benchmarks.
find_package(GTest QUIET)
find_package(benchmark QUIET)

# In the fuzz build only the fuzz targets are built (`cmake --build --target glim_fuzzers`).
if(GLIM_FUZZ AND NOT TARGET glim_fuzzers)
  add_custom_target(glim_fuzzers)
  # Each configure lists the fuzz targets afresh (glim_add_fuzzer), so a removed one is not run.
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/fuzzers)
endif()

# glim_expose(TARGET NAME FOLDER): the public include root of TARGET is a folder of the build
# tree holding one link NAME (a path such as "engine", "board" or "hosts/sandbox") to the source
# FOLDER and nothing else, so that a library and its users see only the folders it declares.
# Includes keep their paths from the repository ("engine/base/Log.h", "board/LevelConfig.h").
function(glim_expose target name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${name})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# glim_library(NAME FOLDER dir [EXPOSE name] [EXCLUDE subdir...] LIBS x y)
#   A static library of every .cpp in FOLDER (a path from the repository root) and its subfolders
#   but the EXCLUDEd ones, exposed under EXPOSE (default: FOLDER without its first part for
#   Classes/, else FOLDER), linking LIBS publicly: its declared layers below.
function(glim_library name)
  cmake_parse_arguments(L "" "FOLDER;EXPOSE" "EXCLUDE;LIBS" ${ARGN})
  set(folder ${CMAKE_SOURCE_DIR}/${L_FOLDER})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  foreach(sub ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${folder}/${sub}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  if(NOT L_EXPOSE)
    string(REGEX REPLACE "^Classes/" "" L_EXPOSE ${L_FOLDER})
  endif()
  glim_expose(${name} ${L_EXPOSE} ${folder})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# glim_test_environment(TEST...): what every test process runs with. Tests never open a real sound
# device (a test that wants SDL_mixer asks for it itself), keep their saves in the build tree, and
# sanitizer runs ignore leaks inside system libraries. Tests added with a plain add_test() call this too.
function(glim_test_environment)
  foreach(test ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GLIM_AUDIO=null")
    # Saves made by a test land in the build tree, never in the player's own folder.
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GLIM_DATA_DIR=${CMAKE_BINARY_DIR}/test-data/${test}")
    if(GLIM_SANITIZE)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0")
    endif()
  endforeach()
endfunction()

# glim_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l] [WINDOW])
#   A GoogleTest executable registered with ctest. WINDOW marks tests that need a display
#   (the test command runs the suite under Xvfb when there is none).
function(glim_add_test name)
  cmake_parse_arguments(T "WINDOW" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Shared test helpers are included by their path under tests/ ("board/BoardFixture.h").
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GLIM_RESOURCE_DIR="${GLIM_RESOURCE_DIR}" GLIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(GLIM_FUZZ)
    # The fuzz build keeps the target (folders may refer to it) but neither builds nor runs it.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  glim_test_environment(${name})
  set(labels ${T_LABELS})
  if(T_WINDOW)
    list(APPEND labels window)
  endif()
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# glim_add_fuzzer(NAME SOURCES a.cpp LIBS x [SECONDS n] [MAX_LEN n] [SEED_FILES f...] [SEED_TARGETS t...]
#                 [DISABLED reason])
#   A libFuzzer target, built only in the fuzz build (clang). ctest runs it for a bounded time (n
#   seconds, 20 by default) on its corpus: the writable folder build/fuzz/fuzz-corpus/NAME (new
#   inputs go there), then the checked-in seeds of tests/fuzz/corpus/NAME, then the reproducers of
#   faults it once found (tests/fuzz/reproducers/NAME, so that every run replays them), then
#   SEED_FILES, files the build makes (stage files, generated assets) copied into
#   build/fuzz/fuzz-seeds/NAME by the targets SEED_TARGETS. MAX_LEN caps the input size.
#   `./glim fuzz` reads the same command from build/fuzz/fuzzers/NAME.args (one argument a line,
#   without the time limit). DISABLED keeps a target built but not run (a known fault outside the
#   target that every input hits).
function(glim_add_fuzzer name)
  if(NOT GLIM_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS;MAX_LEN;DISABLED" "SOURCES;LIBS;SEED_FILES;SEED_TARGETS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_dependencies(glim_fuzzers ${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz)
  target_compile_definitions(${name} PRIVATE GLIM_RESOURCE_DIR="${GLIM_RESOURCE_DIR}")

  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(dirs ${corpus})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  endif()
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/fuzz/reproducers/${name})
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/tests/fuzz/reproducers/${name})
  endif()
  if(F_SEED_FILES)
    set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
    add_custom_target(${name}_seeds
      COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}
      COMMAND ${CMAKE_COMMAND} -E copy ${F_SEED_FILES} ${seeds}
      COMMENT "Copying the seed inputs of ${name}"
      VERBATIM)
    if(F_SEED_TARGETS)
      add_dependencies(${name}_seeds ${F_SEED_TARGETS})
    endif()
    add_dependencies(${name} ${name}_seeds)
    list(APPEND dirs ${seeds})
  endif()
  set(options -rss_limit_mb=2048 -timeout=10 -print_final_stats=1)
  if(F_MAX_LEN)
    list(APPEND options -max_len=${F_MAX_LEN})
  endif()

  add_test(NAME ${name} COMMAND ${name} -max_total_time=${F_SECONDS} ${options} ${dirs})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  glim_test_environment(${name})
  if(F_DISABLED)
    set_tests_properties(${name} PROPERTIES DISABLED ON)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers/${name}.disabled CONTENT "${F_DISABLED}\n")
    return()
  endif()
  list(JOIN options "\n" option_lines)
  list(JOIN dirs "\n" dir_lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers/${name}.args
       CONTENT "$<TARGET_FILE:${name}>\n${option_lines}\n${dir_lines}\n")
endfunction()

# glim_add_bench(NAME SOURCES a.cpp LIBS x)
#   A Google Benchmark executable; `./glim bench` runs every one of them, each in a throwaway
#   writable folder of its own (bench/common/ThrowawayData.cpp).
function(glim_add_bench name)
  if(GLIM_FUZZ OR GLIM_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  # Every benchmark keeps its files in a throwaway folder of its own, never the player's.
  add_executable(${name} ${B_SOURCES} ${CMAKE_SOURCE_DIR}/bench/common/ThrowawayData.cpp)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE GLIM_RESOURCE_DIR="${GLIM_RESOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# glim_add_subfolders(): adds every direct subfolder of the calling folder that has a
# CMakeLists.txt, in name order (tests, tools and benchmarks are one folder each).
macro(glim_add_subfolders)
  file(GLOB _glim_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _glim_children)
  foreach(_glim_child ${_glim_children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_glim_child}/CMakeLists.txt)
      add_subdirectory(${_glim_child})
    endif()
  endforeach()
endmacro()
