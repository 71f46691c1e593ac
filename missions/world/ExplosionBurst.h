// The explosion effect's own life: a fireball that swells while its light dies down, then goes;
// with it a spray of charred debris that falls under gravity and a column of smoke that rises,
// swells and thins out after the fireball has gone.
//
// The debris and smoke are objects of their own (the fireball's scale would stretch children),
// each with an ExplosionPiece that moves it and removes it at the end of its life.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hr {
class Camera;
}

class ExplosionBurst : public hr::Component {
public:
  float lifeSeconds = 0.8f;  // from creation to removal, game time
  float startScale = 0.5f;   // uniform scale at creation
  float endScale = 4.0f;     // uniform scale at the end
  int debrisCount = 10;      // charred pieces thrown out
  int smokeCount = 5;        // puffs of the smoke column
  float smokeSeconds = 2.6f; // how long the smoke stays

  void OnStart() override;
  void OnUpdate() override;

private:
  void Scatter();

  float ageSeconds_ = 0.0f;
  float startIntensity_ = 0.0f;
};

// A piece of an explosion: debris (thrown, falling, tumbling) or smoke (rising, swelling,
// turning to the camera). Removes its object after `lifeSeconds`.
class ExplosionPiece : public hr::Component {
public:
  hr::Vec3 velocity{0.0f};      // metres per second
  hr::Vec3 spin{0.0f};          // degrees per second about each axis
  float lifeSeconds = 1.0f;
  float startSize = 0.2f;       // metres
  float endSize = 0.2f;
  bool smoke = false;           // rises and faces the camera instead of falling
  float floorY = -1e9f;         // debris stops falling here (the ground it was thrown from)

  void OnStart() override;
  void OnUpdate() override;

private:
  float ageSeconds_ = 0.0f;
  hr::Ref<hr::Camera> camera_;  // smoke turns to it; found once, at the start
};
