# Precompiled headers: the standard library, GLM and nlohmann-json (and GoogleTest for the tests) are
# parsed by most of the build's files; they are parsed once per build instead, into two headers every
# C++ target of ours reuses. Only headers from outside the project go in, so that editing the game never
# rebuilds them. Set QUORVIK_PCH=OFF to build without (a check that every file includes what it uses).
option(QUORVIK_PCH "Precompile the heavy headers of other projects (the standard library, GLM, JSON, GoogleTest)" ON)

set(QUORVIK_PCH_HEADERS
  <algorithm> <any> <array> <atomic> <cmath> <cstdint> <filesystem> <functional> <iomanip> <map> <memory>
  <mutex> <optional> <random> <set> <span> <sstream> <string> <string_view> <unordered_map> <utility>
  <variant> <vector>
  <glm/glm.hpp> <glm/gtc/constants.hpp> <glm/gtc/epsilon.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp>
  <nlohmann/json.hpp>)

# GLM's settings are the whole build's, so that one precompiled GLM serves every target.
add_compile_definitions(GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# GCC 12 forgets that code from a precompiled header is a system header's when it warns after inlining:
# std::string's own copy (bits/char_traits.h) is then reported as out of bounds or overflowing in files
# that build cleanly without the precompiled header (the same files with the same headers included as
# text do not warn). Those warnings are left out of such builds only; the asan preset's run-time checks
# and a build with QUORVIK_PCH=OFF still cover them.
if(QUORVIK_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(quorvik_warnings INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# quorvik_targets_in(DIR OUT): the targets defined in DIR and the folders below it.
function(quorvik_targets_in dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quorvik_targets_in("${subdir}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# quorvik_precompile_headers(): called once every target exists; each C++ library and executable reuses
# the precompiled headers with the same flags as its own (the tests' set has GoogleTest in it too).
# Shared libraries (position-independent code) and the libFuzzer targets (their own instrumentation) keep
# parsing their headers.
function(quorvik_precompile_headers)
  if(NOT QUORVIK_PCH)
    return()
  endif()
  add_library(quorvik_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
  target_link_libraries(quorvik_pch PRIVATE glm::glm nlohmann_json::nlohmann_json quorvik_warnings)
  target_precompile_headers(quorvik_pch PRIVATE ${QUORVIK_PCH_HEADERS})
  if(TARGET GTest::gtest)
    add_library(quorvik_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
    target_link_libraries(quorvik_test_pch PRIVATE glm::glm nlohmann_json::nlohmann_json GTest::gtest quorvik_warnings)
    target_precompile_headers(quorvik_test_pch PRIVATE ${QUORVIK_PCH_HEADERS} <gtest/gtest.h>)
  endif()

  quorvik_targets_in("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^quorvik(_test)?_pch$" OR NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if("-fsanitize=fuzzer" IN_LIST options)  # not the -fsanitize=fuzzer-no-link every target of that build has
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries MATCHES "GTest::" AND TARGET quorvik_test_pch)
      target_precompile_headers(${target} REUSE_FROM quorvik_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM quorvik_pch)
    endif()
  endforeach()
endfunction()
