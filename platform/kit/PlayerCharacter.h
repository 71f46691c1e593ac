// Marks the player character: the game finds the player by this component.
#pragma once

#include "engine/core/Component.h"

namespace hr {

class Runtime;

class PlayerCharacter : public Component {
public:
  // The first live player character of the loaded scenes, or null.
  static PlayerCharacter* Find(Runtime& runtime);
  // Back in the fight after a failure: every component of the character that handles the
  // "Respawn" message (health refills, the motor comes alive) gets it.
  void Respawn();
};

}  // namespace hr
