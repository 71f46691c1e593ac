// The decisions of an enemy soldier, beside its character motor. Once per frame: while it has
// not noticed the player it patrols between two points; once it has noticed the player (close
// by and standing, or in sight), it waits its reaction time, then faces the player, keeps to its
// preferred distance, aims and fires. A hit makes it aware at once and alerts its comrades.
//
// The controller only sets intentions on the motor (movement, look and fire targets, fire
// request, weapon change); the motor walks, turns, aims and shoots. It runs before the motor in
// each frame (lower execution order). The sight test reuses one 64-hit buffer per enemy; in a
// crowd of more than SightBudget::kTestsPerFrame enemies looking at once, their tests take turns
// over consecutive frames.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "missions/objectives/EnemyTuning.h"
#include "platform/kit/HitReceiver.h"

namespace hr {
class CharacterMotor;
class Collider;
}

// What an aware enemy does about its distance to the player.
struct StandMove {
  int Heading = 0;         // +1 towards the player, -1 away, 0 no movement this frame
  float Magnitude = 0.0f;  // 0.5 walking pace, 1 running pace
};

class AIController : public hr::Component, public hr::HitReceiver, public missions::TunableEnemy {
public:
  static constexpr int kSightHits = 64;      // hits one sight ray keeps
  // The sight ray ends this far past the player's character top: nothing beyond it can come
  // before the player, so a longer ray would only pay for hits it ignores.
  static constexpr float kSightMarginMetres = 2.0f;
  static constexpr float kAimHeightFraction = 0.55f;  // of the player's capsule: his chest

  // [SECTION] Set in the scene (perception distances also per level by the objective handler)
  int weapon = 0;                         // weapon slot used once aware
  bool Look = false;                      // look and fire targets follow the smoothed aim
  bool Fire = false;                      // fires whenever the smoothed aim is on the target
  hr::Ref<hr::GameObject> agent;          // authored; not used by the controller
  hr::Ref<hr::GameObject> targetobj;      // first patrol point; patrols only when set
  hr::Ref<hr::GameObject> back;           // second patrol point, required with `targetobj`
  float pathdictance = 0.0f;              // seconds of one patrol leg
  float ReactionTime = 0.3f;              // seconds from first notice to awareness; re-aim period
  float TargetRadius = 1.0f;              // authored; not read
  float SightDistance = 20.0f;            // metres
  float NoticeDistance = 6.0f;            // metres: a standing player this close is noticed unseen
  float FriendHurtDistance = 12.0f;       // metres: a comrade hit this close alerts this enemy
  float MinStandDistance = 7.0f;          // metres: closer, the enemy backs away
  float MaxStandDistance = 10.0f;         // metres: farther, the enemy closes in
  float FieldOfView = 160.0f;             // degrees, full opening angle of sight

  // [SECTION] Patrol leg switches, run as delayed calls by name
  void walking();
  void turning();

  // [SECTION] Messages and typed calls
  // "OnHit" (also without a hit record): aware at once; every enemy controller of the scene
  // hears "OnFriendHit".
  void OnHit();
  // A gun's hit: the same as "OnHit".
  void ReceiveHit(const hr::Hit&) override { OnHit(); }
  // "OnFriendHit": a comrade (its object) was hit; aware when it is within FriendHurtDistance.
  void OnFriendHit(const hr::Ref<hr::GameObject>& friendObject);

  // The missions' tuning of the perception and stand-off distances (kKeep leaves one as it is).
  void TuneDistances(const missions::EnemyDistances& distances) override;

  // [SECTION] Read-only state
  bool IsAware() const { return _isAware; }
  bool IsGettingAware() const { return _isGettingAware; }
  bool IsWalkLeg() const { return walk; }
  bool IsTurnLeg() const { return turn; }
  const hr::Vec3& GetAimPoint() const { return _target; }
  const hr::Vec3& GetSmoothedAimPoint() const { return _currentTarget; }
  hr::GameObject* GetEnemy() const { return _enemy.Get(); }

  // [SECTION] The rules, as plain functions
  // Whether `object` carries an enemy controller (what the kit asks to tell enemies apart).
  static bool IsEnemy(const hr::GameObject& object);
  // Movement of an aware enemy at distance `r` from the player, by the five distance bands.
  static StandMove StandMovement(float r, float minStand, float maxStand);
  // Whether a player at `toPlayer` from the enemy is noticed without sight: close and standing.
  static bool IsNoticed(float r, float noticeDistance, bool playerCrouching) {
    return r < noticeDistance && !playerCrouching;
  }
  // Whether `toPlayer` lies inside a field of view of `fieldOfView` degrees around `forward`.
  static bool IsInFieldOfView(const hr::Vec3& toPlayer, const hr::Vec3& forward, float fieldOfView);
  // Character height of an object: its capsule's height x 0.8, or 1 without a capsule.
  static float CharacterHeight(const hr::Collider* capsule);
  // Where an enemy aims above the player's feet: kAimHeightFraction of his capsule's height as
  // it is now (lower while he crouches), or 1 m without a capsule.
  static float AimHeight(const hr::Collider* capsule);
  // The capsule (a capsule collider or a character controller) of an object, or null.
  static hr::Collider* FindCapsule(const hr::GameObject& object);
  // The sight rule along the ray from `from` towards `to`, kSightMarginMetres longer: the player
  // is seen when his last hit comes before the nearest solid hit of anything but `self`. `hits`
  // (kSightHits entries) keeps what the ray met.
  static bool PlayerInSightAlong(hr::Scene& scene, const hr::GameObject& self, const hr::GameObject& player,
                                 const hr::Vec3& from, const hr::Vec3& to, std::span<hr::RaycastHit> hits);

  void OnCreate() override;
  void OnUpdate() override;

private:
  hr::CharacterMotor* Motor();
  bool FindEnemy();
  void Notice(float r, const hr::Vec3& toPlayer);
  void Patrol(hr::CharacterMotor& motor);
  void ActAware(hr::CharacterMotor& motor, bool wasAware, float r, float dt);
  bool IsPlayerInSight();

  // [SECTION] Patrol
  hr::Vec3 target{0.0f};                  // movement direction of the first leg
  hr::Vec3 target2{0.0f};                 // look point of the first leg
  hr::Vec3 target3{0.0f};                 // look point of the second leg
  hr::Vec3 target4{0.0f};                 // movement direction of the second leg
  bool walk = false;                      // the first leg is running
  bool turn = true;                       // the second leg is running (or the patrol may start)

  // [SECTION] Awareness and aim
  bool _isAware = false;
  hr::Vec3 _target{0.0f};                 // where the enemy aims
  hr::Vec3 _currentTarget{0.0f};          // smoothed aim, chasing `_target`
  float _targetDelay = 0.0f;              // seconds until the next re-aim
  hr::Ref<hr::GameObject> _enemy;         // the player character
  float _reaction = 0.0f;                 // seconds of reaction left
  bool _isGettingAware = false;           // the reaction countdown runs
  bool _hasAimed = false;                 // `_target` was ever set
  std::vector<hr::RaycastHit> _hits;      // the sight test's buffer, kSightHits, made at creation
  hr::Ref<hr::CharacterMotor> enemyMotor; // the player's motor

  // [SECTION] Cached look-ups
  hr::Ref<hr::CharacterMotor> motor_;     // this enemy's motor
  hr::Ref<hr::Collider> ownCapsule_;
  hr::Ref<hr::Collider> enemyCapsule_;
  std::uint32_t sightSlot_ = 0;           // turn in the scene's SightBudget
  bool motorMissingReported_ = false;
};
