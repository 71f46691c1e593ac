# Title-screen scenarios: the real main scene of content/ (scene 0, so no --content of this
# folder). include()d from CMakeLists.txt after hr_add_app_test.
# The consent question is answered on the command line: these start on the title screen itself.
function(hr_add_title_scenario name)
  hr_add_app_test(${name} ARGS --headless --consent agree
    --script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt ${ARGN})
endfunction()

hr_add_title_scenario(frontend_new_game_reset)
hr_add_title_scenario(frontend_continue)
hr_add_title_scenario(frontend_exit)
hr_add_title_scenario(frontend_levels)
hr_add_title_scenario(frontend_unlocks --domestic 1)
hr_add_title_scenario(frontend_ads_off --ad-mode 0 --domestic 1)
hr_add_title_scenario(frontend_back_key)
hr_add_title_scenario(frontend_settings_back_key)
hr_add_title_scenario(frontend_rating)
hr_add_title_scenario(frontend_away)
hr_add_title_scenario(frontend_skins_ads_off --ad-mode 0 --domestic 1)
# The skins over two starts on one data directory: the video unlock is kept.
hr_add_app_test(frontend_skins SCRIPTS frontend_skins.txt frontend_skins_restart.txt
  CONTENT ../../content ARGS --consent agree --domestic 1 --ad-mode 3)

# The settings over two starts on one data directory: kept, shown again, a bad value clamped.
hr_add_app_test(frontend_settings SCRIPTS frontend_settings.txt frontend_settings_restart.txt
  CONTENT ../../content ARGS --consent agree)

# The consent question itself: a first start without --consent; two scripts share their data
# directory, so the second run is the next start.
function(hr_add_consent_scenario name)
  cmake_parse_arguments(PARSE_ARGV 1 CONSENT "" "" "SCRIPTS;ARGS;EXITS")
  hr_add_app_test(${name} SCRIPTS ${CONSENT_SCRIPTS} CONTENT ../../content ARGS ${CONSENT_ARGS}
    EXITS ${CONSENT_EXITS})
endfunction()
hr_add_consent_scenario(consent_agree SCRIPTS consent_agree.txt consent_answered.txt ARGS --domestic 1)
hr_add_consent_scenario(consent_refuse SCRIPTS consent_refuse.txt consent_answered.txt ARGS --domestic 0)
hr_add_consent_scenario(consent_quit SCRIPTS consent_quit.txt consent_asked_again.txt)
hr_add_app_test(consent_skipped SCRIPTS consent_skipped.txt CONTENT ../../content
  ARGS --scene consent --consent agree)
hr_add_app_test(consent_privacy_url_refused ARGS --headless --privacy-url ftp://highrise.example
  EXITS 2 EXPECT "bad value \"ftp://highrise.example\" for --privacy-url")
