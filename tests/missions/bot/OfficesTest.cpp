// The shipped offices (play position 3 of content/scenes/game.json) played in a runtime of
// their own: the twelve guards come in tuned as the set-up table's rows say, the bot wins it with
// nobody ever between two floors or outside the block, the balconies and the plank, and pieces
// taken away or left empty are skipped with one line each while the level plays on.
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
#include "platform/ads/AdvertisingBridge.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/touch/TouchControls.h"
#include "tests/missions/bot/ShippedLevel.h"

namespace {

constexpr int kOffices = 3;
constexpr const char* kLevel = "Levels/Level 3 Offices";

// The game scene of content/ on play position 3, with the UI, the touch controls, the game's kit
// hooks, adverts off and the bot installed (it does not quit).
class Offices : public ShippedLevel {
public:
  Offices() : ShippedLevel(kOffices, kLevel) {}
  static Level& OfficesLevel() { return ObjectiveHandler::Get()->AllObjectives[kOffices]; }
};

// [SECTION] The set-up

TEST(Offices, TheTwelveGuardsComeInAtTheirAnchorsTunedByTheRowsOfPositionThree) {
  Offices level;
  ASSERT_TRUE(level.Load());
  ASSERT_TRUE(level.RunUntilSetUp());
  struct Row {
    float sight, notice, friendHurt, minStand, maxStand;
  };
  // Sight 30, notice 15, friend-hurt 20, stand 5 to 20 at set-up, then the rows of position 3.
  const Row rows[] = {{30, 9.5f, 25, 5, 20}, {30, 10, 25, 5, 20}, {10, 15, 15, 5, 20}, {30, 15, 20, 5, 40},
                      {30, 15, 20, 5, 7},    {15, 15, 20, 5, 7},  {30, 15, 20, 5, 30}, {30, 15, 20, 5, 40},
                      {30, 15, 12, 5, 40},   {30, 15, 20, 5, 40}, {30, 15, 15, 5, 60}, {35, 15, 15, 5, 60}};
  const Objective& kill = Offices::OfficesLevel().All.at(0);
  ASSERT_EQ(kill.type, ObjectiveTypes::Kill);
  ASSERT_EQ(kill.AsociatedObjects.size(), 12u);
  EXPECT_EQ(ObjectiveHandler::Get()->Enemies, 12);
  float lowest = 100.0f, highest = -100.0f;
  for (int i = 0; i < 12; ++i) {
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
    lowest = std::min(lowest, at.y);
    highest = std::max(highest, at.y);
  }
  EXPECT_FLOAT_EQ(lowest, 0.0f);   // spread over the floors: the ground floor to the top one
  EXPECT_FLOAT_EQ(highest, 6.4f);
  EXPECT_EQ(Offices::LinesContaining("Object Created3"), 12);
}

// [SECTION] The bot's run

// Whether a body stands where it may: on a floor (within a step of it) inside the block, on a
// stair, on the plaza, or on floor 2's balconies and the plank between them.
bool WhereItMayStand(const hr::Vec3& p) {
  const bool inBlock = p.x >= -16.0f && p.x <= 16.0f && p.z >= -0.2f && p.z <= 36.0f;
  for (const float floor : {0.0f, 3.2f, 6.4f}) {
    if (inBlock && p.y >= floor - 0.05f && p.y <= floor + 0.4f) return true;
  }
  const bool westStair = p.x >= -16.0f && p.x <= -12.3f && p.z >= 5.0f && p.z <= 19.0f;
  const bool eastStair = p.x >= 12.3f && p.x <= 16.0f && p.z >= 17.0f && p.z <= 31.0f;
  if ((westStair && p.y >= -0.05f && p.y <= 3.6f) || (eastStair && p.y >= 3.15f && p.y <= 6.8f)) return true;
  if (p.x >= -30.0f && p.x <= 34.0f && p.z >= -18.3f && p.z <= 0.2f && p.y >= -0.05f && p.y <= 0.4f) return true;
  return p.x >= 15.8f && p.x <= 24.0f && p.z >= 4.0f && p.z <= 12.0f && p.y >= 6.35f && p.y <= 6.8f;
}

std::string Where(const hr::GameObject& body) {
  const hr::Vec3 p = body.GetTransform().GetPosition();
  return body.GetPath() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

TEST(Offices, TheBotWinsItWithNobodyEverBetweenTheFloorsOrOutsideTheBlock) {
  Offices level;
  ASSERT_TRUE(level.Load());
  std::string worst;  // the first body found out of place, with the frame
  std::string player; // where the player stands, for a run that ends short
  int frames = 0;
  auto check = [&] {
    ++frames;
    level.runtime.ForEach<hr::CharacterMotor>([&](hr::CharacterMotor& motor) {
      const hr::GameObject& body = motor.GetGameObject();
      if (!body.IsActiveInHierarchy() || !motor.IsAlive()) return;
      if (body.GetName() == "First Person Controller") player = Where(body);
      if (worst.empty() && !WhereItMayStand(body.GetTransform().GetPosition())) {
        worst = Where(body) + " in frame " + std::to_string(frames);
      }
    });
  };
  const bool won = level.RunUntil([&] { return level.autopilot->Won; }, 400.0f, check);
  std::string alive;
  if (!won) {
    level.runtime.ForEach<hr::CharacterMotor>([&](hr::CharacterMotor& motor) {
      if (motor.IsAlive() && motor.GetGameObject().IsActiveInHierarchy()) alive += "\n  " + Where(motor.GetGameObject());
    });
    const auto& history = hr::Log::History();
    for (std::size_t i = history.size() > 12 ? history.size() - 12 : 0; i < history.size(); ++i) {
      alive += "\n| " + history[i];
    }
  }
  ASSERT_TRUE(won) << "phase " << static_cast<int>(level.autopilot->Phase) << "; still standing:" << alive;
  EXPECT_EQ(worst, "");
  EXPECT_EQ(level.autopilot->Retries, 0);
  EXPECT_EQ(Offices::LinesContaining("autoplay: level 3 won"), 1);
  EXPECT_FALSE(hr::Log::Contains("Fail"));  // neither the open shaft nor the net caught anybody
  EXPECT_GE(Offices::LinesContaining("Jump trigger"), 1);  // the player crossed the plank
  EXPECT_EQ(ObjectiveHandler::Get()->Progress, 3);
}

// [SECTION] Pieces missing or mis-set

struct Breakage {
  const char* what;
  std::function<void(Offices&)> breakIt;  // after the load, before the first frame
  std::function<void(Offices&)> playOn;   // drives the level to where the piece is needed
  const char* line;                       // the one line that names it
};

TEST(Offices, APieceMissingOrMisSetIsSkippedWithOneLineAndTheLevelPlaysOn) {
  const Breakage cases[] = {
      {"a guard's anchor is gone",
       [](Offices& level) { level.runtime.Destroy(*level.Find("Guards/Guard 7")); },
       [](Offices& level) { ASSERT_TRUE(level.RunUntilSetUp()); },
       "associated object 7 of play position 3 has a template but no anchor; making its copy"},
      {"a point of the bot's route up the west stair is gone",
       [](Offices& level) { level.runtime.Destroy(*level.Find("Bot Route/Leg 0 Point 11")); },
       [](Offices& level) {
         level.RunUntil([] { return Offices::LinesContaining("autoplay: objective 0 (Kill): walking to point 13") > 0; },
                        60.0f);
       },
       "autoplay: objective 0 (Kill): route point 12 is missing; skipping it"},
      {"the level has no objectives",
       [](Offices&) { Offices::OfficesLevel().All.clear(); },
       [](Offices& level) { level.RunUntil([] { return false; }, 15.0f); },
       "the level at play position 3 has no objectives; setting the level up"},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.what);
    Offices level;
    ASSERT_TRUE(level.Load());
    c.breakIt(level);
    c.playOn(level);
    level.ExpectPlaysOnAfterOneLine(c.line);
  }
}

}  // namespace
