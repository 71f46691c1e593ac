/*
 * Gives a panel a Close operation that plays the click sound, then deactivates the object this
 * component sits on.
 */
#include "frontend/PlaceholderPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "frontend/FrontendLinks.h"

void PlaceholderPanel::Close() {
  frontend::PlayClickSound(*this);
  GetGameObject().SetActive(false);
}

namespace {
const auto kRegistration = hr::Registration<PlaceholderPanel>("PlaceholderPanel")
    .Operation("Close", &PlaceholderPanel::Close);
}  // namespace
