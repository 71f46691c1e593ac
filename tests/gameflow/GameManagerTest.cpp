// The game controller through a whole game scene: play, pause, results, unlocks, restarts, the
// next level, the main menu and quitting.
#include <optional>

#include "GameSceneFixture.h"
#include "engine/core/Registration.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/KitHooks.h"

namespace gameflow_test {
namespace {

namespace Keys = PersistentKeys;

// Stands in for the missions' level camera sweep, reached by tag and by name.
struct FakeCamController : Component {
  // Starts at a value that is no play position, so a later match with 0, 1, 3 or 4 shows that the
  // controller wrote it.
  int currentLevel = -1;
  int switches = 0;
  void swichposition() { ++switches; }
};
// A namespace-scope object, so the type is registered during static initialisation, before a test
// builds its scene. The strings must match the member names that the game uses for the lookup.
const auto kFakeCam = Registration<FakeCamController>("TestCamController")
                          .Field("currentLevel", &FakeCamController::currentLevel)
                          .Operation("swichposition", &FakeCamController::swichposition);

class GameManagerTest : public GameSceneTest {
protected:
  // Turns an optional expected line into the list that LinesStartingWith returns. Null gives an
  // empty list, so the comparison then demands that no such line was logged at all.
  static std::vector<std::string> Messages(const char* message) {
    return message ? std::vector<std::string>{message} : std::vector<std::string>{};
  }
  // Looks the player up through the mission controller on each call, so it follows a scene reload.
  // It needs a loaded scene with a chosen player, since neither pointer is checked.
  CharacterHealth& PlayerHealth() const {
    return *Missions().Player->GetComponent<CharacterHealth>();
  }
};

TEST_F(GameManagerTest, TheSceneStartsPausedAndPlayBeginsWithTheButton) {
  LoadGame();
  EXPECT_EQ(Game().State, GameStates::Paused);
  EXPECT_TRUE(KitHooks::IsPaused(runtime));
  EXPECT_EQ(Bridge().GetInterstitialsShown(), 1);  // requested at scene start
  EXPECT_EQ(LabelText("UI/StartText"), "坏蛋在大楼里，找到他们，把他们全干掉。");
  EXPECT_FALSE(TouchControlsOn());

  Game().StartGame();
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_FALSE(KitHooks::IsPaused(runtime));
  EXPECT_TRUE(Shown("Levels/Level 0"));
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_TRUE(TouchControlsOn());
}

TEST_F(GameManagerTest, TheIntroEndStartsPlayAndHidesThePlayButtonOnLevelZeroOnly) {
  for (const int level : {0, 1}) {
    // Set before the load, because the scene comes up at the position this global holds. The value
    // survives the reload that follows.
    GlobalScripts::CurrLevelIndex = level;
    LoadGame();
    FinishIntro();
    EXPECT_EQ(Game().State, GameStates::Start) << level;
    // StartGame is not called here, so on level 1 the button is still up when the intro starts
    // play by itself.
    EXPECT_EQ(Shown("UI/PlayButton"), level != 0) << level;
  }
  // The history is not cleared between the two loads, so this is one line for each level.
  EXPECT_EQ(LogCount("start play"), 2);
}

// The play button brings the briefing card with it; once pressed it stays gone on every level,
// before the intro's end and after it, so play cannot be started (and the health set) again.
TEST_F(GameManagerTest, TheStartButtonLeavesOncePlayBeginsOnEveryLevel) {
  for (const int level : {0, 1, 2, 3, 4}) {
    GlobalScripts::CurrLevelIndex = level;
    LoadGame();
    // Without this check, a button that was missing from the start would pass the two hidden
    // checks below.
    ASSERT_TRUE(Shown("UI/PlayButton")) << level;
    Game().StartGame();
    EXPECT_FALSE(Shown("UI/PlayButton")) << level;
    FinishIntro();
    EXPECT_FALSE(Shown("UI/PlayButton")) << level;
    EXPECT_EQ(Game().State, GameStates::Start) << level;
  }
}

TEST_F(GameManagerTest, PlayerHealthIsSetPerLevelWhenPlayStarts) {
  struct Case {
    int level;
    float health;
    float regeneration;
    const char* message;  // kept word for word, not the value set
  };
  const Case cases[] = {
      {0, 100.0f, 0.0f, nullptr},
      {1, 3000.0f, 5.0f, "health = 2000"},
      {2, 1500.0f, 0.0f, "health = 1500"},
      {3, 100.0f, 0.0f, nullptr},
      {4, 3500.0f, 0.0f, "health = 4000"},
  };
  for (const Case& c : cases) {
    GlobalScripts::CurrLevelIndex = c.level;
    LoadGame();
    // Drops what loading logged, so the "health = " lines compared below come from
    // StartTheGamePlay alone.
    Log::ClearHistory();
    Game().StartTheGamePlay();
    EXPECT_FLOAT_EQ(PlayerHealth().Health, c.health) << c.level;
    // Health and maximum are set to the same figure, so play starts with a full bar on each level.
    EXPECT_FLOAT_EQ(PlayerHealth().MaxHealth, c.health) << c.level;
    EXPECT_FLOAT_EQ(PlayerHealth().Regeneration, c.regeneration) << c.level;
    EXPECT_EQ(LinesStartingWith("health = "), Messages(c.message)) << c.level;
    EXPECT_TRUE(Shown("Levels/Level " + std::to_string(c.level)));
  }
}

TEST_F(GameManagerTest, PauseRequestsTheAdvertAtHalfASecondAndFreezesAtSixTenths) {
  LoadGame();
  Game().StartGame();
  Advance(1.5f);  // past the scene-start advert and its pacing
  // Adverts are compared with this count and not with a fixed number, as the scene start has
  // already shown one.
  const int adverts = Bridge().GetInterstitialsShown();

  Game().OnTapPause();
  EXPECT_FALSE(Shown("UI/Controls"));
  EXPECT_FALSE(TouchControlsOn());
  EXPECT_TRUE(Shown("UI/PausedPanel"));
  EXPECT_EQ(Plays("click"), 1);

  // The three short advances bracket both steps: 0.45 s is before the advert at 0.5 s, 0.55 s is
  // after it but before the freeze at 0.6 s, and 0.65 s is after both.
  Advance(0.45f);
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts);
  Advance(0.1f);
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts + 1);
  EXPECT_EQ(TimeScale(), 1.0f);  // the world still runs behind the panel
  EXPECT_EQ(Game().State, GameStates::Start);
  Advance(0.1f);
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(Game().State, GameStates::Paused);
  EXPECT_FALSE(Shown("UI/Pause"));

  Game().OnTapResume();
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_FALSE(Shown("UI/PausedPanel"));
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_TRUE(Shown("UI/Controls"));
  EXPECT_TRUE(TouchControlsOn());
}

TEST_F(GameManagerTest, AResumeBeforeTheFreezeLeavesTheGameRunningWithItsControls) {
  LoadGame();
  Game().StartGame();
  Game().OnTapPause();
  // 0.3 s is before the advert step at 0.5 s and the freeze at 0.6 s, so both are still pending
  // when the resume comes.
  Advance(0.3f);
  Game().OnTapResume();
  Advance(1.0f);  // both pending pause steps have come and gone

  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_TRUE(Shown("UI/Controls"));
  EXPECT_TRUE(TouchControlsOn());
  EXPECT_FALSE(Shown("UI/PausedPanel"));
  // One line from each controller: both had a pause step waiting, and each has to notice the
  // resume for itself. If either went ahead, the game would freeze or lose its controls with no
  // paused panel to leave by.
  EXPECT_EQ(LogCount("[info] GameManager_QM5: resumed before the pause took hold; pause step skipped"), 1);
  EXPECT_EQ(LogCount("[info] GameDialogs_QM5: resumed before the pause took hold; pause step skipped"), 1);

  // A later pause still freezes.
  Game().OnTapPause();
  // 0.7 s is past the freeze at 0.6 s, so the earlier skip has not disabled pausing for good.
  Advance(0.7f);
  EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(GameManagerTest, ThePlayersDeathOpensTheFailPanelAfterThreeSecondsAndFreezesLater) {
  LoadGame();
  Game().StartGame();
  Advance(1.5f);
  const int adverts = Bridge().GetInterstitialsShown();

  KitHooks::PlayerDied(runtime, *Missions().Player);
  // 2.9 s and then 0.2 s more put the two checks on either side of the 3 s delay.
  Advance(2.9f);
  EXPECT_FALSE(Shown("UI/FailedPanel"));
  Advance(0.2f);
  EXPECT_TRUE(Shown("UI/FailedPanel"));
  EXPECT_FALSE(Shown("UI/Pause"));
  EXPECT_EQ(Plays("fail"), 1);
  // The state turns to Paused as the panel opens, while the time scale stays at 1 until the
  // separate freeze. Code that asks whether the game runs can't treat the two as the same thing.
  EXPECT_EQ(Game().State, GameStates::Paused);
  EXPECT_EQ(TimeScale(), 1.0f);

  // The panel opened at 3 s and the clock now reads 3.55 s: the advert has come, the freeze has
  // not. The next 0.1 s reaches 3.65 s, so the freeze falls between 0.55 and 0.65 s after the
  // panel.
  Advance(0.45f);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts + 1);
  Advance(0.1f);
  EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(GameManagerTest, SuccessOpensAfterFiveSecondsRecordsTheLevelAndFreezesLater) {
  LoadGame();
  Game().StartGame();
  // Hides the pause button at once, but the panel, the sound and the saved progress wait for the 5
  // s to pass.
  Game().OnSuccessAfter();
  EXPECT_FALSE(Shown("UI/Pause"));

  Advance(4.9f);
  EXPECT_FALSE(Shown("UI/SuccessPanel"));
  Advance(0.2f);
  EXPECT_TRUE(Shown("UI/SuccessPanel"));
  EXPECT_TRUE(Shown("UI/SuccessPanel/Continue"));
  const std::string words = LabelText("UI/SuccessPanel/SuccessText");
  // Either wording is accepted, so the test does not depend on which one is picked.
  EXPECT_TRUE(words == "Good Work !" || words == "Nice Work!") << words;
  EXPECT_EQ(Plays("complete"), 1);
  EXPECT_EQ(Game().State, GameStates::Paused);
  // Winning level 0 moves the current position on to 1 and stores it. From here on the global
  // names the next level, not the one just won, which is why a restart from this panel has to step
  // back.
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1);
  EXPECT_EQ(store.GetInt(Keys::kCurrentMission), 1);
  EXPECT_EQ(store.GetInt(Keys::kUnlocked), 1);
  EXPECT_EQ(TimeScale(), 1.0f);
  Advance(0.55f);
  EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(GameManagerTest, UnlockedGrowsByOneOnlyWhenTheHighestOpenLevelIsWon) {
  struct Case {
    int level;
    int unlocked;
    int after;
  };
  LoadGame();
  // Unlocked rises by one when the level won is at or above it, and otherwise stays. Level 2 with
  // 2 unlocked gives 3, and level 1 with 3 unlocked leaves 3. Level 3 with 1 unlocked gives 2, not
  // 4: a win never opens more than one level.
  for (const Case c : {Case{0, 0, 1}, Case{2, 2, 3}, Case{1, 3, 3}, Case{0, 4, 4}, Case{3, 1, 2}}) {
    // All cases share one loaded scene, so each sets both inputs again before it calls OnSuccess.
    GlobalScripts::CurrLevelIndex = c.level;
    store.SetInt(Keys::kUnlocked, c.unlocked);
    Game().OnSuccess();
    EXPECT_EQ(store.GetInt(Keys::kUnlocked), c.after) << c.level << " " << c.unlocked;
    // The position moves on even where nothing new was unlocked.
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.level + 1);
  }
}

TEST_F(GameManagerTest, TheLastLevelStaysTheCurrentMissionAndLosesItsContinueButton) {
  GlobalScripts::CurrLevelIndex = 4;
  store.SetInt(Keys::kUnlocked, 4);
  LoadGame();
  // The flag marks the last level: the index drops from 4 to 3 at once, so that the ordinary
  // success step 5 s later brings it back to 4 and not to a fifth step beyond the last level.
  Game().OnSuccessAfter(true);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
  // Asks for the button's own switch, because its parent panel is still closed and Shown would be
  // false whatever the button's state.
  EXPECT_FALSE(Find("UI/SuccessPanel/Continue")->IsActiveSelf());

  Advance(5.1f);
  EXPECT_TRUE(Shown("UI/SuccessPanel"));
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
  EXPECT_EQ(store.GetInt(Keys::kCurrentMission), 4);
  EXPECT_EQ(store.GetInt(Keys::kUnlocked), 4);  // the lowered index 3 is below it
}

TEST_F(GameManagerTest, RatingInTheGameSceneGoesOnToTheSuccessPanel) {
  LoadGame();
  Find("UI/RatePanel")->SetActive(true);
  Game().OnRated();  // four or five stars: no text, no unlock
  EXPECT_FALSE(Shown("UI/RatePanel"));
  EXPECT_TRUE(Shown("UI/SuccessPanel"));
  EXPECT_EQ(store.GetInt(Keys::kRated), 1);
  EXPECT_EQ(store.GetInt(Keys::kUnlocked), 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1);

  // Back to level 0 for two closes in a row. The first wins level 0 with 0 unlocked, giving 1, and
  // moves the index to 1. The second wins level 1 with 1 unlocked, giving 2.
  GlobalScripts::CurrLevelIndex = 0;
  Game().OnLater();  // fewer stars: the ordinary success, and one more unrated close
  Game().OnLater();
  EXPECT_EQ(store.GetInt(Keys::kRateSeen), 2);
  EXPECT_EQ(store.GetInt(Keys::kUnlocked), 2);
}

// The 5 s after a won level end in the rating panel on every second win while the game is unrated
// and the panel was put off fewer than three times; otherwise in the success panel as before.
TEST_F(GameManagerTest, TheRatingIsOfferedOnEverySecondWinWhileUnrated) {
  struct Case {
    int wonBefore;
    int rated;
    int rateSeen;
    bool offered;
  };
  // The win being counted is wonBefore + 1, so 1 and 3 lead to the even wins that qualify. The
  // last two cases are even wins as well, turned down because the game is already rated, or
  // because the panel was put off three times.
  for (const Case c : {Case{0, 0, 0, false}, Case{1, 0, 0, true}, Case{2, 0, 0, false},
                       Case{3, 0, 2, true}, Case{1, 1, 0, false}, Case{1, 0, 3, false}}) {
    // The store lives through all the cases, so each key that the offer or its checks depend on is
    // written again.
    store.SetInt(Keys::kLevelsWon, c.wonBefore);
    store.SetInt(Keys::kRated, c.rated);
    store.SetInt(Keys::kRateSeen, c.rateSeen);
    store.SetInt(Keys::kUnlocked, 0);
    GlobalScripts::CurrLevelIndex = 0;
    LoadGame();
    Game().StartGame();
    Game().OnSuccessAfter();
    Advance(5.1f);
    const std::string what = std::to_string(c.wonBefore) + " won, rated " +
                             std::to_string(c.rated) + ", seen " + std::to_string(c.rateSeen);
    EXPECT_EQ(store.GetInt(Keys::kLevelsWon), c.wonBefore + 1) << what;
    EXPECT_EQ(Shown("UI/RatePanel"), c.offered) << what;
    // One panel or the other opens, never both and never neither.
    EXPECT_EQ(Shown("UI/SuccessPanel"), !c.offered) << what;
    if (c.offered) {
      // Offered over the running game: nothing is won or frozen until the panel closes.
      EXPECT_EQ(Game().State, GameStates::Paused) << what;
      EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0) << what;
      EXPECT_EQ(store.GetInt(Keys::kUnlocked), 0) << what;
      // Longer than the delay after which a result panel freezes the game, so a freeze started
      // along with the offer would show here.
      Advance(1.0f);
      EXPECT_EQ(TimeScale(), 1.0f) << what;
    }
  }
}

TEST_F(GameManagerTest, NoRatingOverAResultAlreadyShown) {
  // Makes the coming win the second one, which would be offered a rating if no result were in the
  // way.
  store.SetInt(Keys::kLevelsWon, 1);
  LoadGame();
  Game().StartGame();
  Game().OnSuccessAfter();
  Advance(4.5f);
  Dialogs().Dia_Failed();  // the player fell in the 5 s
  // Brings the clock to 5.05 s, just past the moment of the offer.
  Advance(0.55f);
  EXPECT_FALSE(Shown("UI/RatePanel"));

  // Set to 1 again so that the second half also starts from an offer that is due, whatever the
  // first half counted.
  store.SetInt(Keys::kLevelsWon, 1);
  LoadGame();
  Game().StartGame();
  Game().OnSuccessAfter();
  Advance(4.7f);
  Dialogs().Dia_Success();  // shown before the 5 s were up, before its freeze
  // 4.7 s and 0.35 s again make 5.05 s. The success panel that is already up must be left as it
  // is.
  Advance(0.35f);
  EXPECT_FALSE(Shown("UI/RatePanel"));
  EXPECT_TRUE(Shown("UI/SuccessPanel"));
}

TEST_F(GameManagerTest, RestartAfterSuccessReplaysTheLevelJustWon) {
  GlobalScripts::CurrLevelIndex = 2;
  LoadGame();
  Game().OnSuccess();
  ASSERT_EQ(GlobalScripts::CurrLevelIndex, 3);
  Advance(1.0f);  // frozen behind the panel

  // The win raised the index from 2 to 3, so the restart takes one off and stores it. Without
  // that, the reload would bring up level 3.
  Game().OnTapRestartAfterSuccess();
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
  EXPECT_EQ(store.GetInt(Keys::kCurrentMission), 2);
  EXPECT_EQ(TimeScale(), 1.0f);
  // The first frame carries out the requested load, which the fixture's loader records. The second
  // is the new scene's first frame, in which the intro appears.
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene \"game\""});
  runtime.Tick(kFrame);
  EXPECT_TRUE(Shown("Intros/Intro 2"));
}

TEST_F(GameManagerTest, RestartAfterTheLastLevelReplaysTheLastLevel) {
  GlobalScripts::CurrLevelIndex = 4;
  LoadGame();
  Game().OnSuccessAfter(true);
  Advance(5.1f);
  // The index went from 4 to 3 and back to 4, so here it already names the level just won. Taking
  // one off, as after other levels, would replay level 3.
  ASSERT_EQ(GlobalScripts::CurrLevelIndex, 4);
  Game().OnTapRestartAfterSuccess();
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
  EXPECT_EQ(store.GetInt(Keys::kCurrentMission), 4);
  Advance(0.1f);
  EXPECT_TRUE(Shown("Intros/Intro 4"));
}

TEST_F(GameManagerTest, FailingOnLevelZeroAtProgressOneOrTwoRespawnsInsteadOfReloading) {
  struct Case {
    int level;
    int progress;
    bool respawns;
    bool saysHere;
  };
  // Only level 0 at progress 1 or 2 respawns. The other rows change one side at a time: progress
  // just outside that range, or a fitting progress on another level.
  const Case cases[] = {
      {0, 1, true, true}, {0, 2, true, false}, {0, 0, false, false}, {0, 3, false, false},
      {1, 1, false, false}, {2, 2, false, false},
  };
  for (const Case& c : cases) {
    LoadGame();
    Log::ClearHistory();
    Game().StartGame();
    // Set after LoadGame, because each load builds a new handler and drops the old one's values.
    Handler().currentLevel = c.level;
    Handler().Progress = c.progress;
    // An empty bar, so that a full one after the restart proves that the respawn healed the
    // player.
    PlayerHealth().Health = 0.0f;
    // Called directly, which opens the fail panel without the 3 s that follow a death. The second
    // below then covers the freeze.
    Game().OnFail();
    Advance(1.0f);
    ASSERT_EQ(TimeScale(), 0.0f);

    // Kept to tell a respawn from a reload: a reload builds new objects, so the same pointer
    // afterwards means that the scene stayed.
    const GameObject* scene = Find("UI");
    Game().RestartOnFail();
    runtime.Tick(kFrame);
    // LoadGame leaves the list empty, so an entry here can only be the restart's own request.
    EXPECT_EQ(loads.empty(), c.respawns) << c.level << " " << c.progress;
    EXPECT_EQ(LogCount("here"), c.saysHere ? 1 : 0);
    EXPECT_EQ(TimeScale(), 1.0f);
    if (c.respawns) {
      EXPECT_EQ(Find("UI"), scene);
      EXPECT_FALSE(Shown("UI/FailedPanel"));
      EXPECT_TRUE(Shown("UI/Pause"));
      EXPECT_EQ(Game().State, GameStates::Start);
      EXPECT_FLOAT_EQ(PlayerHealth().Health, PlayerHealth().MaxHealth);
    }
  }
}

// After a respawn the player has a new life: dying again opens the fail panel again (it does not
// leave him frozen with no panel), and the restart brings him back once more.
TEST_F(GameManagerTest, ASecondDeathAfterARespawnShowsTheFailPanelAgain) {
  LoadGame();
  Game().StartGame();
  Handler().currentLevel = 0;
  Handler().Progress = 1;
  for (int life = 1; life <= 2; ++life) {
    KitHooks::PlayerDied(runtime, *Missions().Player);
    Advance(3.1f);
    EXPECT_TRUE(Shown("UI/FailedPanel")) << life;
    // Play counts add up over both lives, so the second death has to bring a second fail sound.
    EXPECT_EQ(Plays("fail"), life);
    Advance(1.0f);
    ASSERT_EQ(TimeScale(), 0.0f) << life;
    Game().RestartOnFail();
    runtime.Tick(kFrame);
    // The dialog flag has to be down again before the next life, along with the panel and the
    // state.
    EXPECT_FALSE(Dialogs().diaCalled) << life;
    EXPECT_FALSE(Shown("UI/FailedPanel")) << life;
    EXPECT_EQ(Game().State, GameStates::Start) << life;
  }
  // Both lives took place in the same scene.
  EXPECT_TRUE(loads.empty());
}

// A restart tapped before the fail panel's freeze: the pending freeze finds the panel closed and
// leaves the respawned game running.
TEST_F(GameManagerTest, ARespawnWithinTheFreezeDelayLeavesTheGameRunning) {
  LoadGame();
  Game().StartGame();
  Handler().currentLevel = 0;
  Handler().Progress = 2;
  Game().OnFail();
  // The restart comes at 0.3 s, before the freeze is due at about 0.6 s. The 0.5 s after it ends
  // at 0.8 s, so the pending step has had its turn by the checks.
  Advance(0.3f);
  Game().RestartOnFail();
  Advance(0.5f);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_EQ(LogCount("[info] GameDialogs_QM5: the result panel closed before the freeze; freeze skipped"), 1);
}

TEST_F(GameManagerTest, NextLevelWrapsAboveFourAndReloadsOnTheNewPosition) {
  struct Case {
    int level;  // after the success dialog raised it
    int plays;
    float health;
    float regeneration;
    const char* message;
  };
  // The values set when moving to the next level are separate from those of StartTheGamePlay:
  // level 4 gets 3000 here and 3500 there. A position of 5 is past the last level and wraps to 0.
  const Case cases[] = {
      {5, 0, 100.0f, 0.0f, nullptr},
      {4, 4, 3000.0f, 0.0f, "health = 2500"},
      {1, 1, 3000.0f, 5.0f, "health = 2000"},
      {3, 3, 100.0f, 0.0f, nullptr},
  };
  for (const Case& c : cases) {
    // Loads at level 0 and changes the index afterwards, so the scene being left is the same in
    // each case and the new position reaches OnTapNext alone.
    GlobalScripts::CurrLevelIndex = 0;
    LoadGame();
    Log::ClearHistory();
    // No case expects 40, so each figure checked below must have been set by OnTapNext.
    PlayerHealth().Health = 40.0f;
    auto* cameraSweep =
        runtime.GetActiveScene()->CreateObject("Sweep")->AddComponent<FakeCamController>();
    // The tag is what the controller finds the sweep by; the object is added after the load, so
    // nothing else refers to it.
    cameraSweep->GetGameObject().SetTag("camcontrol");
    GlobalScripts::CurrLevelIndex = c.level;

    Game().OnTapNext();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.plays);
    EXPECT_FLOAT_EQ(PlayerHealth().Health, c.health) << c.level;
    EXPECT_FLOAT_EQ(PlayerHealth().Regeneration, c.regeneration) << c.level;
    EXPECT_EQ(LinesStartingWith("health = "), Messages(c.message)) << c.level;
    EXPECT_EQ(LogCount("next_0") + LogCount("next_1") + LogCount("next_2"), 3);
    EXPECT_EQ(cameraSweep->currentLevel, c.plays);
    // The sweep is told to switch only when the position wraps round to 0; otherwise it just
    // receives the new level.
    EXPECT_EQ(cameraSweep->switches, c.plays == 0 ? 1 : 0);
    EXPECT_EQ(TimeScale(), 1.0f);

    // The health was set on the old scene's player. The reload follows at the end of this frame,
    // and the new scene shows the intro of the new position a frame later.
    runtime.Tick(kFrame);
    EXPECT_EQ(loads, std::vector<std::string>{"scene \"game\""}) << c.level;
    runtime.Tick(kFrame);
    EXPECT_TRUE(Shown("Intros/Intro " + std::to_string(c.plays)));
  }
}

TEST_F(GameManagerTest, MainMenuLoadsSceneZeroAndAsksForAnAdvertThere) {
  LoadGame();
  Advance(1.5f);
  const int adverts = Bridge().GetInterstitialsShown();
  // Stands for a menu opened over a frozen game. The time scale belongs to the runtime, not the
  // scene, so without a reset the main menu would come up frozen.
  runtime.SetTimeScale(0.0f);
  Game().OnTapMain();
  EXPECT_EQ(Plays("click"), 1);
  EXPECT_EQ(TimeScale(), 1.0f);
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene 0"});
  Advance(0.55f);  // the bridge outlives the game scene
  EXPECT_EQ(Bridge().GetInterstitialsShown(), adverts + 1);
}

TEST_F(GameManagerTest, QuittingInsideALevelIsRemembered) {
  LoadGame();
  Dialogs().Btn_Restart();
  // Zero before the quit hooks run, so the 1 below is their doing and not the restart's.
  EXPECT_EQ(store.GetInt(Keys::kInventoryStoredToLoad), 0);
  runtime.RunQuitHooks();
  EXPECT_EQ(store.GetInt(Keys::kInventoryStoredToLoad), 1);
}

TEST_F(GameManagerTest, PromotionalPanelAndTutorial) {
  LoadGame();
  // Hides the button and stops time by hand, so that closing the panel has something to bring
  // back.
  Find("UI/Pause")->SetActive(false);
  runtime.SetTimeScale(0.0f);
  Game().closeCAdds();
  EXPECT_FALSE(Shown("UI/CAdd"));
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_TRUE(Shown("UI/Controls"));
  EXPECT_EQ(TimeScale(), 1.0f);
  Game().TutorialPlay();
  EXPECT_TRUE(Shown("UI/Tutorial"));
}

TEST_F(GameManagerTest, WithoutTheOtherControllersEveryStepIsSkippedWithAWarning) {
  setup.withObjectiveHandler = false;
  LoadGame();
  // The frame after this lets the destruction take hold, which the check on the instance then
  // confirms before the test goes on.
  runtime.Destroy(Dialogs().GetGameObject());
  runtime.Tick(kFrame);
  ASSERT_EQ(GameDialogs_QM5::instance.Get(), nullptr);

  Game().OnTapPause();
  Game().OnSuccess();
  Game().OnFail();
  Game().RestartOnFail();  // no objective handler: reload
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene \"game\""});
  // At least as many warnings as the four calls above. None of them may stop at the missing
  // controller, as the reload has to be requested all the same.
  EXPECT_GE(WarningCount("no dialog controller in the scene"), 4);
}

}  // namespace
}  // namespace gameflow_test
