// The level selection: which levels and missions the stored "Unlocked" opens, the unlocks by
// rewarded video, and lists that the scene left short.
#include "FrontendFixture.h"

#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"

namespace frontend_test {
namespace {

using PersistentKeys::kUnlocked;

// Drives the level panel through the title screen and checks the result in the stored value, the
// locks and buttons, the toast, the log and the recorded scene loads. Most tests write "Unlocked"
// first, open the panel with OpenSelection() so that its refresh reads that value, then call the
// panel's handlers directly. Time moves just when a test ticks or advances the runtime, so a
// reward or a scene load can be checked both before and after it is due.
class LevelSelectionTest : public TitleScreenTest {
protected:
  // Call this after the store, the setup and the advert mode have been prepared: opening the panel
  // is what reads them. The tick gives the panel one frame before anything is checked.
  void OpenSelection() {
    LoadTitle();
    Main().OnPlayButtonClicked();
    runtime.Tick(kFrame);
  }
  std::string Level(int i) const { return "Canvas/Levels/Level " + std::to_string(i); }
  std::string LevelLock(int i) const { return Level(i) + "/Lock"; }
  std::string MissionLock(int m) const { return "Canvas/Levels/Mission " + std::to_string(m) + "/Lock"; }
  // Levels whose lock is hidden and whose button takes clicks.
  int OpenLevels() const {
    // The lock decides the count, and the button is compared with it for each level, so a level
    // whose lock and button disagree fails here even if the total happens to be right.
    int open = 0;
    for (int i = 0; i < setup.levelCount; ++i) {
      const bool unlocked = !Shown(LevelLock(i));
      EXPECT_EQ(unlocked, Interactable(Level(i))) << "level " << i;
      open += unlocked ? 1 : 0;
    }
    return open;
  }
  // Plays the rewarded video through to its end and lets the reward run.
  void WatchVideo() {
    // ASSERT leaves this helper but not the calling test, so after a failure here the test's own
    // checks still run and may fail as well.
    ASSERT_EQ(Bridge().GetShowing(), AdKind::RewardedVideo);
    // The extra 0.1 s carries the clock past the end of the video, so the result does not hang on
    // the exact frame in which it finishes.
    Advance(AdSettings::Current().videoSeconds + 0.1f);
    ASSERT_EQ(Bridge().GetShowing(), AdKind::None);
  }
};

// One stored value and what opening the panel makes of it. Level i is open when i is not above the
// value, so openLevels is the value kept plus one: 3 opens levels 0 to 3, which makes 4.
struct RefreshCase {
  const char* name;
  int stored;           // -1: absent
  int expectedStored;   // -1: still absent
  int openLevels;
  bool mission1Open;
};

class RefreshTest : public LevelSelectionTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, OpensTheLevelsAndMissionsTheStoredValueAllows) {
  const RefreshCase& c = GetParam();
  // The first-run case leaves the key out instead of writing 0, because the test also checks that
  // opening the panel does not create it.
  if (c.stored >= 0) store.SetInt(kUnlocked, c.stored);
  OpenSelection();
  EXPECT_EQ(OpenLevels(), c.openLevels);
  EXPECT_EQ(!Shown(MissionLock(1)), c.mission1Open);
  EXPECT_EQ(Interactable("Canvas/Levels/Mission 1"), c.mission1Open);
  // Mission 0 has to be open in each case, even with nothing stored.
  EXPECT_FALSE(Shown(MissionLock(0)));
  EXPECT_TRUE(Interactable("Canvas/Levels/Mission 0"));
  if (c.expectedStored < 0) {
    EXPECT_FALSE(store.HasKey(kUnlocked));
  } else {
    EXPECT_EQ(store.GetInt(kUnlocked), c.expectedStored);
  }
  // The panel opens on the mission list, with the way back to the main menu.
  EXPECT_TRUE(Shown("Canvas/Levels/Mission 0"));
  EXPECT_FALSE(Shown("Canvas/Levels/Container 0"));
  EXPECT_TRUE(Shown("Canvas/Levels/BackMain"));
  EXPECT_FALSE(Shown("Canvas/Levels/BackMissions"));
  // The log line carries the value as it was read, before it is lowered: the case that stores 12
  // expects 12 here although 9 is what stays in the store. An absent key is logged as 0.
  EXPECT_EQ(LogCount("==========Unlocked===================" +
                     std::to_string(c.stored < 0 ? 0 : c.stored)), 1);
}

// With ten levels the last index is 9, so a stored 12 is cut to 9 and written back, and all 10
// levels are open. The lambda turns each case's name into the test's suffix, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(TenLevels, RefreshTest, ::testing::Values(
    RefreshCase{"FirstRun", -1, -1, 1, false},
    // Mission 1's threshold is 3: it opens once "Unlocked" passes it.
    RefreshCase{"AtThreshold", 3, 3, 4, false},
    RefreshCase{"PastThreshold", 4, 4, 5, true},
    RefreshCase{"PastTheLastLevel", 12, 9, 10, true},
    RefreshCase{"OnTheLastLevel", 9, 9, 10, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Choosing a mission swaps the whole mission list for that mission's container, and the back
// button changes with it. Going back has to restore both.
TEST_F(LevelSelectionTest, MissionsShowTheirLevelsAndComeBack) {
  OpenSelection();
  Selection().SelectMission(0);
  EXPECT_TRUE(Shown("Canvas/Levels/Container 0"));
  EXPECT_FALSE(Shown("Canvas/Levels/Mission 0"));
  EXPECT_FALSE(Shown("Canvas/Levels/Mission 1"));
  EXPECT_TRUE(Shown("Canvas/Levels/BackMissions"));
  EXPECT_FALSE(Shown("Canvas/Levels/BackMain"));
  Selection().OnBackToMissions();
  EXPECT_FALSE(Shown("Canvas/Levels/Container 0"));
  EXPECT_TRUE(Shown("Canvas/Levels/Mission 1"));
  EXPECT_TRUE(Shown("Canvas/Levels/BackMain"));
}

TEST_F(LevelSelectionTest, ALockOutOfTurnAsksToUnlockInOrder) {
  // With 5 stored the next level in turn is 6, so asking for 7 skips one. The toast tells the
  // player to unlock the previous level first, and no video starts.
  store.SetInt(kUnlocked, 5);
  OpenSelection();
  Selection().UnlockLevel(7);
  EXPECT_EQ(Bridge().GetToast(), "请先解锁上一关");
  EXPECT_EQ(Bridge().GetShowing(), AdKind::None);
  // The wait would bring out a grant that was merely delayed.
  Advance(1.0f);
  EXPECT_EQ(store.GetInt(kUnlocked), 5);
  EXPECT_TRUE(Shown(LevelLock(7)));
}

TEST_F(LevelSelectionTest, TheNextLockOpensItsLevelOnceTheVideoWasWatched) {
  store.SetInt(kUnlocked, 5);
  OpenSelection();
  // Level 6 is the stored 5 plus one, the one lock that may be opened by video now. Level 7 has to
  // stay locked afterwards.
  Selection().UnlockLevel(6);
  // Nothing is granted before the end of the video.
  EXPECT_EQ(store.GetInt(kUnlocked), 5);
  WatchVideo();
  EXPECT_EQ(store.GetInt(kUnlocked), 6);
  EXPECT_FALSE(Shown(LevelLock(6)));
  EXPECT_TRUE(Interactable(Level(6)));
  EXPECT_TRUE(Shown(LevelLock(7)));
}

TEST_F(LevelSelectionTest, AVideoClosedEarlyGrantsNothing) {
  store.SetInt(kUnlocked, 5);
  OpenSelection();
  Selection().UnlockLevel(6);
  // The video is closed before any time has passed. The second that follows gives a wrongly
  // scheduled reward the chance to show itself.
  Bridge().CloseAdvert();
  Advance(1.0f);
  EXPECT_EQ(store.GetInt(kUnlocked), 5);
  EXPECT_TRUE(Shown(LevelLock(6)));
}

TEST_F(LevelSelectionTest, LevelFoursVideoOpensTheSecondMissionAndStoresFive) {
  // Starting at 3, levels 0 to 3 are open and mission 1 is still locked, since its threshold of 3
  // has to be passed. The reward for level 4 stores 5 instead of 4, which also passes that
  // threshold.
  store.SetInt(kUnlocked, 3);
  OpenSelection();
  ASSERT_TRUE(Shown(MissionLock(1)));
  Selection().UnlockLevel(4);
  WatchVideo();
  EXPECT_EQ(store.GetInt(kUnlocked), 5);
  EXPECT_FALSE(Shown(MissionLock(1)));
  EXPECT_TRUE(Interactable("Canvas/Levels/Mission 1"));
  EXPECT_FALSE(Shown(LevelLock(4)));
  // Level 5 opens only with the next refresh.
  EXPECT_TRUE(Shown(LevelLock(5)));
  // Going back to the missions refreshes the locks from the stored 5, so level 5 opens now and the
  // count becomes 6, levels 0 to 5.
  Selection().OnBackToMissions();
  EXPECT_FALSE(Shown(LevelLock(5)));
  EXPECT_EQ(OpenLevels(), 6);
}

TEST_F(LevelSelectionTest, AdvertsOffHideTheVideoIconsAndLocksDoNothing) {
  // The mode is set before the panel opens, so that opening it already finds adverts off and hides
  // the icons.
  AdSettings::Current().mode = 0;
  store.SetInt(kUnlocked, 2);
  OpenSelection();
  for (int i = 0; i < setup.levelCount; ++i) EXPECT_FALSE(Shown(LevelLock(i) + "/Video")) << i;
  EXPECT_FALSE(Shown(MissionLock(1) + "/Video"));
  // Level 3 is next in turn after the stored 2, so the order rule is not what stops it. The empty
  // toast confirms that the request ends silently.
  Selection().UnlockLevel(3);
  Advance(0.2f);
  EXPECT_EQ(store.GetInt(kUnlocked), 2);
  EXPECT_TRUE(Bridge().GetToast().empty());
  EXPECT_TRUE(Shown(LevelLock(3)));
}

TEST_F(LevelSelectionTest, ARewardThatArrivesAfterThePanelWentIsStillKept) {
  store.SetInt(kUnlocked, 1);
  OpenSelection();
  Selection().UnlockLevel(2);
  // The panel goes while the video is still running. The reward must therefore reach the store
  // without needing the panel or its locks.
  runtime.Destroy(*Find("Canvas/Levels"));
  Advance(AdSettings::Current().videoSeconds + 0.1f);
  EXPECT_EQ(store.GetInt(kUnlocked), 2);
}

TEST_F(LevelSelectionTest, ChoosingALevelLeavesThroughTheLoadingPath) {
  store.SetInt(kUnlocked, 3);
  OpenSelection();
  Selection().SelectLevel(2);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
  EXPECT_TRUE(Shown("Canvas/Loading"));
  EXPECT_FALSE(Shown("Canvas/Levels"));
  // One frame is enough for the load here, whereas OnClickContinue() waits for the bar to fill.
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene 1"});
}

// Lists shorter than the levels they serve: each missing entry skips its step with a warning.
TEST_F(LevelSelectionTest, ShortListsSkipTheirStepsWithAWarning) {
  // Locks exist for levels 0 to 2 only, while ten levels are refreshed with 4 stored.
  setup.lockCount = 3;
  setup.missionLockCount = 1;  // entry 1, whose icon adverts-off hides, is missing
  setup.thresholds = {3};      // no threshold for mission 1
  AdSettings::Current().mode = 0;
  store.SetInt(kUnlocked, 4);
  OpenSelection();
  EXPECT_GE(Warnings("LevelLocks has no entry 5 (3 entries)"), 1);
  EXPECT_GE(Warnings("MissionLocks has no entry 1 (1 entries)"), 1);
  EXPECT_EQ(Warnings("LevelsMissionWise has no threshold for mission 1"), 1);
  // The steps that have their entries still run.
  EXPECT_FALSE(Shown(LevelLock(2)));
  // Levels 4 and 5 both lack a lock entry, yet their buttons still follow the stored 4: level 4
  // takes clicks and level 5 does not. A missing lock must not stop the button from being set.
  EXPECT_TRUE(Interactable(Level(4)));
  EXPECT_FALSE(Interactable(Level(5)));
}

TEST_F(LevelSelectionTest, ChoosingALevelWithoutTheMainControllerIsSkipped) {
  LoadTitle();
  Main().OnPlayButtonClicked();
  runtime.Tick(kFrame);
  // This removes the controller component alone. The canvas and the selection panel stay, so the
  // choice can still be made, and a frame passes before it is.
  runtime.Destroy(*Find("Canvas")->GetComponent<MainScene_PP>());
  runtime.Tick(kFrame);
  Selection().SelectLevel(1);
  runtime.Tick(kFrame);
  EXPECT_EQ(Warnings("no MainScene_PP in the scene; loading the chosen level skipped"), 1);
  EXPECT_TRUE(loads.empty());
}

}  // namespace
}  // namespace frontend_test
