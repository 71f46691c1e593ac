/*
 * Sets its own object active or inactive from the current language type, both on start and on
 * enable; the type is read anew at each call.
 */
#include "localisation/Chinese_show.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "localisation/LanguageManager.h"

void Chinese_show::OnStart() { showorhide(); }

void Chinese_show::OnEnable() { showorhide(); }

void Chinese_show::showorhide() {
  const bool chinese = LanguageManager::getLanguageType() == localisation::kChineseType;
  // With Chinese current, chinese_show passes true and english_show false; any other type reverses
  // both.
  switch (chinaShow) {
    case showType::chinese_show: GetGameObject().SetActive(chinese); break;
    case showType::english_show: GetGameObject().SetActive(!chinese); break;
  }
}

namespace {

const hr::EnumRegistration<showType> kShowType("showType", {
    {"chinese_show", showType::chinese_show},
    {"english_show", showType::english_show},
});

const auto kRegistration = hr::Registration<Chinese_show>("Chinese_show")
    .Field("chinaShow", &Chinese_show::chinaShow)
    .Operation("showorhide", &Chinese_show::showorhide);

}  // namespace
