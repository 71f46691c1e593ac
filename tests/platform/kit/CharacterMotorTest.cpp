// The motor: weapon changes, firing through the weapon, deaths and their timeline, pauses.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/minimap/MinimapMarker.h"
#include "tests/platform/kit/FakeWeapon.h"

namespace hr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CharacterMotorTest : public ::testing::Test {
protected:
  // Slot 0 is left empty and means unarmed; weapons[] uses the same slot numbers as the motor, so
  // weapons[0] stays null. The body has no CharacterController here, so these tests run without a
  // capsule or a floor.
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

  // Takes a weapon out and waits until it is up.
  void Arm(int slot) {
    motor->RequestWeapon(slot);
    Run(motor->WeaponChangeSeconds + 0.1f);
  }
  void Run(float seconds) {
    // t is a sum of rounded frame lengths. Taking 1e-4 off the limit stops a sum that falls just
    // short of it from adding a frame: 0.25 s gives 15 ticks and not 16.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) runtime.Tick(kFrame);
  }
  // Fires every frame for `seconds`; returns how many frames the weapon was asked to fire in.
  int HoldFire(float seconds) {
    // fired keeps growing over a test, so the difference is returned. Slot 1 or 2 must be the
    // current one, since weapons[0] is null.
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
  // The change lasts 0.5 s: at 0.4 s firing is still blocked though the gun is already out, and
  // 0.15 s later the change is over.
  EXPECT_EQ(HoldFire(0.4f), 0) << "no shot while the weapon comes up";
  EXPECT_TRUE(weapons[1]->GetGameObject().IsActiveSelf()) << "in the hands after half the change";
  Run(0.15f);
  EXPECT_FALSE(motor->IsChangingWeapon());
  EXPECT_EQ(HoldFire(0.25f), 15);
  EXPECT_TRUE(weapons[1]->allowed);

  motor->RequestWeapon(1);  // the same slot: nothing starts
  EXPECT_FALSE(motor->IsChangingWeapon());
  EXPECT_EQ(HoldFire(kFrame), 1);

  // No tick runs before the next check, so the request itself must withdraw the permission to
  // fire.
  motor->RequestWeapon(2);
  EXPECT_FALSE(weapons[1]->allowed) << "the old weapon stops at once";
  Run(0.6f);
  EXPECT_FALSE(weapons[1]->GetGameObject().IsActiveSelf());
  EXPECT_TRUE(weapons[2]->GetGameObject().IsActiveSelf());
}

TEST_F(CharacterMotorTest, SlotsWithoutAWeaponAreRefused) {
  // The history is shared by the whole process, so earlier lines are dropped before counting.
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
  // Fire is requested for a full second but the reload takes longer, so neither a shot nor a
  // finished reload shows yet; by 1.25 s the reload has been counted once and shots come again.
  EXPECT_EQ(HoldFire(1.0f), 0);
  EXPECT_TRUE(motor->IsReloading());
  EXPECT_EQ(weapons[1]->reloads, 0);
  Run(0.25f);
  EXPECT_EQ(weapons[1]->reloads, 1);
  EXPECT_GT(HoldFire(0.1f), 0);
}

TEST_F(CharacterMotorTest, DeathIsHandledOnceAndEndsFiring) {
  int playerDeaths = 0;
  runtime.EmplaceService<KitHooks>().playerDied = [&](GameObject& player) {
    EXPECT_EQ(&player, body);
    ++playerDeaths;
  };
  // PlayerCharacter makes this body the player, so its death goes to the playerDied hook.
  body->AddComponent<PlayerCharacter>();
  Arm(1);
  HoldFire(0.1f);

  body->SendMessage("OnDead");
  EXPECT_FALSE(motor->IsAlive());
  EXPECT_FALSE(weapons[1]->allowed);
  body->SendMessage("OnDead");
  EXPECT_EQ(playerDeaths, 1);
  EXPECT_EQ(HoldFire(0.5f), 0) << "the dead do not shoot";
  // Six seconds is longer than the five after which the next test finds an enemy's body removed.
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
  KitHooks& hooks = runtime.EmplaceService<KitHooks>();
  hooks.isEnemy = [&](const GameObject& object) { return &object == body; };
  hooks.enemyKilled = [&](GameObject&) { ++kills; };
  MinimapMarker* marker = body->AddComponent<MinimapMarker>();
  motor->DeadBodyLayer = 12;
  // A Ref turns false once its object is destroyed, which a raw pointer could not show; the last
  // checks depend on it.
  const Ref<GameObject> alive = body;
  const Ref<GameObject> part = &weapons[1]->GetGameObject();
  Run(0.1f);

  // Times from here are counted from the death: layer 0 at 2.9 s, layer 12 at 3.1, present at 4.9,
  // gone at 5.1.
  body->SendMessage("OnDead");
  body->SendMessage("OnDead");
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(marker->Visible);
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
  // The hook reads paused by reference, so the test can resume the game by changing the local.
  runtime.EmplaceService<KitHooks>().isPaused = [&] { return paused; };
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
  // Exactly one shot: the thirty requests made during the pause were dropped, not saved up.
  EXPECT_EQ(weapons[1]->fired, 1);
  EXPECT_GT(weapons[1]->aimOriginUpdates, aimUpdates);
}

TEST_F(CharacterMotorTest, MovementRunsAtTheMagnitudesPaceAndTurnsTheBody) {
  struct Case {
    float magnitude;
    float speed;
  };
  // The vector has length 3 but the pace comes from the magnitude argument: 0.5 walks and 1 runs.
  // The distance after one second is held to 80 % of the speed to leave room for getting up to
  // pace.
  for (const Case c : {Case{0.5f, motor->WalkSpeed}, Case{1.0f, motor->RunSpeed}}) {
    body->GetTransform().SetPosition({0, 0, 0});
    for (int frame = 0; frame < 60; ++frame) {
      motor->SetMovement({0, 0, -3}, c.magnitude);  // not normalised, and behind the body
      runtime.Tick(kFrame);
    }
    EXPECT_NEAR(motor->GetPlanarSpeed(), c.speed, 0.01f) << c.magnitude;
    EXPECT_LT(body->GetTransform().GetPosition().z, -c.speed * 0.8f) << c.magnitude;
    // Straight back may come out as 180 or -180, hence the absolute value.
    EXPECT_NEAR(std::abs(motor->GetBodyYaw()), 180.0f, 0.5f) << "faces where it runs";
  }
}

// [SECTION] On a floor, through the physics character controller

class GroundedMotorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("t");
    // Centre -0.5 and thickness 1 put the floor's top at y = 0; the soldier starts 1 cm above it.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    runtime.BeginBatch();
    body = scene->CreateObject("Soldier");
    body->GetTransform().SetPosition({0, 0.01f, 0});
    controller = body->AddComponent<CharacterController>();
    controller->radius = 0.35f;
    controller->height = 1.8f;
    controller->center = {0, 0.9f, 0};
    motor = body->AddComponent<CharacterMotor>();
    GameObject* gun = scene->CreateObject("Rifle", &body->GetTransform());
    gun->AddComponent<FakeWeapon>();
    motor->Weapons = {Ref<GameObject>(), gun};
    runtime.EndBatch();
  }

  GameObject* Box(const char* name, const Vec3& position, const Vec3& size) {
    GameObject* box = scene->CreateObject(name);
    box->GetTransform().SetPosition(position);
    box->AddComponent<BoxCollider>()->size = size;
    return box;
  }
  // Calls intents before every tick, because movement, crouch and the like are asked for afresh
  // each frame.
  template <class Fn> void Run(float seconds, Fn&& intents) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      intents();
      runtime.Tick(kFrame);
    }
  }
  void Run(float seconds) {
    Run(seconds, [] {});
  }

  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* body = nullptr;
  CharacterController* controller = nullptr;
  CharacterMotor* motor = nullptr;
};

TEST_F(GroundedMotorTest, AWeaponChangeWaitsForTheGround) {
  EXPECT_TRUE(motor->IsGrounded()) << "standing from the first frame";
  Run(0.1f);
  motor->InputJump();
  Run(0.1f);
  ASSERT_FALSE(motor->IsGrounded());
  EXPECT_GT(body->GetTransform().GetPosition().y, 0.2f);
  motor->RequestWeapon(1);
  EXPECT_EQ(motor->GetCurrentWeapon(), 0) << "refused in the air";

  Run(1.0f);
  EXPECT_TRUE(motor->IsGrounded());
  EXPECT_NEAR(body->GetTransform().GetPosition().y, 0.0f, 0.03f) << "landed on the floor";
  motor->RequestWeapon(1);
  EXPECT_EQ(motor->GetCurrentWeapon(), 1);
}

TEST_F(GroundedMotorTest, WallsStopTheBodyAndGravityBringsItDown) {
  Box("Wall", {0, 1, 2}, {4, 2, 0.2f});
  Run(2.0f, [&] { motor->SetMovement({0, 0, 1}, 1.0f); });
  // The near face is at 2 - 0.1 = 1.9 and the capsule's radius is 0.35, so the body should stop
  // near 1.55; the limit of 1.56 leaves 1 cm.
  EXPECT_LT(body->GetTransform().GetPosition().z, 2.0f - 0.1f - 0.34f);
  EXPECT_LT(motor->GetPlanarSpeed(), 0.5f) << "the pose sees it stand at the wall";

  body->GetTransform().SetPosition({0, 3, -10});  // dropped from 3 m
  Run(1.5f);
  EXPECT_TRUE(motor->IsGrounded());
  EXPECT_NEAR(body->GetTransform().GetPosition().y, 0.0f, 0.03f);
}

TEST_F(GroundedMotorTest, CrouchingShrinksTheCapsuleAndALowCeilingKeepsItDown) {
  Run(0.1f, [&] { motor->InputCrouch(); });
  EXPECT_TRUE(motor->IsCrouching());
  EXPECT_LT(controller->height, 1.3f);
  // Height and centre must change together: centre minus half the height is the capsule's foot,
  // which has to stay at 0.
  EXPECT_NEAR(controller->center.y - controller->height * 0.5f, 0.0f, 1e-4f) << "feet stay down";

  // The duct is added after crouching, when the capsule under 1.3 m fits below its underside at
  // 1.5 - 0.1 = 1.4; a standing 1.8 m would not.
  Box("Duct", {0, 1.5f, 0}, {3, 0.2f, 3});  // 1.4 m of headroom
  Run(0.5f);
  EXPECT_TRUE(motor->IsCrouching()) << "no room to stand";
  // Crouch is no longer requested, so it is the ceiling that keeps the body low. The duct ends at
  // x = 1.5, and with the radius added the capsule is clear beyond 1.85.
  Run(1.5f, [&] { motor->SetMovement({1, 0, 0}, 1.0f); });
  EXPECT_GT(body->GetTransform().GetPosition().x, 1.5f + 0.35f) << "crawls out at crouching pace";
  Run(0.2f);
  EXPECT_FALSE(motor->IsCrouching());
  EXPECT_FLOAT_EQ(controller->height, 1.8f);
}

}  // namespace
}  // namespace hr
