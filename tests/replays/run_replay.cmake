# Replays one input script with the built program and compares the summary
# line it prints with the one recorded beside it, exactly.
#   cmake -DGAME=<glimmora> -DSCRIPT=<x.script> -DEXPECTED=<x.summary> -P run_replay.cmake
execute_process(COMMAND ${GAME} --headless --script ${SCRIPT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT}: exit status ${status}\n${err}")
endif()
string(REGEX MATCH "summary [^\n]*" got "${out}")
file(READ ${EXPECTED} want)
string(STRIP "${want}" want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "${SCRIPT}: the replay printed\n  ${got}\nwhere it should print\n  ${want}\n${err}")
endif()
