/*
 * Formats log lines and hands them to stderr, an optional file, an in-memory history and a
 * listener. Messages of each level pass through Write, and all settings and recorded lines live in
 * one LogState that is created on first use.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <unordered_set>

namespace hr {
namespace {

struct LogState {
  bool echo = true;
  std::ofstream file;
  std::vector<std::string> history;
  std::unordered_set<std::string> onceKeys;
  Log::Listener listener;
};

LogState& State() {
  static LogState state;
  return state;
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
  std::string line = Format(level, text);
  if (state.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  // Flushed line by line, so the file is current even if the process ends abruptly.
  if (state.file.is_open()) state.file << line << '\n' << std::flush;
  state.history.push_back(line);
  if (state.listener) state.listener(state.history.back());
}

void Log::WarnOnce(std::string_view key, std::string_view text) {
  // emplace reports true only for a new key; the text plays no part, so a second text under the
  // same key is dropped.
  if (State().onceKeys.emplace(key).second) Write(LogLevel::Warning, text);
}

bool Log::SetFile(const std::string& path) {
  LogState& state = State();
  // An open stream refuses another open, so the old file is closed first. The new file starts out
  // empty because of trunc.
  if (state.file.is_open()) state.file.close();
  if (path.empty()) return true;
  state.file.open(path, std::ios::out | std::ios::trunc);
  return state.file.is_open();
}

void Log::SetEcho(bool echo) { State().echo = echo; }

const std::vector<std::string>& Log::History() { return State().history; }

void Log::ClearHistory() {
  State().history.clear();
  // Forgetting the keys lets each WarnOnce warning appear again in the fresh history.
  State().onceKeys.clear();
}

bool Log::Contains(std::string_view line, std::size_t from) {
  const auto& history = State().history;
  // A start index at or past the end finds nothing and gives false.
  for (std::size_t i = from; i < history.size(); ++i) {
    if (history[i] == line) return true;
  }
  return false;
}

void Log::SetListener(Listener listener) { State().listener = std::move(listener); }

}  // namespace hr
