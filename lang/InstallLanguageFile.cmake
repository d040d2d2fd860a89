# cmake -P script: SOURCE (UTF-8, any line ends) to DEST in CODEPAGE with CRLF line ends.
# A character the code page lacks fails the build instead of reaching the host garbled.
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${WORK}.crlf" "${text}")
execute_process(COMMAND "${ICONV}" -f UTF-8 -t "${CODEPAGE}" "${WORK}.crlf"
  OUTPUT_FILE "${WORK}.out" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE}: cannot convert to ${CODEPAGE}: ${err}")
endif()
file(RENAME "${WORK}.out" "${DEST}")
file(REMOVE "${WORK}.crlf")
