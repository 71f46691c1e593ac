/*
 * Sends log lines to stderr, an optional file and a listener, and remembers them so that they can
 * be searched. Write formats a line, outputs it, records its hash and stores its text, trimming
 * old text as it grows. Contains can therefore find a line whose text is gone, while FindRecent
 * scans the kept text and returns a line number. WarnOnce keeps a second hash set for its keys,
 * and all of this lives in the one LogState.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "engine/core/Str.h"

namespace hr {
namespace {

// A set of 64-bit hashes in one open-addressed table that grows up to a fixed count and no
// further. A hash stands for its text: two distinct lines share one with a chance of about
// 1 in 2^64 per pair, far below anything a run prints.
class BoundedHashSet {
public:
  explicit BoundedHashSet(std::size_t capacity) : capacity_(capacity) {}

  bool Contains(std::uint64_t hash) const {
    // Without slots the mask would wrap to the largest value and the probe would read outside the
    // table.
    if (slots_.empty()) return false;
    hash = Normalise(hash);
    // Masking works as a modulo because the size is 256 doubled some number of times. The probe
    // ends because a table at most half full has an empty slot.
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      if (slots_[i] == hash) return true;
      if (slots_[i] == kEmpty) return false;
    }
  }
  // Adds the hash; false when it was there already or the set is full.
  bool Insert(std::uint64_t hash) {
    if (Contains(hash) || IsFull()) return false;
    // With 256 slots, 128 hashes fit; for the next one 129 * 2 = 258 exceeds 256 and the table
    // doubles to 512.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(Normalise(hash));
    ++count_;
    return true;
  }
  bool IsFull() const { return count_ >= capacity_; }
  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
  }

private:
  static constexpr std::uint64_t kEmpty = 0;
  // Zero marks an empty slot, so a hash of 0 is stored and looked up as 1.
  static std::uint64_t Normalise(std::uint64_t hash) { return hash == kEmpty ? 1 : hash; }
  std::size_t Mask() const { return slots_.size() - 1; }

  // Expects a normalised hash that is not in the table yet, and a free slot.
  void Place(std::uint64_t hash) {
    std::size_t i = hash & Mask();
    while (slots_[i] != kEmpty) i = (i + 1) & Mask();
    slots_[i] = hash;
  }
  // Keeps the table at most half full, so probes stay short.
  void Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, kEmpty);
    // A hash's slot depends on the mask, so every entry is placed anew after the size changes.
    for (const std::uint64_t hash : old) {
      if (hash != kEmpty) Place(hash);
    }
  }

  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
  std::size_t capacity_;
};

// FNV-1a with a final mix, so the low bits that pick a slot depend on every byte.
std::uint64_t HashText(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

struct LogState {
  bool echo = true;
  std::ofstream file;
  std::vector<std::string> recent;  // the newest lines (see kHistoryLines)
  std::size_t recentBytes = 0;
  std::uint64_t printed = 0;       // lines since the start or ClearHistory
  BoundedHashSet distinctLines{Log::kDistinctLines};
  bool distinctFullReported = false;
  BoundedHashSet onceKeys{Log::kOnceKeys};
  Log::Listener listener;
};

LogState& State() {
  // Built on first use, so logging also works while other static objects are being constructed.
  static LogState state;
  return state;
}

void Remember(LogState& state, std::string line) {
  state.recentBytes += line.size();
  state.recent.push_back(std::move(line));
  ++state.printed;
  // Trimming waits until twice a limit is exceeded, so the cost of erasing from the front is
  // spread over many lines.
  if (state.recent.size() <= 2 * Log::kHistoryLines && state.recentBytes <= 2 * Log::kHistoryBytes)
    return;
  // Keep the newest half (by count and by text), the last line always.
  std::size_t keep = 0;
  std::size_t keptBytes = 0;
  while (keep < state.recent.size() && keep < Log::kHistoryLines) {
    const std::size_t size = state.recent[state.recent.size() - 1 - keep].size();
    // The newest line stays even when it alone exceeds the byte limit, because Write hands
    // recent.back() to the listener.
    if (keep > 0 && keptBytes + size > Log::kHistoryBytes) break;
    keptBytes += size;
    ++keep;
  }
  const auto dropped = static_cast<std::ptrdiff_t>(state.recent.size() - keep);
  state.recent.erase(state.recent.begin(), state.recent.begin() + dropped);
  state.recentBytes = keptBytes;
}

}  // namespace

std::string Log::Format(LogLevel level, std::string_view text) {
  switch (level) {
    case LogLevel::Game: return std::string(text);
    case LogLevel::Debug: return "[debug] " + std::string(text);
    case LogLevel::Info: return "[info] " + std::string(text);
    case LogLevel::Warning: return "[warning] " + std::string(text);
    case LogLevel::Error: return "[error] " + std::string(text);
  }
  return std::string(text);
}

void Log::Game(std::string_view text) { Write(LogLevel::Game, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  // The level prefix is part of the line that is hashed and stored, so a search for a warning must
  // include "[warning] ".
  std::string line = Format(level, text);
  if (state.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  // Flushing each line keeps the file current should the process end abruptly.
  if (state.file.is_open()) state.file << line << '\n' << std::flush;
  const std::uint64_t hash = HashText(line);
  // Insert also fails for a repeated line; the other two tests leave only a new line that the full
  // set could not take.
  const bool full = !state.distinctLines.Insert(hash) && state.distinctLines.IsFull() &&
                    !state.distinctLines.Contains(hash);
  Remember(state, std::move(line));
  if (state.listener) state.listener(state.recent.back());
  if (full && !state.distinctFullReported) {
    // Set before the warning goes out: that is itself a new line the full set cannot take, and
    // would set off another warning.
    state.distinctFullReported = true;
    Warn(Str("log: ", kDistinctLines, " distinct lines printed; a line first printed after this "
             "one is found only while it is among the last ", kHistoryLines, " lines"));
  }
}

void Log::WarnOnce(std::string_view key, std::string_view text) {
  LogState& state = State();
  const std::uint64_t hash = HashText(key);
  // Only the key decides: the same key with another text prints nothing.
  if (state.onceKeys.Contains(hash)) return;
  if (state.onceKeys.IsFull()) {
    // A full set refuses new keys, so without clearing it their warnings would print on every
    // call.
    state.onceKeys.Clear();
    Info(Str("log: ", kOnceKeys, " one-time warnings printed; they are forgotten, so each may "
             "print once more"));
  }
  // Recorded before writing, so a listener that warns with the same key does not recurse.
  state.onceKeys.Insert(hash);
  Write(LogLevel::Warning, text);
}

bool Log::SetFile(const std::string& path) {
  LogState& state = State();
  if (state.file.is_open()) state.file.close();
  // An empty path turns file output off and counts as success.
  if (path.empty()) return true;
  // Truncates, so opening the same path again discards its earlier lines.
  state.file.open(path, std::ios::out | std::ios::trunc);
  return state.file.is_open();
}

void Log::SetEcho(bool echo) { State().echo = echo; }

const std::vector<std::string>& Log::History() { return State().recent; }

std::uint64_t Log::PrintedCount() { return State().printed; }

void Log::ClearHistory() {
  LogState& state = State();
  state.recent.clear();
  state.recentBytes = 0;
  // Line numbers restart at 0, so numbers taken before this call no longer apply. It must be reset
  // together with the kept lines, or the subtraction in FindRecent would wrap.
  state.printed = 0;
  state.distinctLines.Clear();
  state.distinctFullReported = false;
  state.onceKeys.Clear();
}

bool Log::Contains(std::string_view line, std::uint64_t from) {
  // The hash set holds no line numbers, so it can answer only for a search from the very start.
  if (from == 0 && State().distinctLines.Contains(HashText(line))) return true;
  return FindRecent(line, from).has_value();
}

std::optional<std::uint64_t> Log::FindRecent(std::string_view line, std::uint64_t from) {
  const LogState& state = State();
  const std::uint64_t first = state.printed - state.recent.size();  // number of recent[0]
  for (std::uint64_t number = std::max(from, first); number < state.printed; ++number) {
    if (state.recent[static_cast<std::size_t>(number - first)] == line) return number;
  }
  return std::nullopt;
}

void Log::SetListener(Listener listener) { State().listener = std::move(listener); }

}  // namespace hr
