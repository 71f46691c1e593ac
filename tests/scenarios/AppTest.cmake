# Whole-program tests: the `highrise` binary run headless by RunApp.cmake. Included by
# tests/CMakeLists.txt before any test folder, so every folder can add its own.
#
# hr_add_app_test(<name> [SCRIPTS file...] [CONTENT dir] [ARGS arg...] [EXITS code...]
#                 [EXPECT text...])
#   SCRIPTS  scenario files (relative to the calling folder) run one after the other with the
#            same fresh data directory, each as
#            `highrise --headless --data-dir DIR --content CONTENT --script FILE ARGS`;
#            without SCRIPTS the program runs once as `highrise ARGS --data-dir DIR`
#   CONTENT  the extra content root (relative to the calling folder; default: the folder itself)
#   EXITS    the exit code of each run, in order (missing ones: 0)
#   EXPECT   texts the last run's output must contain
set(HR_RUN_APP ${CMAKE_CURRENT_LIST_DIR}/RunApp.cmake)
function(hr_add_app_test name)
  cmake_parse_arguments(PARSE_ARGV 1 APP "" "CONTENT" "SCRIPTS;ARGS;EXITS;EXPECT")
  set(scripts)
  foreach(script IN LISTS APP_SCRIPTS)
    list(APPEND scripts ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  endforeach()
  set(content ${CMAKE_CURRENT_SOURCE_DIR})
  if(APP_CONTENT)
    set(content ${CMAKE_CURRENT_SOURCE_DIR}/${APP_CONTENT})
  endif()
  foreach(list scripts APP_ARGS APP_EXITS APP_EXPECT)
    string(REPLACE ";" "|" ${list} "${${list}}")
  endforeach()
  add_test(NAME app.${name}
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:highrise>
      -DDATA_DIR=${CMAKE_CURRENT_BINARY_DIR}/data/${name}
      -DCONTENT=${content}
      -DSCRIPTS=${scripts} -DARGS=${APP_ARGS} -DEXITS=${APP_EXITS} -DEXPECT=${APP_EXPECT}
      -P ${HR_RUN_APP})
  set_tests_properties(app.${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()
