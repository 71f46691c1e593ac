// The HUD on the shipped template: it follows the player's health, the weapon's clip and the
// objectives as they change, speaks the host's language, flashes the edge a hit came from, and
// without a player, handler or weapon shows a neutral HUD with one log line each.
#include <optional>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "missions/combat/Gun.h"
#include "platform/host/Host.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "tests/missions/hud/HudFixture.h"

namespace hud_test {
namespace {

// Two guards to kill, then a Secure and a Rescue.
std::vector<Level> YardLevel(Scene& scene) {
  GameObject* guardA = scene.CreateObject("Guard A");
  GameObject* guardB = scene.CreateObject("Guard B");
  return {MakeLevel("Yard", {MakeObjective(ObjectiveTypes::Kill, {Entry(guardA), Entry(guardB)}),
                             MakeObjective(ObjectiveTypes::Secure),
                             MakeObjective(ObjectiveTypes::Rescue)})};
}

int WarningsContaining(std::string_view text) {
  int count = 0;
  for (const std::string& line : Log::History()) {
    count += line.starts_with("[warning]") && line.find(text) != std::string::npos;
  }
  return count;
}

TEST_F(HudTest, HealthFollowsHitsWithTheBarDrainingBehindAndRegenerationRefilling) {
  BuildLevel(YardLevel(*scene));
  EXPECT_EQ(TextAt("Status/Health/Value"), "100");
  EXPECT_FLOAT_EQ(FillAt("Status/Health/Bar/Fill"), 1.0f);

  HitPlayer(25.5f);
  Frames(1);
  EXPECT_EQ(TextAt("Status/Health/Value"), "75");  // 74.5 left reads 75: never 0 while alive
  EXPECT_FLOAT_EQ(FillAt("Status/Health/Bar/Fill"), 0.745f);
  EXPECT_FLOAT_EQ(FillAt("Status/Health/Bar/Trail"), 1.0f);  // what the hit took still shows
  Advance(1.0f);
  EXPECT_FLOAT_EQ(FillAt("Status/Health/Bar/Trail"), 0.745f);

  // Low health turns the bar red; the game setting a new level health is no hit.
  HitPlayer(60.0f);
  Advance(1.0f);
  EXPECT_EQ(Part("Status/Health/Bar/Fill")->GetComponent<UiImage>()->color, hud->LowHealthColor);
  health->SetHealth(500.0f);
  Frames(1);
  EXPECT_EQ(TextAt("Status/Health/Value"), "500");
  EXPECT_FLOAT_EQ(FillAt("Status/Health/Bar/Trail"), 1.0f);
  EXPECT_EQ(hud->GetDamageFlash(), 0.0f);

  // Healing shows at once: the trail never lags behind a rise.
  HitPlayer(300.0f);
  Advance(1.0f);
  health->SetRegeneration(100.0f);
  Advance(1.0f);
  EXPECT_NEAR(FillAt("Status/Health/Bar/Fill"), 0.6f, 0.01f);
  EXPECT_FLOAT_EQ(FillAt("Status/Health/Bar/Trail"), FillAt("Status/Health/Bar/Fill"));
  EXPECT_EQ(hud->GetDamageFlash(), 0.0f);
}

TEST_F(HudTest, TheClipCountsShotsAndTheReloadShowsItsProgress) {
  BuildLevel(YardLevel(*scene));
  ASSERT_TRUE(ShownAt("Weapon"));
  EXPECT_EQ(TextAt("Weapon/Name"), "SHOTGUN");
  EXPECT_EQ(TextAt("Weapon/Clip"), "12");
  EXPECT_EQ(TextAt("Weapon/Clip Size"), "/12");
  EXPECT_FALSE(ShownAt("Weapon/Reloading"));

  shotgun->Clip = 3;
  Frames(1);
  EXPECT_EQ(TextAt("Weapon/Clip"), "3");
  const Text* clip = Part("Weapon/Clip")->GetComponent<Text>();
  EXPECT_EQ(clip->color, hud->LowAmmoColor);

  // An empty clip reloads by itself; the bar fills over the reload, then the clip is full.
  shotgun->Clip = 0;
  Advance(0.6f);
  EXPECT_TRUE(ShownAt("Weapon/Reloading"));
  EXPECT_EQ(TextAt("Weapon/Reloading"), "RELOADING");
  EXPECT_NEAR(FillAt("Weapon/Reload Progress"), 0.5f, 0.05f);
  EXPECT_EQ(clip->color, hud->EmptyAmmoColor);
  Advance(1.0f);
  EXPECT_FALSE(ShownAt("Weapon/Reloading"));
  EXPECT_EQ(TextAt("Weapon/Clip"), "12");
  EXPECT_EQ(clip->color, hud->AmmoColor);

  // Another weapon shows its own name; one that is not a gun shows no count.
  Motor().RequestWeapon(2);
  Advance(0.5f);
  EXPECT_EQ(TextAt("Weapon/Name"), "RIFLE");
  EXPECT_EQ(TextAt("Weapon/Clip"), "-");
  EXPECT_EQ(TextAt("Weapon/Clip Size"), "");
}

TEST_F(HudTest, TheObjectiveFollowsKillsAndProgressToTheEnd) {
  std::vector<Level> levels = YardLevel(*scene);
  BuildLevel(std::move(levels));
  ASSERT_TRUE(ShownAt("Status/Objective"));
  struct Step {
    const char* title;
    const char* line;
    const char* count;
  };
  const auto expectStep = [&](const Step& step) {
    EXPECT_EQ(TextAt("Status/Objective/Title"), step.title);
    EXPECT_EQ(TextAt("Status/Objective/Line"), step.line);
    EXPECT_EQ(TextAt("Status/Objective/Count"), step.count);
  };
  expectStep({"OBJECTIVE 1/3", "Enemies left", "2/2"});
  Handler().EnemyKilled();
  Frames(1);
  expectStep({"OBJECTIVE 1/3", "Enemies left", "1/2"});
  Handler().EnemyKilled();
  Frames(1);
  expectStep({"OBJECTIVE 2/3", "Reach the check point", ""});
  Advance(3.0f);  // through the fade
  Handler().Progressed();
  Frames(1);
  expectStep({"OBJECTIVE 3/3", "Rescue the hostages", ""});
  Advance(3.0f);
  Handler().Progressed();
  Frames(1);
  expectStep({"OBJECTIVE 3/3", "Mission complete", ""});
}

// Lines are authored per level as written; play order moves levels to other positions.
TEST_F(HudTest, AuthoredLinesFollowTheirLevelThroughPlayOrderAndFallBackToTheType) {
  GameObject* guard = scene->CreateObject("Guard");
  std::vector<Level> levels = {
      MakeLevel("First", {MakeObjective(ObjectiveTypes::Rescue)}),
      MakeLevel("Second", {MakeObjective(ObjectiveTypes::Kill, {Entry(guard)}),
                           MakeObjective(ObjectiveTypes::Secure)})};
  BuildLevel(std::move(levels), {1, 0});  // position 0 plays the authored level 1
  hud->ObjectiveLines = {{1, 1, "Reach the security room", "前往保安室"},
                         {0, 0, "Free the prisoners", "解救囚犯"}};
  Frames(1);
  EXPECT_EQ(TextAt("Status/Objective/Line"), "Enemies left");  // no line for (1, 0)
  Handler().EnemyKilled();
  Frames(1);
  EXPECT_EQ(TextAt("Status/Objective/Line"), "Reach the security room");
  Host::SetLanguageCodeOverride(HostLanguageCode::kChinese);
  hud->RefreshLanguage();
  Frames(1);
  EXPECT_EQ(TextAt("Status/Objective/Line"), "前往保安室");
}

TEST_F(HudTest, TextsFollowTheHostLanguageWhenShownAndOnRefresh) {
  Host::SetLanguageCodeOverride(HostLanguageCode::kChinese);
  BuildLevel(YardLevel(*scene));
  EXPECT_EQ(hud->GetLanguage(), HudLanguage::Chinese);
  EXPECT_EQ(TextAt("Status/Objective/Title"), "目标 1/3");
  EXPECT_EQ(TextAt("Status/Objective/Line"), "剩余敌人");
  EXPECT_EQ(TextAt("Weapon/Name"), "霰弹枪");

  // Any other language reads English; hiding and showing the HUD reads the host again.
  Host::SetLanguageCodeOverride(HostLanguageCode::kJapanese);
  hud->GetGameObject().SetActive(false);
  hud->GetGameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(TextAt("Status/Objective/Line"), "Enemies left");
  EXPECT_EQ(TextAt("Weapon/Name"), "SHOTGUN");
  Host::SetLanguageCodeOverride(HostLanguageCode::kChinese);
  hud->RefreshLanguage();
  Frames(1);
  EXPECT_EQ(TextAt("Status/Objective/Title"), "目标 1/3");
}

// [SECTION] Hits

TEST(HudEdgeWeightsTest, TheEdgeTowardsTheShooterLightsUpFromWhereverTheViewFaces) {
  struct Case {
    Vec3 towardsShooter;
    float viewYaw;
    Vec4 edges;  // left, top, right, bottom
  };
  const Case cases[] = {
      {{0, 0, 1}, 0.0f, {0, 1, 0, 0}},     // ahead
      {{1, 0, 0}, 0.0f, {0, 0, 1, 0}},     // right
      {{0, 0, -1}, 0.0f, {0, 0, 0, 1}},    // behind
      {{-1, 0, 0}, 0.0f, {1, 0, 0, 0}},    // left
      {{1, 0, 0}, 90.0f, {0, 1, 0, 0}},    // the view turned to the shooter
      {{0, 0, 1}, 180.0f, {0, 0, 0, 1}},   // turned away from him
      {{0, 5, 0}, 0.0f, {0, 0, 0, 0}},     // straight above: no side
  };
  for (const Case& c : cases) {
    const Vec4 edges = Hud::EdgeWeights(c.towardsShooter, c.viewYaw);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(edges[i], c.edges[i], 1e-4f) << "case yaw " << c.viewYaw;
  }
  const Vec4 halfway = Hud::EdgeWeights({1, 0, 1}, 0.0f);
  EXPECT_NEAR(halfway.y, halfway.z, 1e-4f);
  EXPECT_GT(halfway.y, 0.6f);
}

TEST_F(HudTest, AHitFlashesTheEdgesBrightestOnTheShootersSideAndFades) {
  BuildLevel(YardLevel(*scene));
  EXPECT_EQ(hud->GetDamageEdges(), Vec4(0.0f));
  HitPlayer(10.0f, {1, 0, 0});  // from the right; the player faces +Z
  Frames(1);
  const Vec4 edges = hud->GetDamageEdges();
  EXPECT_GT(edges.z, 0.5f);
  EXPECT_GT(edges.z, edges.x * 2.0f);
  EXPECT_GT(edges.x, 0.0f);  // every edge says a hit landed
  EXPECT_EQ(Part("Damage Right")->GetComponent<UiImage>()->color.a, edges.z);
  Advance(1.0f);
  EXPECT_EQ(hud->GetDamageEdges(), Vec4(0.0f));

  // Low health pulses every edge until health comes back.
  HitPlayer(85.0f);
  Advance(1.0f);
  EXPECT_GT(hud->GetDamageEdges().y, 0.05f);
  health->Refill();
  Frames(1);
  EXPECT_EQ(hud->GetDamageEdges(), Vec4(0.0f));
}

// The side is seen from the main camera, which need not look where the player does.
TEST_F(HudTest, TheSideOfAHitIsSeenFromTheMainCamera) {
  GameObject* camera = scene->CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->GetTransform().SetEulerAngles({0, 90, 0});  // looking along +X
  BuildLevel(YardLevel(*scene));
  HitPlayer(10.0f, {1, 0, 0});
  Frames(1);
  const Vec4 edges = hud->GetDamageEdges();
  EXPECT_GT(edges.y, edges.x * 2.0f);  // ahead of the camera: the top edge
  EXPECT_GT(edges.y, edges.z * 2.0f);
}

// [SECTION] Missing references

TEST_F(HudTest, WithoutPlayerOrHandlerTheHudIsNeutralAndSaysSoOnce) {
  hud = AddHud(*scene);
  ASSERT_TRUE(hud);
  Advance(2.0f);
  EXPECT_FALSE(ShownAt("Status/Health"));
  EXPECT_FALSE(ShownAt("Weapon"));
  EXPECT_FALSE(ShownAt("Status/Objective"));
  EXPECT_EQ(hud->GetDamageEdges(), Vec4(0.0f));
  EXPECT_EQ(WarningsContaining("no player"), 1);
  EXPECT_EQ(WarningsContaining("no objective handler"), 1);

  // A player tagged later is found; one without health or motor is named once for each.
  GameObject* bare = scene->CreateObject("Bare");
  bare->SetTag("Player");
  Advance(2.0f);
  EXPECT_EQ(hud->GetPlayer(), bare);
  EXPECT_FALSE(ShownAt("Status/Health"));
  EXPECT_FALSE(ShownAt("Weapon"));
  EXPECT_EQ(WarningsContaining("has no CharacterHealth"), 1);
  EXPECT_EQ(WarningsContaining("has no CharacterMotor"), 1);

  // It goes: the HUD lets go of it.
  runtime.Destroy(*bare);
  Advance(1.0f);
  EXPECT_EQ(hud->GetPlayer(), nullptr);
  EXPECT_EQ(WarningsContaining("no player"), 2);
}

TEST_F(HudTest, UnarmedOrBeforeTheIntroEndsThosePartsHideWithoutComplaint) {
  Build(YardLevel(*scene));
  player->AddComponent<CharacterHealth>();
  hud = AddHud(*scene);
  ASSERT_TRUE(hud);
  Frames(5);
  EXPECT_TRUE(ShownAt("Status/Health"));
  EXPECT_FALSE(ShownAt("Weapon"));            // slot 0: empty hands
  EXPECT_FALSE(ShownAt("Status/Objective"));  // the objectives are not set up yet
  Handler().InitObjeiveMech();
  Frames(1);
  EXPECT_TRUE(ShownAt("Status/Objective"));
  EXPECT_EQ(WarningsContaining("Hud on"), 0);
}

TEST_F(HudTest, ABareHudComponentNamesItsMissingPartsOnceAndRuns) {
  Build(YardLevel(*scene));
  GameObject* object = scene->CreateObject("Bare HUD");
  object->AddComponent<Hud>();
  Handler().InitObjeiveMech();
  HitPlayer(10.0f);
  Advance(1.0f);
  EXPECT_EQ(WarningsContaining("HealthText, HealthFill, AmmoText, ObjectiveText not set"), 1);
}

}  // namespace
}  // namespace hud_test
