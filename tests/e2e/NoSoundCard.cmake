# A machine without a sound card, as a player meets it: the game opens its window (offscreen) while ALSA
# finds no card. The terminal shows the game's one line that it plays silently, not ALSA's own lines;
# those reach the trace's log, and stderr with --verbose.
#   cmake -DQUORVIK=... -DWORK_DIR=... -P NoSoundCard.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# ALSA's default device names a card that no machine has, so ALSA reports it as on a machine without one.
file(WRITE "${WORK_DIR}/asound.conf" "pcm.!default { type hw card { @func card_inum card NoSuchCard } }\n")
set(failures 0)
foreach(verbose "" "--verbose")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=alsa "ALSA_CONFIG_PATH=${WORK_DIR}/asound.conf"
                          SDL_VIDEODRIVER=offscreen
                          "${QUORVIK}" --scene Level01 --frames 30 --data-dir "${WORK_DIR}/data${verbose}"
                          --trace "${WORK_DIR}/trace${verbose}.jsonl" ${verbose}
                  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  file(READ "${WORK_DIR}/trace${verbose}.jsonl" trace)
  string(REGEX MATCHALL "playing silently" said "${err}")
  list(LENGTH said saidCount)
  string(FIND "${err}" "ALSA lib" printed)
  string(FIND "${trace}" "audio: ALSA lib confmisc.c" logged)
  set(problems "")
  if(NOT code EQUAL 0)
    string(APPEND problems " exit ${code};")
  endif()
  if(NOT saidCount EQUAL 1)
    string(APPEND problems " the line that the game plays silently is on stderr ${saidCount} times;")
  endif()
  if(logged EQUAL -1)
    string(APPEND problems " the trace's log lacks ALSA's lines;")
  endif()
  if(verbose STREQUAL "" AND printed GREATER -1)
    string(APPEND problems " ALSA's lines reached the terminal;")
  elseif(verbose STREQUAL "--verbose" AND printed EQUAL -1)
    string(APPEND problems " --verbose does not show ALSA's lines;")
  endif()
  if(problems)
    message(SEND_ERROR "FAILED (${verbose}):${problems} stderr:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} runs without a sound card were not as quiet as they should be")
endif()
