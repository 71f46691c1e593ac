# Game-flow scenarios: the real game scene of content/ (so no --content of this folder), started
# on a play position with --level. include()d from CMakeLists.txt after hr_add_app_test. Adverts
# are off (in the domestic region, where the mode is ours to set), so none covers the buttons.
function(hr_add_game_scenario name level)
  hr_add_app_test(${name} ARGS --headless --scene 1 --level ${level} --domestic 1 --ad-mode 0
    --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

hr_add_game_scenario(gameflow_intro 1)
hr_add_game_scenario(gameflow_pause 0)
hr_add_game_scenario(gameflow_settings 0)
hr_add_game_scenario(gameflow_fail 1)
hr_add_game_scenario(gameflow_success 2)
hr_add_game_scenario(gameflow_last_level 4)
hr_add_game_scenario(gameflow_skin 0)
hr_add_game_scenario(gameflow_rating 2)
# The player's absence: focus lost, minimised, the background. No warning on the way.
foreach(away gameflow_focus gameflow_background gameflow_result_away)
  hr_add_game_scenario(${away} 0)
  set_tests_properties(app.${away} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[warning\\]|\\[error\\]")
endforeach()
hr_add_game_scenario(gameflow_skin_mappings 2)
