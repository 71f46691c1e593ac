/*
 * Builds a small game scene in code and drives it frame by frame, so the controllers can be tested
 * without scene files or a sound device. SetUp installs the services and a scene loader; LoadGame
 * asks the runtime for the scene, which calls that loader and through it Build. Tests then move
 * time on in fixed steps and read the outcome from objects, the log, the store and the recorded
 * loads. Changes to `setup` and to the current level must come before LoadGame, and the controller
 * accessors work only after it.
 */
#include "GameSceneFixture.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/SmoothFollow.h"
#include "platform/kit/CharacterHealth.h"
#include "missions/GameKitHooks.h"
#include "platform/kit/PlayerCharacter.h"

namespace gameflow_test {

namespace {

const auto kFakeHandler = Registration<FakeObjectiveHandler>("TestObjectiveHandler")
                              .Base<ObjectiveHandlerBase>();

// 800 samples at 8000 a second make a tenth of a second of sound. The name matters more than the
// sound: Plays counts by it.
AudioClipPtr TestClip(const char* name) {
  return AudioClip::FromSamples(name, 8000, 1, std::vector<std::int16_t>(800, 1000));
}

}  // namespace

void GameSceneTest::SetUp() {
  Log::SetEcho(false);
  Log::ClearHistory();
  // Current hands out a reference to settings shared by the whole process, so a copy is kept
  // before the changes below and TearDown puts it back.
  savedAds_ = AdSettings::Current();
  AdSettings& ads = AdSettings::Current();
  ads.mode = 3;          // an interstitial at most every real second
  ads.domestic = 1;
  // With each request filled and adverts of 0.2 s, the advert counts in the tests do not hang on
  // chance.
  ads.fillRate = 1.0f;
  ads.interstitialSeconds = 0.2f;
  store.OpenInMemory();
  runtime.SetService<Store>(&store);
  audio.AttachTo(runtime);
  missions::InstallGameKitHooks(runtime);
  // Globals outlive a test, so without this the level that one test ended on would be the next
  // one's start.
  GlobalScripts::CurrLevelIndex = 0;
  GlobalScripts::CurrPlayer = 0;
  runtime.SetSceneLoader([this](Runtime&, const SceneRequest& request, Scene& into) {
    // Recorded before the branch below, so a load of the empty main scene is noted too.
    loads.push_back(request.Describe());
    if (request.index == 0) return true;  // the main scene: empty here
    Build(into);
    return true;
  });
}

void GameSceneTest::TearDown() {
  AdSettings::Current() = savedAds_;
}

void GameSceneTest::LoadGame() {
  // Loaded the way the game loads scenes, at the end of a frame.
  loads.clear();
  runtime.RequestLoad(SceneRequest::ByName("game"));
  // The request waits for the end of this frame, when the loader runs and fills the scene.
  runtime.Tick(kFrame);
  // A fatal check here leaves this helper but not the calling test, which then goes on without a
  // proper scene.
  ASSERT_EQ(loads, std::vector<std::string>{"scene \"game\""});
  // Emptied again so that a test finds only the requests it caused itself.
  loads.clear();
  runtime.Tick(kFrame);
}

void GameSceneTest::Advance(float seconds) {
  // Rounded and not cut off: 0.45 s is 27 frames, but the float division may land just under 27
  // and lose one. The timing tests leave only a few frames on either side of a step.
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) runtime.Tick(kFrame);
}

// Works out when the intro ends. With two or more shots that together outlast introSeconds it is
// their total plus 1 s; otherwise it is introSeconds. The default single shot gives 2 s, so 2.1 s
// are run; shots of 1 and 2 s would give 4 s and run 4.1 s.
void GameSceneTest::FinishIntro() {
  float total = 0.0f;
  for (const float shot : setup.shotSeconds) total += shot;
  const float end = setup.shotSeconds.size() >= 2 && setup.introSeconds < total
                        ? total + 1.0f
                        : setup.introSeconds;
  Advance(end + 0.1f);
}

GameObject* GameSceneTest::Find(std::string_view path) const { return runtime.FindPath(path); }

// A path that leads nowhere fails the test as well as returning false, so a mistyped path can't
// satisfy an EXPECT_FALSE. An object under a hidden parent counts as not shown.
bool GameSceneTest::Shown(std::string_view path) const {
  const GameObject* object = Find(path);
  EXPECT_NE(object, nullptr) << path;
  return object && object->IsActiveInHierarchy();
}

// Tells the canvas switch apart from the object's active state. The object must exist, as nothing
// is checked for null.
bool GameSceneTest::TouchControlsOn() const {
  return Find("UI/MobileControls")->GetComponent<Canvas>()->IsEnabled();
}

std::string GameSceneTest::LabelText(std::string_view path) const {
  const GameObject* object = Find(path);
  const Text* label = object ? object->GetComponent<Text>() : nullptr;
  EXPECT_NE(label, nullptr) << path;
  // A missing label has already failed the test above; the empty string lets the caller carry on
  // without a crash.
  return label ? label->GetText() : std::string();
}

// Compares whole lines, so a prefix such as "[info] " has to be part of `line`. The history goes
// back to the last Log::ClearHistory, which some tests call midway.
int GameSceneTest::LogCount(std::string_view line) const {
  int count = 0;
  for (const std::string& logged : Log::History()) count += logged == line ? 1 : 0;
  return count;
}

std::vector<std::string> GameSceneTest::LinesStartingWith(std::string_view prefix) const {
  std::vector<std::string> lines;
  for (const std::string& logged : Log::History()) {
    // Searching backwards from position 0 can match only at the very start of the line.
    if (logged.rfind(prefix, 0) == 0) lines.push_back(logged);
  }
  return lines;
}

int GameSceneTest::WarningCount(std::string_view text) const {
  int count = 0;
  for (const std::string& logged : Log::History()) {
    count += logged.rfind("[warning]", 0) == 0 && logged.find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

// Creates the objects first and the controllers that refer to them after, so each reference can be
// filled in directly. The names and parents are the paths that the tests look up, such as
// "UI/SuccessPanel/Continue".
void GameSceneTest::Build(Scene& scene) {
  const auto object = [&scene](const char* name, GameObject* parent = nullptr, bool active = true) {
    GameObject* made = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    made->SetActive(active);
    return made;
  };

  GameObject* ui = object("UI");
  ui->SetTag("UI");
  ui->AddComponent<Canvas>();
  GameObject* playButton = object("PlayButton", ui);
  GameObject* cAdd = object("CAdd", ui);
  GameObject* tutorial = object("Tutorial", ui, false);
  GameObject* controls = object("Controls", ui);
  auto* mobile = object("MobileControls", ui)->AddComponent<Canvas>();
  // Off from the start, so a test that finds it on knows that starting play did it.
  mobile->SetEnabled(false);
  GameObject* pause = object("Pause", ui);
  GameObject* successPanel = object("SuccessPanel", ui, false);
  GameObject* continueButton = object("Continue", successPanel);
  GameObject* failedPanel = object("FailedPanel", ui, false);
  GameObject* pausedPanel = object("PausedPanel", ui, false);
  GameObject* ratePanel = object("RatePanel", ui, false);
  auto* startText = object("StartText", ui)->AddComponent<Text>();
  auto* successText = object("SuccessText", successPanel)->AddComponent<Text>();
  auto* statement = object("Statement", ui)->AddComponent<Text>();

  GameObject* camera = object("Main Camera");
  camera->SetTag("MainCamera");
  auto* mainCamera = camera->AddComponent<Camera>();
  // Silent at load, so the play counts come from the clips set below.
  camera->AddComponent<AudioSource>()->playOnAwake = false;
  auto* dialogs = camera->AddComponent<GameDialogs_QM5>();
  dialogs->successPanel = successPanel;
  dialogs->failedPanel = failedPanel;
  dialogs->pausedPanel = pausedPanel;
  dialogs->RateUsPanel = ratePanel;
  dialogs->GameControls = controls;
  dialogs->PauseBtn = pause;
  dialogs->mobileControls = mobile;
  dialogs->lvlComplete = TestClip("complete");
  dialogs->lvlFail = TestClip("fail");
  dialogs->buttonSound = TestClip("click");

  GameObject* missionObject = object("Missions");
  GameObject* objectives = object("Objectives");
  // Stays null when the setup leaves the handler out, and the mission controller is then given
  // that null.
  FakeObjectiveHandler* handler = nullptr;
  if (setup.withObjectiveHandler) {
    handler = objectives->AddComponent<FakeObjectiveHandler>();
    handler->LevelsOrder = setup.levelsOrder;
  }

  GameObject* playerRoot = object("Players");
  std::vector<Ref<GameObject>> players;
  for (int i = 0; i < 4; ++i) {
    GameObject* body = object(("Player " + std::to_string(i)).c_str(), playerRoot);
    auto* health = body->AddComponent<CharacterHealth>();
    health->SetHealth(100.0f);
    body->AddComponent<PlayerCharacter>();
    players.emplace_back(body);
  }

  GameObject* introCam = object("IntroCam", nullptr, false);
  auto* introCamera = introCam->AddComponent<Camera>();
  introCam->AddComponent<SmoothFollow>();

  GameObject* levelRoot = object("Levels");
  GameObject* introRoot = object("Intros");
  std::vector<Ref<GameObject>> groups, intros;
  std::vector<std::string> statements;
  for (int level = 0; level < setup.levelCount; ++level) {
    const std::string suffix = std::to_string(level);
    // Groups and intros all start hidden, so one that a test finds shown was switched on by the
    // game.
    groups.emplace_back(object(("Level " + suffix).c_str(), levelRoot, false));
    GameObject* introObject = object(("Intro " + suffix).c_str(), introRoot, false);
    auto* intro = introObject->AddComponent<LevelIntro>();
    intro->MainCam = mainCamera;
    intro->Cam = introCamera;
    intro->Before = LayerMask::All();
    intro->After = LayerMask::Of(kIntroLayer);
    intro->delay = setup.introSeconds;
    for (std::size_t shot = 0; shot < setup.shotSeconds.size(); ++shot) {
      GameObject* anchor = object(("Anchor " + std::to_string(shot)).c_str(), introObject, false);
      // Anchors stand 10 units apart along x, so shot 2 is at x = 20 and each shot can be told by
      // its position.
      anchor->GetTransform().SetPosition({static_cast<float>(shot) * 10.0f, 0.0f, 0.0f});
      intro->CamDummies.push_back({anchor, setup.shotSeconds[shot]});
    }
    intros.emplace_back(introObject);
    statements.push_back("Statement " + suffix);
  }

  auto* missions = missionObject->AddComponent<MissionController>();
  missions->Players = players;
  missions->UICanvas = ui;
  missions->MH = handler;
  missions->EnemyinLevels = groups;
  missions->IntroLevels = intros;
  missions->Levels = statements;
  missions->missionstatement = statement;
  // Runs once the mission controller has its references, so a test can replace them. The game
  // manager is added below and does not exist yet at this point.
  if (setup.decorate) setup.decorate(scene, *missions);

  auto* game = ui->AddComponent<GameManager_QM5>();
  game->PlayButton = playButton;
  game->CAdd = cAdd;
  game->Missionhandler = missionObject;
  game->GameControls = controls;
  game->MobileControls = mobile;
  game->OnSuccesTxt = successText;
  game->GamePlayStartTxt = startText;
  game->Tutorial = tutorial;
  game->ContinueBtn = continueButton;
}

}  // namespace gameflow_test
