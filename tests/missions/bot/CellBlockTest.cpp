// The shipped cell block (play position 2 of content/scenes/game.json) played in a runtime of its
// own: its six guards come in tuned as the set-up table's rows say, the bot wins it with nobody
// ever below its floors or outside its walls, and pieces taken away or left empty are skipped
// with one line each while the level plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"
#include "missions/GameKitHooks.h"
#include "missions/bot/Autopilot.h"
#include "missions/combat/AIController.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "missions/world/Pickupcontrol.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/touch/TouchControls.h"
#include "tests/missions/bot/ShippedLevel.h"

namespace {

constexpr int kCellBlock = 2;
constexpr const char* kLevel = "Levels/Level 2 Cell Block";

// The game scene of content/ on play position 2, with the UI, the touch controls, the game's kit
// hooks, adverts off and the bot installed (it does not quit).
class CellBlock : public ShippedLevel {
public:
  CellBlock() : ShippedLevel(kCellBlock, kLevel) {}
  static Level& CellBlockLevel() { return ObjectiveHandler::Get()->AllObjectives[kCellBlock]; }
};

// [SECTION] The set-up

TEST(CellBlock, TheSixGuardsComeInAtTheirAnchorsTunedByTheRowsOfPositionTwo) {
  CellBlock level;
  ASSERT_TRUE(level.Load());
  ASSERT_TRUE(level.RunUntilSetUp());
  struct Row {
    float sight, notice, friendHurt, minStand, maxStand;
  };
  // Sight 30, notice 15, friend-hurt 20, stand 5 to 20 at set-up, then the rows of position 2.
  const Row rows[] = {{19, 15, 20, 5, 20}, {20, 15, 15, 5, 15}, {20, 15, 20, 5, 10},
                      {30, 15, 30, 5, 15}, {14, 15, 20, 5, 20}, {30, 15, 20, 5, 10}};
  const Objective& kill = CellBlock::CellBlockLevel().All.at(0);
  ASSERT_EQ(kill.type, ObjectiveTypes::Kill);
  ASSERT_EQ(kill.AsociatedObjects.size(), 6u);
  EXPECT_EQ(ObjectiveHandler::Get()->Enemies, 6);
  for (int i = 0; i < 6; ++i) {
    const AssociatedObject& entry = kill.AsociatedObjects[static_cast<std::size_t>(i)];
    const hr::GameObject* copy = entry.Instanced.Get();
    ASSERT_NE(copy, nullptr) << i;
    const auto* guard = copy->GetComponent<AIController>();
    ASSERT_NE(guard, nullptr) << i;
    const Row& row = rows[i];
    EXPECT_FLOAT_EQ(guard->SightDistance, row.sight) << i;
    EXPECT_FLOAT_EQ(guard->NoticeDistance, row.notice) << i;
    EXPECT_FLOAT_EQ(guard->FriendHurtDistance, row.friendHurt) << i;
    EXPECT_FLOAT_EQ(guard->MinStandDistance, row.minStand) << i;
    EXPECT_FLOAT_EQ(guard->MaxStandDistance, row.maxStand) << i;
    const hr::Vec3 at = entry.AObject.Get()->GetTransform().GetPosition();
    EXPECT_NEAR(glm::length(copy->GetTransform().GetPosition() - at), 0.0f, 0.05f) << i;
  }
  EXPECT_EQ(CellBlock::LinesContaining("Object Created2"), 6);
}

// [SECTION] The bot's run

// Where anyone may stand: the intake, the cell block, the yard and the road out (x, z ranges).
bool InsidePrison(const hr::Vec3& p) {
  struct Area {
    float x0, x1, z0, z1;
  };
  const Area areas[] = {{-5.0f, 5.0f, -13.0f, 0.3f}, {-14.3f, 14.3f, 0.0f, 36.3f},
                        {-16.0f, 16.0f, 36.0f, 64.0f}, {-4.0f, 4.0f, 63.5f, 80.0f}};
  return std::any_of(std::begin(areas), std::end(areas), [&](const Area& a) {
    return p.x >= a.x0 && p.x <= a.x1 && p.z >= a.z0 && p.z <= a.z1;
  });
}

TEST(CellBlock, TheBotWinsItWithNobodyEverBelowTheFloorsOrOutsideTheWalls) {
  CellBlock level;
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
      if (p.y < -0.05f || p.y > 1.5f || !InsidePrison(p)) {
        worst = body.GetPath() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                std::to_string(p.z) + ") in frame " + std::to_string(frames);
      }
    });
  };
  ASSERT_TRUE(level.RunUntil([&] { return level.autopilot->Won; }, 200.0f, check))
      << "phase " << static_cast<int>(level.autopilot->Phase);
  EXPECT_EQ(worst, "");
  EXPECT_EQ(level.autopilot->Retries, 0);
  EXPECT_EQ(CellBlock::LinesContaining("autoplay: level 2 won"), 1);
  EXPECT_FALSE(hr::Log::Contains("Fail"));  // the safety net under the prison caught nobody
  EXPECT_EQ(ObjectiveHandler::Get()->Progress, 5);
}

// [SECTION] Pieces missing or mis-set

struct Breakage {
  const char* what;
  std::function<void(CellBlock&)> breakIt;  // after the load, before the first frame
  std::function<void(CellBlock&)> playOn;   // drives the level to where the piece is needed
  const char* line;                         // the one line that names it
};

void KillTheSix(CellBlock& level) {
  ASSERT_TRUE(level.RunUntilSetUp());
  for (int i = 0; i < 6; ++i) ObjectiveHandler::Get()->EnemyKilled();
  level.RunUntil([] { return !ObjectiveHandler::Get()->IsFading(); }, 4.0f);
}

TEST(CellBlock, APieceMissingOrMisSetIsSkippedWithOneLineAndTheLevelPlaysOn) {
  const Breakage cases[] = {
      {"a guard's anchor is gone",
       [](CellBlock& level) { level.runtime.Destroy(*level.Find("Guards/Guard 3")); },
       [](CellBlock& level) { ASSERT_TRUE(level.RunUntilSetUp()); },
       "associated object 3 of play position 2 has a template but no anchor; making its copy"},
      {"a point of the bot's route is gone",
       [](CellBlock& level) { level.runtime.Destroy(*level.Find("Bot Route/Leg 0 Point 3")); },
       [](CellBlock& level) {
         level.RunUntil([] { return CellBlock::LinesContaining("autoplay: objective 0 (Kill): walking to point 5") > 0; },
                        40.0f);
       },
       "autoplay: objective 0 (Kill): route point 4 is missing; skipping it"},
      {"the guard post has no guard templates",
       [](CellBlock& level) { level.Find("Guards/Guard Post")->GetComponent<Pickupcontrol>()->SoldierPrefebs.clear(); },
       KillTheSix, "SoldierPrefebs is empty; making that guard"},
      {"the level has no objectives",
       [](CellBlock&) { CellBlock::CellBlockLevel().All.clear(); },
       [](CellBlock& level) { level.RunUntil([] { return false; }, 15.0f); },
       "the level at play position 2 has no objectives; setting the level up"},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.what);
    CellBlock level;
    ASSERT_TRUE(level.Load());
    c.breakIt(level);
    c.playOn(level);
    level.ExpectPlaysOnAfterOneLine(c.line);
  }
}

}  // namespace
