// The motor: weapon changes, firing through the weapon, deaths and their timeline, pauses.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/PlayerCharacter.h"
#include "tests/platform/kit/FakeWeapon.h"

namespace hr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CharacterMotorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Scene& scene = runtime.CreateActiveScene("t");
    body = scene.CreateObject("Soldier");
    motor = body->AddComponent<CharacterMotor>();
    motor->Weapons.resize(3);
    for (int slot = 1; slot <= 2; ++slot) {
      GameObject* gun = scene.CreateObject(slot == 1 ? "Pistol" : "Rifle", &body->GetTransform());
      weapons[slot] = gun->AddComponent<FakeWeapon>();
      motor->Weapons[slot] = gun;
    }
    motor->WeaponChangeSeconds = 0.5f;
  }
  void TearDown() override { KitHooks::Get() = KitHooks{}; }

  // Takes a weapon out and waits until it is up.
  void Arm(int slot) {
    motor->RequestWeapon(slot);
    Run(motor->WeaponChangeSeconds + 0.1f);
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) runtime.Tick(kFrame);
  }
  // Fires every frame for `seconds`; returns how many frames the weapon was asked to fire in.
  int HoldFire(float seconds) {
    const int before = weapons[motor->GetCurrentWeapon()]->fired;
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      motor->RequestFire();
      runtime.Tick(kFrame);
    }
    return weapons[motor->GetCurrentWeapon()]->fired - before;
  }

  Runtime runtime;
  GameObject* body = nullptr;
  CharacterMotor* motor = nullptr;
  FakeWeapon* weapons[3] = {};
};

TEST_F(CharacterMotorTest, WeaponChangeStartsOnlyForAnotherSlotAndBlocksFiringMeanwhile) {
  Run(kFrame);
  EXPECT_EQ(motor->GetCurrentWeapon(), 0);
  EXPECT_FALSE(weapons[1]->GetGameObject().IsActiveSelf()) << "unarmed: every weapon is put away";

  motor->RequestWeapon(1);
  EXPECT_EQ(motor->GetCurrentWeapon(), 1);
  EXPECT_TRUE(motor->IsChangingWeapon());
  EXPECT_EQ(HoldFire(0.4f), 0) << "no shot while the weapon comes up";
  EXPECT_TRUE(weapons[1]->GetGameObject().IsActiveSelf()) << "in the hands after half the change";
  Run(0.15f);
  EXPECT_FALSE(motor->IsChangingWeapon());
  EXPECT_EQ(HoldFire(0.25f), 15);
  EXPECT_TRUE(weapons[1]->allowed);

  motor->RequestWeapon(1);  // the same slot: nothing starts
  EXPECT_FALSE(motor->IsChangingWeapon());
  EXPECT_EQ(HoldFire(kFrame), 1);

  motor->RequestWeapon(2);
  EXPECT_FALSE(weapons[1]->allowed) << "the old weapon stops at once";
  Run(0.6f);
  EXPECT_FALSE(weapons[1]->GetGameObject().IsActiveSelf());
  EXPECT_TRUE(weapons[2]->GetGameObject().IsActiveSelf());
}

TEST_F(CharacterMotorTest, SlotsWithoutAWeaponAreRefused) {
  Log::ClearHistory();
  for (const int slot : {-1, 3, 4}) {
    motor->RequestWeapon(slot);
    EXPECT_EQ(motor->GetCurrentWeapon(), 0) << slot;
    EXPECT_FALSE(motor->IsChangingWeapon()) << slot;
  }
  EXPECT_EQ(Log::History().size(), 3u) << "one line each";
  motor->RequestWeapon(3);
  EXPECT_EQ(Log::History().size(), 3u) << "and only once";
}

TEST_F(CharacterMotorTest, AnEmptyClipReloadsBeforeFiringAgain) {
  Arm(1);
  weapons[1]->clipEmpty = true;
  EXPECT_EQ(HoldFire(1.0f), 0);
  EXPECT_TRUE(motor->IsReloading());
  EXPECT_EQ(weapons[1]->reloads, 0);
  Run(0.25f);
  EXPECT_EQ(weapons[1]->reloads, 1);
  EXPECT_GT(HoldFire(0.1f), 0);
}

TEST_F(CharacterMotorTest, DeathIsHandledOnceAndEndsFiring) {
  int playerDeaths = 0;
  KitHooks::Get().playerDied = [&](GameObject& player) {
    EXPECT_EQ(&player, body);
    ++playerDeaths;
  };
  body->AddComponent<PlayerCharacter>();
  Arm(1);
  HoldFire(0.1f);

  body->SendMessage("OnDead");
  EXPECT_FALSE(motor->IsAlive());
  EXPECT_FALSE(weapons[1]->allowed);
  body->SendMessage("OnDead");
  EXPECT_EQ(playerDeaths, 1);
  EXPECT_EQ(HoldFire(0.5f), 0) << "the dead do not shoot";
  Run(6.0f);
  EXPECT_EQ(runtime.GetActiveScene()->FindByName("Soldier"), body) << "the player's body stays";

  body->SendMessage("Respawn");
  EXPECT_TRUE(motor->IsAlive());
  EXPECT_GT(HoldFire(0.1f), 0);
  body->SendMessage("OnDead");
  EXPECT_EQ(playerDeaths, 2) << "a respawned player can die again";
}

TEST_F(CharacterMotorTest, AnEnemyIsCountedHiddenFromTheMapLaidDownAndRemoved) {
  int kills = 0;
  KitHooks::Get().isEnemy = [&](const GameObject& object) { return &object == body; };
  KitHooks::Get().enemyKilled = [&](GameObject&) { ++kills; };
  GameObject* marker = runtime.GetActiveScene()->CreateObject("MinimapMarker", &body->GetTransform());
  motor->DeadBodyLayer = 12;
  const Ref<GameObject> alive = body;
  const Ref<GameObject> part = &weapons[1]->GetGameObject();
  Run(0.1f);

  body->SendMessage("OnDead");
  body->SendMessage("OnDead");
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(marker->IsActiveSelf());
  Run(2.9f);
  EXPECT_EQ(body->GetLayer(), 0);
  Run(0.2f);
  EXPECT_EQ(body->GetLayer(), 12);
  EXPECT_EQ(part->GetLayer(), 12) << "with all its parts";
  Run(1.8f);
  EXPECT_TRUE(alive) << "still there at 4.9 s";
  Run(0.2f);
  EXPECT_FALSE(alive) << "gone at 5 s";
}

TEST_F(CharacterMotorTest, PausedMotorIgnoresItsIntentsAndStandsStill) {
  Arm(1);
  bool paused = true;
  KitHooks::Get().isPaused = [&] { return paused; };
  const Vec3 start = body->GetTransform().GetPosition();
  const int aimUpdates = weapons[1]->aimOriginUpdates;
  for (int frame = 0; frame < 30; ++frame) {
    motor->SetMovement({1, 0, 0}, 1.0f);
    motor->RequestFire();
    motor->InputCrouch();
    runtime.Tick(kFrame);
  }
  EXPECT_EQ(body->GetTransform().GetPosition(), start);
  EXPECT_EQ(weapons[1]->fired, 0);
  EXPECT_FALSE(motor->IsCrouching());
  EXPECT_EQ(weapons[1]->aimOriginUpdates, aimUpdates) << "no late step";

  paused = false;
  motor->SetMovement({1, 0, 0}, 1.0f);
  motor->RequestFire();
  runtime.Tick(kFrame);
  EXPECT_GT(body->GetTransform().GetPosition().x, start.x);
  EXPECT_EQ(weapons[1]->fired, 1);
  EXPECT_GT(weapons[1]->aimOriginUpdates, aimUpdates);
}

TEST_F(CharacterMotorTest, MovementRunsAtTheMagnitudesPaceAndTurnsTheBody) {
  struct Case {
    float magnitude;
    float speed;
  };
  for (const Case c : {Case{0.5f, motor->WalkSpeed}, Case{1.0f, motor->RunSpeed}}) {
    body->GetTransform().SetPosition({0, 0, 0});
    for (int frame = 0; frame < 60; ++frame) {
      motor->SetMovement({0, 0, -3}, c.magnitude);  // not normalised, and behind the body
      runtime.Tick(kFrame);
    }
    EXPECT_NEAR(motor->GetPlanarSpeed(), c.speed, 0.01f) << c.magnitude;
    EXPECT_LT(body->GetTransform().GetPosition().z, -c.speed * 0.8f) << c.magnitude;
    EXPECT_NEAR(std::abs(motor->GetBodyYaw()), 180.0f, 0.5f) << "faces where it runs";
  }
}

}  // namespace
}  // namespace hr
