/*
 * Turns a parsed command line into one run of the engine and an exit code. RunApp settles whatever
 * can fail without a runtime (arguments, content folders, log file, script) and then hands the
 * settings to a Program, which opens the backend and store, builds the runtime and loads the first
 * scene. The free-running loop and the scenario runner both advance through RunFrame, so events,
 * ticking, pacing and stop signals behave alike in either mode. Teardown order matters: quit
 * hooks, then the store's save, then the backend's Stop, with the runtime destroyed while store
 * and backend still exist.
 */
#include "engine/app/App.h"
#include "engine/app/AppInfo.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "engine/app/AppBackend.h"
#include "engine/app/AppHooks.h"
#include "engine/app/CommandLine.h"
#include "engine/app/Scenario.h"
#include "engine/app/ScenarioHooks.h"
#include "engine/app/ScenarioRunner.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/SceneDump.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/store/Store.h"

namespace hr {
namespace {

// Set by SIGINT and SIGTERM: the run ends after the frame, with the usual quit steps.
volatile std::sig_atomic_t gStopSignal = 0;

// Does nothing but store the number, since a handler may interrupt any code; logging and quitting
// wait until RunFrame reads the flag.
void OnStopSignal(int signal) { gStopSignal = signal; }

void PrintError(const std::string& text) {
  std::fprintf(stderr, "highrise: %s\n", text.c_str());
}

// The content, the default font and the window icon are found from the program's own folder.
void FindProgramFolder() {
  char* const folder = SDL_GetBasePath();
  if (!folder) {
    Log::Warn(Str("cannot tell where the program is (", SDL_GetError(),
                  "); its content is looked for in the build tree only"));
    return;
  }
  Assets::SetProgramFolder(folder);
  // SDL allocates the returned path for the caller, so it is freed here with SDL's own function.
  SDL_free(folder);
}

class Program {
public:
  Program(const AppSettings& settings, const ScenarioScript* script)
      : settings_(settings), script_(script) {}

  int Run();

private:
  bool OpenBackend();
  std::filesystem::path DataDirectory() const;
  void OpenStore();
  void AddContentRoots(Runtime& runtime) const;
  bool RunFrame(Runtime& runtime);
  int RunLoop(Runtime& runtime);
  int RunScript(Runtime& runtime);
  int AfterRun(Runtime& runtime, int exitCode);

  // Held by reference, and the script by pointer: both belong to RunApp and must outlive this
  // object.
  const AppSettings& settings_;
  const ScenarioScript* script_;  // null without --script
  // How the run really goes, not what was asked: starts as the setting and turns true when no
  // window can be had.
  bool headless_ = false;
  bool fellBack_ = false;  // a window was asked for and there is none: said so already
  double lastFrameSeconds_ = 0.0;
  // When the next frame is due; used only to pace a run that fell back from a window.
  std::chrono::steady_clock::time_point nextFrame_ = std::chrono::steady_clock::now();
  std::unique_ptr<AppBackend> backend_;  // declared first: it goes after the store and runtime
  Store store_;
};

bool Program::OpenBackend() {
  headless_ = settings_.headless;
  AppBackendSettings backendSettings;
  backendSettings.headless = headless_;
  backendSettings.width = settings_.windowWidth;
  backendSettings.height = settings_.windowHeight;
  // The backend must know at creation whether frames will be captured, so the script is searched
  // for screenshot commands before it runs.
  backendSettings.screenshotsWanted =
      !settings_.screenshotFile.empty() ||
      (script_ && script_->Uses(ScenarioCommandKind::Screenshot));
  if (const std::filesystem::path data = DataDirectory(); !data.empty()) {
    backendSettings.screenshotFolder = (data / "screenshots").string();
  }
  backendSettings.gamepadMappingsFile = settings_.gamepadMappingsFile.string();
  backend_ = AppBackends::Create(backendSettings);
  return backend_ != nullptr;
}

// --data-dir, else the player's default; empty when there is none.
std::filesystem::path Program::DataDirectory() const {
  return settings_.dataDirectory.empty() ? Store::DefaultDataDirectory() : settings_.dataDirectory;
}

void Program::OpenStore() {
  const std::filesystem::path directory = DataDirectory();
  if (directory.empty()) {
    Log::Warn("no data directory could be found: progress is kept for this run only");
    store_.OpenInMemory();
    return;
  }
  store_.Open(directory);  // on failure it keeps working in memory and says so
}

void Program::AddContentRoots(Runtime& runtime) const {
  for (const std::filesystem::path& root : settings_.contentRoots) runtime.GetAssets().AddRoot(root);
  runtime.GetAssets().AddProgramRoots();
}

bool Program::RunFrame(Runtime& runtime) {
  if (backend_ && !backend_->PumpEvents()) runtime.Quit(0);  // the window was closed
  // Stays in force for headless and scripted runs, which advance by the same step whatever the
  // real time, so they don't depend on the machine's speed.
  float seconds = settings_.frameSeconds;
  // backend_ needs no null check here: Run sets headless_ whenever it ends up without a backend.
  if (!headless_ && !script_) {
    const double now = backend_->NowSeconds();
    seconds = static_cast<float>(now - lastFrameSeconds_);
    lastFrameSeconds_ = now;
  }
  runtime.Tick(seconds);
  if (backend_) backend_->EndFrame();
  if (fellBack_ && !script_) {
    // Asked for a window and running without one: keep to real time rather than race ahead.
    nextFrame_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(settings_.frameSeconds));
    const auto now = std::chrono::steady_clock::now();
    // A late frame drops the lost time instead of letting later frames rush to catch up. With 0.02
    // s steps, a frame ending 0.05 s past its due time makes the next one due 0.02 s from now.
    if (nextFrame_ < now) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
  }
  if (gStopSignal != 0) {
    Log::Info(Str("stopped by signal ", static_cast<int>(gStopSignal)));
    // Follows the shell convention for a program ended by a signal: SIGINT is 2, giving exit code
    // 130.
    runtime.Quit(128 + gStopSignal);
  }
  return !runtime.IsQuitRequested();
}

int Program::RunLoop(Runtime& runtime) {
  if (!settings_.frames && headless_ && !fellBack_) Log::Info("running headless until the game quits");
  // Set one step back so the first windowed frame measures about frameSeconds, rather than the
  // whole time spent starting up and loading.
  if (backend_) lastFrameSeconds_ = backend_->NowSeconds() - settings_.frameSeconds;
  // Without a frame limit this runs until a quit is requested; a limit of 0 runs no frame and
  // returns 0.
  for (std::uint64_t frame = 0; !settings_.frames || frame < *settings_.frames; ++frame) {
    if (!RunFrame(runtime)) break;
  }
  return runtime.IsQuitRequested() ? runtime.GetExitCode() : 0;
}

int Program::RunScript(Runtime& runtime) {
  ScenarioHooks hooks = ScenarioHooks::Installed();
  // A screenshot hook that is already installed wins; the backend only fills the gap.
  if (!hooks.screenshot && backend_) {
    hooks.screenshot = [this](Runtime&, const std::string& file) {
      std::string error;
      return backend_->Screenshot(file, error) ? ScenarioResult::Ok() : ScenarioResult::Fail(error);
    };
  }
  ScenarioRunner runner(runtime, hooks, settings_.frameSeconds,
                        [this, &runtime] { return RunFrame(runtime); });
  const ScenarioOutcome outcome = runner.Run(*script_);
  if (!outcome.message.empty()) std::fputs((outcome.message + "\n").c_str(), stderr);
  return outcome.exitCode;
}

int Program::AfterRun(Runtime& runtime, int exitCode) {
  if (!settings_.screenshotFile.empty()) {
    // Stands as the reason only when there is no backend, as the short-circuit then skips
    // Screenshot, which would otherwise set its own.
    std::string error = "not available: no renderer is installed";
    if (!backend_ || !backend_->Screenshot(settings_.screenshotFile.string(), error)) {
      Log::Error("screenshot " + settings_.screenshotFile.string() + ": " + error);
      // Only a success is turned into a failure; a code the game or scenario already gave is kept.
      if (exitCode == 0) exitCode = 1;
    }
  }
  if (settings_.dump) {
    nlohmann::json dump = runtime.GetActiveScene() ? DumpScene(*runtime.GetActiveScene())
                                                   : nlohmann::json::object();
    const nlohmann::json kept = DumpScene(runtime.GetPersistentScene());
    // Objects in the persistent scene go under their own key, which is left out when there are
    // none.
    if (!kept["objects"].empty()) dump["keptAcrossLoads"] = kept["objects"];
    std::cout << dump.dump(2) << std::endl;
  }
  return exitCode;
}

int Program::Run() {
  const bool windowAsked = !settings_.headless;
  if (!OpenBackend() && windowAsked) {
    Log::Info("no window backend is available in this build: running headless");
    headless_ = fellBack_ = true;
  }
  OpenStore();
  std::uint64_t seed = 1;
  // A given seed always wins. Otherwise only windowed play without a script gets a random one;
  // headless and scripted runs use 1, so they can be repeated.
  if (settings_.seed) seed = *settings_.seed;
  else if (!headless_ && !script_) seed = std::random_device{}();
  int exitCode = 0;
  {
    // The inner scope destroys the runtime before Run returns, while the members it was given
    // pointers to are still alive.
    Runtime runtime(seed);
    runtime.SetService<Store>(&store_);
    AddContentRoots(runtime);
    if (backend_ && !backend_->Start(runtime)) {
      // Later steps test backend_ for null, so dropping it here also skips EndFrame, screenshots
      // and Stop.
      backend_.reset();
      if (!headless_ && !settings_.headlessFallback) {
        // A game that goes on invisibly would look hung: say why and stop.
        Log::Error("the window could not be opened (the line above says why); run with "
                   "--headless, or --headless-fallback to go on without a window");
        return 1;
      }
      if (!headless_) Log::Info("the window could not be opened: running headless");
      // Must be read before headless_ changes on the next line: only a run that wanted a window
      // counts as fallen back and is paced to real time.
      fellBack_ = !headless_;
      headless_ = true;
    }
    AppInfo info{headless_, script_ != nullptr, settings_.frameSeconds, ProgramVersion()};
    runtime.SetService<AppInfo>(&info);
    AppHooks::RunStart(runtime);
    const SceneRequest first = settings_.scene.value_or(SceneRequest::ByIndex(0));
    if (!InstallSceneFiles(runtime)) {
      Log::Error("cannot start: there is no usable build list (scenes/build.json) in the content");
      exitCode = 1;
    } else if (!runtime.LoadNow(first)) {
      Log::Error("cannot start: " + first.Describe() + " could not be loaded");
      exitCode = 1;
    } else {
      exitCode = script_ ? RunScript(runtime) : RunLoop(runtime);
      exitCode = AfterRun(runtime, exitCode);
    }
    // Reached after a failed scene load too, so start hooks that ran get their quit counterparts.
    // The save follows both sets of hooks to include what they store.
    runtime.RunQuitHooks();
    AppHooks::RunQuit(runtime);
    store_.Save();
    if (backend_) backend_->Stop(runtime);
  }
  return exitCode;
}

}  // namespace

int RunApp(const std::vector<std::string_view>& arguments) {
  AppSettings settings;
  std::string error;
  switch (ParseCommandLine(arguments, settings, error)) {
    case CommandLineResult::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLineResult::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLineResult::Error:
      PrintError(error);
      std::fputs(UsageHint().c_str(), stderr);
      return 2;
    case CommandLineResult::Run: break;
  }
  for (const std::filesystem::path& root : settings.contentRoots) {
    std::error_code ignored;
    // The error_code overload does not throw; a missing or unreadable path simply counts as not a
    // folder.
    if (!std::filesystem::is_directory(root, ignored)) {
      PrintError("--content " + root.string() + " is not a folder");
      return 2;
    }
  }
  if (settings.verbose) Log::SetDebug(true);
  if (!settings.logFile.empty() && !Log::SetFile(settings.logFile.string())) {
    PrintError("cannot write the log file " + settings.logFile.string());
    return 2;
  }
  FindProgramFolder();
  // The whole script is read and checked before anything runs.
  ScenarioScript script;
  if (!settings.scriptFile.empty()) {
    std::string text;
    std::string reason;
    if (!ScenarioScript::ReadFile(settings.scriptFile.string(), text, reason)) {
      PrintError("cannot read the script " + settings.scriptFile.string() + ": " + reason);
      return 2;
    }
    std::vector<ScenarioError> errors;
    script = ScenarioScript::Parse(text, errors);
    ScenarioRunner::Resolve(script, errors);
    // Parse and Resolve report into the same list, so it is sorted to read top to bottom; the
    // stable sort keeps errors of one line in the order they were found.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
    for (const ScenarioError& scriptError : errors) {
      std::fputs((scriptError.Format() + "\n").c_str(), stderr);
    }
    if (!errors.empty()) return 2;
  }
  // Installed only now, so an interrupt during the checks above still ends the program at once.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  Program program(settings, settings.scriptFile.empty() ? nullptr : &script);
  const int exitCode = program.Run();
  Log::SetFile("");
  return exitCode;
}

}  // namespace hr
