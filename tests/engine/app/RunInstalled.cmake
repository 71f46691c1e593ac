# Installs the game (its "game" component) under a scratch prefix outside the build tree and runs
# the installed program there, as on a player's machine:
#   1. in a window (offscreen driver): its content, the shipped font and the icon come from the
#      prefix, none from the build tree;
#   2. with the shipped font gone: one line, then the system's copy (or boxes);
#   3. with the prefix's content gone: one line, then the build tree's content.
#   -DBUILD_DIR=  -DLIBRARY_DIR=(where the game library of a shared build is)
cmake_minimum_required(VERSION 3.25)

set(scratch /tmp)
if(DEFINED ENV{TMPDIR})
  set(scratch $ENV{TMPDIR})
endif()
string(RANDOM LENGTH 10 suffix)
set(prefix ${scratch}/hr-installed-${suffix})
set(content ${prefix}/share/highrise/content)
set(ENV{LD_LIBRARY_PATH} "${LIBRARY_DIR}")  # the library component is not installed here

function(fail text)
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "${text}")
endfunction()

# run(<name> <exit code> args...): runs the installed program; its output goes into ${name}.
function(run name expected)
  execute_process(COMMAND ${prefix}/bin/highrise ${ARGN} --data-dir ${prefix}/data
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL expected)
    fail("highrise ${ARGN} exited with ${code}, expected ${expected}:\n${out}${err}")
  endif()
  set(${name} "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect output text)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    fail("the output lacks \"${text}\":\n${output}")
  endif()
endfunction()

function(expect_not output text)
  string(FIND "${output}" "${text}" at)
  if(NOT at EQUAL -1)
    fail("the output has \"${text}\":\n${output}")
  endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component game
  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  fail("cmake --install failed:\n${err}")
endif()
foreach(file bin/highrise share/applications/highrise.desktop
    share/icons/hicolor/256x256/apps/highrise.png share/highrise/content/scenes/build.json
    share/highrise/content/sounds/click.wav share/highrise/content/fonts/wqy-microhei.ttc
    share/highrise/content/fonts/LICENSE-Apache-2.0)
  if(NOT EXISTS ${prefix}/${file})
    fail("the install lacks ${file}")
  endif()
endforeach()

run(windowed 0 --verbose --frames 30)
expect("${windowed}" "[debug] content: the program's own is in ${content}\n")
expect("${windowed}" "[debug] text: the default font is ${content}/fonts/wqy-microhei.ttc\n")
expect("${windowed}" "[info] renderer: ")
foreach(unwanted "[warning]" "[error]")
  expect_not("${windowed}" "${unwanted}")
endforeach()

file(REMOVE ${content}/fonts/wqy-microhei.ttc)
run(fontless 0 --headless --verbose --frames 5)
expect("${fontless}" "[warning] text: no font at ${content}/fonts/wqy-microhei.ttc: cannot open the file")
if(EXISTS /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  expect("${fontless}" "; using /usr/share/fonts/truetype/wqy/wqy-microhei.ttc\n")
endif()

file(REMOVE_RECURSE ${content})
run(bare 0 --headless --frames 5)
expect("${bare}" "[warning] content: no content is installed with the program (looked in ${prefix}/bin/content and ${content}); using the build's content in ")

file(REMOVE_RECURSE "${prefix}")
