# Title-screen scenarios: the real main scene of content/ (scene 0, so no --content of this
# folder). include()d from CMakeLists.txt after hr_add_app_test.
function(hr_add_title_scenario name)
  hr_add_app_test(${name} ARGS --headless --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

hr_add_title_scenario(frontend_new_game_reset)
hr_add_title_scenario(frontend_continue)
hr_add_title_scenario(frontend_exit)
hr_add_title_scenario(frontend_levels)
hr_add_title_scenario(frontend_unlocks --domestic 1)
hr_add_title_scenario(frontend_ads_off --ad-mode 0 --domestic 1)
hr_add_title_scenario(frontend_back_key)
hr_add_title_scenario(frontend_rating)
