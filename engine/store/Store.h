// The persistent key-value store: 32-bit integers under case-sensitive string keys, kept in one
// SQLite database in the player's data directory and written through on every change.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hr {

// How far a write has gone when SetInt returns.
enum class Durability {
  Crash,      // committed: survives a crash of the program; a power loss may roll it back
  PowerLoss,  // committed and synced to the disk (one fsync, milliseconds): survives both
};

// `value + delta`, held at INT_MIN or INT_MAX instead of overflowing: counters kept in the store
// are raised and lowered with it, since a hand-edited file may hold any 32-bit value.
int SaturatingAdd(int value, int delta);

// Reads come from an in-memory copy loaded at Open (the game reads keys every frame); every
// write is committed to the database at once, so a crash of the program loses nothing. When the
// data directory cannot be used the store keeps working in memory, and a damaged database is
// moved aside and replaced by a fresh one; both cases say so in one log line. Main thread only.
class Store {
public:
  // The database file inside the data directory.
  static constexpr std::string_view kFileName = "store.db";
  // The lock file beside it, held by the one store that may write the directory.
  static constexpr std::string_view kLockFileName = "store.lock";

  // $XDG_DATA_HOME/highrise, else ~/.local/share/highrise; empty when neither can be found.
  static std::filesystem::path DefaultDataDirectory();

  // A fresh store starts in memory, empty, until Open.
  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Opens (creating it and its directories when missing) the database in `dataDirectory` and
  // loads every entry. Returns true when the store is backed by the file; false when it fell back
  // to memory (the log says why). Closes whatever was open before.
  bool Open(const std::filesystem::path& dataDirectory);
  // Empties the store and keeps it in memory only: tests, and runs that must not touch the disk.
  void OpenInMemory();
  // Flushes and closes the database and lets the directory's lock go; the entries stay readable,
  // later writes stay in memory.
  void Close();

  // Whether writes reach a database file.
  bool IsPersistent() const { return database_ != nullptr; }
  // The database file in use; empty when in memory.
  const std::filesystem::path& FilePath() const { return filePath_; }

  // The value under `key`, or `defaultValue` when the key is absent.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  // Creates or replaces the entry, committed at once; PowerLoss also syncs it to the disk (for
  // the rare writes of progress that must not roll back).
  void SetInt(std::string_view key, int value, Durability durability = Durability::Crash);
  // Whether the key has an entry.
  bool HasKey(std::string_view key) const;
  // Removes the entry; absent keys are no error.
  void DeleteKey(std::string_view key);
  // Removes every entry (tests and the reset tool).
  void DeleteAll();
  // Number of entries.
  std::size_t Size() const { return values_.size(); }

  // The explicit flush: moves committed writes from the write-ahead log into the database file
  // and syncs it, so they survive a power loss as well as a crash.
  void Save();

private:
  struct Database;  // the SQLite connection and its prepared statements

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };

  enum class LockStatus { Held, Busy, Failed };

  bool OpenFile(const std::filesystem::path& filePath);
  LockStatus Lock(const std::filesystem::path& lockPath, std::string& detail);
  bool OpenUnlocked(const std::filesystem::path& filePath, LockStatus lock,
                    const std::string& detail);
  void LoadEntries();
  void ReportWriteFailure() const;

  std::unordered_map<std::string, int, KeyHash, std::equal_to<>> values_;  // every entry
  std::unique_ptr<Database> database_;  // null while in memory
  std::filesystem::path filePath_;      // the open database file, or empty
  int lockFile_ = -1;                   // descriptor holding the directory's lock, or -1
};

}  // namespace hr
