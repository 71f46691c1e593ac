/*
 * Builds a playable level with the shipped HUD on top and gives tests short ways to read that HUD.
 * SetUp resets static state and adds the content folders; BuildLevel, which needs both, then arms
 * the player, loads the HUD and runs the game until the weapon is held. The readers find a part by
 * its path below the HUD root and record a test failure when it is missing, then return a fallback
 * so that the test can go on.
 */
#include "tests/missions/hud/HudFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/scenes/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/MissionController.h"
#include "missions/combat/Gun.h"
#include "platform/host/Host.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Hit.h"

namespace hud_test {

void HudTest::SetUp() {
  MissionSceneTest::SetUp();
  // Statics of an earlier test's scene must not leak into this one.
  MissionController::instance = nullptr;
  ObjectiveHandlerBase::instance = nullptr;
  Host::SetLanguageCodeOverride(HostLanguageCode::kEnglish);
  runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/content");
  runtime.GetAssets().AddRoot(HR_GENERATED_CONTENT_DIR);
}

void HudTest::TearDown() {
  // The override is static and would otherwise outlive this test.
  Host::SetLanguageCodeOverride(std::nullopt);
  MissionSceneTest::TearDown();
}

Hud* HudTest::AddHud(Scene& where) {
  GameObject* canvas = where.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  const auto hudTemplate = runtime.GetAssets().Load<Template>("templates/ui/hud.json");
  GameObject* copy = hudTemplate ? hudTemplate->Instantiate(where, Vec3(0.0f), Quat(1, 0, 0, 0),
                                                            &canvas->GetTransform())
                                 : nullptr;
  // The log history is added to the failure, since the reason for a failed load would be found
  // there.
  if (!copy) {
    ADD_FAILURE() << "templates/ui/hud.json did not load";
    for (const std::string& line : Log::History()) ADD_FAILURE() << line;
    return nullptr;
  }
  return copy->GetComponent<Hud>();
}

void HudTest::BuildLevel(std::vector<Level> levels, std::vector<int> order) {
  Build(std::move(levels), std::move(order));
  health = player->AddComponent<CharacterHealth>();
  health->SetHealth(100.0f);

  GameObject* weapon = scene->CreateObject("Shotgun", &player->GetTransform());
  shotgun = weapon->AddComponent<Gun>();
  shotgun->Character = player;
  shotgun->ClipSize = shotgun->Clip = 12;
  CharacterMotor& motor = Motor();
  motor.Weapons.resize(4);
  motor.Weapons[3] = weapon;
  motor.RequestWeapon(3);

  hud = AddHud(*scene);
  // This leaves only BuildLevel, not the test that called it, so hud can still be null later; Part
  // checks for that.
  ASSERT_TRUE(hud);
  hud->ObjectiveLines.clear();  // the shipped lines are the shipped levels'; these are others
  ui->GetComponent<GameManager_QM5>()->StartGame();  // the fixture's game starts paused
  Handler().InitObjeiveMech();
  Advance(0.5f);  // the weapon is in the hands
}

GameObject* HudTest::Part(std::string_view path) const {
  const Transform* found = hud ? hud->GetTransform().Find(path) : nullptr;
  if (!found) ADD_FAILURE() << "nothing at HUD/" << path;
  return found ? &found->GetGameObject() : nullptr;
}

std::string HudTest::TextAt(std::string_view path) const {
  GameObject* object = Part(path);
  const Text* text = object ? object->GetComponent<Text>() : nullptr;
  if (!text) {
    ADD_FAILURE() << "no label at HUD/" << path;
    return {};
  }
  return text->text;
}

// A wrong path also returns false, but Part has recorded a failure by then, so a check that
// something is hidden cannot pass on a misspelt path.
bool HudTest::ShownAt(std::string_view path) const {
  const GameObject* object = Part(path);
  return object && object->IsActiveInHierarchy();
}

float HudTest::FillAt(std::string_view path) const {
  GameObject* object = Part(path);
  const UiImage* image = object ? object->GetComponent<UiImage>() : nullptr;
  if (!image) ADD_FAILURE() << "no image at HUD/" << path;
  // -1 cannot be mistaken for the 0 of an empty bar.
  return image ? image->fillAmount : -1.0f;
}

// The direction runs from the player towards the shooter: (0, 0, 5) means a shooter on the +Z side
// and gives the normal (0, 0, 1). Its length is free but must not be zero, which cannot be
// normalised.
void HudTest::HitPlayer(float damage, const Vec3& fromShooter) {
  Hit hit;
  hit.Damage = damage;
  hit.Position = player->GetTransform().GetPosition() + Vec3(0.0f, 1.2f, 0.0f);
  hit.Normal = glm::normalize(fromShooter);  // the record's normal points back at the shooter
  player->SendMessage("OnHit", hit);
}

}  // namespace hud_test
