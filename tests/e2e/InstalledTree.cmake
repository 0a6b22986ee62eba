# An installed tree plays on its own: `cmake --install` into a fresh prefix, then the installed game is run
# headless from an unrelated working directory, without QUORVIK_ASSETS, and must find its assets beside
# itself and play a level. The desktop entry and its icon must be where a desktop looks for them.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P InstalledTree.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
foreach(file bin/quorvik share/quorvik/assets/scenes/Build.json share/quorvik/assets/scenes/Level01.json
             share/applications/quorvik.desktop share/icons/hicolor/256x256/apps/quorvik.png share/doc/quorvik/README.md)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the installed tree has no ${file}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/quorvik.desktop" entry)
foreach(line "Exec=quorvik" "Icon=quorvik" "Type=Application")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# A scene only the installed tree holds: found, the game reads the installed assets and no others.
file(COPY_FILE "${prefix}/share/quorvik/assets/scenes/Level01.json" "${prefix}/share/quorvik/assets/scenes/OnlyInstalled.json")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVIK_ASSETS SDL_AUDIODRIVER=dummy
                        "${prefix}/bin/quorvik" --headless --scene OnlyInstalled --frames 30
                        --data-dir "${WORK_DIR}/data" --trace "${WORK_DIR}/trace.jsonl"
                WORKING_DIRECTORY "${WORK_DIR}/elsewhere" RESULT_VARIABLE played ERROR_VARIABLE stderr)
if(NOT played EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${played}: ${stderr}")
endif()
file(READ "${WORK_DIR}/trace.jsonl" trace)
string(FIND "${trace}" "\"type\":\"scene\"" sceneLine)
string(FIND "${trace}" "\"name\":\"OnlyInstalled\"" level)
string(FIND "${trace}" "\"type\":\"end\"" endLine)
if(sceneLine LESS 0 OR level LESS 0 OR endLine LESS 0)
  message(FATAL_ERROR "the installed game's trace does not show the installed-only scene played to its end line")
endif()
