/*
 * Builds the title screen in code and gives tests ways to drive and question it. SetUp prepares
 * the ad settings, store, audio and a scene loader; LoadTitle then requests scene 0, and the
 * loader answers by calling Build. Build reads `setup` at that moment, so a test has to change it
 * before LoadTitle. Requests for other scenes are only recorded in `loads`. The query helpers look
 * objects up by path or search the log history that SetUp cleared.
 */
#include "FrontendFixture.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameflow/GlobalScripts.h"

namespace frontend_test {

void TitleScreenTest::SetUp() {
  Log::SetEcho(false);
  Log::ClearHistory();
  // Current() hands out shared settings by reference, so this copy is taken before the changes
  // below and TearDown puts it back.
  savedAds_ = AdSettings::Current();
  AdSettings& ads = AdSettings::Current();
  ads.mode = 3;
  ads.domestic = 1;
  ads.fillRate = 1.0f;
  ads.interstitialSeconds = 0.2f;
  ads.videoSeconds = 0.5f;
  store.OpenInMemory();
  // The runtime gets a pointer to the fixture's store. The store is declared before the runtime,
  // so it is destroyed after it.
  runtime.SetService<Store>(&store);
  audio.AttachTo(runtime);
  GlobalScripts::CurrLevelIndex = 4;
  runtime.SetSceneLoader([this](Runtime&, const SceneRequest& request, Scene& into) {
    if (request.index == 0) {
      into.SetIdentity("main", 0);
      Build(into);
    } else {
      loads.push_back(request.Describe());
    }
    // Reports success with the scene left empty, so the runtime carries on as if the game scene
    // had loaded.
    return true;
  });
}

void TitleScreenTest::TearDown() { AdSettings::Current() = savedAds_; }

void TitleScreenTest::LoadTitle() {
  // A failed assertion leaves only this helper, not the test that called it.
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByIndex(0)));
  runtime.Tick(kFrame);
}

void TitleScreenTest::Advance(float seconds) {
  // Rounds instead of truncating, because 0.5 s divided by a float 1/60 may come out just under 30
  // and lose a frame. Less than half a frame runs none.
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) runtime.Tick(kFrame);
}

bool TitleScreenTest::Shown(std::string_view path) const {
  const GameObject* object = Find(path);
  // A path that finds nothing fails the test, so a misspelt one cannot pass as a hidden object.
  EXPECT_NE(object, nullptr) << path;
  return object && object->IsActiveInHierarchy();
}

bool TitleScreenTest::Interactable(std::string_view path) const {
  const GameObject* object = Find(path);
  const Button* button = object ? object->GetComponent<Button>() : nullptr;
  EXPECT_NE(button, nullptr) << path;
  return button && button->interactable;
}

// Needs LoadTitle first, as the lookup is dereferenced without a check.
LevelSelection& TitleScreenTest::Selection() const {
  return *Find("Canvas/Levels")->GetComponent<LevelSelection>();
}

int TitleScreenTest::Warnings(std::string_view text) const {
  int count = 0;
  for (const std::string& line : Log::History()) {
    // rfind from position 0 matches only at the start of the line, so this counts warnings that
    // contain the text anywhere. LogCount compares whole lines instead.
    count += line.rfind("[warning]", 0) == 0 && line.find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

int TitleScreenTest::LogCount(std::string_view line) const {
  int count = 0;
  for (const std::string& logged : Log::History()) count += logged == line ? 1 : 0;
  return count;
}

void TitleScreenTest::Build(Scene& scene) {
  const auto object = [&scene](const std::string& name, GameObject* parent = nullptr,
                               bool active = true) {
    GameObject* made = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    made->SetActive(active);
    return made;
  };
  if (setup.withClickSound) {
    object("ButtonClickSound")->AddComponent<AudioSource>()->playOnAwake = false;
  }

  GameObject* canvas = object("Canvas");
  GameObject* menu = object("Menu", canvas);
  // The loading and level panels start inactive, so only the menu is shown at first.
  GameObject* loading = object("Loading", canvas, false);
  GameObject* panel = object("Levels", canvas, false);
  auto* main = canvas->AddComponent<MainScene_PP>();
  main->MainMenuPanel = menu;
  main->LevelSelection = panel;
  main->loading = loading;
  if (setup.withSlider) {
    auto* bar = object("Bar", loading)->AddComponent<Slider>();
    bar->value = setup.sliderValue;
    main->loadingslider = bar;
    main->loadingtext = object("Percent", loading)->AddComponent<Text>();
  }

  auto* selection = panel->AddComponent<LevelSelection>();
  selection->IsMissionBased = setup.missionCount > 0;
  selection->LevelsMissionWise = setup.thresholds;
  selection->BackMain = object("BackMain", panel);
  selection->BackMissions = object("BackMissions", panel, false);
  // A negative count means one lock per level. With 10 levels and a count of 4, levels 4 to 9 get
  // no lock and LevelLocks is shorter than Levels; a count above 10 still gives 10.
  const int lockCount = setup.lockCount < 0 ? setup.levelCount : setup.lockCount;
  const int missionLockCount = setup.missionLockCount < 0 ? setup.missionCount : setup.missionLockCount;
  for (int m = 0; m < setup.missionCount; ++m) {
    GameObject* mission = object("Mission " + std::to_string(m), panel);
    mission->AddComponent<Button>();
    selection->Missions.emplace_back(mission);
    selection->LevelsContainer.emplace_back(object("Container " + std::to_string(m), panel, false));
    if (m < missionLockCount) {
      // Mission locks start hidden, while the level locks below start shown.
      GameObject* lock = object("Lock", mission, false);
      object("Video", lock);
      selection->MissionLocks.emplace_back(lock);
    }
  }
  for (int i = 0; i < setup.levelCount; ++i) {
    GameObject* level = object("Level " + std::to_string(i), panel);
    level->AddComponent<Button>();
    selection->Levels.emplace_back(level);
    if (i < lockCount) {
      GameObject* lock = object("Lock", level);
      object("Video", lock);
      selection->LevelLocks.emplace_back(lock);
    }
  }
  // Runs last, so it can find and change everything built above.
  if (setup.decorate) setup.decorate(scene);
}

}  // namespace frontend_test
