/*
 * Turns the program's arguments into an AppSettings, and writes the help, version and error texts
 * that go with them. A table of built-in options pairs each name with a function that checks and
 * stores its value; options declared through AppHooks are looked up when the table has no match
 * and receive their value through a handler. Arguments are applied from left to right, so what
 * earlier ones stored or triggered stays in place when a later one fails. The help text and the
 * suggestion for a mistyped name read the same table, so a new row shows up there without further
 * work.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/app/AppHooks.h"
#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"

#ifndef HR_VERSION
#define HR_VERSION "0.0"  // the build passes the project's version (CMakeLists.txt)
#endif

namespace hr {
namespace {

// The whole text must be digits: std::from_chars skips no blanks and takes no sign for an unsigned
// type, and a number too large for 64 bits fails through `ec`. "12x" stops at the x and is
// refused, but `out` already holds 12 by then, so use it only after true.
bool ParseCount(std::string_view text, std::uint64_t& out) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, out);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// The finite check keeps infinity and NaN out. Sign and range are left to the caller.
bool ParseSeconds(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  const auto result = FromChars(text.data(), end, out);
  return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(out);
}

// Path options take a path: an empty one would quietly mean "none" (or the player's own data).
bool ParsePath(std::string_view option, std::string_view what, std::string_view text,
               std::filesystem::path& out, std::string& error) {
  if (text.empty()) {
    error = Str(option, " needs ", what, ", not an empty path");
    return false;
  }
  out = std::filesystem::path(text);
  return true;
}

// One row of the option table. `argument` also decides how the option is parsed: when it is null,
// ParseCommandLine refuses "--name=value" and hands `apply` an empty value.
struct BuiltIn {
  const char* name;
  const char* argument;  // null for a flag
  const char* help;
  // Applies the value; false with `error` set when it is bad.
  bool (*apply)(std::string_view value, AppSettings& settings, std::string& error);
};

// Row order is the order in the help, and it settles ties between equally close suggestions. The
// functions are plain pointers, so they can't capture anything and work through their parameters.
// A flag's function returns the result of its assignment, which is true and so also means success.
// --help and --version have rows for the help text and the lookup; ParseCommandLine answers them
// before it applies anything.
const BuiltIn kBuiltIns[] = {
    {"--headless", nullptr, "run without a window, at a fixed frame time",
     [](std::string_view, AppSettings& s, std::string&) { return s.headless = true; }},
    {"--headless-fallback", nullptr, "run headless when no window can be opened (default: exit 1)",
     [](std::string_view, AppSettings& s, std::string&) { return s.headlessFallback = true; }},
    {"--frames", "N", "stop after N frames",
     [](std::string_view v, AppSettings& s, std::string& error) {
       std::uint64_t frames = 0;
       if (!ParseCount(v, frames)) {
         error = "--frames needs a whole number of frames, not \"" + std::string(v) + "\"";
         return false;
       }
       s.frames = frames;
       return true;
     }},
    {"--frame-time", "S",
     "seconds per frame when headless and in scenarios (default 1/60; 0.0001 to 1)",
     [](std::string_view v, AppSettings& s, std::string& error) {
       float seconds = 0;
       // Both ends of the range are allowed: 1 passes, while 0, -1 and 1.5 are refused.
       if (!ParseSeconds(v, seconds) || !(seconds >= kMinimumFrameSeconds) || seconds > 1.0f) {
         error = Str("--frame-time needs seconds from 0.0001 (0.1 ms) to 1, not \"", v, "\"");
         return false;
       }
       s.frameSeconds = seconds;
       return true;
     }},
    {"--scene", "NAME|INDEX", "start on this scene of the build list instead of scene 0",
     [](std::string_view v, AppSettings& s, std::string& error) {
       std::uint64_t index = 0;
       if (v.empty()) {
         error = "--scene needs a scene name or build index";
         return false;
       }
       // A text of digits alone is taken as a build index and anything else as a name: "2" asks
       // for index 2, "2b" for a scene called 2b.
       if (ParseCount(v, index)) {
         // The bound keeps the cast to int below in range. Whether the build list has such a scene
         // is not checked here.
         if (index > 1000000) {
           error = "--scene index " + std::string(v) + " is out of range";
           return false;
         }
         s.scene = SceneRequest::ByIndex(static_cast<int>(index));
       } else {
         s.scene = SceneRequest::ByName(std::string(v));
       }
       return true;
     }},
    {"--data-dir", "DIR", "keep the stored progress in DIR (default $XDG_DATA_HOME/highrise)",
     [](std::string_view v, AppSettings& s, std::string& error) {
       return ParsePath("--data-dir", "a directory", v, s.dataDirectory, error);
     }},
    {"--window-size", "WxH", "size of the window (and of headless frames) in points, default 1280x720",
     [](std::string_view v, AppSettings& s, std::string& error) {
       // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2"
       // for the height, which ParseCount refuses. The test for a missing x has to come first,
       // because npos + 1 wraps to 0 and the height would be read from the start of the text. The
       // limits also make the casts to int below lossless.
       const std::size_t x = v.find('x');
       std::uint64_t width = 0;
       std::uint64_t height = 0;
       if (x == std::string_view::npos || !ParseCount(v.substr(0, x), width) ||
           !ParseCount(v.substr(x + 1), height) || width < 320 || height < 240 || width > 7680 ||
           height > 4320) {
         error = "--window-size needs WIDTHxHEIGHT from 320x240 to 7680x4320, not \"" +
                 std::string(v) + "\"";
         return false;
       }
       s.windowWidth = static_cast<int>(width);
       s.windowHeight = static_cast<int>(height);
       return true;
     }},
    {"--seed", "N", "seed of the random generator (default 1 headless, the clock in a window)",
     [](std::string_view v, AppSettings& s, std::string& error) {
       std::uint64_t seed = 0;
       if (!ParseCount(v, seed)) {
         error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
         return false;
       }
       s.seed = seed;
       return true;
     }},
    {"--log", "FILE", "also write every log line to FILE",
     [](std::string_view v, AppSettings& s, std::string& error) {
       return ParsePath("--log", "a file", v, s.logFile, error);
     }},
    {"--screenshot", "FILE", "save the last frame as a PNG file",
     [](std::string_view v, AppSettings& s, std::string& error) {
       return ParsePath("--screenshot", "a file", v, s.screenshotFile, error);
     }},
    {"--script", "FILE", "run a scenario of commands (see docs/SCENARIOS.md)",
     [](std::string_view v, AppSettings& s, std::string& error) {
       if (!ParsePath("--script", "a scenario file", v, s.scriptFile, error)) return false;
       // A folder opens and reads as no text at all: the run would pass having done nothing.
       std::error_code ec;
       // With an error code the check doesn't throw. A path that doesn't exist is simply not a
       // folder, so it passes here and shows up when the file is opened.
       if (std::filesystem::is_directory(s.scriptFile, ec)) {
         error = Str("--script needs a scenario file, not the folder \"", v, "\"");
         return false;
       }
       return true;
     }},
    {"--dump", nullptr, "print the live scene tree as JSON to stdout after the run",
     [](std::string_view, AppSettings& s, std::string&) { return s.dump = true; }},
    {"--content", "DIR", "an extra content folder, searched before the built-in ones",
     [](std::string_view v, AppSettings& s, std::string&) {
       // Repeating this option adds folders in the order given; the other options that take a
       // value keep the last one.
       s.contentRoots.emplace_back(v);
       return true;
     }},
    {"--verbose", nullptr, "also print debug lines (keys as read, game controllers, mappings)",
     [](std::string_view, AppSettings& s, std::string&) { return s.verbose = true; }},
    {"--gamepad-mappings", "FILE",
     "add SDL game-controller mappings from FILE (one a line; SDL_GAMECONTROLLERCONFIG still wins)",
     [](std::string_view v, AppSettings& s, std::string& error) {
       return ParsePath("--gamepad-mappings", "a file", v, s.gamepadMappingsFile, error);
     }},
    {"--help", nullptr, "show this help (also -h)",
     [](std::string_view, AppSettings&, std::string&) { return true; }},
    {"--version", nullptr, "show the program's version",
     [](std::string_view, AppSettings&, std::string&) { return true; }},
};

// Matches the full name, case included. The result points into the static table, or is null when
// the name is not built in.
const BuiltIn* FindBuiltIn(std::string_view name) {
  for (const BuiltIn& option : kBuiltIns) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Edits (insertions, deletions, changes of one character) that turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the usual distance table is enough: after step i, row[j] is the number of edits
  // from the first i characters of `a` to the first j of `b`. Two swapped letters count as two
  // edits, so "--fraems" is 2 away from "--frames".
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Still the previous row's value. It is saved before being overwritten because the next
      // column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Declared options, minus those that would hide a built-in one (reported once).
std::vector<const AppOption*> DeclaredOptions() {
  static bool reported = false;
  std::vector<const AppOption*> options;
  for (const AppOption& option : AppHooks::Options()) {
    if (FindBuiltIn(option.name)) {
      if (!reported) Log::Error("the declared option " + option.name + " clashes with the program's own; ignored");
      continue;
    }
    // The result points into the list held by AppHooks, so that list must not grow or shrink while
    // the pointers are in use.
    options.push_back(&option);
  }
  // Set after the loop, so the first call logs each clash it meets. Later calls, such as UsageText
  // after a parse, drop the same options silently.
  reported = true;
  std::sort(options.begin(), options.end(),
            [](const AppOption* a, const AppOption* b) { return a->name < b->name; });
  return options;
}

// "unknown option --fraems (did you mean --frames?)": the nearest name within two edits.
std::string UnknownOption(std::string_view name, const std::vector<const AppOption*>& declared) {
  std::string nearest;
  // Starting at 3 with a strict comparison lets distances 0 to 2 through and keeps the first of
  // equally near names. Built-in options are considered before declared ones, so they win ties.
  std::size_t best = 3;
  auto consider = [&](std::string_view known) {
    const std::size_t distance = EditDistance(name, known);
    if (distance < best) {
      best = distance;
      nearest = known;
    }
  };
  for (const BuiltIn& option : kBuiltIns) consider(option.name);
  for (const AppOption* option : declared) consider(option->name);
  std::string text = "unknown option " + std::string(name);
  if (!nearest.empty()) text += " (did you mean " + nearest + "?)";
  return text;
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string_view>& arguments,
                                   AppSettings& out, std::string& error) {
  // --help anywhere shows the help, whatever else is wrong; then --version.
  for (std::string_view argument : arguments) {
    // The scan doesn't tell options from values, so "-h" given as the value of another option
    // counts too. Returning here means no handler has run yet. The short form has no row in the
    // table and is recognised at this point alone.
    if (argument == "--help" || argument == "-h") return CommandLineResult::Help;
  }
  for (std::string_view argument : arguments) {
    if (argument == "--version") return CommandLineResult::Version;
  }
  const std::vector<const AppOption*> declared = DeclaredOptions();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    std::optional<std::string_view> inlineValue;  // --name=value
    // Cuts at the first '=', so "--log=a=b" has the value "a=b". "--log=" gives an empty value,
    // which differs from no value at all: it doesn't take the next argument, and ParsePath then
    // refuses it.
    if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const BuiltIn* builtIn = FindBuiltIn(name);
    const AppOption* option = nullptr;
    if (!builtIn) {
      for (const AppOption* candidate : declared) {
        if (candidate->name == name) option = candidate;
      }
    }
    if (!builtIn && !option) {
      // rfind with position 0 is a starts-with test. A word without a leading dash gets no
      // suggestion, since it was probably not meant as an option.
      error = name.rfind("-", 0) == 0 ? UnknownOption(name, declared)
                                      : "unexpected argument \"" + std::string(name) + "\"";
      return CommandLineResult::Error;
    }
    const bool takesValue = builtIn ? builtIn->argument != nullptr : !option->argument.empty();
    std::string_view value;
    if (takesValue) {
      const std::string argumentName = builtIn ? builtIn->argument : option->argument;
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
        // The next argument is consumed unless it starts with "--"; such a value has to be written
        // after '='. A single dash is accepted, so "--seed -5" reaches the option's own message
        // instead of "needs N".
        value = arguments[++i];
      } else {
        error = Str(name, " needs ", argumentName);
        return CommandLineResult::Error;
      }
    } else if (inlineValue) {
      error = Str(name, " takes no value");
      return CommandLineResult::Error;
    }
    // Built-in options write their own error text. A declared handler reports just success or
    // failure, so its message is put together here.
    if (builtIn) {
      if (!builtIn->apply(value, out, error)) return CommandLineResult::Error;
    } else if (!option->handler(value)) {
      error = takesValue ? Str("bad value \"", value, "\" for ", name) : Str(name, " cannot be used");
      return CommandLineResult::Error;
    }
  }
  // Checked after the loop so that the order of the two options doesn't matter. "--frames 0"
  // counts as given as well, because the optional then holds a value.
  if (out.frames && !out.scriptFile.empty()) {
    error = "--frames and --script cannot be combined: the script decides how long the run lasts";
    return CommandLineResult::Error;
  }
  return CommandLineResult::Run;
}

std::string UsageText() {
  struct Row {
    std::string left, help;
  };
  std::vector<Row> own, declared;
  for (const BuiltIn& option : kBuiltIns) {
    own.push_back({option.argument ? Str(option.name, " ", option.argument) : option.name, option.help});
  }
  for (const AppOption* option : DeclaredOptions()) {
    declared.push_back({option->argument.empty() ? option->name : option->name + " " + option->argument,
                        option->help});
  }
  // The width is taken over both groups, so their help columns line up and the padding below can't
  // go negative.
  std::size_t width = 0;
  for (const auto* rows : {&own, &declared}) {
    for (const Row& row : *rows) width = std::max(width, row.left.size());
  }
  std::string text =
      "Usage: highrise [options]\n"
      "Highrise " + std::string(ProgramVersion()) +
      ". Without options the game opens a window on the first scene.\n\n"
      "Options:\n";
  auto append = [&](const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      // With a width of 23, from "--gamepad-mappings FILE", the 6 characters of "--dump" are
      // followed by 23 - 6 + 2 = 19 blanks.
      text += "  " + row.left + std::string(width - row.left.size() + 2, ' ') + row.help + "\n";
    }
  };
  append(own);
  if (!declared.empty()) {
    text += "\nGame and platform options:\n";
    append(declared);
  }
  text += "\nOptions take their value as the next argument or after '=' (--frames=600).\n";
  return text;
}

std::string UsageHint() { return "Run 'highrise --help' to see the options.\n"; }

// HR_VERSION must be defined as a quoted string, since it is returned as text. The pointer stays
// valid for the whole run.
const char* ProgramVersion() { return HR_VERSION; }

std::string VersionText() { return Str("highrise ", ProgramVersion(), "\n"); }

}  // namespace hr
