// The bot's frame: its set-up, the give-up clock and the choice between the title screen and the
// game scene; the sticks and buttons it holds and what it says about its play; its registration.
// The panels are in AutopilotPanels.cpp, the fighting in AutopilotFight.cpp and the walking in
// AutopilotRoute.cpp.
#include "missions/bot/Autopilot.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "gameflow/GameManager_QM5.h"
#include "missions/bot/AutopilotInternal.h"
#include "missions/bot/BotRoute.h"
#include "missions/bot/BotSteering.h"
#include "missions/combat/ThirdPersonCamera.h"
#include "missions/objectives/ObjectiveHandler.h"

using bot::Controls;

namespace {

// There is no default case, so a compiler can warn about an unhandled type; the final return
// covers a value outside the enum.
const char* TypeName(ObjectiveTypes type) {
  switch (type) {
    case ObjectiveTypes::Secure: return "Secure";
    case ObjectiveTypes::Kill: return "Kill";
    case ObjectiveTypes::Rescue: return "Rescue";
  }
  return "?";
}

}  // namespace

// [SECTION] Set-up

Autopilot& Autopilot::Install(hr::Runtime& runtime, const AutopilotSettings& settings) {
  hr::GameObject* object = runtime.GetPersistentScene().CreateObject("Autopilot");
  Autopilot* autopilot = object->AddComponent<Autopilot>();
  autopilot->SetSettings(settings);
  // Room is taken once, here: 2 x 128 = 256 places for found components and 128 each for enemies
  // and sightings.
  autopilot->found_.reserve(kMaxEnemies * 2);
  autopilot->enemies_.reserve(kMaxEnemies);
  autopilot->sightings_.reserve(kMaxEnemies);
  return *autopilot;
}

void Autopilot::OnQuit() { HandsOff(); }

// [SECTION] The frame

void Autopilot::OnLateUpdate() {
  const hr::TimeState& time = GetRuntime().GetTime();
  // A negative start means the clock has not begun. It starts at the bot's first late step, so
  // time spent before that is not charged.
  if (startedAt_ < 0.0) startedAt_ = time.unscaledTime;
  if (Phase == AutopilotPhase::Over) return;

  // Unscaled time also runs while the game is paused or slowed. With the default 600 s and a first
  // frame at 12 s, the bot gives up on the first frame past 612 s.
  if (time.unscaledTime - startedAt_ > settings_.giveUpSeconds) {
    HandsOff();
    hr::Log::Game(hr::Str("autoplay: gave up: level ", level_, " not won within ",
                          settings_.giveUpSeconds, " s of game time"));
    Finish(1);
    return;
  }

  // Unscaled, so that taps stay paced on a paused game; it simply runs on below zero until a new
  // wait is set.
  waitLeft_ -= time.unscaledDeltaTime;
  // A live game manager is the sign that the game scene is loaded. Play is given scaled seconds,
  // which stand still in a pause.
  if (GameManager_QM5::instance.Get()) {
    RunGameScene(time.deltaTime);
  } else {
    RunTitle();
  }
}

void Autopilot::Finish(int exitCode) {
  // Set first, so that later frames return early in `OnLateUpdate`. Without `headless` the program
  // keeps running and the bot just stays passive.
  Phase = AutopilotPhase::Over;
  HandsOff();
  if (settings_.headless) GetRuntime().Quit(exitCode);
}

// [SECTION] Telling

const char* Autopilot::ObjectiveName() const {
  const ObjectiveHandler* handler = handler_.Get();
  return handler ? ObjectiveName(handler->Progress) : "?";
}

const char* Autopilot::ObjectiveName(int index) const {
  const ObjectiveHandler* handler = handler_.Get();
  if (!handler) return "?";
  const int level = handler->currentLevel;
  // Both indices are checked because they come from the handler's running state. In a level of
  // three objectives, 0 to 2 have names and a progress of 3 gives "?".
  if (level < 0 || level >= static_cast<int>(handler->AllObjectives.size())) return "?";
  const std::vector<Objective>& all = handler->AllObjectives[static_cast<std::size_t>(level)].All;
  if (index < 0 || index >= static_cast<int>(all.size())) return "?";
  return TypeName(all[static_cast<std::size_t>(index)].type);
}


void Autopilot::SetActivity(AutopilotActivity activity, const hr::GameObject* subject) {
  const ObjectiveHandler* handler = handler_.Get();
  const int objective = handler ? handler->Progress : 0;
  // May be called every frame with the same answer; a line is logged only when something here
  // differs. The route point counts only while walking the route, so a change of point during a
  // fight is no news.
  const bool same = activity == told_ && objective == toldObjective_ &&
                    (activity != AutopilotActivity::WalkingRoute || point_ == toldPoint_) &&
                    toldSubject_.Get() == subject;
  Activity = activity;
  if (same) return;
  told_ = activity;
  toldObjective_ = objective;
  toldPoint_ = point_;
  toldSubject_ = const_cast<hr::GameObject*>(subject);

  const hr::Vec3 from = player_ ? player_->GetTransform().GetPosition() : hr::Vec3(0.0f);
  // Rounded for the log, so 12.4 shows as 12. The distance is not part of the comparison above, so
  // getting closer alone logs nothing. Without a player it is measured from the origin.
  const float metres = subject ? std::round(bot::PlanarDistance(from, subject->GetTransform().GetPosition())) : 0.0f;
  const bool named = activity == AutopilotActivity::SeekingEnemy ||
                     activity == AutopilotActivity::SeekingCheckPoint ||
                     activity == AutopilotActivity::Fighting ||
                     activity == AutopilotActivity::BackingOff ||
                     activity == AutopilotActivity::Shooting;
  HR_ASSERT(subject || !named, "seeking, fighting and backing off name what they go for");
  // The cases below dereference `subject` for these activities, so a null one must not get past
  // this point even where the assertion does not stop the program.
  if (named && !subject) return;
  const std::string prefix = hr::Str("autoplay: objective ", objective, " (", ObjectiveName(), "): ");
  switch (activity) {
    case AutopilotActivity::WalkingRoute: {
      const BotLeg* leg = route_ ? route_->Leg(objective) : nullptr;
      // `point_` counts from zero and people count from one: the first of five points reads 1/5.
      // Without a leg the total is 0.
      hr::Log::Game(hr::Str(prefix, "walking to point ", point_ + 1, "/",
                            leg ? static_cast<int>(leg->Points.size()) : 0));
      break;
    }
    case AutopilotActivity::SeekingEnemy:
      hr::Log::Game(hr::Str(prefix, "going for ", subject->GetName(), " (", metres, " m)"));
      break;
    case AutopilotActivity::SeekingCheckPoint:
      hr::Log::Game(hr::Str(prefix, "going for the check point ", subject->GetName(), " (", metres, " m)"));
      break;
    case AutopilotActivity::Fighting:
      hr::Log::Game(hr::Str(prefix, "fighting ", subject->GetName(), " (", metres, " m)"));
      break;
    case AutopilotActivity::BackingOff:
      hr::Log::Game(hr::Str(prefix, "health low; backing off from ", subject->GetName()));
      break;
    case AutopilotActivity::Shooting:
      hr::Log::Game(hr::Str(prefix, "shooting ", subject->GetName(), " (", metres, " m)"));
      break;
    case AutopilotActivity::Waiting:
      if (Phase == AutopilotPhase::Playing) hr::Log::Game(hr::Str(prefix, "nothing to go for; waiting"));
      break;
    case AutopilotActivity::Idle:
      break;
  }
}

// [SECTION] Sticks and buttons

void Autopilot::TurnCamera(float yawError, float pitchError, const bot::TurnStyle& style) {
  // Needs a bound `camera_`, whose rotate speeds go into the stick values. Frame time and time
  // scale are passed separately, so the turn can be worked out for a slowed game.
  const ThirdPersonCamera* camera = camera_.Get();
  const bot::CameraStick stick =
      bot::TurnToward(yawError, pitchError, GetRuntime().GetTime().unscaledDeltaTime,
                      GetRuntime().GetTimeScale(), camera->HorizontalRotateSpeed,
                      camera->VerticalRotateSpeed, style);
  Controls::SetAxisOverride(GetRuntime(), "MX", stick.mx);
  Controls::SetAxisOverride(GetRuntime(), "MY", stick.my);
}

void Autopilot::Hold(const char* button, bool held) {
  // Compared as a string view, since comparing two char pointers would compare addresses. Only the
  // fire button is filtered: holding it over many frames sends one press, while other buttons pass
  // on every call.
  if (std::string_view(button) == "F") {
    if (held == fireHeld_) return;
    fireHeld_ = held;
  }
  if (held) Controls::PressButton(GetRuntime(), button);
  else Controls::ReleaseButton(GetRuntime(), button);
}

void Autopilot::HandsOff() {
  // The controls service may be absent, for instance when the program quits, and then there is
  // nothing to let go of. Calling this twice is harmless: fire is released only if the bot holds
  // it.
  if (!GetRuntime().GetService<Controls>()) return;
  bot::CentreSticks(GetRuntime());
  if (fireHeld_) Hold("F", false);
}

namespace {

// Ties each phase's name to its value; a phase added to the enum needs an entry here as well, and
// the same goes for the activities below.
const hr::EnumRegistration<AutopilotPhase> kPhases("AutopilotPhase", {
    {"Title", AutopilotPhase::Title},
    {"Loading", AutopilotPhase::Loading},
    {"Starting", AutopilotPhase::Starting},
    {"Playing", AutopilotPhase::Playing},
    {"Dead", AutopilotPhase::Dead},
    {"Over", AutopilotPhase::Over},
});

const hr::EnumRegistration<AutopilotActivity> kActivities("AutopilotActivity", {
    {"Idle", AutopilotActivity::Idle},
    {"WalkingRoute", AutopilotActivity::WalkingRoute},
    {"SeekingEnemy", AutopilotActivity::SeekingEnemy},
    {"SeekingCheckPoint", AutopilotActivity::SeekingCheckPoint},
    {"Fighting", AutopilotActivity::Fighting},
    {"BackingOff", AutopilotActivity::BackingOff},
    {"Waiting", AutopilotActivity::Waiting},
    {"Shooting", AutopilotActivity::Shooting},
});

// After the follow camera (115) and the guns (120, 130): the frame's aim and crosshair.
const auto kRegistration = hr::Registration<Autopilot>("Autopilot")
    .ExecutionOrder(hr::ExecutionPhase::kFrameReaders)
    .Field("Phase", &Autopilot::Phase)
    .Field("Activity", &Autopilot::Activity)
    .Field("Retries", &Autopilot::Retries)
    .Field("Won", &Autopilot::Won)
    .Field("PlaySeconds", &Autopilot::PlaySeconds);

}  // namespace
