// The player's absence pauses play through the pause flow: a lost focus presses the pause button
// as a tap would; the background (or a minimised window) pauses and freezes at once. Outside
// play, and when the player comes back, nothing happens.
#include "GameSceneFixture.h"
#include "engine/ui/Button.h"
#include "gameflow/PauseKey.h"

namespace gameflow_test {
namespace {

class PauseKeyTest : public GameSceneTest {
protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // The scene file's wiring: the pause and resume buttons call the game controller, and the
    // back key knows both.
    setup.decorate = [](Scene& scene, MissionController&) {
      auto* pause = scene.FindPath("UI/Pause")->AddComponent<Button>();
      pause->AddListener([] { GameManager_QM5::instance->OnTapPause(); });
      GameObject* panel = scene.FindPath("UI/PausedPanel");
      auto* resume = scene.CreateObject("Resume", &panel->GetTransform())->AddComponent<Button>();
      resume->AddListener([] { GameManager_QM5::instance->OnTapResume(); });
      auto* key = scene.CreateObject("Back Key")->AddComponent<PauseKey>();
      key->Pause = pause;
      key->Resume = resume;
    };
  }

  // Into play, past the scene-start advert and its pacing.
  void Play() {
    LoadGame();
    Game().StartGame();
    Advance(1.5f);
  }

  void LoseFocus() { runtime.BroadcastMessage(kApplicationFocusMessage, false); }
  void GainFocus() { runtime.BroadcastMessage(kApplicationFocusMessage, true); }
  void GoAway() { runtime.BroadcastMessage(kApplicationPauseMessage, true); }
  void ComeBack() { runtime.BroadcastMessage(kApplicationPauseMessage, false); }

  void PressResume() { Find("UI/PausedPanel/Resume")->GetComponent<Button>()->Press(); }
  int SkippedPauseSteps() const {
    return LogCount("[info] GameManager_QM5: resumed before the pause took hold; pause step skipped");
  }
};

TEST_F(PauseKeyTest, ALostFocusPausesAsThePauseButtonDoes) {
  Play();
  const int adverts = Bridge().GetInterstitialsShown();
  LoseFocus();
  EXPECT_TRUE(Shown("UI/PausedPanel"));
  EXPECT_FALSE(Shown("UI/Controls"));
  EXPECT_EQ(Plays("click"), 1);
  EXPECT_EQ(TimeScale(), 1.0f);  // the freeze follows as after a tap
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_EQ(LogCount("[info] PauseKey: focus lost during play; paused"), 1);

  Advance(0.7f);
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(Game().State, GameStates::Paused);
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts + 1);

  // The focus coming back resumes nothing: that is the player's.
  GainFocus();
  Advance(1.0f);
  EXPECT_EQ(Game().State, GameStates::Paused);
  EXPECT_TRUE(Shown("UI/PausedPanel"));
}

TEST_F(PauseKeyTest, TheBackgroundPausesAndFreezesAtOnceWithNothingLeftPending) {
  Play();
  const int adverts = Bridge().GetInterstitialsShown();
  GoAway();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(Game().State, GameStates::Paused);
  EXPECT_TRUE(Shown("UI/PausedPanel"));
  EXPECT_FALSE(Shown("UI/Pause"));
  EXPECT_FALSE(Shown("UI/Controls"));
  EXPECT_FALSE(TouchControlsOn());
  EXPECT_EQ(Plays("click"), 1);
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts + 1);  // now, not after the return

  ComeBack();
  GainFocus();
  Advance(1.0f);
  EXPECT_EQ(Game().State, GameStates::Paused);

  PressResume();
  Advance(2.0f);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts + 1);  // no late advert mid-play
  EXPECT_EQ(SkippedPauseSteps(), 0);                         // no late freeze either
}

TEST_F(PauseKeyTest, APendingPauseIsNotPausedAgainButFreezesAtOnceOnTheWayOut) {
  Play();
  Find("UI/Pause")->GetComponent<Button>()->Press();
  Advance(0.2f);
  const std::size_t pending = runtime.GetPendingCallCount();
  LoseFocus();
  EXPECT_EQ(Plays("click"), 1);
  EXPECT_EQ(runtime.GetPendingCallCount(), pending);
  EXPECT_EQ(TimeScale(), 1.0f);

  GoAway();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(Game().State, GameStates::Paused);
  EXPECT_FALSE(Shown("UI/Pause"));
  EXPECT_EQ(Plays("click"), 1);
  EXPECT_EQ(LogCount("[info] PauseKey: left the screen with a pause pending; frozen at once"), 1);

  // The tap's own delayed steps come after the resume and leave the game running.
  PressResume();
  Advance(1.0f);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_TRUE(Shown("UI/Pause"));
}

TEST_F(PauseKeyTest, OutsidePlayTheAbsenceChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"before play", [this] { LoadGame(); }},
      {"a success on its way",
       [this] {
         Play();
         Game().OnSuccessAfter();
       }},
      {"the success panel",
       [this] {
         Play();
         Game().OnSuccessAfter();
         Advance(5.7f);
       }},
      {"the fail panel",
       [this] {
         Play();
         Game().OnFailAfter(0.1f);
         Advance(0.8f);
       }},
      {"paused already",
       [this] {
         Play();
         Game().OnTapPause();
         Advance(0.7f);
       }},
  };
  for (const Case& c : cases) {
    for (const bool background : {false, true}) {
      c.arrange();
      const bool panel = Shown("UI/PausedPanel");
      const bool pauseButton = Shown("UI/Pause");
      const GameStates state = Game().State;
      const float timeScale = TimeScale();
      const int clicks = Plays("click");
      const std::size_t pending = runtime.GetPendingCallCount();
      background ? GoAway() : LoseFocus();
      const std::string where = std::string(c.name) + (background ? ", background" : ", focus");
      EXPECT_EQ(Shown("UI/PausedPanel"), panel) << where;
      EXPECT_EQ(Shown("UI/Pause"), pauseButton) << where;
      EXPECT_EQ(Game().State, state) << where;
      EXPECT_EQ(TimeScale(), timeScale) << where;
      EXPECT_EQ(Plays("click"), clicks) << where;
      EXPECT_EQ(runtime.GetPendingCallCount(), pending) << where;
    }
  }
}

}  // namespace
}  // namespace gameflow_test
