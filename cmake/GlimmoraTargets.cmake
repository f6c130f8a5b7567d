# Shared build helpers: warnings, sanitizers, one static library per source
# folder, one test executable per *_test.cpp file.

set(GLIMMORA_SRC_ROOT ${PROJECT_SOURCE_DIR}/src)

add_library(glimmora_options INTERFACE)
target_compile_options(glimmora_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# GCC 12 at -O3 reports false -Wrestrict overlaps inside std::string concatenation.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(glimmora_options INTERFACE -Wno-restrict)
endif()
if(GLIMMORA_WERROR)
  target_compile_options(glimmora_options INTERFACE -Werror)
endif()
if(GLIMMORA_ASAN)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(GLIMMORA_FUZZ)
  # Every library carries libFuzzer's coverage and the sanitizers (UBSan
  # reports are fatal); fuzz/ links the fuzzer's own main into its targets.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/ubsan_ignorelist.txt -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(GLIMMORA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# glimmora_library(NAME DIR [EXCLUDE regex] [DEPS targets...])
# Builds every .cpp below DIR (recursively) into the static library NAME.
function(glimmora_library name dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${GLIMMORA_SRC_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE glimmora_options)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${GLIMMORA_SRC_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# glimmora_tests(DIR [LIBS targets...] [SUPPORT sources...] [EXCLUDE regex])
# One executable per DIR/*_test.cpp, named test_<folder>_<file>, registered
# with CTest through gtest_discover_tests. SUPPORT sources are compiled into
# each executable of the folder.
function(glimmora_tests dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS;SUPPORT" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  get_filename_component(folder ${dir} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(ARG_EXCLUDE)
    list(FILTER tests EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  # tests_<folder> builds a folder's tests (for the sanitizer jobs, which
  # want some suites and not all).
  if(NOT TARGET tests_${folder})
    add_custom_target(tests_${folder})
  endif()
  foreach(test_src ${tests})
    get_filename_component(stem ${test_src} NAME_WE)
    set(target test_${folder}_${stem})
    add_executable(${target} ${test_src} ${ARG_SUPPORT})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${GLIMMORA_SRC_ROOT})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main glimmora_options)
    add_dependencies(tests_${folder} ${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${folder})
  endforeach()
endfunction()
