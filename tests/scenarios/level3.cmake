# Level 3, the offices: the real game scene of content/ started on play position 3, adverts off
# in the domestic region so that none covers the buttons (as in level0.cmake). include()d from
# CMakeLists.txt after hr_add_app_test.
function(hr_add_level3_scenario name)
  hr_add_app_test(${name} ARGS --headless --scene 1 --level 3 --domestic 1 --ad-mode 0
    --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

# The level loads, waits for play on its first shot and starts cleanly: not one warning or
# error line on the way into play.
hr_add_level3_scenario(level3_intro)
set_tests_properties(app.level3_intro PROPERTIES FAIL_REGULAR_EXPRESSION "\\[warning\\]|\\[error\\]")
# Won through its objectives, each piece shown and hidden in its fade.
hr_add_level3_scenario(level3_win)

# The bot wins it from its route, straight into the game scene: up both stairs, through the
# server room's door and over the plank (its jump zone reports the crossing); neither the open
# shaft nor the net under the level hears from anybody ("Fail"), and no warning is seen.
hr_add_app_test(bot_wins_level3 ARGS --headless --autoplay --scene game --level 3 --domestic 1 --ad-mode 0
  EXPECT "autoplay: playing level 3" "Door Open" "autoplay: objective 1 (Secure): walking to point 4/4"
         "Jump trigger" "autoplay: level 3 won")
set_tests_properties(app.bot_wins_level3 PROPERTIES FAIL_REGULAR_EXPRESSION "\nFail\n|\\[warning\\]|\\[error\\]")
