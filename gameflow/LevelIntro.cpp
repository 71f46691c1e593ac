/*
 * Plays a camera sequence over the level and then hands over to play. Showing an intro's object
 * runs `OnEnable`, which turns on the intro camera and schedules delayed calls by name;
 * `SwitchDummy` moves from shot to shot, and `EndIt` or `Skip` leads into the shared
 * `FinishIntro`. Delayed calls cannot be cancelled, so the `PendingCalls` counters decide whether
 * a call that comes due still does its work. Each scheduled call must therefore raise its counter,
 * and each handler must start with `Take`.
 */
#include "gameflow/LevelIntro.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/ObjectiveHandlerBase.h"
#include "gameflow/SceneLinks.h"

using gameflow::Need;
using gameflow::SetShown;

// [SECTION] Shared steps

template <class Anchor> void LevelIntroFields<Anchor>::ApplyMainCameraMask(hr::LayerMask mask) {
  if (hr::Camera* camera = MainCam.Get()) camera->cullingMask = mask;
}

// `need` matters only when the camera is not set: Required reports the skipped step, while
// Optional passes over it silently.
template <class Anchor>
void LevelIntroFields<Anchor>::SetCameraShown(const hr::Ref<hr::Camera>& camera, const char* field,
                                              bool shown, Need need) {
  if (hr::Camera* live = camera.Get()) {
    live->GetGameObject().SetActive(shown);
  } else if (need == Need::Required) {
    hr::ReportSkip(*this, hr::Str(field, " is not set"), shown ? "showing it" : "hiding it");
  }
}

template <class Anchor> void LevelIntroFields<Anchor>::SetAnchorsShown(bool shown) {
  for (const Anchor& anchor : CamDummies) {
    if (hr::GameObject* object = anchor.CamDummy.Get()) object->SetActive(shown);
  }
}

// The objectives are set up before `StartPlay`, so play begins with them in place. A missing
// handler or game controller is reported and the remaining steps still run.
template <class Anchor> void LevelIntroFields<Anchor>::FinishIntro() {
  running_ = false;
  SetAnchorsShown(false);
  SetCameraShown(Cam, "Cam", false, Need::Required);
  for (const auto& object : ToEnable) SetShown(*this, "a ToEnable entry", object, false);
  hr::Log::Game(" Initiate Play= ");
  if (ObjectiveHandlerBase* handler = ObjectiveHandlerBase::instance.Get()) {
    handler->InitObjeiveMech();
  } else {
    hr::ReportSkip(*this, "no objective handler in the scene", "setting the objectives up");
  }
  if (GameManager_QM5* game = GameManager_QM5::instance.Get()) {
    game->StartPlay();
  } else {
    hr::ReportSkip(*this, "no game controller in the scene", "starting play");
  }
  // Comes last, after the intro has let go of its anchors and cameras. Showing this object again
  // runs `OnEnable` and starts the intro anew.
  this->GetGameObject().SetActive(false);
}

// The template's members are defined here and not in the header, so both anchor types are
// instantiated here for use from other files.
template class LevelIntroFields<CamDummyDelay>;
template class LevelIntroFields<CamDummyDelay1>;

// [SECTION] LevelIntro

void LevelIntro::OnEnable() {
  ApplyMainCameraMask(After);
  index = 0;
  Cdelay = 0.0f;
  CamScript = Cam ? Cam->GetGameObject().GetComponent<SmoothFollow>() : nullptr;
  if (CamDummies.empty()) {
    // Without a shot there is nothing to film; the intro still ends after `delay`.
    hr::ReportSkip(*this, "CamDummies is empty", "the camera shots");
  } else {
    if (!CamScript) hr::ReportSkip(*this, "Cam carries no SmoothFollow", "following the shots");
    FollowAnchor(CamDummies.front());
  }
  // ToEnable objects, the first anchor and the camera appear only after the camera script has its
  // target.
  for (const auto& object : ToEnable) SetShown(*this, "a ToEnable entry", object, true);
  if (!CamDummies.empty()) SetShown(*this, "CamDummies entry 0", CamDummies.front().CamDummy, true);
  SetCameraShown(Cam, "Cam", true, Need::Required);
  // Shot 0 is already showing, so the first `SwitchDummy` must take entry 1.
  index = 1;

  // A switch falls due at the end of each shot: lengths 2, 3 and 4 give calls at 2, 5 and 9
  // seconds. An end `delay` of 5 would cut the shots short, so it becomes 9 + 1 = 10. With a
  // single shot there is nothing to switch to, and `delay` stays as set.
  if (CamDummies.size() >= 2) {
    float total = 0.0f;
    for (const CamDummyDelay& anchor : CamDummies) {
      total += anchor.delay;
      Cdelay += anchor.delay;
      CallLater("SwitchDummy", Cdelay);
      ++pendingSwitches_.scheduled;
    }
    if (delay < total) delay = total + 1.0f;
  }
  hr::Log::Game(" End it play");
  CallLater("EndIt", delay);
  ++pendingEnds_.scheduled;
  running_ = true;
}

// Aims the camera script at the anchor. With `DontRotate` set, the anchor's rotation is copied
// once, as the shot takes over; later turns of the anchor are not copied here.
void LevelIntro::FollowAnchor(const CamDummyDelay& anchor) {
  if (CamScript) CamScript->target = anchor.CamDummy;
  if (!DontRotate) return;
  const hr::GameObject* object = anchor.CamDummy.Get();
  if (Cam && object) Cam->GetTransform().SetRotation(object->GetTransform().GetRotation());
}

void LevelIntro::SwitchDummy() {
  // Must come before the range check, so that the last call, which shows no shot, is still counted
  // off.
  if (!pendingSwitches_.Take()) return;
  // The last call, at the sum of all shot lengths, finds no further shot.
  if (index < 0 || static_cast<std::size_t>(index) >= CamDummies.size()) return;
  const CamDummyDelay& anchor = CamDummies[static_cast<std::size_t>(index)];
  FollowAnchor(anchor);
  // The anchor before it stays shown; `FinishIntro` hides all anchors together.
  SetShown(*this, hr::Str("CamDummies entry ", index), anchor.CamDummy, true);
  index += 1;
}

void LevelIntro::EndIt() {
  if (!pendingEnds_.Take()) return;
  ApplyMainCameraMask(Before);
  FinishIntro();
}

void LevelIntro::Skip() {
  if (!running_) return;
  // Marks what is still scheduled: with two switches and one end outstanding, those three calls
  // return at `Take` and cannot start play a second time.
  pendingSwitches_.IgnoreAll();
  pendingEnds_.IgnoreAll();
  ApplyMainCameraMask(Before);
  FinishIntro();
}

// Keeps the first match, and looks at `LevelIntro` objects before `LevelIntroEdit` ones, so a
// running `LevelIntro` wins if both kinds run.
hr::Component* LevelIntro::FindRunning(hr::Runtime& runtime) {
  hr::Component* found = nullptr;
  runtime.ForEach<LevelIntro>([&](LevelIntro& intro) {
    if (!found && intro.IsRunning()) found = &intro;
  });
  runtime.ForEach<LevelIntroEdit>([&](LevelIntroEdit& intro) {
    if (!found && intro.IsRunning()) found = &intro;
  });
  return found;
}

bool LevelIntro::SkipRunning(hr::Runtime& runtime) {
  hr::Component* running = FindRunning(runtime);
  // `dynamic_cast` of a null pointer gives null, so with no intro running both branches are passed
  // over and the result is false.
  if (auto* intro = dynamic_cast<LevelIntro*>(running)) intro->Skip();
  else if (auto* edit = dynamic_cast<LevelIntroEdit*>(running)) edit->Skip();
  return running != nullptr;
}

// [SECTION] LevelIntroEdit

void LevelIntroEdit::OnEnable() {
  ApplyMainCameraMask(After);
  index = 0;
  Cdelay = 0.0f;
  // Unlike `LevelIntro`, this variant switches the game camera's object off while it runs, so both
  // ways of ending must show it again before `FinishIntro`. No shots are scheduled, and `delay` is
  // used as set.
  SetCameraShown(MainCam, "MainCam", false, Need::Optional);
  for (const auto& object : ToEnable) SetShown(*this, "a ToEnable entry", object, true);
  SetCameraShown(Cam, "Cam", true, Need::Required);
  CallLater("EndIt", delay);
  ++pendingEnds_.scheduled;
  running_ = true;
}

void LevelIntroEdit::EndIt() {
  if (!pendingEnds_.Take()) return;
  ApplyMainCameraMask(Before);
  SetCameraShown(MainCam, "MainCam", true, Need::Optional);
  FinishIntro();
}

void LevelIntroEdit::Skip() {
  if (!running_) return;
  pendingEnds_.IgnoreAll();
  ApplyMainCameraMask(Before);
  SetCameraShown(MainCam, "MainCam", true, Need::Optional);
  FinishIntro();
}

// [SECTION] Registration

namespace {

// Returns a reference to the caller's temporary, which lives only to the end of the full
// expression. Each use must therefore chain on and store the result by value in one statement, as
// those below do.
template <class T> hr::Registration<T>& IntroFields(hr::Registration<T>&& registration) {
  return registration.Field("MainCam", &T::MainCam)
      .Field("Before", &T::Before)
      .Field("After", &T::After)
      .Field("Cam", &T::Cam)
      .Field("CamScript", &T::CamScript)
      .Field("ToEnable", &T::ToEnable)
      .Field("CamDummies", &T::CamDummies)
      .Field("DontRotate", &T::DontRotate)
      .Field("delay", &T::delay)
      .Field("index", &T::index)
      .Field("Cdelay", &T::Cdelay);
}

const auto kCamDummyDelay = hr::RecordRegistration<CamDummyDelay>("CamDummyDelay")
    .Field("CamDummy", &CamDummyDelay::CamDummy)
    .Field("delay", &CamDummyDelay::delay);

const auto kCamDummyDelay1 = hr::RecordRegistration<CamDummyDelay1>("CamDummyDelay1")
    .Field("CamDummy", &CamDummyDelay1::CamDummy)
    .Field("delay", &CamDummyDelay1::delay);

// `SwitchDummy` and `EndIt` are also the strings given to `CallLater`; keep both sides the same
// when renaming.
const auto kLevelIntro = IntroFields(hr::Registration<LevelIntro>("LevelIntro"))
    .Operation("SwitchDummy", &LevelIntro::SwitchDummy)
    .Operation("EndIt", &LevelIntro::EndIt)
    .Operation("Skip", &LevelIntro::Skip);

const auto kLevelIntroEdit = IntroFields(hr::Registration<LevelIntroEdit>("LevelIntroEdit"))
    .Operation("EndIt", &LevelIntroEdit::EndIt)
    .Operation("Skip", &LevelIntroEdit::Skip);

}  // namespace
