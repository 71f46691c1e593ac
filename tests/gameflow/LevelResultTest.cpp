// The result of a won level: the stars' thresholds, the time's format, and a count that stops
// when the result is shown.
#include "gameflow/LevelResult.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "gameflow/GlobalScripts.h"

namespace {

TEST(LevelResultStars, OneForFinishingAndOneForEachGoalMetUpToThree) {
  const ResultGoals goals;  // 240 s, half the shots, under half the health lost
  struct Case {
    const char* what;
    float seconds;
    int shots, hits;
    float damage;
    int stars;
  };
  const Case cases[] = {
      {"every goal", 100, 10, 8, 0, 3},
      {"time and accuracy", 100, 10, 5, 80, 3},       // exactly half the shots counts
      {"time alone", 239, 10, 4, 50, 2},              // exactly half the health lost does not
      {"accuracy alone", 241, 10, 9, 60, 2},
      {"health alone", 300, 10, 1, 49.9f, 2},
      {"no goal", 240.5f, 10, 4, 100, 1},
      {"at the par time", 240, 10, 0, 100, 2},
      {"no shot fired misses nothing", 500, 0, 0, 90, 2},
      {"damage over the full health", 100, 4, 4, 400, 3},
  };
  for (const Case& c : cases) {
    ResultNumbers numbers;
    numbers.playSeconds = c.seconds;
    numbers.shots = c.shots;
    numbers.hits = c.hits;
    numbers.damageTaken = c.damage;
    numbers.maxHealth = 100.0f;
    EXPECT_EQ(StarsFor(numbers, goals), c.stars) << c.what;
  }
}

TEST(LevelResultStars, TimeReadsInMinutesAndSeconds) {
  EXPECT_EQ(FormatPlayTime(0.0f), "0:00");
  EXPECT_EQ(FormatPlayTime(9.99f), "0:09");
  EXPECT_EQ(FormatPlayTime(125.0f), "2:05");
  EXPECT_EQ(FormatPlayTime(3725.0f), "62:05");
  EXPECT_EQ(FormatPlayTime(-3.0f), "0:00");
}

TEST(LevelResultCount, CountsUntilShownThenHoldsTheResult) {
  hr::Log::SetEcho(false);
  hr::Runtime runtime;
  hr::Scene& scene = runtime.CreateActiveScene("result");
  LevelResult* result = scene.CreateObject("UI")->AddComponent<LevelResult>();
  std::vector<hr::GameObject*> lit;
  for (const char* name : {"Star 1", "Star 2", "Star 3"}) {
    lit.push_back(scene.CreateObject(name));
    result->Stars.push_back(lit.back());
  }
  GlobalScripts::CurrLevelIndex = 1;
  result->ParSeconds = {60, 90};
  result->PlaySeconds = 120;  // over the par of play position 1
  for (int i = 0; i < 4; ++i) LevelResult::CountShot();
  LevelResult::CountHit();
  LevelResult::CountKill();
  EXPECT_EQ(result->Shots, 4);
  EXPECT_EQ(result->Hits, 1);
  EXPECT_EQ(result->Kills, 1);
  EXPECT_FLOAT_EQ(result->GetGoals().parSeconds, 90.0f);

  result->Show();  // a quarter of the shots, no damage: one goal met
  EXPECT_EQ(result->StarCount, 2);
  EXPECT_TRUE(lit[0]->IsActiveSelf());
  EXPECT_TRUE(lit[1]->IsActiveSelf());
  EXPECT_FALSE(lit[2]->IsActiveSelf());
  LevelResult::CountShot();  // the shots after the win do not change it
  result->Show();
  EXPECT_EQ(result->Shots, 4);
  EXPECT_EQ(result->StarCount, 2);

  GlobalScripts::CurrLevelIndex = 4;  // no entry in ParSeconds: the default par
  EXPECT_FLOAT_EQ(result->GetGoals().parSeconds, 240.0f);
  hr::Log::SetEcho(true);
}

}  // namespace
