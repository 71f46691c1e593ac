// The kit's hooks are a service of one runtime: without it (or with a hook left empty) each step
// the kit would hand to the game does nothing, and a new runtime starts without any.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/PlayerCharacter.h"

namespace hr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct DeathCounter : Component {
  int deaths = 0;
  void OnDead() { ++deaths; }
};
const auto kDeathCounter =
    Registration<DeathCounter>("TestKitDeathCounter").Message("OnDead", &DeathCounter::OnDead);

void RunFor(Runtime& runtime, float seconds) {
  for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) runtime.Tick(kFrame);
}

// Whether a motor on a fresh body of `runtime` walks when asked to.
bool MotorWalks(Runtime& runtime) {
  GameObject* body = runtime.GetActiveScene()->CreateObject("Walker");
  auto* motor = body->AddComponent<CharacterMotor>();
  for (int frame = 0; frame < 10; ++frame) {
    motor->SetMovement({1, 0, 0}, 1.0f);
    runtime.Tick(kFrame);
  }
  return body->GetTransform().GetPosition().x > 0.0f;
}

TEST(KitHooksTest, WithoutTheServiceOrAHookEveryStepDoesNothing) {
  Log::SetEcho(false);
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "an empty table" : "no table");
    Runtime runtime;
    if (installed) runtime.EmplaceService<KitHooks>();
    Scene& scene = runtime.CreateActiveScene("t");

    // A soldier's death: no one says it is an enemy, so its body stays.
    GameObject* soldier = scene.CreateObject("Soldier");
    soldier->AddComponent<CharacterMotor>();
    const Ref<GameObject> soldierAlive = soldier;
    // The player's death and a destroyed target: nobody to tell, nothing else happens.
    GameObject* player = scene.CreateObject("Player");
    player->AddComponent<CharacterMotor>();
    player->AddComponent<PlayerCharacter>();
    GameObject* barrel = scene.CreateObject("Barrel");
    barrel->SetTag("explosive");
    barrel->AddComponent<CharacterHealth>();
    auto* barrelDeaths = barrel->AddComponent<DeathCounter>();

    soldier->SendMessage("OnDead");
    player->SendMessage("OnDead");
    barrel->SendMessage("OnHit", Hit{{}, {}, 1000.0f, {}});
    RunFor(runtime, 6.0f);
    EXPECT_TRUE(soldierAlive);
    EXPECT_EQ(soldier->GetLayer(), 0);
    EXPECT_EQ(barrelDeaths->deaths, 0);
    EXPECT_TRUE(barrel->IsActiveSelf());
    EXPECT_FALSE(KitHooks::IsPaused(runtime));
    EXPECT_FALSE(KitHooks::IsEnemy(runtime, *soldier));
    EXPECT_TRUE(MotorWalks(runtime)) << "not paused";
  }
}

TEST(KitHooksTest, AFreshRuntimeHasNoHooksFromAnEarlierOne) {
  Log::SetEcho(false);
  int earlierDeaths = 0;
  {
    Runtime earlier;
    KitHooks& hooks = earlier.EmplaceService<KitHooks>();
    hooks.isPaused = [] { return true; };
    hooks.playerDied = [&](GameObject&) { ++earlierDeaths; };
    earlier.CreateActiveScene("t");
    EXPECT_FALSE(MotorWalks(earlier)) << "paused";
  }

  Runtime fresh;
  EXPECT_EQ(fresh.GetService<KitHooks>(), nullptr);
  Scene& scene = fresh.CreateActiveScene("t");
  EXPECT_TRUE(MotorWalks(fresh));
  GameObject* player = scene.CreateObject("Player");
  player->AddComponent<CharacterMotor>();
  player->AddComponent<PlayerCharacter>();
  player->SendMessage("OnDead");
  EXPECT_EQ(earlierDeaths, 0);
}

}  // namespace
}  // namespace hr
