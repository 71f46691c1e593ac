# Runs the program for one whole-program test (see CMakeLists.txt): makes a fresh data
# directory, runs each script (or the given arguments) in turn with it, and checks every run's
# exit code and the last run's output.
#   -DPROGRAM=  -DDATA_DIR=  -DCONTENT=  -DSCRIPTS=a|b  -DARGS=x|y  -DEXITS=0|1  -DEXPECT=t1|t2
cmake_minimum_required(VERSION 3.25)

foreach(list SCRIPTS ARGS EXITS EXPECT)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")

set(runs)
if(SCRIPTS)
  foreach(script IN LISTS SCRIPTS)
    list(APPEND runs "${script}")
  endforeach()
else()
  set(runs "-")
endif()

list(LENGTH runs runCount)
math(EXPR last "${runCount} - 1")
foreach(index RANGE ${last})
  list(GET runs ${index} script)
  set(command "${PROGRAM}")
  if(script STREQUAL "-")
    list(APPEND command ${ARGS} --data-dir "${DATA_DIR}")
  else()
    list(APPEND command --headless --data-dir "${DATA_DIR}" --content "${CONTENT}"
         --script "${script}" ${ARGS})
  endif()
  set(expected 0)
  list(LENGTH EXITS exitCount)
  if(index LESS exitCount)
    list(GET EXITS ${index} expected)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(output "${out}${err}")
  if(NOT code STREQUAL expected)
    message(FATAL_ERROR "run ${index} (${script}) exited with ${code}, expected ${expected}:\n${output}")
  endif()
endforeach()

foreach(text IN LISTS EXPECT)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output lacks \"${text}\":\n${output}")
  endif()
endforeach()
message(STATUS "${output}")
