// The content: the four weapons and the enemy soldier load, carry what they need, and a copied
// soldier fights a player made from the same parts.
#include <memory>

#include "engine/core/Assets.h"
#include "engine/physics/CharacterController.h"
#include "engine/scenes/Template.h"
#include "missions/combat/AIController.h"
#include "missions/combat/Gun.h"
#include "missions/combat/GunEffects.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerCharacter.h"
#include "tests/missions/combat/CombatFixture.h"

namespace combat_test {
namespace {

// Runs the combat fixture on the real content files, so a broken template or a missing asset fails
// here.
class CombatTemplatesTest : public CombatTest {
protected:
  void SetUp() override {
    // Must come first: it creates the scene that Box needs and clears the log that ExpectCleanLog
    // reads.
    CombatTest::SetUp();
    runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/content");
    runtime.GetAssets().AddRoot(HR_GENERATED_CONTENT_DIR);
    // One metre thick and centred at -0.5, so its top lies at y = 0, the height at which the
    // characters are placed.
    Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
  }
  // Returns null after recording a failure. ASSERT macros cannot be used in a function that
  // returns a value, so each caller asserts on the result before using it.
  hr::GameObject* Copy(const char* path, const hr::Vec3& position, float yaw = 0.0f) {
    const auto tmpl = runtime.GetAssets().Load<hr::Template>(path);
    EXPECT_TRUE(tmpl) << path;
    if (!tmpl) return nullptr;
    hr::GameObject* copy = tmpl->Instantiate(*scene, position, hr::QuatFromEuler({0, yaw, 0}));
    if (!copy) {
      ADD_FAILURE() << path << " was not copied";
      // Repeats the log as failures, so that the reason a template was not copied shows up in the
      // test output.
      for (const std::string& line : hr::Log::History()) ADD_FAILURE() << line;
    }
    return copy;
  }
  // No template error, no missing asset: nothing but game lines in the log.
  void ExpectCleanLog() {
    for (const std::string& line : hr::Log::History()) {
      // Searching backwards from position 0 can match only at the start of the line, so "[error]"
      // further along does not count. The two phrases below count anywhere in it.
      EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
      EXPECT_EQ(line.find("not found"), std::string::npos) << line;
      EXPECT_EQ(line.find("cannot load"), std::string::npos) << line;
    }
  }
};

TEST_F(CombatTemplatesTest, EachWeaponLoadsReadyToFire) {
  struct Expect {
    const char* path;
    bool oneHanded;
  };
  for (const Expect& weapon : {Expect{"templates/weapons/pistol.json", true},
                               Expect{"templates/weapons/rifle.json", false},
                               Expect{"templates/weapons/shotgun.json", false},
                               Expect{"templates/weapons/sniper.json", false}}) {
    SCOPED_TRACE(weapon.path);
    // No frame is ticked in this test, so the checks see each weapon as it was loaded, including a
    // clip that must start full.
    hr::GameObject* copy = Copy(weapon.path, {0, 1, 0});
    ASSERT_TRUE(copy);
    const Gun* gun = copy->GetComponent<Gun>();
    ASSERT_TRUE(gun);
    EXPECT_GT(gun->Rate, 0.0f);
    EXPECT_GT(gun->Damage, 0.0f);
    EXPECT_GT(gun->ClipSize, 0);
    EXPECT_EQ(gun->Clip, gun->ClipSize);
    EXPECT_EQ(gun->GetHold() == hr::WeaponHold::OneHanded, weapon.oneHanded);
    EXPECT_FALSE(gun->RayLayer.Contains(10));  // dead bodies stop nothing
    ASSERT_TRUE(gun->Aim);
    EXPECT_GT(gun->Aim->GetTransform().GetLocalPosition().z, 0.1f);  // the muzzle ahead of the grip
    const GunEffects* effects = copy->GetComponent<GunEffects>();
    ASSERT_TRUE(effects);
    EXPECT_TRUE(effects->MuzzleFlash);
    EXPECT_TRUE(effects->TracerMaterial);
    EXPECT_TRUE(effects->ImpactMaterial);
    EXPECT_TRUE(effects->ShotSound);
    EXPECT_TRUE(effects->ReloadSound);
  }
  ExpectCleanLog();
}

TEST_F(CombatTemplatesTest, TheEnemySoldierCarriesEverythingItFightsWith) {
  hr::GameObject* soldier = Copy("templates/enemy.json", {0, 0, 0});
  ASSERT_TRUE(soldier);
  EXPECT_EQ(soldier->GetTag(), "Enemy");
  const auto* motor = soldier->GetComponent<hr::CharacterMotor>();
  ASSERT_TRUE(motor);
  ASSERT_GE(motor->Weapons.size(), 2u);
  // An empty slot gives a null gun here, so the assertion below reports it instead of the test
  // dereferencing null.
  const Gun* gun = motor->Weapons[1] ? motor->Weapons[1]->GetComponent<Gun>() : nullptr;
  ASSERT_TRUE(gun);
  // The gun must name this very copy as its carrier, which shows that the reference inside the
  // template was resolved to the copied soldier.
  EXPECT_EQ(gun->Character.Get(), soldier);
  EXPECT_TRUE(soldier->GetComponent<hr::CharacterHealth>());
  const auto* enemy = soldier->GetComponent<AIController>();
  ASSERT_TRUE(enemy);
  // This is an index into the motor's Weapons, so it has to agree with the slot checked for a gun
  // above.
  EXPECT_EQ(enemy->weapon, 1);
  EXPECT_TRUE(enemy->Look && enemy->Fire);
  EXPECT_TRUE(AIController::FindCapsule(*soldier));
  ExpectCleanLog();
}

TEST_F(CombatTemplatesTest, ASoldierAndAPlayerWithARifleFightItOut) {
  hr::GameObject* player = Object("Player", {0, 0, 9});
  player->SetTag("Player");
  auto* capsule = player->AddComponent<hr::CharacterController>();
  capsule->radius = 0.35f;
  capsule->height = 1.8f;
  capsule->center = {0, 0.9f, 0};
  auto* playerMotor = player->AddComponent<hr::CharacterMotor>();
  auto* playerHealth = player->AddComponent<hr::CharacterHealth>();
  // Both values are raised together to give the player a large reserve against the soldier's fire;
  // the later check asks only that some of it is lost.
  playerHealth->Health = playerHealth->MaxHealth = 1500.0f;
  player->AddComponent<hr::PlayerCharacter>();
  hr::GameObject* rifle = Copy("templates/weapons/rifle.json", {0, 1.4f, 9});
  ASSERT_TRUE(rifle);
  rifle->GetTransform().SetParent(&player->GetTransform());
  // This rifle is copied on its own, so its carrier and its weapon slot are linked by hand. Slot 0
  // stays null, which is why the player asks for weapon 1 later.
  rifle->GetComponent<Gun>()->Character = player;
  playerMotor->Weapons = {nullptr, rifle};

  hr::GameObject* soldier = Copy("templates/enemy.json", {0, 0, 0});
  ASSERT_TRUE(soldier);
  const auto* soldierHealth = soldier->GetComponent<hr::CharacterHealth>();
  const auto* soldierMotor = soldier->GetComponent<hr::CharacterMotor>();

  // The player stands and is noticed; the soldier takes its rifle, turns and fires.
  Run(2.5f);
  EXPECT_TRUE(soldier->GetComponent<AIController>()->IsAware());
  EXPECT_LT(playerHealth->Health, 1500.0f);

  // The player answers: five rifle hits put a soldier down.
  playerMotor->RequestWeapon(1);
  // Leaves a second for the weapon change before the first shot is requested; the soldier goes on
  // acting meanwhile.
  Run(1.0f);
  // At most 180 frames, 3 seconds at 60 a second, and it stops as soon as the soldier is dead. Aim
  // and fire request are renewed before each tick, so the shots follow him if he moves.
  for (int frame = 0; frame < 180 && soldierMotor->IsAlive(); ++frame) {
    playerMotor->SetFireTarget(soldier->GetTransform().GetPosition() + hr::Vec3(0, 1.2f, 0));
    playerMotor->RequestFire();
    runtime.Tick(kFrame);
  }
  // Checks the motor and the health separately, since the loop watches only the motor: death has
  // to show in both.
  EXPECT_FALSE(soldierMotor->IsAlive());
  EXPECT_LE(soldierHealth->Health, 0.0f);
}

}  // namespace
}  // namespace combat_test
