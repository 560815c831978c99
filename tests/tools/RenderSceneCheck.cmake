# Renders a named test scene with the render tool and checks the file is a PNG of the asked size.
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} --scene ${SCENE} --out ${OUT} --size 64x36 RESULT_VARIABLE status)
if(status EQUAL 4)
  message(FATAL_ERROR "no GL 4.5 context on this machine")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "skerryvale-render --scene ${SCENE} exited with ${status}")
endif()
file(READ ${OUT} header LIMIT 24 HEX)
# Signature, IHDR length and tag, then width 64 and height 36 as big-endian words.
if(NOT header STREQUAL "89504e470d0a1a0a0000000d494844520000004000000024")
  message(FATAL_ERROR "not a 64 x 36 PNG: ${header}")
endif()
