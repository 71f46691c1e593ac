# The HUD in play: the yard of tests/missions/content (the missions' own content root), through
# its first objective, in English and in Chinese. include()d from CMakeLists.txt.
set(HR_HUD_CONTENT ${CMAKE_SOURCE_DIR}/tests/missions/content)
hr_add_app_test(hud_play ARGS --headless --content ${HR_HUD_CONTENT} --scene hud_yard --level 0
  --lang-code 0 --script ${CMAKE_CURRENT_SOURCE_DIR}/hud_play.txt)
hr_add_app_test(hud_play_chinese ARGS --headless --content ${HR_HUD_CONTENT} --scene hud_yard
  --level 0 --lang-code 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/hud_play_chinese.txt)
