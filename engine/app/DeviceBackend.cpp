// The program's devices: the SDL window with its OpenGL renderer (or their headless twins), the
// input state fed from the window's events, and the audio output. The one place that joins
// engine/render, engine/input and engine/audio for the program.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL_hints.h>

#include "engine/app/AppBackend.h"
#include "engine/app/AppEvents.h"
#include "engine/app/ScenarioHooks.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Image.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace hr {
namespace {

class DeviceBackend final : public AppBackend {
public:
  explicit DeviceBackend(const AppBackendSettings& settings) : settings_(settings) {}

  ~DeviceBackend() override {
    // The renderer needs its window's context while it goes.
    renderSystem_.reset();
    renderer_.reset();
    window_.reset();
  }

  bool Start(Runtime& runtime) override {
    WindowDesc desc;
    desc.title = settings_.title;
    desc.width = settings_.width;
    desc.height = settings_.height;
    std::string error;
    if (settings_.headless) {
      window_ = CreateNullWindow(desc);
    } else {
      // The game is laid out for landscape: a phone keeps it whichever way it is held (a
      // desktop window turned tall gets the UI's portrait layout instead).
      SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
      window_ = OpenWindow(desc, error);
      if (!window_) {
        Log::Error(error);
        return false;
      }
    }
    renderer_ = CreateRenderer(*window_, error);
    if (!renderer_) {
      Log::Error("the renderer could not start: " + error);
      window_.reset();
      return false;
    }
    renderSystem_ = std::make_unique<RenderSystem>(runtime, *renderer_);

    runtime.SetService<InputState>(&input_);
    window_->SetNativeEventHook([this](const void* event) { sdlInput_.HandleEvent(event, input_); });
    // In the pump, as each comes: the game pauses before the platform can suspend the loop.
    window_->SetAppEventHook([this](WindowAppEvent event) {
      if (runtime_) DeliverAppEvent(*runtime_, ToAppEvent(event));
    });
    // Only a window pumps SDL's events; headless, controllers would never be heard.
    if (!settings_.headless) sdlInput_.StartControllers(settings_.gamepadMappingsFile);

    AudioSystemOptions audioOptions;
    audioOptions.output = settings_.headless ? AudioOutput::Headless : AudioOutput::Device;
    audio_ = std::make_unique<AudioSystem>(audioOptions);
    audio_->AttachTo(runtime);

    InstallScenarioHooks();
    runtime_ = &runtime;
    return true;
  }

  void Stop(Runtime&) override {
    // Before the runtime goes: the render system unhooks itself from it.
    renderSystem_.reset();
    runtime_ = nullptr;
  }

  bool PumpEvents() override {
    input_.BeginFrame();
    // Keys a scenario worked between frames belong to this frame: after BeginFrame cleared the
    // last one's edges.
    for (const auto& [key, action] : pendingKeys_) {
      switch (action) {
        case InputAction::Down: input_.PressKey(key); break;
        case InputAction::Up: input_.ReleaseKey(key); break;
        case InputAction::Tap: input_.TapKey(key); break;
      }
    }
    pendingKeys_.clear();
    sdlInput_.SetPointScale(window_->GetDpiScale());
    const WindowEvents events = window_->PumpEvents();
    const WindowSize size = window_->GetDrawableSize();
    sdlInput_.SetWindowSize({static_cast<float>(size.width), static_cast<float>(size.height)});
    sdlInput_.ApplyPointerSettings(input_);
    return !events.quitRequested;
  }

  void EndFrame() override {
    // The back buffer is undefined once presented, so a screenshot is read before that.
    const bool screenshotKey = input_.GetKeyDown(kScreenshotKey);
    if (settings_.screenshotsWanted || (screenshotKey && !renderer_->IsHeadless())) {
      haveFrame_ = renderer_->CaptureFrame(lastFrame_);
    }
    if (screenshotKey) SaveKeyScreenshot();
    window_->Present();
  }

  bool Screenshot(const std::string& file, std::string& error) override {
    if (renderer_->IsHeadless()) {
      error = "not available: the headless renderer draws no pixels (run with a window or "
              "SDL_VIDEODRIVER=offscreen)";
      return false;
    }
    if (!haveFrame_) {
      error = "no frame has been drawn yet";
      return false;
    }
    if (!lastFrame_.SavePng(file)) {
      error = "cannot write " + file;
      return false;
    }
    return true;
  }

private:
  static AppEvent ToAppEvent(WindowAppEvent event) {
    switch (event) {
      case WindowAppEvent::FocusLost: return AppEvent::FocusLost;
      case WindowAppEvent::FocusGained: return AppEvent::FocusGained;
      case WindowAppEvent::Minimised: return AppEvent::Minimised;
      case WindowAppEvent::Restored: return AppEvent::Restored;
      case WindowAppEvent::EnteringBackground: return AppEvent::EnteringBackground;
      case WindowAppEvent::EnteredForeground: return AppEvent::EnteredForeground;
    }
    return AppEvent::FocusGained;  // not reached: every event is listed
  }

  // F12: the frame just drawn into the data directory's screenshots folder, one line saying where.
  static constexpr KeyCode kScreenshotKey = KeyCode::F12;

  void SaveKeyScreenshot() {
    if (settings_.screenshotFolder.empty()) {
      ReportSkip("screenshot key", "there is no data directory to save into", "the screenshot");
      return;
    }
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
    std::filesystem::create_directories(settings_.screenshotFolder, ignored);
    const std::string file =
        (std::filesystem::path(settings_.screenshotFolder) / ScreenshotName()).string();
    std::string error;
    if (Screenshot(file, error)) {
      Log::Info("screenshot saved to " + file);
    } else {
      ReportSkip("screenshot key", error, "the screenshot");
    }
  }

  // "highrise-20250520-143001-042.png": local time to the millisecond, so names sort by time.
  static std::string ScreenshotName() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    char name[64];
    std::snprintf(name, sizeof name, "highrise-%04d%02d%02d-%02d%02d%02d-%03d.png",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, int(millis));
    return name;
  }

  void InstallScenarioHooks() {
    ScenarioHooks& hooks = ScenarioHooks::Installed();
    hooks.key = [this](Runtime&, std::string_view key, InputAction action) {
      if (!KeyFromName(key)) {
        return ScenarioResult::Fail("no key or pointer button is called \"" + std::string(key) +
                                    "\"");
      }
      pendingKeys_.emplace_back(std::string(key), action);
      return ScenarioResult::Ok();
    };
  }

  AppBackendSettings settings_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<RenderSystem> renderSystem_;
  InputState input_;
  SdlInput sdlInput_;
  std::unique_ptr<AudioSystem> audio_;
  Runtime* runtime_ = nullptr;
  std::vector<std::pair<std::string, InputAction>> pendingKeys_;  // from scenarios, for the next frame
  Image lastFrame_;
  bool haveFrame_ = false;
};

const AppBackendRegistration kDevices("sdl-gl", [](const AppBackendSettings& settings) {
  return std::make_unique<DeviceBackend>(settings);
});

}  // namespace
}  // namespace hr
