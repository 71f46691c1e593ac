// A runtime with a content root of its own (the four Chinese sprite folders and a few English
// sprites), a store in a data directory of its own and scenes built in code, loaded by index the
// way scene files are, so that the language manager and the labels start in a creation batch.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"

namespace localisation_test {

using namespace hr;

class LocalisationTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the host with language code `code` (the --lang-code override).
  static void SetHostCode(int code);
  // Loads a scene (a new build index each time) that `build` fills, and runs its first frame.
  void Load(const std::function<void(Scene&)>& build);
  // A root object with a LanguageManager; `isChinese` marks the scenes as authored in Chinese.
  LanguageManager* AddManager(Scene& scene, bool isChinese = false);
  // An object under `parent` (a root when null).
  static GameObject* Add(Scene& scene, const std::string& name, GameObject* parent = nullptr);
  // An object with a label showing `text`.
  static Text* AddLabel(Scene& scene, const std::string& name, const std::string& text,
                        GameObject* parent = nullptr);
  // Writes a small PNG at `contentPath` under the test's content root (folders made as needed).
  void WriteSprite(const std::string& contentPath, int width = 4, int height = 4) const;
  std::shared_ptr<Sprite> LoadSprite(std::string_view contentPath) {
    return runtime.GetAssets().Load<Sprite>(contentPath);
  }

  // Log lines equal to `line`, and warnings containing `text`, since the test began.
  static int LogCount(std::string_view line);
  static int WarningCount(std::string_view text);

  std::filesystem::path contentRoot;
  std::filesystem::path dataDir;
  Store store;
  Runtime runtime;

private:
  int nextIndex_ = 0;
  std::function<void(Scene&)> build_;
};

}  // namespace localisation_test
