# Started without a display, the program says so in one line and exits non-zero (no abort).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ${PROGRAM}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "expected a plain non-zero exit, got '${rc}'")
endif()
string(STRIP "${err}" err)
if(NOT err MATCHES "^korvidan: No display was found" OR err MATCHES "\n")
  message(FATAL_ERROR "expected one line about the missing display, got:\n${err}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:999 QT_QPA_PLATFORM=xcb ${PROGRAM}
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
string(STRIP "${err}" err)
if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$" OR NOT err MATCHES "^korvidan: Cannot connect to display \":999\"\\.$")
  message(FATAL_ERROR "unreachable display: rc '${rc}', stderr:\n${err}")
endif()
