# The command line as a new user meets it, each case run through the real executable:
#   cmake -DQUORVIK=... -DWORK_DIR=... -DSOLUTION=<a winning script> -P CommandLine.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures 0)
# expect("<an if() condition>" "what it checks"): the condition is evaluated as if() code.
macro(expect condition what)
  cmake_language(EVAL CODE "if(${condition})\n set(held TRUE)\nelse()\n set(held FALSE)\nendif()")
  if(NOT held)
    message(SEND_ERROR "FAILED: ${what}")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()
macro(quorvik)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY "${WORK_DIR}")
endmacro()

# A scene that does not exist: refused, with the names of those a player may open; the test scene is
# not one of them, though it still opens by name.
quorvik("${QUORVIK}" --headless --scene NoSuch --data-dir "${WORK_DIR}/data")
string(FIND "${err}" "no scene \"NoSuch\"" named)
string(REGEX MATCH "the scenes are:([^\n]*)" listed "${err}")
set(listed " ${CMAKE_MATCH_1} ")
string(FIND "${listed}" " Level01 " listsLevels)
string(FIND "${listed}" " Bowling " listsMiniGames)
string(FIND "${listed}" " Test " listsTest)
expect("code EQUAL 2 AND named GREATER -1 AND listsLevels GREATER -1 AND listsMiniGames GREATER -1 AND listsTest EQUAL -1"
       "--scene NoSuch lists the scenes a player may open, without the test scene (exit ${code}): ${err}")
quorvik("${QUORVIK}" --headless --scene Test --frames 5 --data-dir "${WORK_DIR}/data-test" --trace "${WORK_DIR}/test-scene.jsonl")
file(READ "${WORK_DIR}/test-scene.jsonl" trace)
string(FIND "${trace}" "\"name\":\"Test\"" testLoaded)
expect("code EQUAL 0 AND testLoaded GREATER -1" "--scene Test still opens the test scene (exit ${code}): ${err}")

# A screenshot that cannot be written is refused before the first frame (no trace of any frame).
quorvik("${QUORVIK}" --headless --scene Level01 --frames 100000 --data-dir "${WORK_DIR}/data"
        --trace "${WORK_DIR}/refused.jsonl" --screenshot "${WORK_DIR}/no/such/folder/shot.png")
string(FIND "${err}" "does not exist" why)
expect("code EQUAL 2 AND why GREATER -1 AND NOT EXISTS \"${WORK_DIR}/refused.jsonl\""
       "a --screenshot in a missing folder is refused at the start (exit ${code}): ${err}")

# A screenshot onto a full disk (the kernel's always-full device): said so, exit 1, never a silent 0.
if(EXISTS /dev/full)
  quorvik(${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen
          "${QUORVIK}" --headless --scene Level01 --frames 2 --size 108x192 --data-dir "${WORK_DIR}/data"
          --screenshot /dev/full)
  string(FIND "${err}" "cannot write the screenshot /dev/full" said)
  string(FIND "${err}" "was not written whole" why)
  expect("code EQUAL 1 AND said GREATER -1 AND why GREATER -1"
         "a screenshot onto a full disk is reported with exit 1 (exit ${code}): ${err}")
endif()

# No display for a window: said so, non-zero, instead of an unseen run.
quorvik(${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
        "${QUORVIK}" --scene Level01 --frames 5 --data-dir "${WORK_DIR}/data")
string(FIND "${err}" "no display" said)
expect("code EQUAL 1 AND said GREATER -1" "a window without a display is refused (exit ${code}): ${err}")

# The stats report reads the data folder; it does not make one.
quorvik(${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK_DIR}/xdg" "${QUORVIK}" stats)
expect("code EQUAL 0 AND NOT EXISTS \"${WORK_DIR}/xdg/quorvik\"" "stats left no data folder behind (exit ${code}): ${out}${err}")

# The game's tracing lines reach the trace always and stderr only with --verbose.
foreach(verbose "" "--verbose")
  quorvik("${QUORVIK}" --headless --scene Level01 --script "${SOLUTION}" --data-dir "${WORK_DIR}/data-${verbose}"
          --trace "${WORK_DIR}/trace${verbose}.jsonl" ${verbose})
  file(READ "${WORK_DIR}/trace${verbose}.jsonl" trace)
  string(FIND "${trace}" "WinEvent Loop" traced)
  string(FIND "${err}" "WinEvent Loop" printed)
  expect("code EQUAL 0 AND traced GREATER -1" "the win is traced (exit ${code}, ${verbose})")
  if(verbose STREQUAL "")
    expect("printed EQUAL -1" "a plain run keeps the tracing lines off stderr: ${err}")
  else()
    expect("printed GREATER -1" "--verbose prints the tracing lines on stderr: ${err}")
  endif()
endforeach()

# --help names the asset override and the end of a headless run without --frames, and says that a window
# is fitted to the screen rather than promising 1080x1920.
quorvik("${QUORVIK}" --help)
string(FIND "${out}" "QUORVIK_ASSETS" override)
string(FIND "${out}" "headless without it" frames)
string(REGEX REPLACE "[ \n]+" " " flowing "${out}")
string(FIND "${flowing}" "A window that does not fit the screen (less its panels) opens smaller, in the same shape" fitted)
string(FIND "${flowing}" "window size in pixels (default 1080x1920)" promised)
expect("code EQUAL 0 AND override GREATER -1 AND frames GREATER -1" "--help documents QUORVIK_ASSETS and --frames")
expect("fitted GREATER -1 AND promised EQUAL -1" "--help says the window is fitted to the screen: ${out}")
string(FIND "${out}" "a file of at most 64 MB" scriptCap)
expect("scriptCap GREATER -1" "--help says how large a script may be")

# The README's example script throws a ball (its drag takes the frames a drag needs).
file(READ "${README}" readme)
string(REGEX MATCH "{\"events\": \[[^]]*\]}" example "${readme}")
expect("NOT example STREQUAL \"\"" "the README holds an example script")
file(WRITE "${WORK_DIR}/readme-throw.json" "${example}")
quorvik("${QUORVIK}" --headless --scene Level01 --frames 300 --script "${WORK_DIR}/readme-throw.json"
        --data-dir "${WORK_DIR}/data-readme" --trace "${WORK_DIR}/readme.jsonl")
file(READ "${WORK_DIR}/readme.jsonl" trace)
string(FIND "${trace}" "\"type\":\"launch\"" launched)
expect("code EQUAL 0 AND launched GREATER -1" "the README's example script throws a ball (exit ${code}): ${err}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} command line checks failed")
endif()
