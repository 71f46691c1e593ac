/*
 * Switches its own object, and `loading` if set, by whether the shown language is Chinese.
 */
#include "localisation/guoneishow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "localisation/LanguageManager.h"

void guoneishow::OnStart() {
  if (LanguageManager::getLanguageType() == localisation::kChineseType) {
    GetGameObject().SetActive(true);
    // The flag is static, so a later instance leaves its `loading` object in the state it already
    // had.
    if (loading && !hasshow) {
      hasshow = true;
      loading->SetActive(true);
    }
  } else {
    GetGameObject().SetActive(false);
    if (loading) loading->SetActive(false);
  }
}

namespace {
const auto kRegistration = hr::Registration<guoneishow>("guoneishow")
    .Field("loading", &guoneishow::loading)
    .StaticField("hasshow", &guoneishow::hasshow);
}  // namespace
