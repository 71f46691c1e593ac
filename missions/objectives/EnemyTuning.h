// The perception and stand-off distances of an enemy controller, set on enemies the missions
// create. The controller is reached through the type registry by its name, so the missions build
// without the combat folder.
#pragma once

namespace hr {
class Component;
class GameObject;
}

namespace missions {

// Distances in metres; a negative value keeps what the controller has.
struct EnemyDistances {
  static constexpr float kKeep = -1.0f;
  float sight = kKeep;
  float notice = kKeep;
  float friendHurt = kKeep;
  float minStand = kKeep;
  float maxStand = kKeep;
};

// The enemy controller of `object` (its own, not its children's), or null when it has none.
hr::Component* FindEnemyController(const hr::GameObject& object);

// Writes the distances that are not kKeep into `controller`.
void ApplyEnemyDistances(hr::Component& controller, const EnemyDistances& distances);

}  // namespace missions
