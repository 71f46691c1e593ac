/*
 * Connects the character kit's questions and events to the game's own classes. The hooks are
 * static functions or lambdas without captures, so they hold no scene object and need no refilling
 * when a scene changes.
 */
#include "missions/GameKitHooks.h"

#include "engine/app/AppHooks.h"
#include "engine/core/Runtime.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/LevelResult.h"
#include "missions/combat/AIController.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "missions/world/RocketColisionChecker.h"
#include "platform/kit/KitHooks.h"

namespace missions {

hr::KitHooks& InstallGameKitHooks(hr::Runtime& runtime) {
  hr::KitHooks& hooks = runtime.EmplaceService<hr::KitHooks>();
  hooks.isEnemy = &AIController::IsEnemy;
  hooks.enemyKilled = [](hr::GameObject&) {
    // The kill is counted even when no objective handler exists; only the objective's progress
    // needs one.
    LevelResult::CountKill();
    if (ObjectiveHandler* handler = ObjectiveHandler::Get()) handler->EnemyKilled();
  };
  hooks.targetDestroyed = [](hr::GameObject& target, const hr::Hit&) {
    RocketColisionChecker::OnKitTargetDestroyed(target);
  };
  hooks.isPaused = &GameManager_QM5::IsGamePaused;
  hooks.playerDied = [](hr::GameObject&) { GameManager_QM5::OnPlayerDied(); };
  return hooks;
}

namespace {
// The start hook drops the returned reference, which serves callers that want to adjust the hooks
// afterwards.
const hr::AppHookRegistration kKitHooks({"kit hooks", 0,
                                         [](hr::Runtime& runtime) { InstallGameKitHooks(runtime); },
                                         {}});
}  // namespace

}  // namespace missions
