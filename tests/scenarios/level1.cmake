# Level 1, the parking deck: the real game scene of content/ started on play position 1, adverts
# off in the domestic region (as in level0.cmake). include()d from CMakeLists.txt after
# hr_add_app_test.
function(hr_add_level1_scenario name)
  hr_add_app_test(${name} ARGS --headless --scene 1 --level 1 --domestic 1 --ad-mode 0
    --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

# The level loads and starts cleanly: not one warning or error line on the way into play.
hr_add_level1_scenario(level1_start)
set_tests_properties(app.level1_start PROPERTIES FAIL_REGULAR_EXPRESSION "\\[warning\\]|\\[error\\]")
hr_add_level1_scenario(level1_win)
hr_add_level1_scenario(level1_explosives)
set_tests_properties(app.level1_explosives PROPERTIES FAIL_REGULAR_EXPRESSION "\\[warning\\]|\\[error\\]")

# The bot wins the level from its route: every soldier, the site office, the charge, the drum it
# shoots (the vehicle goes up with it), the stair tower, through the doors that open for it. The
# fail zone under the level never hears from the player: he stays on the floors the whole run.
hr_add_app_test(bot_wins_level1 ARGS --headless --autoplay --scene game --level 1 --domestic 1 --ad-mode 0
  EXPECT "autoplay: playing level 1" "Current Progress 1" "Door Open" "checkpoint"
         "autoplay: objective 3 (Rescue): shooting Charged Fuel Drum" "explode" "Mission OBj Destroyed "
         "autoplay: level 1 won in")
set_tests_properties(app.bot_wins_level1 PROPERTIES FAIL_REGULAR_EXPRESSION "\nFail\n|\\[error\\]")
