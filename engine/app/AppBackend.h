// The device side of the program: window, renderer and input events. engine/app runs the frame
// loop and knows this interface only; the code that owns the devices implements it and
// registers a factory, so engine/app never depends on engine/render or SDL:
//
//   namespace {
//   const hr::AppBackendRegistration kWindow("sdl-gl", [](const hr::AppBackendSettings& s) {
//     return std::make_unique<SdlBackend>(s);  // null when it has nothing to offer for `s`
//   });
//   }
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace hr {

class Runtime;

// What the program asks of the backend.
struct AppBackendSettings {
  bool headless = false;          // no window: only what needs no display (offscreen frames)
  bool screenshotsWanted = false; // --screenshot or a scenario's screenshot command
  std::string title = "Highrise";
  int width = 1280;               // window size in pixels
  int height = 720;
  std::string screenshotFolder;     // where the screenshot key saves; empty: no data directory
  std::string gamepadMappingsFile;  // game-controller mappings to add (empty: SDL's own only)
};

class AppBackend {
public:
  virtual ~AppBackend() = default;

  // Once the runtime exists, before the first scene loads: installs the backend's services
  // (input, renderer) and frame hooks. False when the device cannot be had (the backend has
  // logged why and installed nothing); the program then runs headless without it. The backend
  // is destroyed after the runtime, so scenes and assets go while its devices still exist.
  virtual bool Start(Runtime& runtime) = 0;
  // After the last frame and the quit hooks, before the runtime goes: removes what the backend
  // installed into the runtime that must not outlive it.
  virtual void Stop(Runtime& runtime) { (void)runtime; }
  // Before every frame: moves the platform's events into the input state. False when the user
  // closed the window, which ends the program like a quit with code 0.
  virtual bool PumpEvents() = 0;
  // After every frame: presents what the frame drew.
  virtual void EndFrame() = 0;
  // Writes the last finished frame as a PNG file. False with `error` set when it cannot.
  virtual bool Screenshot(const std::string& file, std::string& error) = 0;
  // Real seconds from an arbitrary start: the clock of windowed frames.
  virtual double NowSeconds() const;
};

using AppBackendFactory = std::function<std::unique_ptr<AppBackend>(const AppBackendSettings&)>;

// The registered backend, if any: one per program.
class AppBackends {
public:
  static void Register(std::string name, AppBackendFactory factory);
  static bool HasFactory();
  static const std::string& Name();
  // A backend for these settings, or null when none is registered or it declined.
  static std::unique_ptr<AppBackend> Create(const AppBackendSettings& settings);
};

// Registers the backend from a static object.
struct AppBackendRegistration {
  AppBackendRegistration(std::string name, AppBackendFactory factory) {
    AppBackends::Register(std::move(name), std::move(factory));
  }
};

}  // namespace hr
