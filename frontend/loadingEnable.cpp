/*
 * Schedules dispear by name when the component starts, so the string given to CallLater must match
 * the operation registered below.
 */
#include "frontend/loadingEnable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"

namespace {
constexpr float kShownSeconds = 2.0f;
}  // namespace

void loadingEnable::OnStart() { CallLater("dispear", kShownSeconds); }

void loadingEnable::dispear() { GetGameObject().SetActive(false); }

namespace {
const auto kRegistration = hr::Registration<loadingEnable>("loadingEnable")
    .Operation("dispear", &loadingEnable::dispear);
}  // namespace
