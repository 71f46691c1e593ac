# Level 2, the cell block: the real game scene of content/ started on play position 2, adverts
# off in the domestic region so that none covers the buttons (as in level0.cmake). include()d
# from CMakeLists.txt after hr_add_app_test.
function(hr_add_level2_scenario name)
  hr_add_app_test(${name} ARGS --headless --scene 1 --level 2 --domestic 1 --ad-mode 0
    --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

# The level loads, waits for play on its first shot and starts cleanly: not one warning or
# error line on the way into play.
hr_add_level2_scenario(level2_intro)
set_tests_properties(app.level2_intro PROPERTIES FAIL_REGULAR_EXPRESSION "\\[warning\\]|\\[error\\]")
# Won through its objectives, each piece shown and hidden in its fade.
hr_add_level2_scenario(level2_win)

# The bot wins it from its route, straight into the game scene, and never falls into the net
# under the prison (its "Fail") nor sees a warning.
hr_add_app_test(bot_wins_level2 ARGS --headless --autoplay --scene game --level 2
  EXPECT "autoplay: objective 1 (Secure): fighting" "autoplay: objective 3 (Rescue): nothing to go for; waiting"
         "autoplay: level 2 won")
set_tests_properties(app.bot_wins_level2 PROPERTIES FAIL_REGULAR_EXPRESSION "\nFail\n|\\[warning\\]|\\[error\\]")
