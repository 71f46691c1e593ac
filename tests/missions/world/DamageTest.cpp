/*
 * Checks how damage turns into destruction and mission progress. A hit reaches a DamageManager
 * directly or through a HitDamageRelay on one of its parts; when the target is spent, a
 * RocketColisionChecker found by tag spawns the explosion, plays the sound and switches the object
 * off. Mission objects and listed explosives go through the same handler, which can also complete
 * an objective or take paired objects along. Tests call BuildLevel or Build first, then create
 * targets, and read the results from hit points, active flags, log lines and play counts. The
 * player's pool, DamageManager::plHP, is static and shared by all targets.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiImage.h"
#include "gameflow/GlobalScripts.h"
#include "missions/world/DamageManager.h"
#include "missions/world/HitDamageRelay.h"
#include "missions/world/RocketColisionChecker.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/Hit.h"
#include "platform/kit/HitReceiver.h"
#include "platform/kit/PlayerCharacter.h"
#include "tests/missions/support/MissionFixture.h"

namespace missions_test {
namespace {

// 800 samples at a rate of 8000 make a tenth of a second of sound. The name given here is the one
// GetPlayCount is asked for later.
AudioClipPtr TestClip(const char* name) {
  return AudioClip::FromSamples(name, 8000, 1, std::vector<std::int16_t>(800, 1000));
}

// The destruction handler on "controls" (the damage managers' lookup) and a second one on
// "control" (the kit's), sharing the same lists, as a level scene lays them out.
class DamageTest : public MissionSceneTest {
protected:
  // The static pool is saved before it is set to 8000 and put back in TearDown, so a drained pool
  // does not leak into tests outside this class.
  void SetUp() override {
    MissionSceneTest::SetUp();
    savedPool_ = DamageManager::plHP;
    DamageManager::plHP = 8000;
    // The instances carry the name "Explosion", which lets CountNamed tell how many destructions
    // took place.
    explosion = Template::Parse(R"({ "object": { "name": "Explosion" } })", "templates/test_boom.json");
  }
  void TearDown() override {
    DamageManager::plHP = savedPool_;
    MissionSceneTest::TearDown();
  }

  // Builds the scene with one level of `objectives` Secure objectives; `decorate` runs first.
  void BuildLevel(int objectives, const std::function<void(Scene&)>& decorate = {}) {
    // The objectives are copies of one Secure objective. With two of them, completing one moves
    // Progress from 0 to 1 and still leaves one open.
    Build({MakeLevel("a", std::vector<Objective>(objectives, MakeObjective(ObjectiveTypes::Secure)))},
          {}, [&](Scene& s) {
            // The order matters to the tests: handlers[0] is the one tagged "controls" and
            // handlers[1] the one tagged "control".
            for (const char* tag : {"controls", "control"}) {
              GameObject* object = s.CreateObject(std::string("Handler ") + tag);
              object->SetTag(tag);
              auto* handler = object->AddComponent<RocketColisionChecker>();
              handler->bulletCarExplosion = explosion;
              handler->expsound = TestClip("boom");
              handlers.push_back(handler);
            }
            if (decorate) decorate(s);
          });
    // Runs after Build, whose single frame has already run the objective handler's start.
    Handler().InitObjeiveMech();
  }

  // The tag and the bar are set before the frame that runs the start, because the hit points are
  // chosen from the tag. A caller can read HP as soon as this returns.
  DamageManager* Target(const char* tag, const char* name = "Target") {
    GameObject* object = scene->CreateObject(name);
    object->SetTag(tag);
    GameObject* bar = scene->CreateObject(std::string(name) + " Bar");
    auto* damage = object->AddComponent<DamageManager>();
    damage->heath_bar = bar;
    Frames(1);  // its start
    return damage;
  }

  // The bar shows the remaining share as its x scale, so 1 point of 500 reads 0.002.
  float BarX(const DamageManager& damage) const {
    return damage.heath_bar->GetTransform().GetLocalScale().x;
  }

  std::shared_ptr<Template> explosion;
  std::vector<RocketColisionChecker*> handlers;

private:
  int savedPool_ = 0;
};

// [SECTION] Damage managers

TEST_F(DamageTest, HitPointsComeFromTheTag) {
  BuildLevel(2);
  EXPECT_EQ(Target("tank")->HP, 500);
  EXPECT_EQ(Target("turret")->HP, 400);
  EXPECT_EQ(Target("Untagged")->HP, 400);
  // The player's own HP is a separate number from the shared pool of 8000 in plHP.
  EXPECT_EQ(Target("Player", "Hero")->HP, 40000);
}

TEST_F(DamageTest, ATankSurvives499AndFallsAtTheNextPoint) {
  BuildLevel(2);
  DamageManager* tank = Target("tank");
  tank->ApplyDamage(499);
  EXPECT_EQ(tank->HP, 1);
  // 500 - 499 leaves 1 point, and 1 / 500 = 0.002. The target is still active, so only reaching
  // zero ends it.
  EXPECT_NEAR(BarX(*tank), 0.002f, 1e-5f);
  EXPECT_TRUE(tank->GetGameObject().IsActiveSelf());
  tank->ApplyDamage(1);
  EXPECT_FALSE(tank->GetGameObject().IsActiveSelf());
  EXPECT_FALSE(tank->IsArmed());
  // The scene holds two handlers, yet one destruction must give one explosion and one sound.
  EXPECT_EQ(CountNamed("Explosion"), 1u);
  EXPECT_EQ(audio.GetPlayCount("boom"), 1);
}

TEST_F(DamageTest, HitPointsOfExactlyZeroDestroyAndBelowZeroIgnoreHits) {
  BuildLevel(2);
  DamageManager* car = Target("car1");
  car->ApplyDamage(400);
  EXPECT_EQ(car->HP, 0);
  EXPECT_FALSE(car->GetGameObject().IsActiveSelf());

  DamageManager* turret = Target("turret", "Turret");
  // 400 - 405 gives -5: the hit points are not held at zero.
  turret->ApplyDamage(405);
  ASSERT_EQ(turret->HP, -5);
  turret->GetGameObject().SetActive(true);  // re-armed, but below zero
  EXPECT_TRUE(turret->IsArmed());
  // Being armed is not enough to take damage. With HP already below zero the hit changes nothing
  // and causes no second destruction.
  turret->ApplyDamage(10);
  EXPECT_EQ(turret->HP, -5);
  EXPECT_TRUE(turret->GetGameObject().IsActiveSelf());
}

TEST_F(DamageTest, ThePlayersPoolIsSharedAndItsEndFailsTheLevel) {
  BuildLevel(2);
  GameObject* bar = scene->CreateObject("Player Bar");
  bar->AddComponent<UiImage>();
  DamageManager* hero = Target("Player", "Hero");
  // The pool is drawn on this second bar through the image's fill amount, not through the scale
  // that heath_bar uses.
  hero->plbar = bar;
  hero->ApplyDamage(1000);
  // The logged number is the pool before the hit. The hit then leaves 8000 - 1000 = 7000, and 7000
  // / 8000 fills 0.875 of the bar, while the hero's own HP stays untouched.
  EXPECT_EQ(LogCount("pl_Hitmm8000"), 1);
  EXPECT_EQ(DamageManager::plHP, 7000);
  EXPECT_FLOAT_EQ(bar->GetComponent<UiImage>()->fillAmount, 0.875f);
  EXPECT_EQ(hero->HP, 40000);

  // This takes exactly what is left in the pool. The hero is not switched off at once but stays
  // armed, and the object goes later.
  hero->ApplyDamage(7000);
  EXPECT_EQ(LogCount("attacked!!!"), 1);
  EXPECT_TRUE(hero->IsArmed());
  // The two waits bracket the delay: the hero is still there after 1.4 seconds and gone by 1.6.
  Advance(1.4f);
  EXPECT_NE(Object("Hero"), nullptr);
  Advance(0.2f);
  EXPECT_EQ(Object("Hero"), nullptr);
}

TEST_F(DamageTest, OnceThePoolIsSpentOneHitEndsAnyArmedTarget) {
  BuildLevel(2);
  DamageManager* tank = Target("tank");
  // With the pool at zero, one point is enough to destroy the tank although 499 of its 500 points
  // remain.
  DamageManager::plHP = 0;
  tank->ApplyDamage(1);
  EXPECT_EQ(tank->HP, 499);
  EXPECT_FALSE(tank->GetGameObject().IsActiveSelf());
  EXPECT_FALSE(tank->IsArmed());
  tank->ApplyDamage(1);  // disarmed: no second destruction
  EXPECT_EQ(CountNamed("Explosion"), 1u);
}

// A hit past what int can take away stays spent: no wrap round to a full pool or a full target.
TEST_F(DamageTest, AHugeHitLeavesThePoolAndTheTargetSpentNeverWrapped) {
  BuildLevel(2);
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kLeast = std::numeric_limits<int>::min();
  // -5 minus the largest int would be -2147483652, four below the smallest int, so the pool has to
  // stop at that limit. The second hit starts from the limit and must leave it there.
  DamageManager::plHP = -5;
  DamageManager* hero = Target("Player", "Hero");
  hero->ApplyDamage(kMost);
  EXPECT_EQ(DamageManager::plHP, kLeast);
  hero->ApplyDamage(kMost);
  EXPECT_EQ(DamageManager::plHP, kLeast);

  // The pool is filled again so that the tank falls through its own hit points and not because the
  // pool is spent.
  DamageManager::plHP = 8000;
  DamageManager* tank = Target("tank");
  tank->ApplyDamage(kMost);
  tank->ApplyDamage(kMost);  // the first destroyed it: this one is ignored
  // 500 - 2147483647 still fits an int, so this exact value shows that only the first hit was
  // subtracted.
  EXPECT_EQ(tank->HP, 500 - kMost);
  EXPECT_FALSE(tank->GetGameObject().IsActiveSelf());
  EXPECT_EQ(CountNamed("Explosion"), 1u);
}

TEST_F(DamageTest, WithoutAHandlerTheDestructionIsSkippedWithOneLine) {
  // Calls Build and not BuildLevel, so the scene has no destruction handler. The car reaches zero
  // but stays active, because switching it off is part of the skipped destruction.
  Build({MakeLevel("a", {MakeObjective(ObjectiveTypes::Secure)})});
  DamageManager* car = Target("car1");
  car->ApplyDamage(400);
  EXPECT_EQ(WarningCount("no RocketColisionChecker on or above the object tagged \"controls\""), 1);
  EXPECT_TRUE(car->GetGameObject().IsActiveSelf());
}

// [SECTION] Destruction

// The gun hits that reach a damage manager: the player's, in whole points, on the target or on a
// part of it; not the enemies' (unless the scene asks), not hits of no damage.
TEST_F(DamageTest, ThePlayersGunHitsReachTheTargetThroughTheRelay) {
  BuildLevel(2);
  player->AddComponent<PlayerCharacter>();
  GameObject* enemy = scene->CreateObject("Enemy");
  // `scale` comes last and has a default, so only the armour row needs to give it.
  struct Case {
    const char* what;
    bool fromPlayer;
    float damage;
    bool playerShotsOnly;
    int hpAfter;
    float scale = 1.0f;
  };
  // Each car starts at 400. A hit of 21.6 rounds to 22 and leaves 378, while 0.4 rounds to
  // nothing. Armour scales 22 by 0.05 to 1.1, which rounds to 1 and leaves 399. Not-a-number and
  // negative hits leave 400, and 1e30 is cut to the largest int before it is subtracted.
  const Case cases[] = {
      {"a rifle round", true, 22.0f, true, 378},
      {"rounded to whole points", true, 21.6f, true, 378},
      {"an enemy's round", false, 22.0f, true, 400},
      {"an enemy's round where every gun counts", false, 22.0f, false, 378},
      {"less than a point", true, 0.4f, true, 400},
      {"not a number", true, std::numeric_limits<float>::quiet_NaN(), true, 400},
      {"a negative hit", true, -50.0f, true, 400},
      {"through armour", true, 22.0f, true, 399, 0.05f},
      {"past int's range", true, 1e30f, true, 400 - std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    DamageManager* car = Target("car1", "Parked Car");
    // The relay sits on a child while the DamageManager is on the car, so each case also checks
    // that the relay looks up the hierarchy.
    GameObject* door = scene->CreateObject("Door", &car->GetTransform());
    auto* relay = door->AddComponent<HitDamageRelay>();
    relay->PlayerShotsOnly = c.playerShotsOnly;
    relay->DamageScale = c.scale;
    Hit hit;
    hit.Damage = c.damage;
    hit.Attacker = c.fromPlayer ? player : enemy;
    DeliverHit(*door, hit);
    EXPECT_EQ(car->HP, c.hpAfter) << c.what;
    // Each case gets a fresh car; the frame lets the old one go before the next is made.
    runtime.Destroy(car->GetGameObject());
    Frames(1);
  }
  // Without a target above it the relay says so once.
  GameObject* stray = scene->CreateObject("Stray");
  stray->AddComponent<HitDamageRelay>();
  Hit hit;
  hit.Damage = 10.0f;
  hit.Attacker = player;
  DeliverHit(*stray, hit);
  DeliverHit(*stray, hit);
  EXPECT_EQ(WarningCount("no DamageManager on this object or above it"), 1);
}

// An object has one tag: the handler sits on the object tagged "control" and a child of it is
// tagged "controls"; both lookups find the one handler and its lists.
TEST_F(DamageTest, OneHandlerServesBothLookupsThroughATaggedChild) {
  GameObject* barrel = nullptr;
  GameObject* tank = nullptr;
  RocketColisionChecker* handler = nullptr;
  Build({MakeLevel("a", std::vector<Objective>(2, MakeObjective(ObjectiveTypes::Secure)))}, {},
        [&](Scene& s) {
          GameObject* root = s.CreateObject("Destruction");
          root->SetTag("control");
          // This child has only the tag. The search for "controls" has to climb from it to the
          // parent to find the handler.
          s.CreateObject("Controls Tag", &root->GetTransform())->SetTag("controls");
          handler = root->AddComponent<RocketColisionChecker>();
          handler->bulletCarExplosion = explosion;
          barrel = s.CreateObject("Barrel");
          barrel->SetTag("MissionObj");
          // Ten points of health match the single hit of 10 delivered below.
          barrel->AddComponent<CharacterHealth>()->Health = 10;
          tank = s.CreateObject("Tank");
        });
  Handler().InitObjeiveMech();
  GlobalScripts::CurrLevelIndex = 0;
  // The entry at index 0 belongs to play position 0. The tank never takes a hit itself; it is
  // destroyed along with the barrel, the mission object of that level.
  handler->Mission_OBJ = {tank};
  EXPECT_EQ(RocketColisionChecker::FindByTag(runtime, "controls"), handler);
  EXPECT_EQ(RocketColisionChecker::FindByTag(runtime, "control"), handler);
  EXPECT_EQ(RocketColisionChecker::FindByTag(runtime, "nothing"), nullptr);

  // The turret's DamageManager looks for "controls" and the barrel's CharacterHealth for
  // "control", so the two destructions use both routes to the one handler.
  DamageManager* turret = Target("turret", "Turret");
  turret->ApplyDamage(400);
  EXPECT_FALSE(turret->GetGameObject().IsActiveSelf());
  Hit hit;
  hit.Damage = 10.0f;
  DeliverHit(*barrel, hit);
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_FALSE(tank->IsActiveSelf());
  EXPECT_EQ(CountNamed("Explosion"), 3u);  // the turret, the barrel, the tank
  EXPECT_EQ(WarningCount("RocketColisionChecker"), 0);
}


TEST_F(DamageTest, AMissionObjectAtZeroHealthCompletesTheObjectiveAndExplodesTheLevelsEntry) {
  GameObject* target = nullptr;
  GameObject* level0Entry = nullptr;
  BuildLevel(2, [&](Scene& s) {
    target = s.CreateObject("Server");
    target->SetTag("MissionObj");
    target->AddComponent<CharacterHealth>()->Health = 50;
    level0Entry = s.CreateObject("Server Room");
  });
  // Both handlers get the same list, so the outcome does not depend on which tag the lookup uses.
  // The entry has no tag or health of its own and can only fall through this list.
  for (RocketColisionChecker* handler : handlers) handler->Mission_OBJ = {level0Entry};
  Hit hit;
  hit.Damage = 50;
  // The message goes straight to the target's components. Its 50 damage equals the 50 health, so
  // health ends at exactly zero.
  target->SendMessage("OnHit", hit);
  EXPECT_EQ(LogCount("explode"), 1);
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_TRUE(Handler().IsFading());
  EXPECT_FALSE(target->IsActiveSelf());
  EXPECT_FALSE(level0Entry->IsActiveSelf());
  EXPECT_EQ(LogCount("Mission OBj Destroyed "), 1);
  // The target and the level's entry each get an explosion and a sound.
  EXPECT_EQ(CountNamed("Explosion"), 2u);
  EXPECT_EQ(audio.GetPlayCount("boom"), 2);
}

TEST_F(DamageTest, AMissionObjectWithoutItsLevelsEntryStillCompletes) {
  GameObject* target = nullptr;
  BuildLevel(2, [&](Scene& s) {
    target = s.CreateObject("Server");
    target->SetTag("MissionObj");
  });
  GlobalScripts::CurrLevelIndex = 0;
  // Calls the handler directly, with no hit or health involved. Mission_OBJ is empty, so position
  // 0 has no entry: that costs one warning, but the objective still counts.
  handlers[0]->show_damgaecar(target);
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_EQ(WarningCount("Mission_OBJ has no object for play position 0"), 1);
}

TEST_F(DamageTest, AnExplosiveListedTwiceTakesBothPairedObjects) {
  GameObject* barrel = nullptr;
  GameObject* tank = nullptr;
  GameObject* wall = nullptr;
  GameObject* other = nullptr;
  BuildLevel(2, [&](Scene& s) {
    barrel = s.CreateObject("Barrel");
    barrel->SetTag("explosive");
    other = s.CreateObject("Other Barrel");
    tank = s.CreateObject("Tank");
    wall = s.CreateObject("Wall");
  });
  // The two lists are paired by index. The barrel stands at 0, 2 and 3, so it takes the tank and
  // the wall with it, and index 3 only gives a warning. Index 1 belongs to the other barrel, which
  // must stay.
  handlers[0]->Explosives = {barrel, other, barrel, barrel};
  handlers[0]->Assosiated_Obj = {tank, wall, wall};  // entry 3 has no pair
  handlers[0]->show_damgaecar(barrel);
  EXPECT_FALSE(barrel->IsActiveSelf());
  EXPECT_FALSE(tank->IsActiveSelf());
  EXPECT_FALSE(wall->IsActiveSelf());
  EXPECT_TRUE(other->IsActiveSelf());
  EXPECT_EQ(LogCount("Obj Destroyed"), 2);
  EXPECT_EQ(WarningCount("Assosiated_Obj has no object at 3"), 1);
  // An object tagged "explosive" is not a mission object, so no objective is completed.
  EXPECT_EQ(Handler().Progress, 0);
}

TEST_F(DamageTest, WithoutASourceOnTheUIObjectDestructionsAreSilent) {
  BuildLevel(2);
  // The source is removed after BuildLevel, because Build is what adds it to the UI object.
  // Destruction has to go on without it, only with no sound.
  ui->GetComponent<AudioSource>()->SetEnabled(false);
  Runtime& r = runtime;
  r.Destroy(*ui->GetComponent<AudioSource>());
  Frames(1);
  DamageManager* car = Target("car1");
  car->ApplyDamage(400);
  EXPECT_FALSE(car->GetGameObject().IsActiveSelf());
  EXPECT_EQ(audio.GetPlayCount("boom"), 0);
}

TEST_F(DamageTest, ATrafficCarBreaksIntoPartsThatVanishAfterThreeSeconds) {
  GameObject* car = nullptr;
  BuildLevel(2, [&](Scene& s) {
    car = s.CreateObject("Car");
    car->SetTag("TrafficCar");
    car->GetTransform().SetPosition(Vec3(10, 0, 2));
  });
  // The wheel is nested two levels deep, so the checks below show that the whole tree is taken
  // apart and not just the root's direct children.
  handlers[0]->dummyCar = Template::Parse(
      R"({ "object": { "name": "Broken Car", "components": [ { "type": "BoxCollider" } ], "children": [
           { "name": "Door", "position": [1, 0, 0], "components": [ { "type": "BoxCollider" } ] },
           { "name": "Body", "components": [ { "type": "BoxCollider" } ],
             "children": [ { "name": "Wheel", "position": [0, -0.5, 1],
                             "components": [ { "type": "SphereCollider" } ] } ] } ] } })",
      "templates/test_broken_car.json");
  // The passer has no "TrafficCar" tag, so contact with it must leave the car whole. Only the
  // second contact, with the tagged car, breaks it.
  GameObject* passer = scene->CreateObject("Passer");
  handlers[0]->OnBodyContact(passer);
  EXPECT_TRUE(car->IsActiveSelf());
  handlers[0]->OnBodyContact(car);
  EXPECT_FALSE(car->IsActiveSelf());
  EXPECT_EQ(CountNamed("Explosion"), 1u);
  for (const char* part : {"Broken Car", "Door", "Body", "Wheel"}) {
    GameObject* object = Object(part);
    ASSERT_NE(object, nullptr) << part;
    EXPECT_EQ(object->GetTransform().GetParent(), nullptr) << part;
  }
  // The door keeps its place in the world when it is detached: the car at (10, 0, 2) plus the
  // door's offset of (1, 0, 0) gives (11, 0, 2).
  EXPECT_EQ(Object("Door")->GetTransform().GetPosition(), Vec3(11, 0, 2));
  // Each part is its own body, pushed away.
  for (const char* part : {"Broken Car", "Door", "Body", "Wheel"}) {
    const auto* body = Object(part)->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr) << part;
    EXPECT_GT(glm::length(body->velocity), 0.0f) << part;
  }
  // The waits fall on either side of three seconds: the wheel is there after 2.9 and all the parts
  // are gone by 3.1.
  Advance(2.9f);
  EXPECT_NE(Object("Wheel"), nullptr);
  Advance(0.2f);
  for (const char* part : {"Broken Car", "Door", "Body", "Wheel"}) {
    EXPECT_EQ(Object(part), nullptr) << part;
  }
}

}  // namespace
}  // namespace missions_test

namespace missions_test {
namespace {

// The shipped templates: they load, the explosion swells and goes, the broken car's parts fly.
TEST_F(DamageTest, TheShippedExplosionAndCarTemplatesWork) {
  // The roots are added before the first Load, since the paths used below are relative to them.
  runtime.GetAssets().AddRoot(std::string(HR_SOURCE_DIR) + "/content");
  runtime.GetAssets().AddRoot(HR_GENERATED_CONTENT_DIR);
  GameObject* car = nullptr;
  BuildLevel(2);
  auto& assets = runtime.GetAssets();
  // Replaces the test explosion and clip from BuildLevel on both handlers. The assertion ends the
  // test here if an asset did not load.
  for (RocketColisionChecker* handler : handlers) {
    handler->bulletCarExplosion = assets.Load<Template>("templates/explosion.json");
    handler->dummyCar = assets.Load<Template>("templates/traffic_car_broken.json");
    handler->expsound = assets.Load<AudioClip>("sounds/explosion.wav");
    ASSERT_TRUE(handler->bulletCarExplosion && handler->dummyCar && handler->expsound);
  }
  const auto carTemplate = assets.Load<Template>("templates/traffic_car.json");
  ASSERT_TRUE(carTemplate);
  car = carTemplate->Instantiate(*scene, Vec3(0, 0, 5), Quat(1, 0, 0, 0));
  ASSERT_NE(car, nullptr);
  // The tag has to come from the template itself, because OnBodyContact breaks only cars that
  // carry it.
  EXPECT_TRUE(car->CompareTag("TrafficCar"));
  handlers[0]->OnBodyContact(car);
  // Two frames give the new explosion time to grow, so its scale can be checked while it is still
  // alive.
  Frames(2);
  GameObject* explosion = Object("Explosion");
  ASSERT_NE(explosion, nullptr);
  EXPECT_GT(explosion->GetTransform().GetLocalScale().x, 0.5f);
  EXPECT_EQ(audio.GetPlayCount("explosion"), 1);
  // The null check lets a missing wheel fail the assertion below and not crash the test.
  const auto* wheel = Object("Wheel FL") ? Object("Wheel FL")->GetComponent<Rigidbody>() : nullptr;
  ASSERT_NE(wheel, nullptr);
  EXPECT_GT(glm::length(wheel->velocity), 0.0f);
  // The explosion is gone about one second after the contact. With the further 2.1 seconds the
  // total passes three seconds, when the car's parts go too.
  Advance(1.0f);
  EXPECT_EQ(Object("Explosion"), nullptr);
  Advance(2.1f);
  EXPECT_EQ(Object("Wheel FL"), nullptr);
}

}  // namespace
}  // namespace missions_test
