// The log: the game's own console messages as plain lines, engine diagnostics with a level prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

enum class LogLevel { Game, Debug, Info, Warning, Error };

// One process-wide log. Every line goes to stderr (or is muted), to an optional file and to a
// bounded in-memory history that scenarios read ("expect log", "until log"). Memory stays flat
// however long the process runs: the history keeps the recent lines only, and what was ever
// printed is remembered as hashes of the distinct lines, up to a fixed count.
class Log {
public:
  // The recent lines kept: at least the newest this many (or kHistoryBytes of text), at most
  // twice that; the older half goes in one step, so a line costs no shifting on average.
  static constexpr std::size_t kHistoryLines = 4096;
  static constexpr std::size_t kHistoryBytes = std::size_t{1} << 20;
  // Distinct lines remembered for Contains (8 bytes each, 1 MiB of table when full). Past this a
  // line first printed later is found only while it is among the recent lines; the log says so.
  static constexpr std::size_t kDistinctLines = 65536;
  // Keys of WarnOnce remembered; when full they are forgotten at once (said in one line), so each
  // warning may print once more.
  static constexpr std::size_t kOnceKeys = 16384;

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

  // The recent lines as printed, oldest first (see kHistoryLines).
  static const std::vector<std::string>& History();
  // Lines printed since the start (or the last ClearHistory). A line's sequence number is the
  // count before it was printed: the first line is 0.
  static std::uint64_t PrintedCount();
  // Forgets every line, the distinct ones and the WarnOnce keys (tests start clean with it).
  static void ClearHistory();
  // Whether a line equal to `line` was ever printed (from 0), or with a sequence number `from`
  // or later among the recent lines.
  static bool Contains(std::string_view line, std::uint64_t from = 0);
  // The sequence number of the first recent line equal to `line` numbered `from` or later.
  static std::optional<std::uint64_t> FindRecent(std::string_view line, std::uint64_t from);

  // Called for every line after it is recorded (the scenario driver watches for "until log").
  using Listener = std::function<void(const std::string& line)>;
  static void SetListener(Listener listener);

private:
  static inline bool debugEnabled_ = false;
};

}  // namespace hr
