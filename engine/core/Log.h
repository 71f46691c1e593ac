// The log: the game's own console messages as plain lines, engine diagnostics with a level prefix.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

enum class LogLevel { Game, Debug, Info, Warning, Error };

// One process-wide log. Every line goes to stderr (or is muted), to an optional file and to the
// in-memory history that scenarios read ("expect log", "until log").
class Log {
public:
  // A game message, printed exactly as given, without prefix ("start play").
  static void Game(std::string_view text);
  // Engine diagnostics, printed as "[info] ...", "[warning] ...", "[error] ...".
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warn(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Debug(std::string_view text) {
    if (debugEnabled_) Write(LogLevel::Debug, text);
  }

  // A diagnostic that is printed only the first time its key is seen (missing assets, unknown
  // axis names: things that would otherwise repeat every frame).
  static void WarnOnce(std::string_view key, std::string_view text);

  static void Write(LogLevel level, std::string_view text);

  // The whole line as printed, prefix included.
  static std::string Format(LogLevel level, std::string_view text);

  // Also append every line to this file (empty: none). Returns false when it cannot be opened.
  static bool SetFile(const std::string& path);
  // Echo lines to stderr (default true). Tests mute it to keep their output short.
  static void SetEcho(bool echo);
  static void SetDebug(bool enabled) { debugEnabled_ = enabled; }
  // Whether debug lines are printed: callers that build a costly line ask first.
  static bool IsDebugEnabled() { return debugEnabled_; }

  // Lines printed since the start (or the last ClearHistory), as printed.
  static const std::vector<std::string>& History();
  static void ClearHistory();
  // Whether a line equal to `line` was printed at index `from` or later.
  static bool Contains(std::string_view line, std::size_t from = 0);

  // Called for every line after it is recorded (the scenario driver watches for "until log").
  using Listener = std::function<void(const std::string& line)>;
  static void SetListener(Listener listener);

private:
  static inline bool debugEnabled_ = false;
};

}  // namespace hr
