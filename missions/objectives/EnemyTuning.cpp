/*
 * Finds an object's enemy controller through its interface, naming no concrete class.
 */
#include "missions/objectives/EnemyTuning.h"

#include "engine/core/GameObject.h"

namespace missions {

TunableEnemy* FindEnemyController(const hr::GameObject& object) {
  return object.GetComponent<TunableEnemy>();
}

}  // namespace missions
