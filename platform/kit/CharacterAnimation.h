// The glue from a character's motor to its modelled body: every frame it picks the clips of the
// SkeletonAnimator on the body's child "Body" from the motor's state (idle, walk, run and
// crouch by speed; jump in the air, "JumpBig" while the Animator is in that state; death), its
// arms' layer (aim, fire, reload, carry, a flinch on a hit), pitches the upper body towards the
// fire target, and puts the held weapon's grip into the model's "Grip.R" socket, turned where the
// pose aims it. Where the model lacks a clip, that state plays what it has (the procedural pose
// of CharacterPose still aims the weapon and places its muzzle).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hr {

class Animator;
class CharacterMotor;
class SkeletonAnimator;
class SkinnedMeshRenderer;

class CharacterAnimation : public Component {
public:
  // [SECTION] Set in the scene
  float WalkClipSpeed = 1.6f;    // m/s the walk clip covers at its own pace
  float RunClipSpeed = 4.8f;     // m/s the run clip covers
  float FadeSeconds = 0.18f;     // cross-fade between states
  float MaxAimPitch = 50.0f;     // degrees the upper body bends towards the fire target

  // [SECTION] Read by tests and tools
  // The state chosen for the whole body last frame ("Idle", "Walk", ...), and for the arms ("" none).
  const char* GetBodyState() const { return bodyState_; }
  const char* GetArmsState() const { return armsState_; }

  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

private:
  void Choose(SkeletonAnimator& animator, const CharacterMotor& motor);
  void HoldWeapon(const CharacterMotor& motor);

  Ref<CharacterMotor> motor_;
  Ref<Animator> states_;
  Ref<SkeletonAnimator> animator_;
  Ref<SkinnedMeshRenderer> renderer_;
  const char* bodyState_ = "";
  const char* armsState_ = "";
  float fireHold_ = 0.0f;  // seconds the fire clip still shows
};

}  // namespace hr
