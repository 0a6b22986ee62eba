# quorvik_warnings: the warning set every target of ours compiles with.
add_library(quorvik_warnings INTERFACE)
target_compile_options(quorvik_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor)
if(QUORVIK_WERROR)
  target_compile_options(quorvik_warnings INTERFACE -Werror)
endif()
if(QUORVIK_SANITIZE)
  target_compile_options(quorvik_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quorvik_warnings INTERFACE -fsanitize=address,undefined)
endif()

# quorvik_add_tests(NAME [DRAWS] SOURCES... LIBS ...): one GoogleTest binary registered with CTest.
# DRAWS marks tests that open an OpenGL driver: the driver keeps a few allocations until exit after it
# is unloaded, which leak checking cannot tell from ours, so only those tests skip the leak check.
function(quorvik_add_tests name)
  cmake_parse_arguments(ARG "DRAWS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main quorvik_warnings)
  target_compile_definitions(${name} PRIVATE QUORVIK_ASSETS_DIR="${QUORVIK_ASSETS_DIR}"
                             QUORVIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  # Programs that draw leave the leak check out (see NoLeakCheck.cpp). This is linked in rather than
  # set in the tests' environment: test discovery splits a list of variables into properties of their own.
  if(ARG_DRAWS)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/NoLeakCheck.cpp)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
