/*
 * Runs one enemy soldier: it patrols between two points until it notices the player, hesitates for
 * a reaction time, then turns, keeps its distance and shoots. Each frame OnUpdate finds both
 * motors, lets Notice raise the awareness flag, and hands control to Patrol or ActAware, which
 * only send requests to the CharacterMotor. The patrol's two phases are flipped by delayed calls
 * outside the frame. Hits arrive as messages and set the same awareness flag, which spreads the
 * alarm to nearby comrades in the scene. The static functions hold the rules on distance, view
 * angle and height, and work from their arguments alone.
 */
#include "missions/combat/AIController.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "gameflow/GameManager_QM5.h"
#include "missions/combat/SightBudget.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerCharacter.h"

namespace {

constexpr float kWalkPace = 0.5f;
constexpr float kRunPace = 1.0f;
constexpr float kOnTargetMetres = 0.5f;   // the smoothed aim counts as on the target within this
constexpr float kAimChaseRate = 20.0f;    // per second
const hr::Vec3 kUp{0.0f, 1.0f, 0.0f};

// The point that sight lines start from and end at: 80% of the capsule's height above the object's
// position, or 1 m above it without a capsule.
hr::Vec3 CharacterTop(const hr::GameObject& object, const hr::Collider* capsule) {
  return object.GetTransform().GetPosition() + kUp * AIController::CharacterHeight(capsule);
}

}  // namespace

// [SECTION] The rules

StandMove AIController::StandMovement(float r, float minStand, float maxStand) {
  // Negative backs away, positive closes in. With minStand 10 and maxStand 20 the enemy runs back
  // below 7 m, walks back from 7 to 10, stands from 10 to 20, walks in from 20 to 26 and runs in
  // from 26 on. The tests rely on their rising order.
  if (r < minStand * 0.7f) return {-1, kRunPace};
  if (r < minStand) return {-1, kWalkPace};
  if (r < maxStand) return {0, 0.0f};
  if (r < maxStand * 1.3f) return {1, kWalkPace};
  return {1, kRunPace};
}

// fieldOfView is the full cone, so 120 admits 60 degrees to either side. The angle is measured in
// three dimensions, so a player far above or below can fall outside it too.
bool AIController::IsInFieldOfView(const hr::Vec3& toPlayer, const hr::Vec3& forward,
                                   float fieldOfView) {
  const float length = glm::length(toPlayer);
  const float forwardLength = glm::length(forward);
  if (!(length > 0.0f) || !(forwardLength > 0.0f)) return false;
  // Rounding can push the dot product just past 1, where acos gives NaN and the comparison fails;
  // without the clamp a player straight ahead could go unseen.
  const float cosine = std::clamp(glm::dot(toPlayer / length, forward / forwardLength), -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine)) <= fieldOfView * 0.5f;
}

// A capsule 2 m high gives 1.6. A null pointer passes through both casts as null and ends at the 1
// m default.
float AIController::CharacterHeight(const hr::Collider* capsule) {
  if (const auto* controller = dynamic_cast<const hr::CharacterController*>(capsule)) {
    return controller->height * 0.8f;
  }
  if (const auto* collider = dynamic_cast<const hr::CapsuleCollider*>(capsule)) {
    return collider->height * 0.8f;
  }
  return 1.0f;
}

float AIController::AimHeight(const hr::Collider* capsule) {
  if (!capsule) return 1.0f;
  // Dividing by 0.8 takes out the share CharacterHeight put in, which leaves the full capsule
  // height times kAimHeightFraction.
  return CharacterHeight(capsule) * (kAimHeightFraction / 0.8f);
}

bool AIController::IsEnemy(const hr::GameObject& object) {
  return object.GetComponent<AIController>() != nullptr;
}

hr::Collider* AIController::FindCapsule(const hr::GameObject& object) {
  if (auto* collider = object.GetComponent<hr::CapsuleCollider>()) return collider;
  return object.GetComponent<hr::CharacterController>();
}

// [SECTION] Wake-up and patrol

void AIController::OnCreate() {
  // Sized once here, because every sight check reuses this buffer for its ray hits.
  _hits.resize(kSightHits);
  sightSlot_ = GetScene().GetSystem<SightBudget>().Join();
  ownCapsule_ = FindCapsule(GetGameObject());

  // No targetobj means an enemy that stands still, which is a valid setup and goes unreported;
  // only a half-set pair is reported.
  const hr::GameObject* first = targetobj.Get();
  if (!first) return;
  const hr::GameObject* second = back.Get();
  if (!second) {
    hr::ReportSkip(*this, "targetobj is set but back is not", "the patrol");
    return;
  }
  target3 = first->GetTransform().GetPosition();
  target4 = {-1.0f, 0.0f, 0.0f};
  target = {1.0f, 0.0f, 0.0f};
  target2 = second->GetTransform().GetPosition();
  walking();
  hr::Log::Game("walk on start");
}

// walking and turning schedule each other, pathdictance seconds apart, and the walk and turn flags
// let only the one whose phase is due go ahead. A call that finds the enemy aware returns before
// scheduling the next, so the chain ends there.
void AIController::walking() {
  if (_isAware || !turn) return;
  walk = true;
  turn = false;
  hr::Log::Game("turn");
  if (const hr::GameObject* first = targetobj.Get()) target3 = first->GetTransform().GetPosition();
  CallLater("turning", pathdictance);
}

void AIController::turning() {
  if (_isAware || !walk) return;
  walk = false;
  turn = true;
  if (const hr::GameObject* second = back.Get()) target2 = second->GetTransform().GetPosition();
  hr::Log::Game("walk");
  CallLater("walking", pathdictance);
}

// target and target4 are directions, +X and -X, while target2 and target3 are positions to look
// at. The walk phase moves along +X facing back's position, the turn phase along -X facing
// targetobj's.
void AIController::Patrol(hr::CharacterMotor& motor) {
  if (targetobj && back) {
    if (walk) {
      motor.SetMovement(target, kWalkPace);
      motor.SetLookTarget(target2);
    }
    if (turn) {
      motor.SetMovement(target4, kWalkPace);
      motor.SetLookTarget(target3);
    }
  }
  // Outside the patrol check, so an enemy without patrol points also goes to weapon 0 until
  // ActAware asks for its own.
  if (motor.GetCurrentWeapon() != 0 && motor.IsGrounded()) motor.RequestWeapon(0);
}

// [SECTION] The frame

hr::CharacterMotor* AIController::Motor() {
  // The lookup is repeated for as long as the handle is empty, so a motor added later is still
  // picked up; the report is made once.
  if (hr::CharacterMotor* motor = motor_.Get()) return motor;
  motor_ = GetGameObject().GetComponent<hr::CharacterMotor>();
  if (!motor_ && !motorMissingReported_) {
    motorMissingReported_ = true;
    hr::ReportSkip(*this, "no CharacterMotor on the object", "everything the enemy does");
  }
  return motor_.Get();
}

// An active player is kept without a search. A missing or inactive one is looked up every frame,
// and the cached motor and capsule are dropped only if the result is a different object.
bool AIController::FindEnemy() {
  const hr::GameObject* current = _enemy.Get();
  if (!current || !current->IsActiveInHierarchy()) {
    hr::PlayerCharacter* player = hr::PlayerCharacter::Find(GetRuntime());
    hr::GameObject* found = player ? &player->GetGameObject() : nullptr;
    if (found != current) {
      // Another player model took over: its motor and capsule, not the old one's.
      _enemy = found;
      enemyMotor.Reset();
      enemyCapsule_ = found ? FindCapsule(*found) : nullptr;
    }
  }
  return static_cast<bool>(_enemy);
}

void AIController::OnUpdate() {
  if (GameManager_QM5::IsGamePaused()) return;
  // Taken before Notice so the branches below can tell how awareness came about: false then true
  // means noticed this frame, while true already means a hit or an earlier frame. A hit therefore
  // skips the reaction time.
  const bool wasAware = _isAware;
  hr::CharacterMotor* motor = Motor();
  if (!motor || !motor->IsAlive()) return;
  if (!FindEnemy()) return;
  if (!enemyMotor) enemyMotor = _enemy->GetComponent<hr::CharacterMotor>();
  const hr::CharacterMotor* playerMotor = enemyMotor.Get();
  if (!playerMotor || !playerMotor->IsAlive()) return;

  const hr::Vec3 toPlayer = _enemy->GetTransform().GetPosition() - GetTransform().GetPosition();
  const float r = glm::length(toPlayer);
  const float dt = GetRuntime().DeltaTime();

  // Notice reads enemyMotor without a check, so it has to come after the tests above.
  Notice(r, toPlayer);

  if (!_isGettingAware) {
    if (!wasAware && _isAware) {
      _reaction = ReactionTime;
      _isGettingAware = true;
      // Withdrawn until the countdown ends, which keeps the patrol and its delayed calls going
      // meanwhile. With a ReactionTime of 1 s and frames of 0.25 s, four frames count down and the
      // fifth after this one acts.
      _isAware = false;
      Patrol(*motor);
    } else if (!_isAware) {
      Patrol(*motor);
    } else {
      ActAware(*motor, wasAware, r, dt);
    }
  } else if (_reaction > 0.0f) {
    _reaction -= dt;
    // Seeing the player again during the countdown does not cut it short; only a hit (which
    // makes the enemy aware between frames) does.
    if (!wasAware) _isAware = false;
    if (_isAware) ActAware(*motor, wasAware, r, dt);
    else Patrol(*motor);
  } else {
    _isGettingAware = false;
    _isAware = true;
    ActAware(*motor, wasAware, r, dt);
  }
}

void AIController::Notice(float r, const hr::Vec3& toPlayer) {
  if (IsNoticed(r, NoticeDistance, enemyMotor->IsCrouching())) {
    _isAware = true;
  } else if (r < SightDistance && !_isAware) {
    // The tests run from cheap to costly: the sight budget is asked only for a player inside the
    // cone, and the ray is cast only when the budget grants it.
    if (IsInFieldOfView(toPlayer, GetTransform().Forward(), FieldOfView) &&
        GetScene().GetSystem<SightBudget>().Take(sightSlot_) && IsPlayerInSight()) {
      _isAware = true;
    }
  }
}

void AIController::ActAware(hr::CharacterMotor& motor, bool wasAware, float r, float dt) {
  const hr::Vec3 position = GetTransform().GetPosition();
  // The middle of the player's body as it stands now: a crouch behind waist-high cover puts it
  // below the cover's top.
  const hr::Vec3 aimPoint = _enemy->GetTransform().GetPosition() + kUp * AimHeight(enemyCapsule_.Get());

  if (!wasAware || !_hasAimed) {
    // The smoothed aim starts from the last aim point; an enemy that never aimed starts from
    // straight ahead at the player's distance instead of the world's origin.
    _currentTarget = _hasAimed ? _target : position + kUp + GetTransform().Forward() * r;
    _target = aimPoint;
    _targetDelay = ReactionTime;
  } else if (!(_targetDelay > 0.0f)) {
    // The aim point is sampled once per ReactionTime, not every frame, so a moving player is shot
    // at where he was: at 4 m/s and 0.5 s the aim trails by up to about 2 m.
    _target = aimPoint;
    _targetDelay = ReactionTime;
  } else {
    _targetDelay -= dt;
  }
  _hasAimed = true;

  // The smoothed aim keeps chasing all the way: stopping once within kOnTargetMetres would
  // leave every shot of a still target up to half a metre off, past a body's edge.
  _currentTarget = glm::mix(_currentTarget, _target, std::min(dt * kAimChaseRate, 1.0f));
  // The gap is measured after this frame's smoothing. At 0.02 s a frame closes 40% of it, so 2 m
  // shrinks to 1.2, 0.72 and 0.43, and firing starts on the third frame.
  if (Fire && glm::distance(_target, _currentTarget) < kOnTargetMetres) motor.RequestFire();
  if (Look) {
    motor.SetLookTarget(_currentTarget);
    motor.SetFireTarget(_currentTarget);
  }

  // Flattened to the ground so that looking up or down doesn't change the pace. Dividing by the
  // length makes it a unit direction, and a Heading of -1 turns it into a retreat that still faces
  // the player.
  hr::Vec3 heading = _currentTarget - position;
  heading.y = 0.0f;
  const float headingLength = glm::length(heading);
  const StandMove move = StandMovement(r, MinStandDistance, MaxStandDistance);
  if (move.Heading != 0 && headingLength > 0.0f) {
    motor.SetMovement(heading * (static_cast<float>(move.Heading) / headingLength), move.Magnitude);
  }

  if (motor.GetCurrentWeapon() != weapon && motor.IsGrounded()) motor.RequestWeapon(weapon);
}

// Relies on _enemy being set, which OnUpdate makes sure of before Notice runs.
bool AIController::IsPlayerInSight() {
  const hr::GameObject& self = GetGameObject();
  const hr::GameObject* player = _enemy.Get();
  const hr::Vec3 from = CharacterTop(self, ownCapsule_.Get());
  const hr::Vec3 to = CharacterTop(*player, enemyCapsule_.Get());
  return PlayerInSightAlong(GetScene(), self, *player, from, to, std::span(_hits));
}

bool AIController::PlayerInSightAlong(hr::Scene& scene, const hr::GameObject& self,
                                      const hr::GameObject& player, const hr::Vec3& from,
                                      const hr::Vec3& to, std::span<hr::RaycastHit> hits) {
  const float length = glm::distance(from, to);
  // Two points in one place give no direction to cast along, and the division below would fail.
  if (!(length > 0.0f)) return false;

  // In sight when the player's last hit comes before the nearest solid one of anything else
  // (the enemy's own colliders aside). Hits come nearest first, so the answer is settled at the
  // first solid hit unless the player was hit before it: then only a player hit behind it, which
  // puts him out of sight, can still change it.
  constexpr float kNoPlayer = 99999.0f;
  // Larger than kNoPlayer on purpose: when the ray meets neither the player nor anything solid,
  // the final comparison holds and he counts as in sight.
  constexpr float kNoBlock = 999999.0f;
  float playerAt = kNoPlayer;
  float blockedAt = kNoBlock;
  const auto look = [&](const hr::RaycastHit& hit) {
    const hr::GameObject* object = hit.GetGameObject();
    if (!object) return true;
    const float h = glm::distance(hit.point, from);
    // Overwritten by each later hit, so the farthest one counts. With the player at 4 m and a wall
    // at 6 he is in sight; another hit on him at 8 m puts him behind the wall and ends the walk.
    if (object == &player) playerAt = h;
    else if (!hit.IsTrigger() && object != &self) blockedAt = std::min(blockedAt, h);
    if (blockedAt == kNoBlock) return true;
    return playerAt == kNoPlayer ? blockedAt > kNoPlayer : playerAt < blockedAt;
  };
  hr::Physics::RaycastWalk(scene, from, (to - from) / length, hits, look,
                           length + kSightMarginMetres);
  return playerAt < blockedAt;
}

// [SECTION] Messages

void AIController::OnHit() {
  // An enemy already aware raises no second alarm. During the reaction countdown the flag is down,
  // so a hit then still gets through and alerts the others.
  if (_isAware) return;
  _isAware = true;
  const hr::Ref<hr::GameObject> self(&GetGameObject());
  const hr::Scene* scene = &GetScene();
  GetRuntime().ForEach<AIController>([&](AIController& controller) {
    if (&controller.GetScene() == scene) controller.OnFriendHit(self);
  });
}

void AIController::TuneDistances(const missions::EnemyDistances& distances) {
  using missions::EnemyDistances;
  EnemyDistances::Apply(SightDistance, distances.sight);
  EnemyDistances::Apply(NoticeDistance, distances.notice);
  EnemyDistances::Apply(FriendHurtDistance, distances.friendHurt);
  EnemyDistances::Apply(MinStandDistance, distances.minStand);
  EnemyDistances::Apply(MaxStandDistance, distances.maxStand);
}

void AIController::OnFriendHit(const hr::Ref<hr::GameObject>& friendObject) {
  const hr::GameObject* comrade = friendObject.Get();
  if (!comrade) return;
  const float distance =
      glm::distance(comrade->GetTransform().GetPosition(), GetTransform().GetPosition());
  // Sets only the flag and never calls OnHit, so the alarm reaches comrades within their own
  // FriendHurtDistance of the one hit and doesn't pass on from them.
  if (distance < FriendHurtDistance) _isAware = true;
}

namespace {
// walking and turning are registered under the names the patrol gives to CallLater; a rename has
// to change both.
const auto kRegistration = hr::Registration<AIController>("AIController")
                               .Field("weapon", &AIController::weapon)
                               .Field("Look", &AIController::Look)
                               .Field("Fire", &AIController::Fire)
                               .Field("agent", &AIController::agent)
                               .Field("targetobj", &AIController::targetobj)
                               .Field("back", &AIController::back)
                               .Field("pathdictance", &AIController::pathdictance)
                               .Field("ReactionTime", &AIController::ReactionTime)
                               .Field("TargetRadius", &AIController::TargetRadius)
                               .Field("SightDistance", &AIController::SightDistance)
                               .Field("NoticeDistance", &AIController::NoticeDistance)
                               .Field("FriendHurtDistance", &AIController::FriendHurtDistance)
                               .Field("MinStandDistance", &AIController::MinStandDistance)
                               .Field("MaxStandDistance", &AIController::MaxStandDistance)
                               .Field("FieldOfView", &AIController::FieldOfView)
                               .Operation("walking", &AIController::walking)
                               .Operation("turning", &AIController::turning)
                               .Message(hr::kHitMessage, &AIController::OnHit)
                               .Message<hr::Ref<hr::GameObject>>("OnFriendHit",
                                                                 &AIController::OnFriendHit);
}  // namespace
