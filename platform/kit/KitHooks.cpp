/*
 * Passes the kit's questions and events on to functions installed by the game, looking the service
 * up afresh on each call.
 */
#include "platform/kit/KitHooks.h"

#include "engine/core/Runtime.h"

namespace hr {

bool KitHooks::IsPaused(const Runtime& runtime) {
  const KitHooks* hooks = runtime.GetService<KitHooks>();
  // The order of the tests matters: the service may be null, and calling an empty std::function
  // throws std::bad_function_call. The other hooks are guarded the same way.
  return hooks && hooks->isPaused && hooks->isPaused();
}

bool KitHooks::IsEnemy(const Runtime& runtime, const GameObject& object) {
  const KitHooks* hooks = runtime.GetService<KitHooks>();
  return hooks && hooks->isEnemy && hooks->isEnemy(object);
}

void KitHooks::EnemyKilled(const Runtime& runtime, GameObject& enemy) {
  const KitHooks* hooks = runtime.GetService<KitHooks>();
  if (hooks && hooks->enemyKilled) hooks->enemyKilled(enemy);
}

void KitHooks::PlayerDied(const Runtime& runtime, GameObject& player) {
  const KitHooks* hooks = runtime.GetService<KitHooks>();
  if (hooks && hooks->playerDied) hooks->playerDied(player);
}

void KitHooks::TargetDestroyed(const Runtime& runtime, GameObject& target, const Hit& lastHit) {
  const KitHooks* hooks = runtime.GetService<KitHooks>();
  if (hooks && hooks->targetDestroyed) hooks->targetDestroyed(target, lastHit);
}

}  // namespace hr
