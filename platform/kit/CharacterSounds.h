// What a character sounds like, heard where it is: footsteps paced by its stride, a step on
// landing, a call when it starts to aim at something after a quiet while (an enemy noticing the
// player), and its death. It watches the character's motor; it needs no audio source.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hr {

class CharacterMotor;

class CharacterSounds final : public Component {
public:
  // [SECTION] Set in the scene (a clip left empty is not played)
  AudioClipPtr Footstep;
  AudioClipPtr Alert;
  AudioClipPtr Death;
  float WalkStrideMetres = 0.75f;  // between footsteps at walking speed
  float RunStrideMetres = 1.1f;    // between footsteps at running speed
  float Volume = 0.8f;             // of every sound here, 0..1; footsteps play at 70 % of it
  float AlertQuietSeconds = 8.0f;  // the fire target must have rested this long for a new call

  // [SECTION] Counts, for tests and scenarios
  int FootstepCount = 0;
  int AlertCount = 0;
  int DeathCount = 0;

  void OnStart() override;
  void OnLateUpdate() override;

private:
  void Play(const AudioClipPtr& clip, float volume, int& count);
  void StepFootsteps(const CharacterMotor& motor, float dt);
  void WatchFireTarget(const CharacterMotor& motor, float dt);

  float strideLeft_ = 0.0f;   // metres to the next footstep
  float airborne_ = 0.0f;     // seconds off the ground
  bool wasAlive_ = true;
  bool hadFireTarget_ = false;
  Vec3 lastFireTarget_{0.0f};
  float fireTargetRest_ = 1e9f;  // seconds the fire target has not moved
};

}  // namespace hr
