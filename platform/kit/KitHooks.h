// What the character kit tells the game, through functions the game installs. platform/ knows
// nothing of the game folders; a hook that is not installed does nothing.
#pragma once

#include <functional>

namespace hr {

class GameObject;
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

  static KitHooks& Get();
};

}  // namespace hr
