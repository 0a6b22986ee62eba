# Every dependency is a Debian package (see README and .ci/run); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Bullet's own CONFIG file carries relative paths; the module mode finds it properly.
find_package(Bullet MODULE REQUIRED)
add_library(quorvik_bullet INTERFACE)
target_include_directories(quorvik_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(quorvik_bullet INTERFACE ${BULLET_LIBRARIES})

if(QUORVIK_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(QUORVIK_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
find_package(Threads REQUIRED)

set(QUORVIK_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets" CACHE PATH "Folder the game reads its data from")
