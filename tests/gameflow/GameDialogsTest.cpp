// The dialog controller's panels, sounds, adverts and freezes.
#include "GameSceneFixture.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"

namespace gameflow_test {
namespace {

// Calls the dialog controller's handlers directly in a running game scene, then checks panels,
// sounds, time scale, stored keys and the number of pending delayed calls. SetUp() first waits out
// the advert that the scene start asks for, so that each test begins with play running and can
// count further adverts from there.
class GameDialogsTest : public GameSceneTest {
protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    LoadGame();
    Game().StartGame();
    Advance(1.5f);  // past the scene-start advert and its pacing
  }
};

TEST_F(GameDialogsTest, ASecondFailReportOnlyStopsTheCameraSoundAgain) {
  const int adverts = Bridge().GetInterstitialsShown();
  Dialogs().Dia_Failed();  // the damage handler
  // Taken after the first report has queued its advert and its freeze. An equal count after
  // OnFail() shows that the second report queued nothing more.
  const std::size_t pending = runtime.GetPendingCallCount();
  Game().OnFail();         // then the game controller
  EXPECT_EQ(runtime.GetPendingCallCount(), pending);  // no second advert request, no second freeze
  EXPECT_TRUE(Dialogs().diaCalled);
  EXPECT_EQ(Plays("fail"), 1);
  Advance(0.7f);
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts + 1);
  EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(GameDialogsTest, TimesUpFreezesAtOnceWithoutSoundOrAdvert) {
  // Starts at 1 so that the 0 expected at the end proves that the handler writes the key.
  store.SetInt(PersistentKeys::kInventoryStoredToLoad, 1);
  const std::size_t pending = runtime.GetPendingCallCount();
  // Unlike Dia_Failed(), this path stops time at once and queues nothing. It also leaves diaCalled
  // false, so it does not count as a fail report.
  Dialogs().Dia_TimesUp();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(Shown("UI/FailedPanel"));
  EXPECT_FALSE(Shown("UI/Pause"));
  EXPECT_FALSE(Shown("UI/Controls"));
  EXPECT_EQ(Plays("fail"), 0);
  EXPECT_EQ(runtime.GetPendingCallCount(), pending);
  EXPECT_FALSE(Dialogs().diaCalled);
  EXPECT_EQ(store.GetInt(PersistentKeys::kInventoryStoredToLoad), 0);
}

TEST_F(GameDialogsTest, EverySuccessRaisesTheLevelOnce) {
  // Two calls take the index from 1 to 3, and the stored mission follows it. A caller must
  // therefore report each win just once.
  GlobalScripts::CurrLevelIndex = 1;
  Dialogs().Dia_Success();
  Dialogs().Dia_Success();  // no guard, unlike the fail panel
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
  EXPECT_EQ(store.GetInt(PersistentKeys::kCurrentMission), 3);
  EXPECT_EQ(Plays("complete"), 2);
}

TEST_F(GameDialogsTest, NextAndRespawnBringTheControlsBack) {
  Dialogs().Dia_Success();
  // The success panel freezes time with a delay, so the second lets it take hold. Otherwise a time
  // scale of 1 after Btn_Next() would prove nothing.
  Advance(1.0f);
  ASSERT_EQ(TimeScale(), 0.0f);
  Dialogs().Btn_Next();
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(Shown("UI/SuccessPanel"));
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_TRUE(Shown("UI/Controls"));

  Dialogs().Dia_Failed();
  Advance(1.0f);
  ASSERT_EQ(TimeScale(), 0.0f);
  Dialogs().Dia_Restart_Custom();
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(Shown("UI/FailedPanel"));
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_TRUE(Shown("UI/Controls"));
}

TEST_F(GameDialogsTest, ButtonResumeRunsTheGameAndTheCameraSound) {
  // Sets up the paused state by hand, without the pause handler and its delayed steps.
  runtime.SetTimeScale(0.0f);
  Find("UI/Pause")->SetActive(false);
  Dialogs().Btn_Resume();
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_EQ(Plays("click"), 1);
}

}  // namespace
}  // namespace gameflow_test
