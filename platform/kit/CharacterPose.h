// Procedural poses of a HumanoidBody from its CharacterMotor, every late frame: standing and
// breathing, walking and running (stride and cadence by speed, in any direction), crouching,
// jumping, aiming at the fire target, the kick of each shot, reloading, changing weapon,
// carrying (the animator's "Carry"), flinching from hits and falling down dead.
//
// Legs and arms are two-bone chains solved towards targets: the feet towards their place in the
// stride, the hands onto the held weapon, which the pose itself points. Weapon objects of the
// motor are moved under the body's WeaponPivot when the pose starts (grip at their origin,
// barrel along +Z). While the game is paused the pose holds still.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hr {

class CharacterMotor;
class HumanoidBody;
class Transform;

class CharacterPose : public Component {
public:
  // [SECTION] Set in the scene
  float Sharpness = 12.0f;      // 1/s: how quickly the pose follows a change of state
  float EyeHeight = 1.65f;      // metres above the feet, standing
  float CrouchDrop = 0.36f;     // metres the hips go down when crouching
  float KickDegrees = 12.0f;    // muzzle rise per 0.1 m of recoil offset

  // [SECTION] Read by tests and tools
  // The body's joints as they were last posed: 0 upright, 90 lying.
  float GetFallDegrees() const { return fallDegrees_; }
  // 0 to 1 blends of the last pose.
  float GetAimWeight() const { return aim_; }
  float GetCrouchWeight() const { return crouch_; }
  float GetAirWeight() const { return air_; }
  float GetCarryWeight() const { return carry_; }
  // Radians through the stride cycle.
  float GetStridePhase() const { return phase_; }

  void OnStart() override;
  void OnLateUpdate() override;

private:
  struct Frame;
  void Gather(Frame& frame) const;
  void Smooth(const Frame& frame, float dt);
  void PoseTrunk(const Frame& frame);
  void PoseLegs(const Frame& frame);
  void PoseWeaponAndArms(const Frame& frame);
  void AdoptWeapons();

  Ref<HumanoidBody> body_;
  Ref<CharacterMotor> motor_;

  // [SECTION] Smoothed state
  Vec3 moveLocal_{0.0f};        // velocity in the body's space, m/s
  float crouch_ = 0.0f;
  float aim_ = 0.0f;
  float air_ = 0.0f;
  float carry_ = 0.0f;
  float armed_ = 0.0f;
  float support_ = 0.0f;        // the left hand on the weapon
  float lookYaw_ = 0.0f;        // degrees, relative to the body
  float lookPitch_ = 0.0f;      // degrees, positive looks down
  float fall_ = 0.0f;           // 0 to 1 of the death fall
  float fallDegrees_ = 0.0f;
  Vec3 fallAxis_{1.0f, 0.0f, 0.0f};
  bool wasAlive_ = true;
  float phase_ = 0.0f;
  float time_ = 0.0f;
};

}  // namespace hr
