// What the character kit tells the game, through functions the game installs. platform/ knows
// nothing of the game folders. The table is a runtime service the runtime owns
// (`runtime.EmplaceService<KitHooks>()`), filled once when the game starts, so it goes with its
// runtime; without the service, or with a hook left empty, the kit's step does nothing.
#pragma once

#include <functional>

namespace hr {

class GameObject;
class Runtime;
struct Hit;

struct KitHooks {
  // An enemy (a character with an enemy controller) died.
  std::function<void(GameObject& enemy)> enemyKilled;
  // The player character died.
  std::function<void(GameObject& player)> playerDied;
  // A target tagged "explosive" or "MissionObj" ran out of health; the game destroys it.
  std::function<void(GameObject& target, const Hit& lastHit)> targetDestroyed;
  // Whether the game is paused (its state, not the time scale): motors then skip their late and
  // animation-driven steps.
  std::function<bool()> isPaused;
  // Whether an object carries the game's enemy controller.
  std::function<bool(const GameObject& object)> isEnemy;

  // [SECTION] What the kit asks; each is false or nothing without the service or the hook.
  static bool IsPaused(const Runtime& runtime);
  static bool IsEnemy(const Runtime& runtime, const GameObject& object);
  static void EnemyKilled(const Runtime& runtime, GameObject& enemy);
  static void PlayerDied(const Runtime& runtime, GameObject& player);
  static void TargetDestroyed(const Runtime& runtime, GameObject& target, const Hit& lastHit);
};

}  // namespace hr
