// The bot's yard of tests/missions/bot/content, loaded from its file into a runtime of its own
// with the UI and the touch controls, the game's kit hooks, adverts off, and the bot installed
// (it does not quit).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/GlobalScripts.h"
#include "missions/GameKitHooks.h"
#include "missions/bot/Autopilot.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/touch/TouchControls.h"

namespace bot_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class YardFixture {
public:
  YardFixture() : adverts_(hr::AdSettings::Current()) {
    hr::Log::SetEcho(false);
    hr::Log::ClearHistory();
    hr::AdSettings::Current().mode = 0;  // nothing covers the play button
    hr::AdSettings::Current().domestic = 1;
    GlobalScripts::CurrLevelIndex = 0;
    runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/tests/missions/bot/content");
    runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/content");
    runtime.GetAssets().AddRoot(HR_GENERATED_CONTENT_DIR);
    hr::InstallSceneFiles(runtime);
    missions::InstallGameKitHooks(runtime);
    AutopilotSettings settings;
    settings.headless = false;
    autopilot = &Autopilot::Install(runtime, settings);
  }
  ~YardFixture() { hr::AdSettings::Current() = adverts_; }

  bool Load(const char* scene = "bot_yard") { return runtime.LoadNow(hr::SceneRequest::ByName(scene)); }
  // Ticks until `done` holds or `seconds` have passed; returns whether it held.
  template <class Done> bool RunUntil(Done done, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
      if (done()) return true;
      runtime.Tick(kFrame);
    }
    return done();
  }
  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }
  bool Played() const { return autopilot->Phase == AutopilotPhase::Playing; }
  static bool Logged(const std::string& line) { return hr::Log::Contains(line); }
  static bool LoggedStart(const std::string& start) {
    for (const std::string& line : hr::Log::History()) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  hr::Runtime runtime;
  hr::UiSystem ui{runtime};
  hr::TouchControls touch{runtime};
  Autopilot* autopilot = nullptr;

private:
  hr::AdSettings adverts_;
};

}  // namespace bot_test
