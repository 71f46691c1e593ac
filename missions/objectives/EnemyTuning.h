// The perception and stand-off distances of an enemy controller, set on enemies the missions
// create. The controller implements `TunableEnemy`, declared here with the code that calls it:
// the missions tune enemies through a call the compiler checks and still build without the
// combat folder, which includes this header (never the other way round).
#pragma once

namespace hr {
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

  // Writes `metres` into `field` unless it is negative (kKeep).
  static void Apply(float& field, float metres) {
    if (metres < 0.0f) return;
    field = metres;
  }
};

// An enemy controller as the missions tune it.
class TunableEnemy {
public:
  virtual ~TunableEnemy() = default;
  // Takes the distances that are not kKeep (EnemyDistances::Apply for each).
  virtual void TuneDistances(const EnemyDistances& distances) = 0;
};

// The enemy controller of `object` (its own, not its children's), or null when it has none.
TunableEnemy* FindEnemyController(const hr::GameObject& object);

}  // namespace missions
