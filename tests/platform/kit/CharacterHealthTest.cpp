// Health: hits, the death notification at zero, destructible targets, regeneration and its bar.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"

namespace hr {
namespace {

struct DeathCounter : Component {
  int deaths = 0;
  void OnDead() { ++deaths; }
};
// The death notice arrives by name, so the counter needs this entry to hear of it.
const auto kDeathCounter = Registration<DeathCounter>("TestDeathCounter").Message("OnDead", &DeathCounter::OnDead);

class CharacterHealthTest : public ::testing::Test {
protected:
  // The counter sits on the same object as the health, which is where the death message goes.
  void SetUp() override {
    Log::SetEcho(false);
    object = runtime.CreateActiveScene("t").CreateObject("Body");
    health = object->AddComponent<CharacterHealth>();
    counter = object->AddComponent<DeathCounter>();
    health->SetHealth(100);
  }
  Runtime runtime;
  GameObject* object = nullptr;
  CharacterHealth* health = nullptr;
  DeathCounter* counter = nullptr;
};

TEST_F(CharacterHealthTest, DeathComesAtZeroOrBelow) {
  struct Case {
    float damage;
    int deaths;
  };
  // From 100, a hit of 99.5 leaves 0.5 and no death, 100 lands exactly on zero, and 150 goes below
  // and still gives a single notice.
  for (const Case c : {Case{99.5f, 0}, Case{100.0f, 1}, Case{150.0f, 1}}) {
    // Each case needs full health again, or the third hit would strike a body that is already
    // dead.
    health->SetHealth(100);
    counter->deaths = 0;
    object->SendMessage("OnHit", Hit{{}, {}, c.damage, {}});
    EXPECT_EQ(counter->deaths, c.deaths) << c.damage;
  }
}

TEST_F(CharacterHealthTest, DestructibleTargetsGoToTheGameOnceInsteadOfDying) {
  object->SetTag("explosive");
  int handed = 0;
  KitHooks& hooks = runtime.EmplaceService<KitHooks>();
  hooks.targetDestroyed = [&](GameObject&, const Hit&) { ++handed; };
  object->SendMessage("OnHit", Hit{{}, {}, 100.0f, {}});
  // The second hit lands on a target already used up and must not hand it over again.
  object->SendMessage("OnHit", Hit{{}, {}, 10.0f, {}});
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(counter->deaths, 0);
  hooks.targetDestroyed = nullptr;  // no hook installed: nothing happens, no crash
  object->SetTag("MissionObj");
  object->SendMessage("OnHit", Hit{{}, {}, 10.0f, {}});
}

// Bodies with a 1.8 m capsule standing at y = 2 (its top at 3.8): the head band is 3.5 to 3.8.
TEST_F(CharacterHealthTest, HitsInTheHeadBandOfACharacterCountDouble) {
  Scene& scene = *runtime.GetActiveScene();
  // A capsule centre 0.9 above the feet with a height of 1.8 has its bottom at y = 2. The motor
  // and the tag are what the cases vary.
  const auto body = [&](bool motor, const char* tag) {
    GameObject* made = scene.CreateObject(tag);
    made->SetTag(tag);
    made->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    auto* capsule = made->AddComponent<CharacterController>();
    capsule->height = 1.8f;
    capsule->center = {0.0f, 0.9f, 0.0f};
    if (motor) made->AddComponent<CharacterMotor>();
    auto* madeHealth = made->AddComponent<CharacterHealth>();
    madeHealth->SetHealth(100);
    return madeHealth;
  };
  CharacterHealth* enemy = body(true, "Enemy");
  struct Case {
    const char* what;
    CharacterHealth* struck;
    float y;
    float taken;
  };
  // A hit of 10 takes 20 in the band and 10 elsewhere. The last three strike at head height yet
  // take 10: the double needs a motor, and destructible tags rule it out.
  for (const Case c : {Case{"head", enemy, 3.7f, 20.0f}, Case{"band's edge", enemy, 3.51f, 20.0f},
                       Case{"chest", enemy, 3.4f, 10.0f}, Case{"player's legs", body(true, "Player"), 2.3f, 10.0f},
                       Case{"no motor", body(false, "Enemy"), 3.7f, 10.0f},
                       Case{"explosive", body(true, "explosive"), 3.7f, 10.0f},
                       Case{"mission target", body(true, "MissionObj"), 3.7f, 10.0f}}) {
    c.struck->SetHealth(100);
    c.struck->GetGameObject().SendMessage("OnHit", Hit{{0.3f, c.y, 0.0f}, {}, 10.0f, {}});
    EXPECT_FLOAT_EQ(100.0f - c.struck->Health, c.taken) << c.what;
  }
  // Crouching lowers the band with the capsule.
  auto* capsule = enemy->GetGameObject().GetComponent<CharacterController>();
  // The top is now 2 + 0.6 + 0.6 = 3.2, so 3.7 passes over the body while 3.1 lies just under the
  // top.
  capsule->height = 1.2f;
  capsule->center = {0.0f, 0.6f, 0.0f};
  EXPECT_FALSE(enemy->IsHeadHit({0.0f, 3.7f, 0.0f}));
  EXPECT_TRUE(enemy->IsHeadHit({0.0f, 3.1f, 0.0f}));
}

TEST_F(CharacterHealthTest, RegenerationIsClampedAndScalesTheBar) {
  GameObject* bar = runtime.GetActiveScene()->CreateObject("Bar");
  health->HealthBar = bar;
  health->Health = 50;
  health->Regeneration = 30;
  // One second at 30 a second takes 50 to 80, and the bar's x scale follows as 80 / 100. Two more
  // seconds would add 60, so the limit of 100 is what stops it.
  for (int i = 0; i < 60; ++i) runtime.Tick(1.0f / 60);
  EXPECT_NEAR(health->Health, 80.0f, 0.01f);
  EXPECT_NEAR(bar->GetTransform().GetLocalScale().x, 0.8f, 0.001f);
  for (int i = 0; i < 120; ++i) runtime.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(health->Health, 100.0f);
}

}  // namespace
}  // namespace hr
