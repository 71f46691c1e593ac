# Level 0, the lobby: the real game scene of content/ (so no --content of this folder) started on
# play position 0, adverts off in the domestic region so that none covers the buttons (as in
# gameflow.cmake). include()d from CMakeLists.txt after hr_add_app_test.
function(hr_add_level0_scenario name)
  hr_add_app_test(${name} ARGS --headless --scene 1 --level 0 --domestic 1 --ad-mode 0
    --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

# The level loads and starts cleanly: not one warning or error line on the way into play.
hr_add_level0_scenario(level0_start)
set_tests_properties(app.level0_start PROPERTIES FAIL_REGULAR_EXPRESSION "\\[warning\\]|\\[error\\]")
hr_add_level0_scenario(level0_fail)
# The fight's balance at the scene's own player health: in the open three guards kill within 20
# to 40 s; crouched in cover the player outlasts 40 s.
hr_add_level0_scenario(level0_balance_open)
hr_add_level0_scenario(level0_balance_cover)
hr_add_level0_scenario(level0_intro_skip)
hr_add_level0_scenario(level0_win)
hr_add_level0_scenario(level0_win_menu)
hr_add_level0_scenario(level0_skin)
hr_add_level0_scenario(level0_back_key)
hr_add_level0_scenario(level0_tutorial)
hr_add_level0_scenario(level0_tutorial_covers EXITS 1 EXPECT "UI/Play is covered by UI/Tutorial")
