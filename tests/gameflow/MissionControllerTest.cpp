// The mission controller: the player model of the stored skin, play order, statements, intros,
// the level's objects and the success text.
#include <set>

#include "GameSceneFixture.h"
#include "engine/core/Registration.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"

namespace gameflow_test {
namespace {

// Stands in for the minimap (platform/minimap): takes its target by name, as the controller asks.
struct FakeMiniMap : Component {
  Ref<GameObject> target;
  void SetTarget(GameObject* object) { target = object; }
};
const auto kFakeMiniMap =
    Registration<FakeMiniMap>("TestMiniMap").Operation("SetTarget", &FakeMiniMap::SetTarget);

using MissionControllerTest = GameSceneTest;

TEST_F(MissionControllerTest, TheStoredSkinChoosesThePlayerModel) {
  struct Case {
    int skin;
    int model;
  };
  const Case cases[] = {{0, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 2}, {-1, 2}};
  for (const Case& c : cases) {
    GlobalScripts::CurrPlayer = 2;  // what an unknown skin keeps
    store.SetInt(PersistentKeys::kSelectedTexture, c.skin);
    LoadGame();
    EXPECT_EQ(GlobalScripts::CurrPlayer, c.model) << c.skin;
    for (int model = 0; model < 4; ++model) {
      EXPECT_EQ(Shown("Players/Player " + std::to_string(model)), model == c.model) << c.skin;
    }
    const GameObject* chosen = Find("Players/Player " + std::to_string(c.model));
    EXPECT_EQ(Missions().Player.Get(), chosen);
    EXPECT_EQ(Game().player.Get(), chosen);
  }
}

TEST_F(MissionControllerTest, TheMiniMapFollowsTheChosenPlayerWhenOneExists) {
  LoadGame();  // no minimap: one warning, nothing else
  EXPECT_EQ(WarningCount("MiniMap is not set"), 1);

  FakeMiniMap* miniMap = nullptr;
  setup.decorate = [&](Scene& scene, MissionController& missions) {
    GameObject* object = scene.CreateObject("MiniMap");
    miniMap = object->AddComponent<FakeMiniMap>();
    missions.MiniMap = object;
  };
  store.SetInt(PersistentKeys::kSelectedTexture, 7);
  LoadGame();
  ASSERT_NE(miniMap, nullptr);
  EXPECT_EQ(miniMap->target.Get(), Find("Players/Player 2"));
}

TEST_F(MissionControllerTest, LevelsOrderDecidesWhatEachPlayPositionShows) {
  setup.levelCount = 3;
  setup.levelsOrder = {2, 0, 1};
  GlobalScripts::CurrLevelIndex = 0;
  LoadGame();
  EXPECT_EQ(Missions().Levels, (std::vector<std::string>{"Statement 2", "Statement 0", "Statement 1"}));
  EXPECT_EQ(LabelText("UI/Statement"), "Statement 2");
  EXPECT_TRUE(Shown("Intros/Intro 2"));
  EXPECT_FALSE(Shown("Intros/Intro 0"));
  EXPECT_EQ(Handler().preObjectiveCalls, 1);
  Game().StartGame();
  EXPECT_TRUE(Shown("Levels/Level 2"));
  EXPECT_FALSE(Shown("Levels/Level 0"));
}

TEST_F(MissionControllerTest, ABadPlayOrderEntryKeepsTheAuthoredEntry) {
  setup.levelCount = 3;
  setup.levelsOrder = {1, 7};  // entry 1 out of range, entry 2 missing
  LoadGame();
  EXPECT_EQ(Missions().Levels, (std::vector<std::string>{"Statement 1", "Statement 1", "Statement 2"}));
  // One line per list and entry: three lists, two bad entries.
  EXPECT_EQ(WarningCount("LevelsOrder entry 1 is 7"), 3);
  EXPECT_EQ(WarningCount("LevelsOrder has no entry 2"), 3);
}

TEST_F(MissionControllerTest, APlayPositionBeyondTheListsSkipsItsStepsAndStillRuns) {
  setup.levelCount = 2;
  GlobalScripts::CurrLevelIndex = 3;
  LoadGame();
  EXPECT_EQ(WarningCount("Levels has no statement 3"), 1);
  EXPECT_EQ(LabelText("UI/Statement"), "");  // left as it was
  EXPECT_EQ(WarningCount("IntroLevels has no entry 3"), 1);
  EXPECT_EQ(WarningCount("IntroLevels has no entry 2"), 1);  // the previous intro to hide
  EXPECT_EQ(TimeScale(), 1.0f);
  Game().StartGame();
  EXPECT_EQ(WarningCount("EnemyinLevels has no entry 3"), 1);
  EXPECT_EQ(Game().State, GameStates::Start);
}

TEST_F(MissionControllerTest, TheSuccessTextIsOneOfTwoPhrases) {
  LoadGame();
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) seen.insert(Missions().GetMissionText(i));
  EXPECT_EQ(seen, (std::set<std::string>{"Good Work !", "Nice Work!"}));
}

}  // namespace
}  // namespace gameflow_test
