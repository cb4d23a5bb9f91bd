# Compiler settings shared by every target of ours. Warnings are errors in the
# presets and CI (CORVANE_WERROR, set by the presets' base); a plain configure,
# as a distribution builds with its own compiler and flags, keeps them warnings.
option(CORVANE_WERROR "Treat compiler warnings as errors" OFF)

if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

function(corvane_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
  if(CORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 reports false -Wrestrict errors inside std::string concatenation
  # at -O3 (fixed in g++ 13), so the warning is off for that compiler only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# A core module: every .cpp below the calling folder, or an interface library
# while the module has no sources yet.
function(corvane_module name)
  cmake_parse_arguments(arg "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    corvane_target_defaults(${name})
    target_link_libraries(${name} PUBLIC corvane_common ${arg_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE corvane_common ${arg_DEPENDS})
  endif()
endfunction()

# Adds every subfolder of the calling folder that has a CMakeLists.txt, so
# tests, benchmarks and tools can be added without editing a shared list.
function(corvane_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS children)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Registers the GoogleTest cases of a unit-test program with CTest, each with
# the time limit of a unit test: 60 s is far beyond any case, so only a hang
# reaches it. Extra arguments go to gtest_discover_tests (TEST_PREFIX ...).
set(CORVANE_UNIT_TEST_TIMEOUT 60)
function(corvane_unit_tests target)
  gtest_discover_tests(${target} ${ARGN}
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT ${CORVANE_UNIT_TEST_TIMEOUT})
endfunction()
