// Level intros: shot timing, the end that starts play, and the intro camera's follow behaviour.
#include "GameSceneFixture.h"
#include "gameflow/GlobalScripts.h"
#include "engine/render/Camera.h"
#include "gameflow/SmoothFollow.h"
#include "gameflow/IntroScreen.h"
#include "engine/ui/Canvas.h"

namespace gameflow_test {
namespace {

// Loads a game scene with timed intro shots, steps the clock to just before and just after each
// due time, and checks the followed anchor, the cameras and the start of play. Most cases fill in
// the inherited setup first, because LoadGame builds the scene from it and starts the intro. The
// helpers look objects up by path on every call, so they read the current scene. The last two
// cases skip the game scene and drive SmoothFollow alone in an empty one.
class LevelIntroTest : public GameSceneTest {
protected:
  // The number names the scene object, not the play position; the two agree here because no case
  // sets a play order. The result is dereferenced unchecked, so the intro must exist in the loaded
  // scene.
  LevelIntro& Intro(int level) const {
    return *Find("Intros/Intro " + std::to_string(level))->GetComponent<LevelIntro>();
  }
  const GameObject* Followed() const {
    return Find("IntroCam")->GetComponent<SmoothFollow>()->target.Get();
  }
  // Also used after the intro has been hidden, so the lookup has to reach inactive objects.
  const GameObject* Anchor(int level, int shot) const {
    return Find("Intros/Intro " + std::to_string(level) + "/Anchor " + std::to_string(shot));
  }
};

TEST_F(LevelIntroTest, ShotsOfTwoThreeAndFourSecondsEndTheIntroAtTen) {
  setup.shotSeconds = {2.0f, 3.0f, 4.0f};
  setup.introSeconds = 5.0f;
  GlobalScripts::CurrLevelIndex = 1;
  LoadGame();
  const Camera& mainCamera = *Find("Main Camera")->GetComponent<Camera>();
  // During the intro the main camera stays active but draws only the intro layer; the full mask
  // comes back when play starts.
  EXPECT_EQ(mainCamera.cullingMask, LayerMask::Of(kIntroLayer));
  EXPECT_TRUE(Shown("IntroCam"));
  EXPECT_EQ(Followed(), Anchor(1, 0));
  // This line is already logged once at load, long before the end itself.
  EXPECT_EQ(LogCount(" End it play"), 1);

  Advance(1.9f);
  EXPECT_EQ(Followed(), Anchor(1, 0));
  Advance(0.2f);  // 2.1 s
  EXPECT_EQ(Followed(), Anchor(1, 1));
  EXPECT_TRUE(Anchor(1, 1)->IsActiveSelf());
  Advance(3.0f);  // 5.1 s
  EXPECT_EQ(Followed(), Anchor(1, 2));
  Advance(4.0f);  // 9.1 s: the last call found no further shot
  EXPECT_EQ(Intro(1).index, 3);
  // The expected 10 is the 5 set above plus the first two shots, 2 + 3; the last shot's 4 s is not
  // part of it. The shot calls therefore run out at 9 s, and play stays paused for one more
  // second.
  EXPECT_FLOAT_EQ(Intro(1).delay, 10.0f);
  EXPECT_EQ(Handler().initCalls, 0);
  EXPECT_EQ(Game().State, GameStates::Paused);

  Advance(0.8f);  // 9.9 s
  EXPECT_EQ(Handler().initCalls, 0);
  Advance(0.2f);  // 10.1 s
  EXPECT_EQ(LogCount(" Initiate Play= "), 1);
  EXPECT_EQ(Handler().initCalls, 1);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_FALSE(Shown("Intros/Intro 1"));
  EXPECT_FALSE(Shown("IntroCam"));
  EXPECT_EQ(mainCamera.cullingMask, LayerMask::All());
  // Checks each anchor's own flag, since the hidden parent would make them all look hidden anyway.
  for (int shot = 0; shot < 3; ++shot) EXPECT_FALSE(Anchor(1, shot)->IsActiveSelf());
}

// A skip ends the intro at once, exactly as its end does, and the shots and the end still
// pending then come due doing nothing: the objectives are set up once.
TEST_F(LevelIntroTest, ASkipEndsTheIntroOnceAndItsPendingCallsDoNothing) {
  setup.shotSeconds = {2.0f, 3.0f, 4.0f};
  setup.introSeconds = 5.0f;
  GlobalScripts::CurrLevelIndex = 1;
  LoadGame();
  Advance(2.1f);
  ASSERT_EQ(Followed(), Anchor(1, 1));
  ASSERT_EQ(LevelIntro::FindRunning(runtime), &Intro(1));
  // At 2.1 s the switches due at 5 s and 9 s and the end due at 10 s are all still pending.
  EXPECT_TRUE(LevelIntro::SkipRunning(runtime));
  EXPECT_EQ(Handler().initCalls, 1);
  EXPECT_EQ(LogCount(" Initiate Play= "), 1);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_FALSE(Shown("Intros/Intro 1"));
  EXPECT_FALSE(Shown("IntroCam"));
  EXPECT_EQ(Find("Main Camera")->GetComponent<Camera>()->cullingMask, LayerMask::All());
  EXPECT_EQ(LevelIntro::FindRunning(runtime), nullptr);
  EXPECT_FALSE(LevelIntro::SkipRunning(runtime));

  Advance(10.0f);  // past every pending shot and the end
  EXPECT_EQ(Handler().initCalls, 1);
  EXPECT_EQ(LogCount(" Initiate Play= "), 1);
  // The follow target stays on the shot that was skipped; a late switch would have moved it to
  // anchor 2.
  EXPECT_EQ(Followed(), Anchor(1, 1));
  EXPECT_FALSE(Anchor(1, 2)->IsActiveSelf());
}

// While the intro runs the play controls are held back even once play has switched them on,
// and the skip button is up while the game is not frozen; after the skip both are back.
TEST_F(LevelIntroTest, TheIntroScreenHoldsThePlayControlsAndOffersTheSkip) {
  setup.shotSeconds = {2.0f, 3.0f};
  setup.introSeconds = 6.0f;
  GlobalScripts::CurrLevelIndex = 1;
  setup.decorate = [](Scene& scene, MissionController&) {
    GameObject* ui = scene.FindPath("UI");
    auto* screen = ui->AddComponent<IntroScreen>();
    GameObject* skip = scene.CreateObject("Skip", &ui->GetTransform());
    // Starts hidden, so seeing it later proves that IntroScreen switched it on.
    skip->SetActive(false);
    screen->SkipButton = skip;
    GameObject* hud = scene.CreateObject("Hud", &ui->GetTransform());
    screen->HideWhileIntro = {hud->AddComponent<Canvas>(), scene.FindPath("UI/MobileControls")->GetComponent<Canvas>()};
  };
  LoadGame();
  Game().StartGame();  // play pressed during the intro: the controls are switched on
  Advance(0.5f);
  const Canvas& hud = *Find("UI/Hud")->GetComponent<Canvas>();
  const Canvas& touch = *Find("UI/MobileControls")->GetComponent<Canvas>();
  // Enabled and held are separate states: play has enabled the touch controls, and the hold still
  // applies on top.
  EXPECT_TRUE(touch.IsEnabled());
  EXPECT_TRUE(hud.IsHeld());
  EXPECT_TRUE(touch.IsHeld());
  EXPECT_TRUE(Shown("UI/Skip"));

  runtime.SetTimeScale(0.0f);  // frozen: nothing to skip
  Advance(0.1f);
  EXPECT_FALSE(Shown("UI/Skip"));
  runtime.SetTimeScale(1.0f);
  Advance(0.1f);

  // No Advance follows, so the controls must be released and the button hidden within this call.
  // Under a second of the 6 s intro has passed, so only the skip can have ended it.
  Find("UI")->GetComponent<IntroScreen>()->SkipIntro();
  EXPECT_EQ(Handler().initCalls, 1);
  EXPECT_FALSE(hud.IsHeld());
  EXPECT_FALSE(touch.IsHeld());
  EXPECT_FALSE(Shown("UI/Skip"));
  EXPECT_EQ(LogCount("intro skipped"), 1);
}

TEST_F(LevelIntroTest, OneShotNeverSwitchesAndEndsAfterExactlyItsDelay) {
  // The shot is far longer than the intro, which shows that a single shot's length does not
  // stretch the 5 s delay.
  setup.shotSeconds = {30.0f};
  setup.introSeconds = 5.0f;
  LoadGame();
  Advance(4.9f);
  EXPECT_EQ(Handler().initCalls, 0);
  EXPECT_EQ(Followed(), Anchor(0, 0));
  Advance(0.2f);
  EXPECT_EQ(Handler().initCalls, 1);
  EXPECT_FLOAT_EQ(Intro(0).delay, 5.0f);
}

TEST_F(LevelIntroTest, AnIntroWithoutShotsStillEndsAndStartsPlay) {
  setup.shotSeconds = {};
  setup.introSeconds = 1.0f;
  LoadGame();
  // An empty shot list costs one warning, but the end must still be scheduled or the game would
  // stay paused.
  EXPECT_EQ(WarningCount("CamDummies is empty"), 1);
  Advance(1.1f);
  EXPECT_EQ(Handler().initCalls, 1);
  EXPECT_EQ(Game().State, GameStates::Start);
}

TEST_F(LevelIntroTest, DontRotateCopiesEachAnchorsRotation) {
  setup.shotSeconds = {1.0f, 1.0f};
  setup.decorate = [](Scene& scene, MissionController&) {
    scene.FindPath("Intros/Intro 0")->GetComponent<LevelIntro>()->DontRotate = true;
    // Only the second anchor is turned, so a yaw of 0 or 90 tells which one was copied: the first
    // at 0.5 s, the second at 1.1 s, just after the switch at 1 s.
    scene.FindPath("Intros/Intro 0/Anchor 1")->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  };
  LoadGame();
  GameObject* camera = Find("IntroCam");
  camera->GetComponent<SmoothFollow>()->SetEnabled(false);  // only the copy turns it
  Advance(0.5f);
  EXPECT_NEAR(camera->GetTransform().GetEulerAngles().y, 0.0f, 0.01f);
  Advance(0.6f);
  EXPECT_NEAR(camera->GetTransform().GetEulerAngles().y, 90.0f, 0.01f);
}

TEST_F(LevelIntroTest, TheOneShotIntroHidesTheGameCameraUntilItEnds) {
  setup.decorate = [](Scene& scene, MissionController& missions) {
    GameObject* object = scene.CreateObject("Edit Intro");
    // Kept inactive while its fields are filled in, so that it cannot start half configured.
    object->SetActive(false);
    auto* intro = object->AddComponent<LevelIntroEdit>();
    const LevelIntro& original = *missions.IntroLevels[0]->GetComponent<LevelIntro>();
    intro->MainCam = original.MainCam;
    intro->Cam = original.Cam;
    intro->After = original.After;
    intro->Before = original.Before;
    intro->delay = 3.0f;
    // The original intro is read through this same slot, so the slot is replaced last.
    missions.IntroLevels[0] = object;
  };
  LoadGame();
  const GameObject* mainCamera = Find("Main Camera");
  // Unlike LevelIntro, which narrows the culling mask, this intro switches the whole camera object
  // off.
  EXPECT_FALSE(mainCamera->IsActiveSelf());
  EXPECT_TRUE(Shown("IntroCam"));
  Advance(2.9f);
  EXPECT_EQ(Handler().initCalls, 0);
  Advance(0.2f);
  EXPECT_EQ(Handler().initCalls, 1);
  EXPECT_EQ(Game().State, GameStates::Start);
  EXPECT_TRUE(mainCamera->IsActiveSelf());
  EXPECT_FALSE(Shown("IntroCam"));
  EXPECT_FALSE(Shown("Edit Intro"));
  EXPECT_EQ(mainCamera->GetComponent<Camera>()->cullingMask, LayerMask::All());
}

TEST_F(LevelIntroTest, SmoothFollowSettlesBehindAndAboveItsTarget) {
  Scene& scene = runtime.CreateActiveScene("follow");
  GameObject* target = scene.CreateObject("Target");
  target->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
  target->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +X
  GameObject* camera = scene.CreateObject("Camera");
  auto* follow = camera->AddComponent<SmoothFollow>();
  follow->target = target;
  follow->offset = {0.0f, 0.5f, 0.0f};
  // Long enough for the smoothing to die out, so the checks see the resting place.
  Advance(10.0f);

  const Vec3 position = camera->GetTransform().GetPosition();
  // The target faces +X, so 10 behind it is x = -10. The height is 1 + 5 = 6, not 6.5: the offset
  // raises only the point looked at, to y = 1.5.
  EXPECT_NEAR(position.x, -10.0f, 0.05f);
  EXPECT_NEAR(position.y, 6.0f, 0.05f);
  EXPECT_NEAR(position.z, 0.0f, 0.05f);
  const Vec3 look = glm::normalize(Vec3{0.0f, 1.5f, 0.0f} - position);
  EXPECT_NEAR(glm::dot(camera->GetTransform().Forward(), look), 1.0f, 1e-4f);
}

TEST_F(LevelIntroTest, SmoothFollowInFixedModeMovesOnlyOnPhysicsSteps) {
  Scene& scene = runtime.CreateActiveScene("follow");
  GameObject* target = scene.CreateObject("Target");
  GameObject* camera = scene.CreateObject("Camera");
  auto* follow = camera->AddComponent<SmoothFollow>();
  follow->target = target;
  // Advance still runs frames at time scale 0, so a camera that moved per frame would leave the
  // origin in the first half.
  follow->Mode = SmoothFollowUpdateMode::Fixed;
  runtime.SetTimeScale(0.0f);  // no physics steps
  Advance(0.5f);
  EXPECT_EQ(camera->GetTransform().GetPosition(), Vec3(0.0f));
  runtime.SetTimeScale(1.0f);
  Advance(0.5f);
  EXPECT_NE(camera->GetTransform().GetPosition(), Vec3(0.0f));
}

}  // namespace
}  // namespace gameflow_test
