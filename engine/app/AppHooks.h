// How code outside engine/app takes part in the program without engine/app knowing it: options
// on the command line (the game's --level, the host's --lang-code) and work to do once the
// runtime exists and when the program quits. Declared by static objects in the owner's .cpp:
//
//   namespace {
//   const hr::AppOptionRegistration kLevel({"--level", "N", "start on level N (0 to 4)",
//       [](std::string_view value) { return ParseLevel(value); }});
//   const hr::AppHookRegistration kLanguage({"language", 0,
//       [](hr::Runtime& runtime) { InstallLanguageManager(runtime); }});
//   }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

class Runtime;

// One command-line option of the program.
struct AppOption {
  std::string name;      // with its dashes: "--level"
  std::string argument;  // the argument's name in the help ("N"); empty for a flag
  std::string help;      // one line for --help
  // Validates and keeps the value (empty for a flag). False on a bad value: the program then
  // prints its usage and exits 2. Runs while the command line is read, before the runtime exists.
  std::function<bool(std::string_view value)> handler;
};

// Work tied to the program's life. Start hooks run once the runtime exists and the store is
// installed, before the first scene loads (install services, apply options); quit hooks run
// after the components' OnQuit, before the store is flushed, in the reverse order.
struct AppHook {
  std::string name;  // for diagnostics
  int order = 0;     // lower starts first (and quits last); ties keep registration order
  std::function<void(Runtime&)> start;
  std::function<void(Runtime&)> quit;
};

class AppHooks {
public:
  static void AddOption(AppOption option);
  static void AddHook(AppHook hook);
  // Options as declared; names that clash with another option were refused with a log line.
  static const std::vector<AppOption>& Options();
  static const AppOption* FindOption(std::string_view name);

  static void RunStart(Runtime& runtime);
  static void RunQuit(Runtime& runtime);
};

// Declares an option from a static object.
struct AppOptionRegistration {
  explicit AppOptionRegistration(AppOption option) { AppHooks::AddOption(std::move(option)); }
};

// Declares start and quit work from a static object.
struct AppHookRegistration {
  explicit AppHookRegistration(AppHook hook) { AppHooks::AddHook(std::move(hook)); }
};

}  // namespace hr
