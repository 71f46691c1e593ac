# The autoplay bot through the program: its own small levels (tests/missions/bot/content, with
# their build list), and the shipped level 0 from the title screen. include()d from
# CMakeLists.txt after hr_add_app_test.
set(HR_BOT_CONTENT ${CMAKE_SOURCE_DIR}/tests/missions/bot/content)

# The yard, by its route: around the wall to the guards; then into the crate over the Secure's
# first point, out of it and on to the check point.
hr_add_app_test(bot_wins_yard
  ARGS --headless --autoplay --content ${HR_BOT_CONTENT} --scene bot_yard --level 0
  EXPECT "autoplay: tapped play"
         "autoplay: objective 0 (Kill): walking to point 1/2"
         "autoplay: objective 0 (Kill): fighting Guard"
         "autoplay: Guard A is down" "autoplay: Guard B is down"
         "autoplay: objective 1 (Secure): no closer for 2 s; sidestepping left"
         "autoplay: objective 1 (Secure): no closer for 2 s; backing up"
         "autoplay: objective 1 (Secure): cannot get closer; trying the next point"
         "autoplay: objective 1 (Secure): going for the check point Gate"
         "autoplay: level 0 won in")
# Without a route the bot goes straight for the guards and the check point.
hr_add_app_test(bot_wins_yard_without_route
  ARGS --headless --autoplay --content ${HR_BOT_CONTENT} --scene bot_yard_no_route --level 0
  EXPECT "autoplay: level 0 has no route; going straight for enemies and check points"
         "autoplay: level 0 won in")
# Lost: the fail panel's restart twice, then the run ends with 1.
hr_add_app_test(bot_retries_then_gives_up SCRIPTS bot_loses.txt CONTENT ../missions/bot/content
  ARGS --autoplay --scene bot_yard --level 0 EXITS 1
  EXPECT "autoplay: the player fell" "autoplay: tapped restart on the fail panel")
# A frame limit ends the run as usual, the bot playing until then.
hr_add_app_test(bot_within_a_frame_limit
  ARGS --headless --autoplay --content ${HR_BOT_CONTENT} --scene bot_yard --level 0 --frames 240
  EXPECT "autoplay: on" "autoplay: playing level 0")

# [SECTION] The shipped content
# Level 0, the lobby, from the title screen as the headless demo plays it on a first start: the
# consent question, adverts and all (the bot answers and closes them).
hr_add_app_test(bot_wins_level0 ARGS --headless --autoplay
  EXPECT "autoplay: tapped agree on the consent question"
         "autoplay: tapped Continue on the consent question"
         "autoplay: tapped Continue on the title screen" "autoplay: objective 2 (Rescue)"
         "autoplay: objective 0 (Kill) done in" "autoplay: objective 1 (Secure) done in"
         "autoplay: objective 2 (Rescue) done in" "autoplay: level 0 won")
# The rating panel on the way to the success panel: the bot taps Later.
hr_add_app_test(bot_passes_the_rating SCRIPTS bot_rating.txt CONTENT ../../content
  ARGS --autoplay --scene game --level 0)
# Straight into the game scene.
hr_add_app_test(bot_wins_level0_from_the_game_scene ARGS --headless --autoplay --scene game --level 0
  EXPECT "autoplay: level 0 won")

# [SECTION] Every level in one run
# From the title screen as a new player's first start (the consent question answered by
# --consent agree), through the in-game rating panel after the second win, by Next after each
# success, to the last level, whose success has no Next. The rating panel comes after level 1.
set(HR_ALL_LEVELS_ARGS --headless --autoplay --autoplay-on --consent agree)
set(HR_ALL_LEVELS_WON "autoplay: tapped Continue on the title screen"
    "autoplay: level 0 won" "autoplay: tapped Next on the success panel"
    "autoplay: tapped Later on the rating panel" "autoplay: level 1 won" "autoplay: level 2 won")
hr_add_app_test(bot_wins_all_levels ARGS ${HR_ALL_LEVELS_ARGS}
  EXPECT ${HR_ALL_LEVELS_WON} "autoplay: level 3 won" "autoplay: level 4 won"
         "autoplay: level 4 was the last; there is no Next to tap")
set_tests_properties(app.bot_wins_all_levels PROPERTIES FAIL_REGULAR_EXPRESSION "\nFail\n|\\[error\\]")
# The last level played on: its success has no Next, and the run ends there with a win.
hr_add_app_test(bot_ends_on_the_last_level ARGS --headless --autoplay --autoplay-on --scene game --level 4
  --domestic 1 --ad-mode 0
  EXPECT "autoplay: level 4 won" "autoplay: level 4 was the last; there is no Next to tap")
