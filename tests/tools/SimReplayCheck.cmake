# Records a run with skerryvale-sim (into a folder and under a bare name), plays its file back,
# and expects the same JSON line; then checks that a file the game would not accept gives status 3
# and its reason.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${TOOL} --seed 1234 --seconds 20 --record ${DIR}/run.json
                OUTPUT_VARIABLE recorded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "recording failed with ${status}")
endif()
execute_process(COMMAND ${TOOL} --replay ${DIR}/run.json
                OUTPUT_VARIABLE replayed RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "replay (${status}) printed\n${replayed}instead of\n${recorded}")
endif()
execute_process(COMMAND ${TOOL} replay ${DIR}/run.json OUTPUT_VARIABLE written RESULT_VARIABLE status)
file(READ ${DIR}/run.json stored)
if(NOT status EQUAL 0 OR NOT written STREQUAL "${stored}\n")
  message(FATAL_ERROR "the replay command (${status}) did not print the file as stored")
endif()

# A bare file name is written into the current folder.
execute_process(COMMAND ${TOOL} --seed 1234 --seconds 20 --record bare.json
                WORKING_DIRECTORY ${DIR} OUTPUT_VARIABLE bare RESULT_VARIABLE status
                ERROR_VARIABLE reason)
if(NOT status EQUAL 0 OR NOT bare STREQUAL recorded OR NOT EXISTS ${DIR}/bare.json)
  message(FATAL_ERROR "recording to a bare name gave ${status}: ${reason}")
endif()
execute_process(COMMAND ${TOOL} --replay bare.json WORKING_DIRECTORY ${DIR}
                OUTPUT_VARIABLE replayed RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "the bare name's replay (${status}) printed\n${replayed}")
endif()

file(WRITE ${DIR}/bad.json "{\"seed\":1,\"wave\":0,\"score\":0}")
execute_process(COMMAND ${TOOL} campaign ${DIR}/bad.json
                ERROR_VARIABLE reason RESULT_VARIABLE status)
if(NOT status EQUAL 3 OR NOT reason MATCHES "Invalid Skerryvale campaign field wave")
  message(FATAL_ERROR "a bad campaign gave ${status}: ${reason}")
endif()
execute_process(COMMAND ${TOOL} --replay ${DIR}/bad.json ERROR_VARIABLE reason RESULT_VARIABLE status)
if(NOT status EQUAL 3)
  message(FATAL_ERROR "a bad replay gave ${status}: ${reason}")
endif()
