// The bot between fights: the weapons tended in a lull, the route's points walked leg by leg,
// then what the objective still needs, and the way out when it stops getting closer.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "gameflow/GlobalScripts.h"
#include "missions/bot/Autopilot.h"
#include "missions/bot/AutopilotInternal.h"
#include "missions/bot/BotRoute.h"
#include "missions/bot/BotSteering.h"
#include "missions/combat/ThirdPersonCamera.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Weapon.h"

using bot::Controls;

namespace {

constexpr float kWalkPitch = 8.0f;  // degrees down while walking: the way ahead in view
constexpr float kWalkDegreesPerSecond = 220.0f;
constexpr float kCloseEnemyMetres = 15.0f;  // no reload in a lull with an enemy this close

}  // namespace

// [SECTION] Walking

void Autopilot::Navigate(float seconds) {
  hr::CharacterMotor* motor = motor_.Get();
  const ObjectiveHandler* handler = handler_.Get();
  if (handler && handler->IsFading()) {
    // The screen is covered while the objectives swap: wait for the next one.
    bot::CentreSticks(GetRuntime());
    return;
  }

  const int nearest = bot::NearestAlive(sightings_);
  const bool close = nearest >= 0 &&
                     sightings_[static_cast<std::size_t>(nearest)].distanceMetres < kCloseEnemyMetres;
  if (!close) TendWeapons(*motor);

  hr::Vec3 goal;
  if (!NextGoal(goal)) {
    SetActivity(AutopilotActivity::Waiting);
    bot::CentreSticks(GetRuntime());
    return;
  }
  Steer(goal, seconds, kWalkPitch);
}

void Autopilot::TendWeapons(hr::CharacterMotor& motor) {
  // A lull: back to the weapon of choice after a switch on an empty clip, and the clip topped
  // up before the next fight.
  if (motor.IsReloading() || motor.IsChangingWeapon() || motor.IsCarrying() || !motor.IsGrounded()) return;
  hr::Weapon* weapon = motor.GetWeapon();
  if (weapon && preferredSlot_ > 0 && motor.GetCurrentWeapon() != preferredSlot_) {
    Controls::TapButton(GetRuntime(), bot::kSlotButtons[preferredSlot_]);
    hr::Log::Game(hr::Str("autoplay: back to weapon ", preferredSlot_ + 1));
  } else if (weapon && !weapon->IsClipFull()) {
    // Said once per reload: the motor is reloading by the next look.
    Controls::TapButton(GetRuntime(), "R");
    hr::Log::Game("autoplay: reloading in a lull");
  }
}

bool Autopilot::NextGoal(hr::Vec3& goal) {
  ObjectiveHandler* handler = handler_.Get();
  const hr::Vec3 from = player_->GetTransform().GetPosition();
  const int objective = handler ? handler->Progress : 0;
  if (legObjective_ != objective) StartLeg(objective);

  // The route's points, in order; a point that is gone is skipped with one line.
  const BotLeg* leg = route_ ? route_->Leg(objective) : nullptr;
  while (leg && point_ < static_cast<int>(leg->Points.size())) {
    const hr::GameObject* point = leg->Points[static_cast<std::size_t>(point_)].Get();
    if (!point) {
      hr::Log::Game(hr::Str("autoplay: objective ", objective, " (", ObjectiveName(), "): route point ",
                            point_ + 1, " is missing; skipping it"));
      ++point_;
      continue;
    }
    goal = point->GetTransform().GetPosition();
    if (bot::PlanarDistance(from, goal) > kArriveMetres) {
      SetActivity(AutopilotActivity::WalkingRoute);
      return true;
    }
    ++point_;
    stuck_.Reset();
  }

  // The leg is walked: what the objective still needs.
  const bool kill = handler && std::string_view(ObjectiveName()) == "Kill";
  if (!kill) {
    if (const hr::GameObject* checkPoint = checkPoint_.Get(); checkPoint && checkPoint->IsActiveInHierarchy()) {
      goal = checkPoint->GetTransform().GetPosition();
      SetActivity(AutopilotActivity::SeekingCheckPoint, checkPoint);
      return true;
    }
  }
  const int nearest = bot::NearestAlive(sightings_);
  if (nearest >= 0) {
    if (const hr::CharacterMotor* enemy = enemies_[static_cast<std::size_t>(nearest)].Get()) {
      goal = enemy->GetTransform().GetPosition();
      SetActivity(AutopilotActivity::SeekingEnemy, &enemy->GetGameObject());
      return true;
    }
  }
  // A mission target out of sight: towards it, until the eyes find it.
  if (const hr::GameObject* target = missionTarget_.Get(); target && target->IsActiveInHierarchy()) {
    goal = target->GetTransform().GetPosition();
    SetActivity(AutopilotActivity::SeekingEnemy, target);
    return true;
  }
  return false;
}

void Autopilot::StartLeg(int objective) {
  legObjective_ = objective;
  point_ = 0;
  stuck_.Reset();
  checkPoint_ = nullptr;
  const ObjectiveHandler* handler = handler_.Get();
  const int level = handler ? handler->currentLevel : GlobalScripts::CurrLevelIndex;
  if (route_ && route_->Level == level) return;
  route_ = BotRoute::ForLevel(GetRuntime(), level);
  if (!route_ && !reportedNoRoute_) {
    reportedNoRoute_ = true;
    hr::Log::Game(hr::Str("autoplay: level ", level,
                          " has no route; going straight for enemies and check points"));
  }
}

// [SECTION] Steering and unsticking

void Autopilot::Steer(const hr::Vec3& goal, float seconds, float lookPitch) {
  hr::CharacterMotor* motor = motor_.Get();
  const hr::Vec3 from = player_->GetTransform().GetPosition();
  if (bot::PlanarDistance(stuckGoal_, goal) > 0.5f) {
    stuckGoal_ = goal;
    stuck_.Reset();
  }

  // The camera looks along the way, a little down; the player moves relative to it.
  const ThirdPersonCamera* camera = camera_.Get();
  bot::TurnStyle style;
  style.degreesPerSecond = kWalkDegreesPerSecond;
  style.sharpness = 8.0f;
  TurnCamera(hr::DeltaAngle(camera->Horizontal, bot::HeadingDegrees(from, goal)),
             lookPitch - camera->Vertical, style);

  const float heading = motor->GetHorizontalLookAngle();
  hr::Vec2 stick = bot::MoveStickToward(from, goal, heading);
  const bot::Unstick move = stuck_.Update(seconds, bot::PlanarDistance(from, goal));
  if (move == bot::Unstick::SkipPoint) {
    hr::Log::Game(hr::Str("autoplay: objective ", legObjective_, " (", ObjectiveName(),
                          "): cannot get closer; ", bot::Describe(move)));
    const BotLeg* leg = route_ ? route_->Leg(legObjective_) : nullptr;
    if (leg && point_ < static_cast<int>(leg->Points.size())) ++point_;
    stuck_.Reset();
  } else if (move != bot::Unstick::None) {
    if (stuck_.HasJustStarted()) {
      hr::Log::Game(hr::Str("autoplay: objective ", legObjective_, " (", ObjectiveName(),
                            "): no closer for ", bot::StuckWatch::kStuckSeconds, " s; ",
                            bot::Describe(move)));
    }
    // The manoeuvre is given relative to the way to the goal.
    const hr::Vec3 forward = glm::normalize(bot::Planar(goal - from) + hr::Vec3(0.0f, 0.0f, 1e-6f));
    const hr::Vec3 right(forward.z, 0.0f, -forward.x);
    const hr::Vec2 relative = stuck_.GetStick();
    stick = bot::MoveStickAlong(right * relative.x + forward * relative.y, heading);
  }
  Controls::SetAxisOverride(GetRuntime(), "H", stick.x);
  Controls::SetAxisOverride(GetRuntime(), "V", stick.y);
}
