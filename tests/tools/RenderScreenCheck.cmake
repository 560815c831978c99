# Draws a named screen of the game's window with the render tool and checks it is a PNG of the
# window's size at the asked scale: 640 x 360 points at 0.5, so 320 x 180 pixels.
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} --screen hangar --out ${OUT} --size 640x360 --scale 0.5
                RESULT_VARIABLE status)
if(status EQUAL 4)
  message(FATAL_ERROR "no GL 4.5 context on this machine")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "skerryvale-render --screen exited with ${status}")
endif()
file(READ ${OUT} header LIMIT 24 HEX)
# Signature, IHDR length and tag, then width 320 and height 180 as big-endian words.
if(NOT header STREQUAL "89504e470d0a1a0a0000000d4948445200000140000000b4")
  message(FATAL_ERROR "not a 320 x 180 PNG: ${header}")
endif()
