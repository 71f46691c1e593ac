// The game's window: an SDL2 window with an OpenGL context on desktops and phones, or its
// headless twin with the same size and state and no display at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hr {

enum class GraphicsApi : std::uint8_t {
  None,        // the headless twin
  OpenGl33,    // OpenGL 3.3 core (desktops)
  OpenGlEs30,  // OpenGL ES 3.0 (phones; also runs on desktop Mesa)
};

struct WindowDesc {
  std::string title = "Highrise";
  int width = 1280;  // screen points; the drawable may have more pixels on high-DPI screens
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;  // borderless, at the desktop's resolution
  bool highDpi = true;
  bool vsync = true;
  bool hidden = false;  // tests and screenshots
  GraphicsApi api = GraphicsApi::OpenGl33;
};

struct WindowSize {
  int width = 0;
  int height = 0;
};

// What PumpEvents saw.
struct WindowEvents {
  bool quitRequested = false;  // the close button, or the system asked the program to end
  bool resized = false;        // the drawable size changed
};

// The application's comings and goings as the window sees them: the keyboard focus, minimising,
// and (on phones) the system sending the program to the background and bringing it back.
enum class WindowAppEvent : std::uint8_t {
  FocusLost,
  FocusGained,
  Minimised,
  Restored,
  EnteringBackground,  // the program may be suspended right after this one
  EnteredForeground,
};

class Window {
public:
  virtual ~Window() = default;

  virtual GraphicsApi GetGraphicsApi() const = 0;
  bool IsHeadless() const { return GetGraphicsApi() == GraphicsApi::None; }
  // Size in screen points.
  virtual WindowSize GetSize() const = 0;
  // Size of what the renderer draws into, in pixels.
  virtual WindowSize GetDrawableSize() const = 0;
  // Pixels per screen point (2 on a typical high-DPI screen).
  float GetDpiScale() const;

  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsFullscreen() const = 0;
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
  virtual void SetTitle(std::string_view title) = 0;

  // Takes every pending event from the system's queue: window events are handled here (F11 and
  // Alt+Enter toggle fullscreen), and every event also goes to the native event hook.
  virtual WindowEvents PumpEvents() = 0;
  // Shows the frame just rendered.
  virtual void Present() = 0;

  // Receives each native event PumpEvents takes, before the window looks at it: on the SDL window
  // an `const SDL_Event*` for the input adapter; the headless window has none.
  using NativeEventHook = std::function<void(const void* nativeEvent)>;
  void SetNativeEventHook(NativeEventHook hook) { nativeEventHook_ = std::move(hook); }

  // Receives each of the application's events as PumpEvents takes it, before it takes the next
  // one: a phone may suspend the program inside the pump right after the background event, so
  // what must happen before that is done in the hook. The headless window reports none.
  using AppEventHook = std::function<void(WindowAppEvent event)>;
  void SetAppEventHook(AppEventHook hook) { appEventHook_ = std::move(hook); }

protected:
  // Passes `event` to the app event hook, if there is one.
  void ReportAppEvent(WindowAppEvent event) const {
    if (appEventHook_) appEventHook_(event);
  }

  NativeEventHook nativeEventHook_;
  AppEventHook appEventHook_;
};

// Opens a window with an OpenGL context (SDL_VIDEODRIVER=offscreen runs it with no display).
// Null when that cannot be done, with the reason in `error`; the caller exits or goes headless.
std::unique_ptr<Window> OpenWindow(const WindowDesc& desc, std::string& error);

}  // namespace hr
