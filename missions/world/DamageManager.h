// Hit points of a tagged target (a vehicle, a turret, a barrel) or of the player, with a bar that
// shrinks with each hit. The player's points are one pool shared by every damage manager for the
// life of the program. A target that runs out goes to the destruction handler; the player's end
// fails the level.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class DamageManager : public hr::Component {
public:
  // The player's hit points, shared by all damage managers; 8000 at program start, never reset.
  static inline int plHP = 8000;

  // [SECTION] Set in the scene
  std::vector<hr::AudioClipPtr> HitSound;  // one, chosen at random, plays at the target per hit
  hr::Ref<hr::GameObject> Effect;          // authored; not used
  hr::Ref<hr::GameObject> heath_bar;       // its x scale shrinks with damage
  hr::Ref<hr::GameObject> plbar;           // carries the player's bar image, filled from 1 down
  int HP = 200;                            // set by tag on start

  // Takes `damage` hit points (reached by name by whatever deals this kind of damage).
  void ApplyDamage(int damage);
  // The end of the target or of the player.
  void Dead();

  bool IsArmed() const { return checkonetime; }

  void OnEnable() override;
  void OnStart() override;

private:
  friend struct DamageManagerFields;

  bool checkonetime = false;  // armed: true after start and every re-activation
  double dmgvalue = 0.0;      // player bar decrement of the last hit
  double dmgvalue_all = 0.0;  // common bar decrement
  double dmgvalue_tank = 0.0; // tank bar decrement
};
