# Missions scenarios: the small level of tests/missions/content (its own build list), started on
# a play position with --level. include()d from CMakeLists.txt after hr_add_app_test.
set(HR_MISSIONS_CONTENT ${CMAKE_SOURCE_DIR}/tests/missions/content)
function(hr_add_missions_scenario name level)
  hr_add_app_test(${name} ARGS --headless --content ${HR_MISSIONS_CONTENT} --scene missions_level
    --level ${level} --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

hr_add_missions_scenario(missions_level 0)
hr_add_missions_scenario(missions_no_level 3)
