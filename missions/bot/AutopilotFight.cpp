// The bot in play: taking up a weapon, looking around for enemies and check points, choosing the
// enemy to fight, and fighting it (aiming, firing, closing in, backing off, switching weapons).
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "missions/bot/Autopilot.h"
#include "missions/bot/AutopilotInternal.h"
#include "missions/bot/BotSteering.h"
#include "missions/combat/Gun.h"
#include "missions/combat/ThirdPersonCamera.h"
#include "missions/world/CheckPoint.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Weapon.h"

using bot::Controls;

namespace {

constexpr float kLeadSeconds = 0.08f;  // the controls' frame of delay and the shot's
constexpr float kAimDegreesPerSecond = 320.0f;
constexpr float kCloseInMetres = 24.0f;   // farther targets are walked towards while fought
constexpr float kOnTargetDegrees = 1.5f;  // the aim counts as on its point within this
constexpr float kBlockedSeconds = 0.4f;   // aimed without a red crosshair this long: blocked

}  // namespace

// [SECTION] The play frame

void Autopilot::Play(float seconds) {
  Arm();
  scanLeft_ -= seconds;
  if (scanLeft_ <= 0.0f) {
    scanLeft_ = kScanSeconds;
    Scan();
  } else {
    // Between two looks the dead are known at once: no walking to a body.
    for (std::size_t i = 0; i < sightings_.size(); ++i) {
      const hr::CharacterMotor* enemy = enemies_[i].Get();
      if (!enemy || !enemy->IsAlive()) sightings_[i].alive = false;
    }
  }

  // The enemy fought goes on being fought for a moment out of sight (it stepped behind a
  // pillar); the choice is made again at every look.
  if (target_ >= 0 && target_ < static_cast<int>(sightings_.size())) {
    const hr::CharacterMotor* enemy = enemies_[static_cast<std::size_t>(target_)].Get();
    if (!enemy || !enemy->IsAlive()) {
      if (enemy) TellDown(*enemy);
      target_ = -1;
    } else if (targetUnseen_ > kMemorySeconds) {
      target_ = -1;
    }
  } else {
    target_ = -1;
  }
  // Empty hands (carrying, or no weapon at all) fight nobody: the way on is the way out.
  const hr::CharacterMotor* motor = motor_.Get();
  const bool armed = motor->GetWeapon() && !motor->IsCarrying();
  if (target_ >= 0 && armed) {
    Fight(target_);
    return;
  }
  // No enemy in the way: a mission target in sight is shot from where the bot stands.
  if (armed && missionTargetSeen_ && bot::Shown(missionTarget_)) {
    ShootMissionTarget();
    return;
  }
  Hold("F", false);
  Navigate(seconds);
}

void Autopilot::Arm() {
  hr::CharacterMotor* motor = motor_.Get();
  if (motor->GetWeapon() || motor->IsChangingWeapon() || motor->IsCarrying() || !motor->IsGrounded()) {
    return;
  }
  // Empty hands and not carrying anything: the best weapon carried, the last slot first.
  const int slots = std::min(static_cast<int>(motor->Weapons.size()), hr::CharacterMotor::kSlotCount);
  for (int slot = slots - 1; slot >= 1; --slot) {
    const hr::GameObject* held = motor->Weapons[static_cast<std::size_t>(slot)].Get();
    if (!held || !held->GetComponent<hr::Weapon>()) continue;
    if (slot != preferredSlot_) {
      hr::Log::Game(hr::Str("autoplay: taking weapon ", slot + 1));
      preferredSlot_ = slot;
    }
    Controls::TapButton(GetRuntime(), bot::kSlotButtons[slot]);
    return;
  }
}

// [SECTION] Looking around

void Autopilot::TellDown(const hr::CharacterMotor& enemy) const {
  // Without the objective: the last kill of a Kill has already moved the objectives on.
  hr::Log::Game(hr::Str("autoplay: ", enemy.GetGameObject().GetName(), " is down"));
}

void Autopilot::Scan() {
  const hr::GameObject* player = player_.Get();
  if (!player) return;
  const hr::Vec3 eye = player->GetTransform().GetPosition() + hr::Vec3(0.0f, bot::kEyeHeight, 0.0f);

  const hr::CharacterMotor* fought =
      target_ >= 0 && target_ < static_cast<int>(enemies_.size()) ? enemies_[static_cast<std::size_t>(target_)].Get() : nullptr;
  if (fought && !fought->IsAlive()) {
    TellDown(*fought);
    fought = nullptr;
  }

  found_.clear();
  GetRuntime().FindAll(hr::TypeRegistry::Get().Of<hr::CharacterMotor>(), found_);
  enemies_.clear();
  sightings_.clear();
  int current = -1;
  for (hr::Component* component : found_) {
    if (enemies_.size() >= static_cast<std::size_t>(kMaxEnemies)) break;
    auto* motor = static_cast<hr::CharacterMotor*>(component);
    hr::GameObject& object = motor->GetGameObject();
    if (!object.CompareTag("Enemy") || !motor->IsAlive()) continue;
    const hr::Vec3 chest = object.GetTransform().GetPosition() + hr::Vec3(0.0f, bot::kChestHeight, 0.0f);
    bot::Sighting sighting;
    sighting.alive = true;
    sighting.distanceMetres = glm::distance(eye, chest);
    sighting.visible = sighting.distanceMetres <= bot::TargetRules{}.rangeMetres && InSight(eye, object, chest);
    if (motor == fought) current = static_cast<int>(enemies_.size());
    enemies_.emplace_back(motor);
    sightings_.push_back(sighting);
  }
  PickCheckPoint(eye);
  PickMissionTarget(eye);

  const int chosen = bot::ChooseTarget(sightings_, current);
  if (chosen >= 0) {
    if (chosen != current) blockedSeconds_ = 0.0f;
    target_ = chosen;
    targetUnseen_ = 0.0f;
  } else if (current >= 0) {
    // Out of sight at this look: remembered for a moment.
    target_ = current;
    targetUnseen_ += kScanSeconds;
  } else {
    target_ = -1;
  }
}

void Autopilot::PickCheckPoint(const hr::Vec3& eye) {
  if (bot::Shown(checkPoint_)) return;
  checkPoint_ = nullptr;
  found_.clear();
  GetRuntime().FindAll(hr::TypeRegistry::Get().Of<CheckPoint>(), found_);
  float best = 0.0f;
  for (const hr::Component* checkPoint : found_) {
    const float distance = bot::PlanarDistance(eye, checkPoint->GetTransform().GetPosition());
    if (!checkPoint_ || distance < best) {
      checkPoint_ = &checkPoint->GetGameObject();
      best = distance;
    }
  }
}

namespace {

// Where the bot aims at a target that is no soldier: the middle of its box, else a little above
// its feet.
hr::Vec3 AimPoint(const hr::GameObject& target) {
  const hr::Transform& transform = target.GetTransform();
  if (const auto* box = target.GetComponent<hr::BoxCollider>()) return transform.TransformPoint(box->center);
  return transform.GetPosition() + hr::Vec3(0.0f, 0.5f, 0.0f);
}

bool Standing(const hr::GameObject* target) {
  const hr::CharacterHealth* health = target ? target->GetComponent<hr::CharacterHealth>() : nullptr;
  return health && !health->IsDepleted() && target->IsActiveInHierarchy() && target->CompareTag("MissionObj");
}

}  // namespace

void Autopilot::PickMissionTarget(const hr::Vec3& eye) {
  missionTargetSeen_ = false;
  if (!Standing(missionTarget_.Get())) {
    missionTarget_ = nullptr;
    found_.clear();
    GetRuntime().FindAll(hr::TypeRegistry::Get().Of<hr::CharacterHealth>(), found_);
    float best = 0.0f;
    for (const hr::Component* health : found_) {
      const hr::GameObject& object = health->GetGameObject();
      if (!Standing(&object)) continue;
      const float distance = bot::PlanarDistance(eye, object.GetTransform().GetPosition());
      if (!missionTarget_ || distance < best) {
        missionTarget_ = const_cast<hr::GameObject*>(&object);
        best = distance;
      }
    }
  }
  const hr::GameObject* target = missionTarget_.Get();
  if (!target) return;
  const hr::Vec3 aim = AimPoint(*target);
  missionTargetSeen_ = glm::distance(eye, aim) <= bot::TargetRules{}.rangeMetres && InSight(eye, *target, aim);
}

void Autopilot::ShootMissionTarget() {
  const hr::GameObject& target = *missionTarget_.Get();
  const bool onTarget = Look(AimPoint(target), kAimDegreesPerSecond);
  const hr::Weapon* weapon = motor_->GetWeapon();
  const bool empty = weapon && weapon->IsClipEmpty();
  if (empty && !motor_->IsReloading()) Controls::TapButton(GetRuntime(), "R");
  Hold("F", onTarget && !empty);
  Controls::SetAxisOverride(GetRuntime(), "H", 0.0f);
  Controls::SetAxisOverride(GetRuntime(), "V", 0.0f);
  SetActivity(AutopilotActivity::Shooting, &target);
}

bool Autopilot::InSight(const hr::Vec3& eye, const hr::GameObject& enemy, const hr::Vec3& chest) {
  const hr::GameObject* player = player_.Get();
  const ThirdPersonCamera* camera = camera_.Get();
  const hr::Vec3 toChest = chest - eye;
  const float length = glm::length(toChest);
  if (!player || !(length > 0.01f)) return true;
  const hr::LayerMask layers = camera ? camera->HitLayer : hr::LayerMask::All();
  // The rays go through the player's scene: the bot's own object lives in the kept one.
  const std::size_t count = hr::Physics::RaycastAll(player->GetScene(), eye, toChest / length, hits_,
                                                    length + 0.5f, layers,
                                                    hr::QueryTriggerInteraction::Ignore);
  for (std::size_t i = 0; i < count; ++i) {
    const hr::GameObject* struck = hits_[i].GetGameObject();
    if (!struck || bot::IsPartOf(*struck, *player)) continue;
    return bot::IsPartOf(*struck, enemy);
  }
  return false;
}

// [SECTION] Fighting

void Autopilot::Fight(int target) {
  hr::CharacterMotor* enemy = enemies_[static_cast<std::size_t>(target)].Get();
  hr::CharacterMotor* motor = motor_.Get();
  ThirdPersonCamera* camera = camera_.Get();
  if (!enemy || !motor || !camera) return;
  const hr::GameObject& enemyObject = enemy->GetGameObject();
  const hr::Vec3 position = enemyObject.GetTransform().GetPosition();
  const hr::Vec3 playerPosition = player_->GetTransform().GetPosition();
  const float distance = bot::PlanarDistance(playerPosition, position);

  hr::Weapon* weapon = motor->GetWeapon();
  const bool empty = weapon && weapon->IsClipEmpty();
  const float reach = glm::distance(playerPosition, position);
  if (empty && !motor->IsReloading() && !motor->IsChangingWeapon() && !SwitchFromEmptyClip(*motor, reach)) {
    Controls::TapButton(GetRuntime(), "R");
  }
  if (!empty && !motor->IsReloading() && !motor->IsChangingWeapon()) SwitchToWeaponThatReaches(*motor, reach);

  const hr::Vec3 aim = bot::LeadPoint(position + hr::Vec3(0.0f, bot::kChestHeight, 0.0f),
                                      enemy->GetVelocity(), kLeadSeconds);
  const bool onTarget = Look(aim, kAimDegreesPerSecond);
  Hold("F", camera->GotEnemy && !empty);
  // Aimed, yet the crosshair meets something else: the camera over the shoulder looks into a
  // corner the eyes see past. A step towards the enemy clears the line.
  if (onTarget && !camera->GotEnemy) blockedSeconds_ += GetRuntime().DeltaTime();
  else if (camera->GotEnemy) blockedSeconds_ = 0.0f;

  const hr::CharacterHealth* health = health_.Get();
  const float heading = motor->GetHorizontalLookAngle();
  hr::Vec2 stick(0.0f);
  if (health && health->GetFraction() < kLowHealth) {
    stick = bot::MoveStickAlong(playerPosition - position, heading);
    SetActivity(AutopilotActivity::BackingOff, &enemyObject);
  } else if (distance > kCloseInMetres || blockedSeconds_ > kBlockedSeconds) {
    stick = bot::MoveStickToward(playerPosition, position, heading);
    SetActivity(AutopilotActivity::Fighting, &enemyObject);
  } else {
    SetActivity(AutopilotActivity::Fighting, &enemyObject);
  }
  Controls::SetAxisOverride(GetRuntime(), "H", stick.x);
  Controls::SetAxisOverride(GetRuntime(), "V", stick.y);
}

namespace {

// How far a weapon's shots reach: a gun's distance, any other weapon's without limit.
float Reach(const hr::GameObject* weapon) {
  const Gun* gun = weapon ? weapon->GetComponent<Gun>() : nullptr;
  return gun ? gun->Distance : 1e9f;
}

}  // namespace

bool Autopilot::SwitchFromEmptyClip(const hr::CharacterMotor& motor, float metres) {
  // Another loaded weapon that reaches is quicker than a reload with an enemy in sight; one whose
  // shots fall short (the shotgun across an open floor) is no fight, so the empty one is reloaded.
  for (int slot = 1; slot < static_cast<int>(motor.Weapons.size()) && slot < hr::CharacterMotor::kSlotCount; ++slot) {
    if (slot == motor.GetCurrentWeapon()) continue;
    const hr::GameObject* held = motor.Weapons[static_cast<std::size_t>(slot)].Get();
    const hr::Weapon* other = held ? held->GetComponent<hr::Weapon>() : nullptr;
    if (!other || other->IsClipEmpty() || Reach(held) < metres) continue;
    Controls::TapButton(GetRuntime(), bot::kSlotButtons[slot]);
    hr::Log::Game(hr::Str("autoplay: clip empty; switching to weapon ", slot + 1));
    return true;
  }
  return false;
}

bool Autopilot::SwitchToWeaponThatReaches(const hr::CharacterMotor& motor, float metres) {
  // A loaded gun that reaches first; else an empty one that does, to be reloaded (the empty
  // clip's reload follows in the fight), rather than firing short for ever.
  const int current = motor.GetCurrentWeapon();
  if (current < 1 || current >= static_cast<int>(motor.Weapons.size())) return false;
  if (Reach(motor.Weapons[static_cast<std::size_t>(current)].Get()) >= metres) return false;
  int choice = -1;
  for (int slot = 1; slot < static_cast<int>(motor.Weapons.size()) && slot < hr::CharacterMotor::kSlotCount; ++slot) {
    if (slot == current) continue;
    const hr::GameObject* held = motor.Weapons[static_cast<std::size_t>(slot)].Get();
    const hr::Weapon* other = held ? held->GetComponent<hr::Weapon>() : nullptr;
    if (!other || Reach(held) < metres) continue;
    if (!other->IsClipEmpty()) {
      choice = slot;
      break;
    }
    if (choice < 0) choice = slot;
  }
  if (choice < 0) return false;
  Controls::TapButton(GetRuntime(), bot::kSlotButtons[choice]);
  hr::Log::Game(hr::Str("autoplay: out of reach; switching to weapon ", choice + 1));
  return true;
}

bool Autopilot::Look(const hr::Vec3& point, float degreesPerSecond) {
  const ThirdPersonCamera* camera = camera_.Get();
  const hr::Vec3 from = camera->GetTransform().GetPosition();
  const float yawError = hr::DeltaAngle(camera->Horizontal, bot::HeadingDegrees(from, point));
  const float pitchError = bot::PitchDegrees(from, point) - camera->Vertical;
  bot::TurnStyle style;
  style.degreesPerSecond = degreesPerSecond;
  TurnCamera(yawError, pitchError, style);
  return std::abs(yawError) < kOnTargetDegrees && std::abs(pitchError) < kOnTargetDegrees;
}
