# The libraries the game opens at run time by name. The executable's needed list does not hold them, so
# the package's shared-library scan cannot see them: the package declares their packages from here, the
# code takes the names it opens from here (compile definitions), and the package test checks the built
# package against this list. Each entry: a key, the library's run-time name, the Debian package that
# holds it, and who opens it and why.
set(QUORVIK_RUNTIME_LIBRARIES
  "MIXER|libSDL2_mixer-2.0.so.0|libsdl2-mixer-2.0-0|the game (engine/audio): the mixer, opened when the sound device first opens"
  "ALSA|libasound.so.2|libasound2|the game (engine/audio): ALSA, opened before the sound device to take its diagnostics into the log"
  "GL|libGL.so.1|libgl1|libepoxy and SDL: OpenGL through GLX (a window on an X display)"
  "EGL|libEGL.so.1|libegl1|libepoxy and SDL: OpenGL through EGL (offscreen and Wayland windows)")

# quorvik_runtime_library(KEY OUT_NAME): the run-time name of the library listed under KEY.
function(quorvik_runtime_library key out_name)
  foreach(entry IN LISTS QUORVIK_RUNTIME_LIBRARIES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 entry_key)
    if(entry_key STREQUAL key)
      list(GET fields 1 name)
      set(${out_name} "${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "cmake/RuntimeLibraries.cmake lists no library under ${key}")
endfunction()

# quorvik_runtime_packages(OUT): the packages of every listed library, once each, comma-separated.
function(quorvik_runtime_packages out)
  set(packages "")
  foreach(entry IN LISTS QUORVIK_RUNTIME_LIBRARIES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 2 package)
    list(APPEND packages "${package}")
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
