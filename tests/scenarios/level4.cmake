# Level 4, the rooftop: the real game scene of content/ started on play position 4, adverts off
# in the domestic region so that none covers the buttons (as in level0.cmake). include()d from
# CMakeLists.txt after hr_add_app_test.
function(hr_add_level4_scenario name)
  hr_add_app_test(${name} ARGS --headless --scene 1 --level 4 --domestic 1 --ad-mode 0
    --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

# The level loads, waits for play on its first shot and starts cleanly: not one warning or
# error line on the way into play.
hr_add_level4_scenario(level4_intro)
set_tests_properties(app.level4_intro PROPERTIES FAIL_REGULAR_EXPRESSION "\\[warning\\]|\\[error\\]")
# Won through its objectives, each piece shown and hidden in its fade; the last level's success.
hr_add_level4_scenario(level4_win)

# The bot wins it from its route, straight into the game scene: through the stair head's door,
# the key, the mast and the pick-up posts' guards to the helipad, never falling into the net
# under the roof (its "Fail") nor seeing a warning.
hr_add_app_test(bot_wins_level4 ARGS --headless --autoplay --scene game --level 4 --domestic 1 --ad-mode 0
  EXPECT "autoplay: playing level 4" "Door Open" "autoplay: objective 2 (Rescue)" "pickup destroyed"
         "autoplay: objective 3 (Secure)" "autoplay: level 4 won in")
set_tests_properties(app.bot_wins_level4 PROPERTIES FAIL_REGULAR_EXPRESSION "\nFail\n|\\[warning\\]|\\[error\\]")
