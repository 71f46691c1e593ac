// The window's side of the application's comings and goings: SDL's focus, minimise and
// background events reach the game from inside the pump, each before the next event is taken.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/AppBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"

namespace hr {
namespace {

// Writes down each application message, and whether Escape was already down when it came.
class PumpProbe : public Component {
public:
  std::vector<std::string> heard;

  void OnFocus(const bool& hasFocus) { Note(hasFocus ? "focus true" : "focus false"); }
  void OnPause(const bool& paused) { Note(paused ? "pause true" : "pause false"); }

private:
  void Note(const char* what) {
    // The key is read at the moment the message arrives, so the recorded text shows which input
    // had been taken by then. Without an input service Escape counts as up.
    const InputState* input = GetRuntime().GetService<InputState>();
    const bool escape = input && input->GetKey(KeyCode::Escape);
    heard.push_back(std::string(what) + (escape ? " after Escape" : ""));
  }
};

const auto kPumpProbe = Registration<PumpProbe>("DeviceBackendTestProbe")
                            .Message<bool>(kApplicationFocusMessage, &PumpProbe::OnFocus)
                            .Message<bool>(kApplicationPauseMessage, &PumpProbe::OnPause);

// SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it and a
// negative number an error. A failed assertion leaves this helper, not the calling test.
void PushWindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushEvent(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(DeviceBackendTest, TheWindowsAppEventsReachTheGameInThePumpOneByOne) {
  Log::SetEcho(false);
  AppBackendSettings settings;
  settings.width = 64;
  settings.height = 64;
  std::unique_ptr<AppBackend> backend = AppBackends::Create(settings);
  ASSERT_NE(backend, nullptr);
  {
    // The inner scope ends the runtime's life before the backend is destroyed below.
    Runtime runtime;
    if (!backend->Start(runtime)) {
      // GTEST_SKIP returns from the test at once, so the echo has to be restored before it.
      Log::SetEcho(true);
      GTEST_SKIP() << "no window can be opened here";
    }
    auto* probe = runtime.CreateActiveScene("tower").CreateObject("Probe")->AddComponent<PumpProbe>();
    // The probe is cleared after this pump, so the window's own first events do not mix with the
    // pushed ones.
    backend->PumpEvents();  // whatever the new window reported of itself
    probe->heard.clear();

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushEvent(SDL_APP_WILLENTERBACKGROUND);
    // Escape goes down in the middle of the queue: three messages come before it and three after.
    // If the pump took all the input first and sent the messages later, all six would read "after
    // Escape".
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    PushEvent(SDL_APP_DIDENTERFOREGROUND);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(backend->PumpEvents());

    const std::vector<std::string> expected{
        "focus false",  "pause true", "pause true", "pause false after Escape",
        "pause false after Escape", "focus true after Escape"};
    EXPECT_EQ(probe->heard, expected);
    // Stopped while the runtime it was started with still exists.
    backend->Stop(runtime);
  }
  backend.reset();
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr
