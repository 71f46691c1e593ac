/*
 * Checks how the objective handler takes a level from set-up through its objectives to success, in
 * a small game scene. A test builds the scene, gives the handler its levels, runs InitObjeiveMech,
 * then reports completions or kills and reads back counters, object states, banner, fade and log
 * lines. GlobalScripts::CurrLevelIndex picks the level, so a test that needs a certain play
 * position sets it before the set-up call. Objects are created in Build's callback and the levels
 * assigned afterwards, because the entries hold pointers to those objects. Fades, delayed banners
 * and weapon switches move on only while Frames or Advance run the scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "gameflow/GlobalScripts.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"
#include "tests/missions/support/MissionFixture.h"

namespace missions_test {
namespace {

using ObjectiveHandlerTest = MissionSceneTest;

// Five levels of three Secure objectives each, named after their authored index.
std::vector<Level> FiveSecureLevels() {
  std::vector<Level> levels;
  for (int i = 0; i < 5; ++i) {
    // Secure objectives need no kills, so a test can walk through these levels with Progressed
    // calls alone.
    levels.push_back(MakeLevel("authored " + std::to_string(i),
                               {MakeObjective(ObjectiveTypes::Secure),
                                MakeObjective(ObjectiveTypes::Secure),
                                MakeObjective(ObjectiveTypes::Secure)}));
  }
  return levels;
}

// [SECTION] Play order and set-up

TEST_F(ObjectiveHandlerTest, CreationPutsTheLevelsIntoPlayOrder) {
  // The order names the authored level for each position: position 0 plays level 2 ("c"), position
  // 1 level 0 ("a") and position 2 level 1 ("b").
  Build({MakeLevel("a", {}), MakeLevel("b", {}), MakeLevel("c", {})}, {2, 0, 1});
  ASSERT_EQ(Handler().AllObjectives.size(), 3u);
  EXPECT_EQ(Handler().AllObjectives[0].Name, "c");
  EXPECT_EQ(Handler().AllObjectives[1].Name, "a");
  EXPECT_EQ(Handler().AllObjectives[2].Name, "b");
  // AllObjectivesTemp still holds the authored order after AllObjectives has been rearranged.
  EXPECT_EQ(Handler().AllObjectivesTemp[0].Name, "a");
  EXPECT_EQ(LogCount("i: 0 and order: 2"), 1);
  EXPECT_EQ(LogCount("i: 2 and order: 1"), 1);
}

TEST_F(ObjectiveHandlerTest, AShortOrBadPlayOrderKeepsTheAuthoredLevels) {
  // Two entries for three levels, one of them out of range. Position 0 takes level 1 ("b"),
  // position 1 keeps its own "b" because 7 names no level, and position 2 keeps "c" because it has
  // no entry. So "b" stands there twice, and each fault gets one warning.
  Build({MakeLevel("a", {}), MakeLevel("b", {}), MakeLevel("c", {})}, {1, 7});
  EXPECT_EQ(Handler().AllObjectives[0].Name, "b");
  EXPECT_EQ(Handler().AllObjectives[1].Name, "b");
  EXPECT_EQ(Handler().AllObjectives[2].Name, "c");
  EXPECT_EQ(WarningCount("LevelsOrder entry 1 is 7"), 1);
  EXPECT_EQ(WarningCount("LevelsOrder has 2 entries for 3 levels"), 1);
}

TEST_F(ObjectiveHandlerTest, SetUpCreatesCopiesAtAnchorsAndShowsPlainObjects) {
  GameObject* anchor = nullptr;
  GameObject* crate = nullptr;
  GameObject* shown = nullptr;
  GameObject* hidden = nullptr;
  Build({}, {}, [&](Scene&) {
    anchor = MakeObject("Anchor", false, Vec3(3, 0, 4));
    crate = MakeObject("Crate Here", false);
    shown = MakeObject("Shown", false);
    hidden = MakeObject("Hidden", true);
  });
  // The four entries are the four shapes an entry can have here: a template with an anchor, a
  // plain object, a template without an anchor, and nothing at all.
  Objective kill = MakeObjective(ObjectiveTypes::Kill,
                                 {Entry(anchor, true, EnemyTemplate()), Entry(crate),
                                  Entry(nullptr, true, EnemyTemplate(false)), Entry(nullptr)});
  // The enable and disable lists count only with Use set; the null in the enable list has to be
  // passed over.
  kill.Use = true;
  kill.AsociatedObjectsToEnable = {shown, nullptr};
  kill.AsociatedObjectsToDisable = {hidden};
  Handler().AllObjectives = {MakeLevel("only", {kill})};
  Handler().InitObjeiveMech();

  EXPECT_TRUE(Handler().IsStarted());
  EXPECT_EQ(Handler().Enemies, 4);  // every entry counts, controller or not
  // The entries are read from the handler, since the level was built from a copy of `kill`: the
  // local objective never learns of the created objects.
  const auto& entries = Handler().AllObjectives[0].All[0].AsociatedObjects;
  ASSERT_TRUE(entries[0].Instanced);
  EXPECT_EQ(entries[0].Instanced->GetTransform().GetPosition(), Vec3(3, 0, 4));
  EXPECT_FALSE(anchor->IsActiveSelf());  // the anchor stays as it was
  EXPECT_TRUE(crate->IsActiveSelf());
  EXPECT_FALSE(entries[2].Instanced);    // a template without an anchor makes nothing
  EXPECT_EQ(WarningCount("associated object 2 of play position 0 has a template but no anchor"), 1);
  EXPECT_TRUE(shown->IsActiveSelf());
  EXPECT_FALSE(hidden->IsActiveSelf());
  EXPECT_EQ(LogCount("Object Created0"), 1);
}

TEST_F(ObjectiveHandlerTest, ObjectListsApplyOnlyWhenUsed) {
  GameObject* shown = nullptr;
  GameObject* hidden = nullptr;
  Build({}, {}, [&](Scene&) {
    shown = MakeObject("Shown", false);
    hidden = MakeObject("Hidden", true);
  });
  Objective first = MakeObjective(ObjectiveTypes::Secure);
  first.AsociatedObjectsToEnable = {shown};
  first.AsociatedObjectsToDisable = {hidden};
  Handler().AllObjectives = {MakeLevel("only", {first})};
  // Use is still off, so neither the preparation nor the full set-up may touch the two objects.
  Handler().PreObjective();
  Handler().InitObjeiveMech();
  EXPECT_FALSE(shown->IsActiveSelf());
  EXPECT_TRUE(hidden->IsActiveSelf());

  Handler().AllObjectives[0].All[0].Use = true;
  // Progress 2 lies past the level's single objective. PreObjective has to return to objective 0
  // for its lists to apply, and it does so without another InitObjeiveMech.
  Handler().Progress = 2;
  Handler().PreObjective();
  EXPECT_EQ(Handler().Progress, 0);
  EXPECT_TRUE(shown->IsActiveSelf());
  EXPECT_FALSE(hidden->IsActiveSelf());
}

TEST_F(ObjectiveHandlerTest, SetUpMovesThePlayerWhenTheObjectiveSaysSo) {
  GameObject* spot = nullptr;
  // The spot is inactive: it serves as a position and need not be shown.
  Build({}, {}, [&](Scene&) { spot = MakeObject("Spot", false, Vec3(5, 1, -2)); });
  Objective first = MakeObjective(ObjectiveTypes::Secure);
  first.SwitchPlayer = true;
  first.PositionRef = spot;
  Handler().AllObjectives = {MakeLevel("only", {first})};
  Handler().InitObjeiveMech();
  EXPECT_EQ(player->GetTransform().GetPosition(), Vec3(5, 1, -2));
}

// [SECTION] Enemy tuning

// The set-up tuning of one play position, entry by entry, against the defaults.
struct TuningCase {
  // Serves both as the global play position and as the index of the one filled level, 0 to 4.
  int position;
  // Index of the enemy within the level's first objective, 0 to 11.
  int entry;
  Distances expected;
};

class SetUpTuningTest : public MissionSceneTest,
                        public ::testing::WithParamInterface<TuningCase> {};

TEST_P(SetUpTuningTest, TheFirstObjectivesEnemiesGetTheirPositionsDistances) {
  const TuningCase& c = GetParam();
  GlobalScripts::CurrLevelIndex = c.position;
  std::vector<GameObject*> anchors;
  Build({}, {}, [&](Scene&) {
    // Twelve anchors give entries 0 to 11, enough for the highest entry in the rows below, entry
    // 11 of position 3.
    for (int i = 0; i < 12; ++i) anchors.push_back(MakeObject("Anchor " + std::to_string(i)));
  });
  std::vector<AssociatedObject> entries;
  for (GameObject* anchor : anchors) entries.push_back(Entry(anchor, true, EnemyTemplate()));
  // Five levels make each tested position a valid index; the other four stay empty.
  std::vector<Level> levels(5);
  levels[c.position] = MakeLevel("tuned", {MakeObjective(ObjectiveTypes::Kill, entries)});
  Handler().AllObjectives = levels;
  Handler().InitObjeiveMech();
  // The distances are read from the copy made at the anchor, because tuning differs by entry while
  // the entries are built from the same kind of template.
  const GameObject* enemy =
      Handler().AllObjectives[c.position].All[0].AsociatedObjects[c.entry].Instanced.Get();
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(DistancesOf(*enemy), c.expected);
}

// Position 0, entry 6 shows the common default: 30, 15, 20, 5, 20. Entry 0 there differs from it
// only in the second value, 12. Position 4 has a default of its own that ends in 7 instead of 20,
// and its entry 2 departs from that only in the third value, 25.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetUpTuningTest,
    ::testing::Values(TuningCase{0, 0, {30, 12, 20, 5, 20}}, TuningCase{0, 2, {15, 20, 30, 5, 5}},
                      TuningCase{0, 6, {30, 15, 20, 5, 20}},   // no row
                      TuningCase{1, 9, {30, 15, 20, 5, 80}}, TuningCase{1, 8, {30, 15, 20, 5, 20}},
                      TuningCase{2, 1, {20, 15, 15, 5, 15}}, TuningCase{3, 0, {30, 9.5f, 25, 5, 20}},
                      TuningCase{3, 11, {35, 15, 15, 5, 60}},
                      TuningCase{4, 1, {30, 15, 20, 5, 7}},    // the roof's default
                      TuningCase{4, 10, {40, 15, 25, 5, 40}}, TuningCase{4, 2, {30, 15, 25, 5, 7}}));

TEST_F(ObjectiveHandlerTest, TheRoofsSecondObjectiveGetsItsOwnDistances) {
  GlobalScripts::CurrLevelIndex = 4;
  std::vector<GameObject*> anchors;
  Build({}, {}, [&](Scene&) {
    for (int i = 0; i < 9; ++i) anchors.push_back(MakeObject("Anchor " + std::to_string(i)));
  });
  std::vector<AssociatedObject> second;
  for (GameObject* anchor : anchors) second.push_back(Entry(anchor, true, EnemyTemplate()));
  std::vector<Level> levels(5);
  // The enemies belong to objective 1, so their copies are made and tuned at the swap after the
  // first completion, not by InitObjeiveMech.
  levels[4] = MakeLevel("roof", {MakeObjective(ObjectiveTypes::Secure),
                                 MakeObjective(ObjectiveTypes::Kill, second),
                                 MakeObjective(ObjectiveTypes::Secure)});
  Handler().AllObjectives = levels;
  Handler().InitObjeiveMech();
  // Covering takes one second and the swap follows a frame later, so 1.2 seconds end after the
  // copies exist.
  Handler().Progressed();
  Advance(1.2f);  // covered and swapped
  const auto& copies = Handler().AllObjectives[4].All[1].AsociatedObjects;
  const Distances expected[] = {{25, 10, 10, 4, 30}, {25, 10, 10, 4, 30}, {25, 10, 25, 4, 30},
                                {25, 10, 15, 4, 10}, {25, 10, 20, 4, 10}, {25, 10, 20, 4, 10},
                                {25, 10, 10, 4, 10}, {25, 10, 10, 4, 10}, {25, 10, 20, 4, 10}};
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(copies[i].Instanced) << "entry " << i;
    EXPECT_EQ(DistancesOf(*copies[i].Instanced), expected[i]) << "entry " << i;
  }
  // The swap counts the new objective's entries: nine enemies.
  EXPECT_EQ(Handler().Enemies, 9);
}

// [SECTION] Progression

TEST_F(ObjectiveHandlerTest, ThreeObjectivesFadeTwiceThenSucceed) {
  struct Case {
    int position;
    bool lastLevel;
  };
  // Position 2 has levels after it; position 4 is the last of the five.
  for (const Case c : {Case{2, false}, Case{4, true}}) {
    SCOPED_TRACE(c.position);
    // GoogleTest calls SetUp and TearDown once around the whole body. Calling them here gives each
    // case a fresh scene, and the pairs still match: this TearDown closes the framework's SetUp,
    // and the framework's TearDown closes the last SetUp.
    TearDown();
    SetUp();
    GlobalScripts::CurrLevelIndex = c.position;
    Build(FiveSecureLevels());
    Handler().InitObjeiveMech();
    for (int step = 1; step <= 2; ++step) {
      Handler().Progressed();
      EXPECT_EQ(Handler().Progress, step);
      EXPECT_TRUE(Handler().IsFading());
      EXPECT_TRUE(fade->IsActiveSelf());
      // A fade covers for one second and uncovers for another, with a frame for the swap and one
      // for the end, so 2.5 seconds outlast it.
      Advance(2.5f);
      EXPECT_FALSE(Handler().IsFading());
    }
    // The third completion ends the level: with no objective left to swap in, no fade starts.
    Handler().Progressed();
    EXPECT_EQ(Handler().Progress, 3);
    EXPECT_FALSE(Handler().IsFading());
    // The last level steps the play position back and hides the continue button.
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.lastLevel ? c.position - 1 : c.position);
    EXPECT_EQ(ContinueShown(), !c.lastLevel);
    // A further call only counts.
    Handler().Progressed();
    EXPECT_EQ(Handler().Progress, 4);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.lastLevel ? c.position - 1 : c.position);
    EXPECT_FALSE(Handler().IsFading());
  }
}

TEST_F(ObjectiveHandlerTest, TheLastCompletionRemovesTheFinishedObjectsByTheirCopies) {
  GameObject* plain = nullptr;
  GameObject* kept = nullptr;
  GameObject* anchor = nullptr;
  Build({}, {}, [&](Scene&) {
    plain = MakeObject("Plain");
    kept = MakeObject("Kept");
    anchor = MakeObject("Anchor", false, Vec3(1, 0, 0));
  });
  // Three ways to end: the plain object is hidden, the entry with the flag false stays, and the
  // copy made from the template is removed.
  Handler().AllObjectives = {MakeLevel(
      "one", {MakeObjective(ObjectiveTypes::Secure,
                            {Entry(plain), Entry(kept, false), Entry(anchor, true, EnemyTemplate())})})};
  Handler().InitObjeiveMech();
  GameObject* copy = Handler().AllObjectives[0].All[0].AsociatedObjects[2].Instanced.Get();
  ASSERT_NE(copy, nullptr);
  Handler().Progressed();
  Frames(1);
  EXPECT_FALSE(plain->IsActiveSelf());
  EXPECT_TRUE(kept->IsActiveSelf());
  // The entry's handle is asked rather than `copy`, a plain pointer that cannot tell whether its
  // object still exists.
  EXPECT_FALSE(Handler().AllObjectives[0].All[0].AsociatedObjects[2].Instanced);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, -1);  // the only level is the last one
}

TEST_F(ObjectiveHandlerTest, AKillObjectiveOfFourCompletesAtTheFourthKill) {
  std::vector<GameObject*> guards;
  Build({}, {}, [&](Scene&) {
    for (int i = 0; i < 4; ++i) guards.push_back(MakeObject("Guard " + std::to_string(i)));
  });
  std::vector<AssociatedObject> entries;
  for (GameObject* guard : guards) entries.push_back(Entry(guard));
  // The Secure behind the kills makes the fourth kill lead to a fade instead of success, and level
  // "b" keeps position 0 from being the last.
  Handler().AllObjectives = {MakeLevel("a", {MakeObjective(ObjectiveTypes::Kill, entries),
                                             MakeObjective(ObjectiveTypes::Secure)}),
                             MakeLevel("b", {})};
  Handler().InitObjeiveMech();
  // Three kills take the count from 4 to 1 and leave the objective open; the fourth brings it to 0
  // and completes it.
  for (int kill = 1; kill <= 3; ++kill) Handler().EnemyKilled();
  EXPECT_EQ(Handler().Enemies, 1);
  EXPECT_EQ(Handler().Progress, 0);
  EXPECT_FALSE(Handler().IsFading());
  Handler().EnemyKilled();
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_TRUE(Handler().IsFading());

  // A kill during the Secure objective that follows changes nothing.
  Advance(2.5f);
  // The count stays at 0 and does not go negative, and no second completion follows.
  Handler().EnemyKilled();
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_EQ(Handler().Enemies, 0);
  EXPECT_FALSE(Handler().IsFading());
}

TEST_F(ObjectiveHandlerTest, TheKitsEnemyDeathCountsAKill) {
  GameObject* guard = nullptr;
  Build({}, {}, [&](Scene&) { guard = MakeObject("Guard"); });
  // The same guard fills two entries and counts twice, so one death leaves one enemy and the
  // objective still open.
  Handler().AllObjectives = {MakeLevel("a", {MakeObjective(ObjectiveTypes::Kill, {Entry(guard), Entry(guard)}),
                                             MakeObjective(ObjectiveTypes::Secure)})};
  Handler().InitObjeiveMech();
  // The kill enters through the kit's hook instead of a direct call to the handler, which shows
  // that the two are connected.
  KitHooks::EnemyKilled(runtime, *guard);
  EXPECT_EQ(Handler().Enemies, 1);
}

TEST_F(ObjectiveHandlerTest, TheLastKillSucceedsWithoutRemovingObjects) {
  GameObject* guard = nullptr;
  Build({}, {}, [&](Scene&) { guard = MakeObject("Guard"); });
  Handler().AllObjectives = {MakeLevel("a", {MakeObjective(ObjectiveTypes::Kill, {Entry(guard)})}),
                             MakeLevel("b", {})};
  Handler().InitObjeiveMech();
  // Success reached by a kill leaves the finished objects in place, unlike a last completion
  // through Progressed, which hides or removes them.
  Handler().EnemyKilled();
  EXPECT_EQ(LogCount("suuuuuuusssssss"), 1);
  EXPECT_TRUE(guard->IsActiveSelf());
  EXPECT_TRUE(ContinueShown());
  Handler().EnemyKilled();  // after the last objective: nothing
  // A late kill does not raise Progress, while a late Progressed call does.
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_EQ(LogCount("suuuuuuusssssss"), 1);
}

// [SECTION] Scenario steps and banners

TEST_F(ObjectiveHandlerTest, ThePrisonersStepCompletesTheNextObjectiveByItself) {
  GlobalScripts::CurrLevelIndex = 2;
  Build(FiveSecureLevels());
  // The levels come with three objectives. Padding them to five keeps Progress 3 and 4 inside the
  // level, so the steps run without the level ending.
  for (Level& level : Handler().AllObjectives) level.All.resize(5, MakeObjective(ObjectiveTypes::Secure));
  Handler().InitObjeiveMech();
  // Setting Progress directly skips the first two completions and their fades.
  Handler().Progress = 2;
  Handler().Progressed();
  EXPECT_EQ(Handler().Progress, 3);
  EXPECT_EQ(banner->GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>()->GetText(),
            "Congratulations All prisoners are free Now");
  // The text is set at once but the delay is three seconds: at 2.9 the banner is still hidden and
  // Progress is 3, at 3.1 the next objective has completed by itself and the banner shows.
  Advance(2.9f);
  EXPECT_EQ(Handler().Progress, 3);
  EXPECT_FALSE(banner->IsActiveSelf());
  Advance(0.2f);
  EXPECT_EQ(Handler().Progress, 4);
  EXPECT_TRUE(banner->IsActiveSelf());
  Advance(5.0f);
  EXPECT_FALSE(banner->IsActiveSelf());
}

TEST_F(ObjectiveHandlerTest, BannerDelaysWaitWhileTheGameIsPaused) {
  Build(FiveSecureLevels());
  Handler().checklastobjective(" Go to the Final Check Point. ");
  // The banner shows from 3 to 8 seconds of game time. One second passes here, the ten paused ones
  // count nothing, and 1.9 more make 2.9, still hidden; 0.2 more make 3.1, shown. It is still up
  // at 7.9 and gone at 8.1.
  Advance(1.0f);
  runtime.SetTimeScale(0.0f);
  Advance(10.0f);
  EXPECT_FALSE(banner->IsActiveSelf());
  runtime.SetTimeScale(1.0f);
  Advance(1.9f);
  EXPECT_FALSE(banner->IsActiveSelf());
  Advance(0.2f);
  EXPECT_TRUE(banner->IsActiveSelf());
  Advance(4.8f);
  EXPECT_TRUE(banner->IsActiveSelf());
  Advance(0.2f);
  EXPECT_FALSE(banner->IsActiveSelf());

  // settextontext has shorter times: the banner is up within 0.15 seconds and gone by 3.05.
  Handler().settextontext("quick");
  Advance(0.15f);
  EXPECT_TRUE(banner->IsActiveSelf());
  Advance(2.9f);
  EXPECT_FALSE(banner->IsActiveSelf());
}

TEST_F(ObjectiveHandlerTest, ScenarioStepsOfTheParkingDeckAndTheLobby) {
  GlobalScripts::CurrLevelIndex = 1;
  Build(FiveSecureLevels());
  for (Level& level : Handler().AllObjectives) level.All.resize(5, MakeObjective(ObjectiveTypes::Secure));
  Handler().InitObjeiveMech();
  Handler().Progress = 2;
  Handler().Progressed();
  const Text* label = banner->GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>();
  EXPECT_EQ(label->GetText(), " Now Shoot Barral to Destroy Tank ");
  // This completion arrives while the first one's fade still runs; the text changes at once all
  // the same.
  Handler().Progressed();
  EXPECT_EQ(label->GetText(), " Go to the Final Check Point. ");

  // level_caseScenerio goes by the handler's own currentLevel and Progress, so setting both by
  // hand reaches the steps of another position without a new set-up.
  Handler().currentLevel = 0;
  Handler().Progress = 0;
  Handler().level_caseScenerio();
  Handler().Progress = 1;
  Handler().level_caseScenerio();
  EXPECT_EQ(LogCount("Current 0"), 1);
  EXPECT_EQ(LogCount("Current 1"), 1);
  EXPECT_EQ(LogCount("Current Progress 1"), 1);
}

TEST_F(ObjectiveHandlerTest, StepsOfPositionsWithoutALevelAreSkippedWithOneLine) {
  Build(FiveSecureLevels());
  // Five levels exist, so position 13 has none. Its step at Progress 2 wants objective entries 2
  // and 3, and each missing one is named once.
  Handler().currentLevel = 13;
  Handler().Progress = 2;
  Handler().level_caseScenerio();
  EXPECT_EQ(WarningCount("needs entry 2 of level 13"), 1);
  EXPECT_EQ(WarningCount("needs entry 3 of level 13"), 1);
  // Progress is still 2 here; at position 11 that step wants entry 1.
  Handler().currentLevel = 11;
  Handler().level_caseScenerio();
  EXPECT_EQ(WarningCount("needs entry 1 of level 11"), 1);
}

TEST_F(ObjectiveHandlerTest, PausingEnemiesTogglesOnlyTheRemovableEntriesOfAKillObjective) {
  GameObject* removable = nullptr;
  GameObject* stays = nullptr;
  Build({}, {}, [&](Scene&) {
    removable = MakeObject("Removable");
    stays = MakeObject("Stays");
  });
  // The removable object is also listed in the Secure objective, so the last check shows that the
  // objective's type stops the pause, not a missing entry.
  Handler().AllObjectives = {MakeLevel(
      "a", {MakeObjective(ObjectiveTypes::Kill, {Entry(removable), Entry(stays, false)}),
            MakeObjective(ObjectiveTypes::Secure, {Entry(removable)})})};
  Handler().InitObjeiveMech();
  Handler().Pauseenemies();
  EXPECT_FALSE(removable->IsActiveSelf());
  EXPECT_TRUE(stays->IsActiveSelf());
  Handler().Resumeenemies();
  EXPECT_TRUE(removable->IsActiveSelf());
  Handler().Progress = 1;  // a Secure objective: nothing
  Handler().Pauseenemies();
  EXPECT_TRUE(removable->IsActiveSelf());
}

// [SECTION] Fade and swap

TEST_F(ObjectiveHandlerTest, TheFadeCoversSwapsAndUncoversFrameByFrame) {
  GameObject* first = nullptr;
  GameObject* second = nullptr;
  Build({}, {}, [&](Scene&) {
    first = MakeObject("First");
    second = MakeObject("Second");
  });
  Handler().AllObjectives = {MakeLevel("a", {MakeObjective(ObjectiveTypes::Secure, {Entry(first)}),
                                             MakeObjective(ObjectiveTypes::Secure, {Entry(second)}),
                                             MakeObjective(ObjectiveTypes::Secure)})};
  Handler().InitObjeiveMech();
  ASSERT_TRUE(first->IsActiveSelf());
  Handler().Progressed();
  // A quarter-second frame moves the alpha by 0.25, so four frames cover the view. The second
  // object has to stay hidden until then, or the change would be seen.
  const float covering[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (const float alpha : covering) {
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(FadeAlpha(), alpha);
    EXPECT_FALSE(second->IsActiveSelf());
  }
  Frames(1, 0.25f);  // frame 5: the swap, alpha unchanged
  EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);
  EXPECT_FALSE(first->IsActiveSelf());
  EXPECT_TRUE(second->IsActiveSelf());
  EXPECT_TRUE(Handler().IsUncovering());
  // Frames 6 to 9 bring the alpha from 1 back to 0, but the fade still counts as running: ending
  // it and hiding the image take a frame of their own.
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
  EXPECT_TRUE(Handler().IsFading());
  EXPECT_TRUE(fade->IsActiveSelf());
  Frames(1, 0.25f);  // frame 10: the fade ends
  EXPECT_FALSE(Handler().IsFading());
  EXPECT_FALSE(fade->IsActiveSelf());
  EXPECT_EQ(LogCount("in: 0.75"), 1);
  EXPECT_EQ(LogCount("out: 0.25"), 1);
}

TEST_F(ObjectiveHandlerTest, ACompletionDuringUncoveringCoversAgainAndSwapsTheNewObjective) {
  GameObject* objects[4] = {};
  Build({}, {}, [&](Scene&) {
    for (int i = 0; i < 4; ++i) objects[i] = MakeObject("Object " + std::to_string(i));
  });
  std::vector<Objective> all;
  for (GameObject* object : objects) all.push_back(MakeObjective(ObjectiveTypes::Secure, {Entry(object)}));
  Handler().AllObjectives = {MakeLevel("a", all)};
  Handler().InitObjeiveMech();
  Handler().Progressed();
  Frames(5, 0.25f);  // covered and swapped: objective 1 is in
  Frames(2, 0.25f);  // alpha 0.5 while uncovering
  ASSERT_FLOAT_EQ(FadeAlpha(), 0.5f);
  // Covering starts again from the present alpha, 0.5, not from 0: the next frames give 0.75 and
  // 1.0, then the swap. Progress is now 2, so object 1 goes and object 2 comes, while object 3
  // waits.
  Handler().Progressed();
  EXPECT_TRUE(Handler().IsCovering());
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(FadeAlpha(), 0.75f);
  Frames(2, 0.25f);  // 1.0, then the swap
  EXPECT_FALSE(objects[1]->IsActiveSelf());
  EXPECT_TRUE(objects[2]->IsActiveSelf());
  EXPECT_FALSE(objects[3]->IsActiveSelf());
}

TEST_F(ObjectiveHandlerTest, AnUncreatedCopyLeavesItsAnchorAloneBetweenObjectives) {
  GameObject* anchor = nullptr;
  Build({}, {}, [&](Scene&) { anchor = MakeObject("Anchor", true); });
  Handler().AllObjectives = {MakeLevel(
      "a", {MakeObjective(ObjectiveTypes::Secure, {Entry(anchor, true, EnemyTemplate())}),
            MakeObjective(ObjectiveTypes::Secure)})};
  // Not set up: the copy was never made.
  Handler().InitObjeiveMech();
  // Emptying the handle leaves an entry with a template but no copy. The swap must not fall back
  // to hiding the anchor as if it were a plain object.
  Handler().AllObjectives[0].All[0].AsociatedObjects[0].Instanced.Reset();
  Handler().Progressed();
  Advance(1.2f);
  EXPECT_TRUE(anchor->IsActiveSelf());
}

TEST_F(ObjectiveHandlerTest, CarryLastsFromSecureToRescue) {
  Build({}, {});
  // The carry begins when a Rescue follows a Secure and ends when that Rescue is done. Two such
  // pairs test both endings: one with another objective to come, one at the end of the level.
  Handler().AllObjectives = {MakeLevel("a", {MakeObjective(ObjectiveTypes::Secure),
                                             MakeObjective(ObjectiveTypes::Rescue),
                                             MakeObjective(ObjectiveTypes::Secure),
                                             MakeObjective(ObjectiveTypes::Rescue)})};
  Handler().InitObjeiveMech();
  // A weapon is put in the hands first, so there is a slot to keep and give back; the switch takes
  // a moment, hence the half second.
  Motor().RequestWeapon(2);
  Advance(0.5f);
  ASSERT_EQ(Motor().GetCurrentWeapon(), 2);
  Handler().Progressed();
  Advance(1.2f);
  EXPECT_TRUE(Carrying());
  // During the carry the hands are empty (slot 0) and the handler remembers slot 2.
  EXPECT_EQ(Handler().GetKeptWeaponSlot(), 2);
  EXPECT_EQ(Motor().GetCurrentWeapon(), 0);
  // Lets the rest of the first fade run out, 2.7 seconds in total, before the next completion.
  Advance(1.5f);
  Handler().Progressed();
  Advance(1.2f);
  EXPECT_FALSE(Carrying());
  EXPECT_EQ(Motor().GetCurrentWeapon(), 2);

  // A final Rescue completed by a progress call ends the carry at once.
  Advance(1.5f);
  Handler().Progressed();
  Advance(2.5f);
  EXPECT_TRUE(Carrying());
  EXPECT_EQ(Motor().GetCurrentWeapon(), 0);
  // No swap follows the last objective, so the carry has to end within this call; the weapon then
  // comes back over the next half second.
  Handler().Progressed();
  EXPECT_EQ(Handler().Progress, 4);
  EXPECT_FALSE(Carrying());
  Advance(0.5f);
  EXPECT_EQ(Motor().GetCurrentWeapon(), 2);
}

TEST_F(ObjectiveHandlerTest, WithoutAFadeImageObjectivesStillSwap) {
  GameObject* second = nullptr;
  Build({}, {}, [&](Scene&) { second = MakeObject("Second"); });
  Handler().AllObjectives = {MakeLevel("a", {MakeObjective(ObjectiveTypes::Secure),
                                             MakeObjective(ObjectiveTypes::Secure, {Entry(second)})})};
  // With no image there is no alpha to wait for: the swap and the end of the fade come within two
  // frames instead of two seconds.
  Handler().toFade = nullptr;
  Handler().InitObjeiveMech();
  Handler().Progressed();
  Frames(2);
  EXPECT_TRUE(second->IsActiveSelf());
  EXPECT_FALSE(Handler().IsFading());
}

// [SECTION] Bad data

TEST_F(ObjectiveHandlerTest, APlayPositionWithoutALevelDoesNothing) {
  GlobalScripts::CurrLevelIndex = 7;
  GameObject* guard = nullptr;
  Build({}, {}, [&](Scene&) { guard = MakeObject("Guard"); });
  Handler().AllObjectives = {MakeLevel("a", {MakeObjective(ObjectiveTypes::Kill, {Entry(guard)})})};
  // With one level and position 7, each of these calls has to return without indexing the levels.
  // The guard stays hidden because no set-up ran, and the play position is left at 7.
  Handler().PreObjective();
  Handler().InitObjeiveMech();
  Handler().EnemyKilled();
  Handler().Progressed();
  Handler().Pauseenemies();
  Frames(3);
  EXPECT_FALSE(guard->IsActiveSelf());
  EXPECT_FALSE(Handler().IsFading());
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
  // At least one line is asked for, not an exact number, since several of the calls above meet the
  // same missing level.
  EXPECT_GE(WarningCount("play position 7 has no authored level"), 1);

  // A level without objectives: set-up and completions skip.
  GlobalScripts::CurrLevelIndex = 0;
  // The level now exists but holds no objective 0, a separate case from a missing level; the
  // completion that follows must not start a fade either.
  Handler().AllObjectives = {MakeLevel("empty", {})};
  Handler().InitObjeiveMech();
  Handler().Progressed();
  EXPECT_EQ(WarningCount("has no objectives; setting the level up skipped"), 1);
  EXPECT_FALSE(Handler().IsFading());
}

}  // namespace
}  // namespace missions_test
