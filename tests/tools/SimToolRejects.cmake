# Runs skerryvale-sim with OPTIONS ("|"-separated) and expects status 2 and one line of error.
string(REPLACE "|" ";" options "${OPTIONS}")
execute_process(COMMAND ${TOOL} ${options} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected status 2 for '${OPTIONS}', got '${status}'")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "expected nothing on standard output, got '${out}'")
endif()
if(NOT err MATCHES "^skerryvale-sim: [^\n]+\n$")
  message(FATAL_ERROR "expected one line of error, got '${err}'")
endif()
