/*
 * Steps the intro camera through the points of camposition by changing its SmoothFollow target,
 * one point per call of swichposition. The index num carries the progress between calls. When the
 * points run out, the main camera is switched on, the play button shown and time stopped. The
 * lastcam operation brings the intro camera back, aimed at campoint.
 */
#include "missions/world/camcontroller.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/SmoothFollow.h"

void camcontroller::OnStart() {
  currentLevel = GlobalScripts::CurrLevelIndex;
  swichposition();
}

void camcontroller::SetPlayButtonShown(bool shown) {
  hr::GameObject* ui = GetRuntime().FindWithTag("UI");
  auto* game = ui ? ui->GetComponent<GameManager_QM5>() : nullptr;
  if (hr::GameObject* button = game ? game->PlayButton.Get() : nullptr) {
    button->SetActive(shown);
  } else {
    hr::ReportSkipOnce(*this, "no play button of a GameManager_QM5 on the object tagged \"UI\"",
                       "hiding or showing the play button");
  }
}

void camcontroller::Follow(hr::GameObject* target) {
  auto* follow = introcam ? introcam->GetComponent<SmoothFollow>() : nullptr;
  if (!follow) {
    hr::ReportSkipOnce(*this, "introcam is not set or has no SmoothFollow",
                       "moving it through the sweep");
    return;
  }
  follow->target = target;
}

// With two points, the first two calls set targets and the third hands over; an empty list hands
// over at once.
void camcontroller::swichposition() {
  SetPlayButtonShown(false);
  if (num >= 0 && num < static_cast<int>(camposition.size())) {
    Follow(camposition[num].Get());
    num += 1;
    // The text must match the operation name registered below.
    CallLater("swichposition", 0.0f);
    return;
  }
  if (hr::GameObject* main = Maincam.Get()) main->SetActive(true);
  if (hr::GameObject* intro = introcam.Get()) intro->SetActive(false);
  // Lets a later call run the sweep again from the first point.
  num = 0;
  SetPlayButtonShown(true);
  GetRuntime().SetTimeScale(0.0f);
}

void camcontroller::lastcam() {
  if (hr::GameObject* intro = introcam.Get()) intro->SetActive(true);
  Follow(campoint.Get());
}

namespace {
const auto kRegistration = hr::Registration<camcontroller>("camcontroller")
    .Field("Maincam", &camcontroller::Maincam)
    .Field("introcam", &camcontroller::introcam)
    .Field("campoint", &camcontroller::campoint)
    .Field("camposition", &camcontroller::camposition)
    .Field("num", &camcontroller::num)
    .Field("currentLevel", &camcontroller::currentLevel)
    .Operation("swichposition", &camcontroller::swichposition)
    .Operation("lastcam", &camcontroller::lastcam);

}  // namespace
