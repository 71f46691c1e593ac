// The desktop and phone window: SDL2 with an OpenGL 3.3 core or OpenGL ES 3.0 context.
#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <set>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"

namespace hr {
namespace {

// Opens an SDL window with a GL context and hands it out as a Window whose destructor takes it all
// down again. OpenWindow works in a fixed order: video subsystem, context attributes, window,
// context, then icon and swap interval; a failure on the way releases what was already started and
// returns null with the reason in `error`. Afterwards the owner calls PumpEvents, which drains
// SDL's queue into a WindowEvents result and ReportAppEvent calls, and Present, which swaps the
// buffers. On Linux the list of loaded modules is taken before video starts and compared once a
// context exists.
const char* ApiName(GraphicsApi api) {
  return api == GraphicsApi::OpenGlEs30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

#if defined(__linux__)
std::set<std::string> LoadedModules() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        // The main program is listed with an empty name; only entries with a name can be given to
        // dlopen later.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
        }
        // A non-zero result would end the walk at this module.
        return 0;
      },
      &names);
  return names;
}

// Keeps the libraries the GL driver loaded for the life of the process. Closing the last
// context unloads them otherwise, and their heap blocks, still owned by the driver's globals,
// turn into leaks for any leak checker; loading them again for the next window is also slow.
void PinDriverModules(const std::set<std::string>& before) {
  // Only the first successful context in the process does the work; later calls return at once.
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  for (const std::string& name : LoadedModules()) {
    // RTLD_NOLOAD loads nothing: it only adds a reference to a library that is already resident.
    // The handle is dropped on purpose, so no dlclose can take that reference back.
    if (before.count(name) == 0) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  }
}
#endif

// The game's icon, from the program's content; without it the window keeps the system's.
void SetIcon(SDL_Window* window) {
  constexpr const char* kIcon = "icons/highrise.png";
  const std::filesystem::path file = Assets::ResolveProgramFile(kIcon);
  std::string error = "not in the content";
  Image icon;
  // With an empty path Load is skipped, so the warning keeps the preset "not in the content".
  if (file.empty() || !Image::Load(file.string(), icon, error)) {
    Log::Warn(Str("window: no icon (", kIcon, ": ", error, ")"));
    return;
  }
  // The surface borrows the pixels of `icon`, which must outlive it. The pitch is four bytes a
  // pixel, so a row of 64 pixels takes 256 bytes.
  SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Warn(Str("window: no icon (", SDL_GetError(), ")"));
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
  SDL_FreeSurface(surface);
}

// Owns the window, the context and one count on SDL's video subsystem, all taken over from
// OpenWindow.
class SdlWindow final : public Window {
public:
  SdlWindow(SDL_Window* window, SDL_GLContext context, GraphicsApi api)
      : window_(window), context_(context), api_(api) {}

  ~SdlWindow() override {
    // The context goes before the window it was made for, and the subsystem last, since both need
    // it. SDL counts subsystem starts, so this undoes just one.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  GraphicsApi GetGraphicsApi() const override { return api_; }

  WindowSize GetSize() const override {
    WindowSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
  }

  // Size in pixels, where GetSize may count in screen units: on a high-DPI display at scale 2, a
  // 1280x720 window can have 2560x1440 pixels to draw.
  WindowSize GetDrawableSize() const override {
    WindowSize size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
  }

  void SetFullscreen(bool fullscreen) override {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Warn(Str("cannot ", fullscreen ? "enter" : "leave", " fullscreen: ", SDL_GetError()));
    }
  }

  bool IsFullscreen() const override {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for desktop fullscreen
    // too.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  }

  void SetTitle(std::string_view title) override {
    // A string_view need not end in a NUL, which SDL expects, hence the copy.
    SDL_SetWindowTitle(window_, std::string(title).c_str());
  }

  // Starts from fresh flags on each call and merges what it finds: three size changes in one pump
  // give a single `resized`.
  WindowEvents PumpEvents() override {
    WindowEvents events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      // The hook sees every event, before and regardless of the handling below.
      if (nativeEventHook_) nativeEventHook_(&event);
      switch (event.type) {
        case SDL_QUIT: events.quitRequested = true; break;
        case SDL_WINDOWEVENT: OnWindowEvent(event.window.event, events); break;
        // Phones send these; SDL may suspend the program in its next poll after the first.
        case SDL_APP_WILLENTERBACKGROUND: ReportAppEvent(WindowAppEvent::EnteringBackground); break;
        case SDL_APP_DIDENTERFOREGROUND: ReportAppEvent(WindowAppEvent::EnteredForeground); break;
        case SDL_KEYDOWN: {
          // By position, like the game's keys.
          const SDL_Scancode key = event.key.keysym.scancode;
          const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
          // Without the repeat test, holding the key down would keep flipping the mode.
          if (event.key.repeat == 0 &&
              (key == SDL_SCANCODE_F11 || (alt && key == SDL_SCANCODE_RETURN))) {
            ToggleFullscreen();
          }
          break;
        }
        default: break;
      }
    }
    return events;
  }

  void Present() override { SDL_GL_SwapWindow(window_); }

private:
  void OnWindowEvent(Uint8 what, WindowEvents& events) const {
    switch (what) {
      // SDL sends this for size changes made by the program as well as by the user, unlike
      // SDL_WINDOWEVENT_RESIZED.
      case SDL_WINDOWEVENT_SIZE_CHANGED: events.resized = true; break;
      case SDL_WINDOWEVENT_CLOSE: events.quitRequested = true; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: ReportAppEvent(WindowAppEvent::FocusLost); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: ReportAppEvent(WindowAppEvent::FocusGained); break;
      case SDL_WINDOWEVENT_MINIMIZED: ReportAppEvent(WindowAppEvent::Minimised); break;
      case SDL_WINDOWEVENT_RESTORED: ReportAppEvent(WindowAppEvent::Restored); break;
      default: break;
    }
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  GraphicsApi api_;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowDesc& desc, std::string& error) {
  if (desc.api == GraphicsApi::None) {
    error = "a window needs a graphics API; use the headless window instead";
    return nullptr;
  }
#if defined(__linux__)
  // Must come before SDL starts video: libraries loaded from then on count as new and get pinned.
  const std::set<std::string> modulesBefore = LoadedModules();
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = Str("cannot start the video system: ", SDL_GetError());
    return nullptr;
  }
  // Attributes are global to SDL and outlast a window, so an earlier desktop request could
  // otherwise leave its flags in an ES one.
  SDL_GL_ResetAttributes();
  if (desc.api == GraphicsApi::OpenGlEs30) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  }
  // These must be set before SDL_CreateWindow, which may choose the pixel format from them. The
  // sizes are minimums.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
  if (window == nullptr) {
    // The message is built before the subsystem is released, while the driver name and SDL's error
    // still stand.
    error = Str("cannot open a window for ", ApiName(desc.api), " (video driver ",
                SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none", "): ", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
#if defined(__linux__)
  if (context != nullptr) PinDriverModules(modulesBefore);
#endif
  if (context == nullptr) {
    error = Str("cannot create an ", ApiName(desc.api), " context: ", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The swap interval set below applies to the current context.
  SDL_GL_MakeCurrent(window, context);
  SetIcon(window);
  // Adaptive vsync where the driver has it, plain vsync where not.
  if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  // Set explicitly, because the driver's default may be to wait for vsync.
  if (!desc.vsync) SDL_GL_SetSwapInterval(0);
  return std::make_unique<SdlWindow>(window, context, desc.api);
}

}  // namespace hr
