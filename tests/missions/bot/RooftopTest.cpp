// The shipped rooftop (play position 4 of content/scenes/game.json, the last level) played in a
// runtime of its own: its guards come in tuned by the set-up table's rows and by the fade's table,
// the bot wins it with nobody ever below the deck or off the roof, and pieces taken away or left
// empty are skipped with one line each while the level plays on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gameflow/GameManager_QM5.h"
#include "tests/missions/bot/ShippedLevel.h"
#include "missions/combat/AIController.h"
#include "missions/world/Pickupcontrol.h"
#include "platform/kit/CharacterMotor.h"

namespace {

constexpr int kRooftop = 4;
constexpr const char* kLevel = "Levels/Level 4 Roof";

struct Distances {
  float sight, notice, friendHurt, minStand, maxStand;
};

// The copies of objective `index`'s entries against `expected`, entry by entry.
void ExpectTuned(const Objective& objective, const std::vector<Distances>& expected) {
  ASSERT_GE(objective.AsociatedObjects.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const hr::GameObject* copy = objective.AsociatedObjects[i].Instanced.Get();
    ASSERT_NE(copy, nullptr) << "entry " << i;
    const auto* guard = copy->GetComponent<AIController>();
    ASSERT_NE(guard, nullptr) << "entry " << i;
    const Distances& d = expected[i];
    EXPECT_FLOAT_EQ(guard->SightDistance, d.sight) << "entry " << i;
    EXPECT_FLOAT_EQ(guard->NoticeDistance, d.notice) << "entry " << i;
    EXPECT_FLOAT_EQ(guard->FriendHurtDistance, d.friendHurt) << "entry " << i;
    EXPECT_FLOAT_EQ(guard->MinStandDistance, d.minStand) << "entry " << i;
    EXPECT_FLOAT_EQ(guard->MaxStandDistance, d.maxStand) << "entry " << i;
    const hr::GameObject* anchor = objective.AsociatedObjects[i].AObject.Get();
    ASSERT_NE(anchor, nullptr) << "entry " << i;
    EXPECT_NEAR(glm::length(copy->GetTransform().GetPosition() - anchor->GetTransform().GetPosition()), 0.0f,
                0.05f)
        << "entry " << i;
  }
}

// [SECTION] The set-up and the fade

TEST(Rooftop, ItsGuardsComeInTunedByTheRowsOfPositionFourAndByTheFadesTable) {
  ShippedLevel level(kRooftop, kLevel);
  ASSERT_TRUE(level.Load());
  ASSERT_TRUE(level.RunUntilSetUp());
  const Level& roof = level.Objectives();
  ASSERT_EQ(roof.All.size(), 4u);
  ASSERT_EQ(roof.All[0].type, ObjectiveTypes::Kill);
  ASSERT_EQ(roof.All[0].AsociatedObjects.size(), 12u);
  EXPECT_EQ(ObjectiveHandler::Get()->Enemies, 12);
  // Sight 30, notice 15, friend-hurt 20, stand 5 to 7 on the roof, then its rows.
  ExpectTuned(roof.All[0], {{30, 15, 20, 5, 40}, {30, 15, 20, 5, 7}, {30, 15, 25, 5, 7}, {30, 15, 25, 5, 7},
                            {30, 15, 20, 5, 40}, {30, 15, 20, 5, 7}, {30, 15, 20, 5, 7}, {30, 15, 20, 5, 40},
                            {30, 15, 20, 5, 7}, {30, 15, 25, 5, 7}, {40, 15, 25, 5, 40}, {30, 15, 25, 5, 7}});
  EXPECT_EQ(ShippedLevel::LinesContaining("Object Created4"), 12);

  for (int i = 0; i < 12; ++i) ObjectiveHandler::Get()->EnemyKilled();
  ASSERT_TRUE(level.RunUntilSwapped());
  // The second objective's nine: sight 25, notice 10, friend-hurt 10, stand 4 to 10, then the
  // fade's table for entries 0 to 8; its check point, entry 9, is shown.
  ASSERT_EQ(roof.All[1].type, ObjectiveTypes::Secure);
  ExpectTuned(roof.All[1], {{25, 10, 10, 4, 30}, {25, 10, 10, 4, 30}, {25, 10, 25, 4, 30},
                            {25, 10, 15, 4, 10}, {25, 10, 20, 4, 10}, {25, 10, 20, 4, 10},
                            {25, 10, 10, 4, 10}, {25, 10, 10, 4, 10}, {25, 10, 20, 4, 10}});
  ASSERT_NE(level.Find("Check Points/Uplink Point"), nullptr);
  EXPECT_TRUE(level.Find("Check Points/Uplink Point")->IsActiveInHierarchy());
}

// [SECTION] The bot's run

// Where anyone may stand: on the deck inside the parapet (x, z) at the deck's height.
bool OnTheRoof(const hr::Vec3& p) {
  return p.x > -21.65f && p.x < 21.65f && p.z > -13.65f && p.z < 59.65f && p.y > -0.05f && p.y < 1.5f;
}

TEST(Rooftop, TheBotWinsItWithNobodyEverBelowTheDeckOrOffTheRoof) {
  ShippedLevel level(kRooftop, kLevel);
  ASSERT_TRUE(level.Load());
  std::string worst;  // the first body found out of place, with the frame
  int frames = 0;
  auto check = [&] {
    ++frames;
    if (!worst.empty()) return;
    level.runtime.ForEach<hr::CharacterMotor>([&](hr::CharacterMotor& motor) {
      const hr::GameObject& body = motor.GetGameObject();
      if (!worst.empty() || !body.IsActiveInHierarchy() || !motor.IsAlive()) return;
      const hr::Vec3 p = body.GetTransform().GetPosition();
      if (!OnTheRoof(p)) {
        worst = body.GetPath() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                std::to_string(p.z) + ") in frame " + std::to_string(frames);
      }
    });
  };
  ASSERT_TRUE(level.RunUntil([&] { return level.autopilot->Won; }, 200.0f, check))
      << "phase " << static_cast<int>(level.autopilot->Phase);
  EXPECT_EQ(worst, "");
  EXPECT_EQ(level.autopilot->Retries, 0);
  EXPECT_EQ(ShippedLevel::LinesContaining("autoplay: level 4 won"), 1);
  EXPECT_FALSE(hr::Log::Contains("Fail"));  // the safety net under the roof caught nobody
  EXPECT_EQ(ObjectiveHandler::Get()->Progress, 4);
  // The last level: its success stays on it, with no Next.
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, kRooftop);
}

// [SECTION] Pieces missing or mis-set

struct Breakage {
  const char* what;
  std::function<void(ShippedLevel&)> breakIt;  // after the load, before the first frame
  std::function<void(ShippedLevel&)> playOn;   // drives the level to where the piece is needed
  const char* line;                            // the one line that names it
};

// To the last objective: the twelve, the key and the mast done by hand.
void ToTheHelipad(ShippedLevel& level) {
  ASSERT_TRUE(level.RunUntilSetUp());
  for (int i = 0; i < 12; ++i) ObjectiveHandler::Get()->EnemyKilled();
  ASSERT_TRUE(level.RunUntilSwapped());
  for (int step = 0; step < 2; ++step) {
    ObjectiveHandler::Get()->Progressed();
    ASSERT_TRUE(level.RunUntilSwapped());
  }
  level.RunUntil([] { return false; }, 0.5f);
}

TEST(Rooftop, APieceMissingOrMisSetIsSkippedWithOneLineAndTheLevelPlaysOn) {
  const Breakage cases[] = {
      {"a guard's anchor is gone",
       [](ShippedLevel& level) { level.runtime.Destroy(*level.Find("Guards/Guard 3")); },
       [](ShippedLevel& level) { ASSERT_TRUE(level.RunUntilSetUp()); },
       "associated object 3 of play position 4 has a template but no anchor; making its copy"},
      {"a point of the bot's route is gone",
       [](ShippedLevel& level) { level.runtime.Destroy(*level.Find("Bot Route/Leg 0 Point 3")); },
       [](ShippedLevel& level) {
         level.RunUntil(
             [] { return ShippedLevel::LinesContaining("autoplay: objective 0 (Kill): walking to point 5") > 0; },
             60.0f);
       },
       "autoplay: objective 0 (Kill): route point 4 is missing; skipping it"},
      {"a pick-up post has no guard templates",
       [](ShippedLevel& level) {
         level.Find("Guards/Post East")->GetComponent<Pickupcontrol>()->SoldierPrefebs.clear();
       },
       ToTheHelipad, "SoldierPrefebs is empty; making that guard"},
      {"the level has no objectives",
       [](ShippedLevel& level) { level.Objectives().All.clear(); },
       [](ShippedLevel& level) { level.RunUntil([] { return false; }, 15.0f); },
       "the level at play position 4 has no objectives; setting the level up"},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.what);
    ShippedLevel level(kRooftop, kLevel);
    ASSERT_TRUE(level.Load());
    c.breakIt(level);
    c.playOn(level);
    level.ExpectPlaysOnAfterOneLine(c.line);
  }
}

}  // namespace
