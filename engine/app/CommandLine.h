// The program's command line: its own options, the ones declared through AppHooks, --help (-h)
// and --version.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"

namespace hr {

// The shortest --frame-time: 0.1 ms. Much shorter frames leave game time all but frozen (at
// 1e-45 s a frame no timeout or give-up ever fires), and nothing needs them.
inline constexpr float kMinimumFrameSeconds = 0.0001f;

// What the command line asks for. Defaults are a windowed run of scene 0 until it is closed.
struct AppSettings {
  bool headless = false;
  bool headlessFallback = false;           // when the window cannot be opened, run headless

  std::optional<std::uint64_t> frames;     // stop after this many frames; none: run until quit
  float frameSeconds = 1.0f / 60.0f;       // seconds per frame headless and in scenarios
  std::optional<SceneRequest> scene;       // none: scene 0
  std::filesystem::path dataDirectory;     // empty: the player's default data directory
  std::optional<std::uint64_t> seed;       // none: 1 headless (reproducible), the clock in a window
  int windowWidth = 1280;                  // screen size of the window, and of headless frames
  int windowHeight = 720;
  std::filesystem::path logFile;           // also write the log here
  std::filesystem::path screenshotFile;    // save the last frame here
  std::filesystem::path scriptFile;        // run this scenario
  bool dump = false;                       // print the scene tree as JSON after the run
  bool verbose = false;                    // also print debug lines
  std::filesystem::path gamepadMappingsFile;  // SDL game-controller mappings to add
  std::vector<std::filesystem::path> contentRoots;  // searched first, in the order given
};

enum class CommandLineResult { Run, Help, Version, Error };

// Reads the arguments after the program's name into `out` and runs the handlers of declared
// options. --help or -h anywhere gives Help, else --version anywhere gives Version. On Error,
// `error` is one line naming the argument and what is wrong with it (for an unknown option, the
// nearest known one too).
CommandLineResult ParseCommandLine(const std::vector<std::string_view>& arguments,
                                   AppSettings& out, std::string& error);

// The --help text: every option, the declared ones included.
std::string UsageText();
// The line printed after a command-line error, instead of the whole help.
std::string UsageHint();
// The project's version ("0.1"), as the build was configured.
const char* ProgramVersion();
// The --version text: "highrise 0.1" and a line break.
std::string VersionText();

}  // namespace hr
