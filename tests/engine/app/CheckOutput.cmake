# Runs the program once and compares its whole output (stdout, then stderr) and exit code.
#   -DPROGRAM=  -DARGS=a|b  -DEXITS=code  -DOUTPUT=text (the exact output; "|" for ";")
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT code STREQUAL EXITS)
  message(FATAL_ERROR "exited with ${code}, expected ${EXITS}:\n${out}${err}")
endif()
if(NOT "${out}${err}" STREQUAL "${OUTPUT}")
  message(FATAL_ERROR "the output is\n${out}${err}\nexpected\n${OUTPUT}")
endif()
