/*
 * Gives each test a fresh runtime, store and temporary content folder, and resets the static
 * language state that would otherwise leak from one test to the next. SetUp installs a scene
 * loader that runs whatever builder Load has stored; Load then requests a new scene index and runs
 * one frame, so components have started when it returns. Host codes and sprite files must be in
 * place before Load, since the manager reads them as it starts. The two counters read the log
 * history that SetUp cleared.
 */
#include "LocalisationFixture.h"

#include <unistd.h>

#include "engine/render/Image.h"
#include "localisation/FileManager.h"
#include "localisation/guoneishow.h"
#include "platform/host/Host.h"

namespace localisation_test {

namespace fs = std::filesystem;

void LocalisationTest::SetUp() {
  Log::SetEcho(false);
  Log::ClearHistory();
  LanguageManager::changeType = 2;
  guoneishow::hasshow = false;
  FileManager::addht.clear();
  SetHostCode(0);
  // The process id keeps tests running in parallel apart, and the test name separates those within
  // one process. Removing the folder first clears what an earlier run with the same id left
  // behind.
  const fs::path base = fs::temp_directory_path() /
      ("hr-localisation-" + std::to_string(getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(base);
  contentRoot = base / "content";
  dataDir = base / "data";
  // Every Chinese folder holds a sprite: a missing folder is a case of its own.
  WriteSprite("chinese/Textures/controls.png");
  WriteSprite("chinese/Textures/LevelIcon/locked.png");
  WriteSprite("chinese/UI 2.0/start_pressed_32_16.png");
  WriteSprite("chinese/UI 2.0/2.0/logo.png", 8, 8);
  WriteSprite("ui/logo.png");
  WriteSprite("ui/start_pressed.png", 32, 16);
  WriteSprite("ui/start_disabled.png", 32, 16);
  runtime.GetAssets().AddRoot(contentRoot);
  ASSERT_TRUE(store.Open(dataDir));
  runtime.SetService<Store>(&store);
  // The loader reads build_ when a load happens, not now, so one loader serves every scene a test
  // builds.
  runtime.SetSceneLoader([this](Runtime&, const SceneRequest& request, Scene& into) {
    into.SetIdentity("scene " + std::to_string(request.index), request.index);
    build_(into);
    return true;
  });
}

void LocalisationTest::TearDown() {
  hr::Host::SetLanguageCodeOverride(std::nullopt);
  store.Close();
  // The parent is the base folder, so the content and the data directory go together, after the
  // store is closed.
  fs::remove_all(contentRoot.parent_path());
  Log::SetEcho(true);
}

void LocalisationTest::SetHostCode(int code) { hr::Host::SetLanguageCodeOverride(code); }

void LocalisationTest::Load(const std::function<void(Scene&)>& build) {
  // Stored first, because LoadNow calls the loader, which runs it.
  build_ = build;
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByIndex(nextIndex_++)));
  runtime.Tick(1.0f / 60.0f);
}

LanguageManager* LocalisationTest::AddManager(Scene& scene, bool isChinese) {
  auto* manager = Add(scene, "LanguageManager")->AddComponent<LanguageManager>();
  manager->isChinese = isChinese;
  return manager;
}

GameObject* LocalisationTest::Add(Scene& scene, const std::string& name, GameObject* parent) {
  return scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
}

Text* LocalisationTest::AddLabel(Scene& scene, const std::string& name, const std::string& text,
                                 GameObject* parent) {
  auto* label = Add(scene, name, parent)->AddComponent<Text>();
  label->text = text;
  return label;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void LocalisationTest::WriteSprite(const std::string& contentPath, int width, int height) const {
  const fs::path file = contentRoot / contentPath;
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(Image::Filled(width, height, {200, 30, 30, 255}).SavePng(file.string()));
}

int LocalisationTest::LogCount(std::string_view line) {
  int count = 0;
  // Compares the whole line, so a line with a prefix such as "[info]" must be given in full.
  for (const std::string& logged : Log::History()) count += logged == line ? 1 : 0;
  return count;
}

int LocalisationTest::WarningCount(std::string_view text) {
  int count = 0;
  for (const std::string& line : Log::History()) {
    count += line.rfind("[warning]", 0) == 0 && line.find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

}  // namespace localisation_test
