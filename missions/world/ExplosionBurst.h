// The explosion effect's own life: a fireball that swells while its light dies down, then goes.
#pragma once

#include "engine/core/Component.h"

class ExplosionBurst : public hr::Component {
public:
  float lifeSeconds = 0.8f;  // from creation to removal, game time
  float startScale = 0.5f;   // uniform scale at creation
  float endScale = 4.0f;     // uniform scale at the end

  void OnStart() override;
  void OnUpdate() override;

private:
  float ageSeconds_ = 0.0f;
  float startIntensity_ = 0.0f;
};
