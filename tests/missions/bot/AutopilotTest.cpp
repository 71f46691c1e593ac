// The bot on its yard when the level is not what it should be: a route point gone, no player,
// no objective handler. It says so once and plays on, or stands by; it never fails the run.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/missions/bot/YardFixture.h"

namespace {

using bot_test::YardFixture;

void Remove(hr::Runtime& runtime, const char* path) {
  hr::GameObject* object = runtime.FindPath(path);
  ASSERT_NE(object, nullptr) << path;
  runtime.Destroy(*object);
}

TEST(Autopilot, ARoutePointThatIsGoneIsSkipped) {
  YardFixture yard;
  ASSERT_TRUE(yard.Load());
  Remove(yard.runtime, "Route/A");
  ASSERT_TRUE(yard.RunUntil([&] { return yard.Played(); }, 20.0f));
  yard.Run(1.0f);
  EXPECT_TRUE(yard.Logged("autoplay: objective 0 (Kill): route point 1 is missing; skipping it"));
  EXPECT_TRUE(yard.Logged("autoplay: objective 0 (Kill): walking to point 2/2"));
  EXPECT_FALSE(yard.Logged("autoplay: objective 0 (Kill): walking to point 1/2"));
  // And the level is still won.
  EXPECT_TRUE(yard.RunUntil([&] { return yard.autopilot->Won; }, 90.0f));
}

TEST(Autopilot, WithoutAPlayerItSaysSoOnceAndStandsBy) {
  YardFixture yard;
  ASSERT_TRUE(yard.Load());
  Remove(yard.runtime, "Player");
  yard.Run(15.0f);
  int told = 0;
  for (const std::string& line : hr::Log::History()) {
    told += line.find("autoplay: the game scene has no player") != std::string::npos;
  }
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(yard.autopilot->Won);
}

TEST(Autopilot, WithoutAnObjectiveHandlerItGoesForTheEnemies) {
  YardFixture yard;
  ASSERT_TRUE(yard.Load());
  Remove(yard.runtime, "Objective Handler");
  ASSERT_TRUE(yard.RunUntil([&] { return yard.Played(); }, 20.0f));
  EXPECT_TRUE(yard.RunUntil([] { return YardFixture::LoggedStart("autoplay: objective 0 (?): fighting Guard"); }, 30.0f));
}

}  // namespace
