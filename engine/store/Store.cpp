#include "engine/store/Store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours, so another program's database in our place reads as the wrong schema.
constexpr int kApplicationId = 0x48527374;  // "HRst"
constexpr int kSchemaVersion = 1;
// Long enough to ride out another instance's commit, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMilliseconds = 250;

constexpr const char* kCreateSchema =
  "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";
constexpr const char* kSelectAll = "SELECT key, value FROM store;";
constexpr const char* kUpsert =
  "INSERT INTO store(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
  "excluded.value;";
constexpr const char* kDelete = "DELETE FROM store WHERE key = ?1;";
constexpr const char* kDeleteAll = "DELETE FROM store;";

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

enum class OpenMode {
  ReadWrite,      // the normal case, creating the file when missing
  Read,           // an existing file that cannot be written
  ReadImmutable,  // the same in a directory where not even the log's index can be made
};

// A URI naming the file as unchanging, which lets SQLite read it without creating side files.
std::string ImmutableUri(const fs::path& filePath) {
  std::string uri = "file:";
  for (const char c : filePath.string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += Str('%', "0123456789ABCDEF"[(c >> 4) & 0xf], "0123456789ABCDEF"[c & 0xf]);
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

enum class OpenStatus {
  Ready,     // open, valid, writable
  ReadOnly,  // valid but the file cannot be written: entries can be read, nothing more
  Damaged,   // not a database, failed its quick check or has a schema that is not ours
  Unusable,  // could not be opened or used for a reason outside the file (rights, disk, lock)
};

std::string PathText(const fs::path& path) { return Str('"', path.string(), '"'); }

// Results of SQLite that mean the file itself is bad, as opposed to the place it sits in.
bool IsDamageCode(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string TimestampSuffix() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the damaged file and its write-ahead log and shared-memory index beside it, so the
// fresh database never replays a stale log. Returns the new path of the main file.
std::optional<fs::path> MoveAside(const fs::path& filePath, std::string& error) {
  const std::string base = filePath.string() + ".damaged-" + TimestampSuffix();
  std::string target = base;
  std::error_code ec;
  for (int attempt = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++attempt) {
    target = Str(base, '-', attempt);
  }
  fs::rename(filePath, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* sideSuffix : {"-wal", "-shm"}) {
    const fs::path side = filePath.string() + sideSuffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, target + sideSuffix, ec);
    if (ec) {
      error = Str("moved the database but not ", PathText(side), ": ", ec.message());
      return std::nullopt;
    }
  }
  return fs::path(target);
}

// Reads the current row of the store table; false when the entry is to read as absent. Only a
// hand-edited file holds anything but a 32-bit integer; such a value reads clamped or as absent,
// with one line each.
bool ReadEntry(sqlite3_stmt* select, const fs::path& filePath, std::string& key, int& value) {
  const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
  key.assign(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
  if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
    Log::Warn(Str("store: the value under key \"", key, "\" in ", PathText(filePath),
      " is not an integer; it reads as absent"));
    return false;
  }
  const std::int64_t stored = sqlite3_column_int64(select, 1);
  value = static_cast<int>(stored);
  if (stored < INT_MIN || stored > INT_MAX) {
    value = stored < INT_MIN ? INT_MIN : INT_MAX;
    Log::Warn(Str("store: the value ", stored, " under key \"", key, "\" in ", PathText(filePath),
      " is outside the 32-bit range; it reads as ", value));
  }
  return true;
}

// A file of no bytes is what a crash or a full disk leaves when the store was being made; it is
// kept aside like a damaged one, so its loss shows. Not while a write-ahead log beside it holds
// pages: the database's content is then in the log.
bool IsEmptyFile(const fs::path& filePath) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(filePath, ec);
  if (ec || size != 0) return false;
  const std::uintmax_t logSize = fs::file_size(filePath.string() + "-wal", ec);
  return ec || logSize == 0;
}

}  // namespace

int SaturatingAdd(int value, int delta) {
  int sum = 0;
  if (!__builtin_add_overflow(value, delta, &sum)) return sum;
  return delta > 0 ? INT_MAX : INT_MIN;
}

struct Store::Database {
  sqlite3* connection = nullptr;
  Statement upsert;
  Statement remove;
  Statement removeAll;
  bool hasTable = true;  // false for an empty file that could not be given the schema

  ~Database() {
    upsert.reset();
    remove.reset();
    removeAll.reset();
    if (connection) sqlite3_close(connection);
  }

  std::string ErrorText() const {
    return connection ? sqlite3_errmsg(connection) : "out of memory";
  }

  // `persistent` marks statements kept for the store's lifetime.
  Statement Prepare(const char* sql, int& resultCode, bool persistent = false) const {
    sqlite3_stmt* statement = nullptr;
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    resultCode = sqlite3_prepare_v3(connection, sql, -1, flags, &statement, nullptr);
    return Statement(statement);
  }

  // Runs one statement that returns at most a single row whose first column is read as text.
  int QueryText(const char* sql, std::string& text) const {
    int resultCode = SQLITE_OK;
    const Statement statement = Prepare(sql, resultCode);
    if (resultCode != SQLITE_OK) return resultCode;
    resultCode = sqlite3_step(statement.get());
    if (resultCode == SQLITE_ROW) {
      const unsigned char* column = sqlite3_column_text(statement.get(), 0);
      text = column ? reinterpret_cast<const char*>(column) : "";
      return SQLITE_OK;
    }
    text.clear();
    return resultCode == SQLITE_DONE ? SQLITE_OK : resultCode;
  }

  int QueryInt(const char* sql, std::int64_t& value) const {
    std::string text;
    const int resultCode = QueryText(sql, text);
    value = std::strtoll(text.c_str(), nullptr, 10);
    return resultCode;
  }

  // Steps a write statement once with its parameters (those it has of the key and the value).
  // The key is bound without a copy: the statement is reset before the caller's text can go away.
  bool Run(sqlite3_stmt* statement, std::string_view key = {}, int value = 0) const {
    int resultCode = SQLITE_OK;
    const int parameterCount = sqlite3_bind_parameter_count(statement);
    if (parameterCount >= 1) {
      const auto keyBytes = static_cast<int>(std::min<std::size_t>(key.size(), INT_MAX));
      resultCode = keyBytes == static_cast<int>(key.size())
        ? sqlite3_bind_text(statement, 1, key.data(), keyBytes, SQLITE_STATIC)
        : SQLITE_TOOBIG;
    }
    if (resultCode == SQLITE_OK && parameterCount >= 2)
      resultCode = sqlite3_bind_int(statement, 2, value);
    if (resultCode == SQLITE_OK) resultCode = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return resultCode == SQLITE_DONE;
  }

  // Commits at FULL sync the log to the disk before they return; NORMAL leaves that to the next
  // checkpoint (a crash loses nothing either way, a power loss may lose NORMAL commits).
  void SetFullSync(bool full) const {
    sqlite3_exec(connection, full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;",
      nullptr, nullptr, nullptr);
  }

  // Opens and validates the file, creating the schema in a new one. `detail` explains a failure.
  OpenStatus Open(const fs::path& filePath, OpenMode mode, std::string& detail) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    std::string name = filePath.string();
    if (mode != OpenMode::ReadWrite) flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::ReadImmutable) {
      flags |= SQLITE_OPEN_URI;
      name = ImmutableUri(filePath);
    }
    const int openCode = sqlite3_open_v2(name.c_str(), &connection, flags, nullptr);
    if (openCode != SQLITE_OK) {
      detail = ErrorText();
      return IsDamageCode(openCode) ? OpenStatus::Damaged : OpenStatus::Unusable;
    }
    sqlite3_extended_result_codes(connection, 1);
    sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);

    // The first read of the file: garbage shows up here as "file is not a database".
    std::string check;
    int resultCode = QueryText("PRAGMA quick_check(1);", check);
    if (resultCode != SQLITE_OK) {
      detail = ErrorText();
      return IsDamageCode(resultCode) ? OpenStatus::Damaged : OpenStatus::Unusable;
    }
    if (check != "ok") {
      detail = Str("quick check failed: ", check);
      return OpenStatus::Damaged;
    }

    const bool readOnly = sqlite3_db_readonly(connection, "main") == 1;
    std::int64_t objectCount = 0;
    resultCode = QueryInt("SELECT count(*) FROM sqlite_schema;", objectCount);
    if (resultCode != SQLITE_OK) {
      detail = ErrorText();
      return IsDamageCode(resultCode) ? OpenStatus::Damaged : OpenStatus::Unusable;
    }

    if (objectCount == 0) {
      hasTable = false;
      if (readOnly) return OpenStatus::ReadOnly;
      const std::string create =
        Str("BEGIN;", kCreateSchema, "PRAGMA application_id=", kApplicationId,
          ";PRAGMA user_version=", kSchemaVersion, ";COMMIT;");
      resultCode = sqlite3_exec(connection, create.c_str(), nullptr, nullptr, nullptr);
      hasTable = resultCode == SQLITE_OK;
      if (resultCode != SQLITE_OK) {
        detail = ErrorText();
        sqlite3_exec(connection, "ROLLBACK;", nullptr, nullptr, nullptr);
        return IsDamageCode(resultCode) ? OpenStatus::Damaged : OpenStatus::Unusable;
      }
    } else {
      std::int64_t applicationId = 0;
      resultCode = QueryInt("PRAGMA application_id;", applicationId);
      if (resultCode != SQLITE_OK) {
        detail = ErrorText();
        return IsDamageCode(resultCode) ? OpenStatus::Damaged : OpenStatus::Unusable;
      }
      if (applicationId != kApplicationId) {
        detail = "another program's database, not this game's store";
        return OpenStatus::Damaged;
      }
    }

    // Preparing proves the table has the columns and the unique key the statements need.
    upsert = Prepare(kUpsert, resultCode, true);
    if (resultCode == SQLITE_OK) remove = Prepare(kDelete, resultCode, true);
    if (resultCode == SQLITE_OK) removeAll = Prepare(kDeleteAll, resultCode, true);
    if (resultCode != SQLITE_OK) {
      // A missing table or column is a plain error; anything else is trouble reading the file.
      const bool wrongSchema = (resultCode & 0xff) == SQLITE_ERROR;
      detail = wrongSchema ? Str("wrong schema: ", ErrorText()) : ErrorText();
      return wrongSchema || IsDamageCode(resultCode) ? OpenStatus::Damaged : OpenStatus::Unusable;
    }
    // Only once the file is known to be ours may it change (the log mode is kept in its header).
    if (!readOnly) {
      std::string journalMode;
      resultCode = QueryText("PRAGMA journal_mode=WAL;", journalMode);
      if (resultCode != SQLITE_OK) {
        detail = ErrorText();
        return OpenStatus::Unusable;
      }
      // Some file systems cannot share the log's index; the rollback journal is crash-safe too.
      if (journalMode != "wal") {
        Log::Warn(Str("store: write-ahead log unavailable for ", PathText(filePath),
          "; using journal mode ", journalMode));
      }
      sqlite3_exec(connection, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }

    return readOnly ? OpenStatus::ReadOnly : OpenStatus::Ready;
  }
};

fs::path Store::DefaultDataDirectory() {
  // The base directory rules ignore relative values.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return fs::path(dataHome) / "highrise";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return fs::path(home) / ".local" / "share" / "highrise";
}

Store::Store() = default;

Store::~Store() { Close(); }

bool Store::Open(const fs::path& dataDirectory) {
  Close();
  values_.clear();
  if (dataDirectory.empty()) {
    Log::Warn(
      "store: no data directory (neither XDG_DATA_HOME nor HOME is set); progress is kept in "
      "memory only and will not be saved");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dataDirectory, ec);
  if (ec) {
    Log::Warn(Str("store: cannot create the data directory ", PathText(dataDirectory), " (",
      ec.message(), "); progress is kept in memory only and will not be saved"));
    return false;
  }
  return OpenFile(dataDirectory / kFileName);
}

bool Store::OpenFile(const fs::path& filePath) {
  std::string lockDetail;
  const LockStatus lock = Lock(filePath.parent_path() / kLockFileName, lockDetail);
  if (lock != LockStatus::Held) return OpenUnlocked(filePath, lock, lockDetail);

  auto database = std::make_unique<Database>();
  std::string detail;
  OpenStatus status = OpenStatus::Damaged;
  if (IsEmptyFile(filePath)) {
    detail = "an empty file";
  } else {
    status = database->Open(filePath, OpenMode::ReadWrite, detail);
  }

  if (status == OpenStatus::Damaged) {
    database.reset();  // the connection must be closed before the file moves
    std::string moveError;
    const std::optional<fs::path> movedTo = MoveAside(filePath, moveError);
    if (!movedTo) {
      Log::Warn(Str("store: ", PathText(filePath), " is damaged (", detail,
        ") and could not be moved aside (", moveError,
        "); progress is kept in memory only and will not be saved"));
      Close();
      return false;
    }
    Log::Warn(Str("store: ", PathText(filePath), " is damaged (", detail, "); moved it to ",
      PathText(*movedTo), " and started on defaults"));
    database = std::make_unique<Database>();
    status = database->Open(filePath, OpenMode::ReadWrite, detail);
  }

  // A file that cannot be written may still be read, so the progress saved in it is not hidden
  // from the player. Immutable reading is safe here: we hold the lock, so no one else writes it,
  // and the connection closes right after loading.
  std::error_code ec;
  for (const OpenMode readMode : {OpenMode::Read, OpenMode::ReadImmutable}) {
    if (status != OpenStatus::Unusable || !fs::exists(filePath, ec)) break;
    auto reader = std::make_unique<Database>();
    std::string readDetail;
    if (reader->Open(filePath, readMode, readDetail) == OpenStatus::ReadOnly) {
      database = std::move(reader);
      status = OpenStatus::ReadOnly;
    }
  }

  switch (status) {
    case OpenStatus::Ready:
      database_ = std::move(database);
      filePath_ = filePath;
      LoadEntries();
      return true;
    case OpenStatus::ReadOnly:
      database_ = std::move(database);
      filePath_ = filePath;
      LoadEntries();
      Close();
      Log::Warn(Str("store: ", PathText(filePath), " cannot be written", detail.empty() ? "" : " (",
        detail, detail.empty() ? "" : ")",
        "; saved progress was read, new progress is kept in memory only and will not be saved"));
      return false;
    case OpenStatus::Damaged:
    case OpenStatus::Unusable:
      break;
  }
  Close();
  Log::Warn(Str("store: cannot use ", PathText(filePath), " (", detail,
    "); progress is kept in memory only and will not be saved"));
  return false;
}

Store::LockStatus Store::Lock(const fs::path& lockPath, std::string& detail) {
  const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    detail = std::strerror(errno);
    return LockStatus::Failed;
  }
  int result = 0;
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(descriptor);
    detail = std::strerror(error);
    return error == EWOULDBLOCK ? LockStatus::Busy : LockStatus::Failed;
  }
  lockFile_ = descriptor;
  return LockStatus::Held;
}

bool Store::OpenUnlocked(const fs::path& filePath, LockStatus lock, const std::string& detail) {
  const std::string why = lock == LockStatus::Busy
    ? Str("store: another instance of the game is using ", PathText(filePath.parent_path()))
    : Str("store: cannot lock ", PathText(filePath.parent_path() / kLockFileName), " (", detail,
        ")");
  // Whoever holds the lock may be writing, so the file is read through SQLite's own locking;
  // reading it as unchanging is safe only when no one holds the lock.
  bool read = false;
  std::error_code ec;
  for (const OpenMode readMode : {OpenMode::Read, OpenMode::ReadImmutable}) {
    if (read || !fs::exists(filePath, ec)) break;
    if (readMode == OpenMode::ReadImmutable && lock == LockStatus::Busy) break;
    auto reader = std::make_unique<Database>();
    std::string readDetail;
    if (reader->Open(filePath, readMode, readDetail) == OpenStatus::ReadOnly) {
      database_ = std::move(reader);
      filePath_ = filePath;
      LoadEntries();
      Close();
      read = true;
    }
  }
  Log::Warn(Str(why, read ? "; saved progress was read, new progress is kept in memory only and "
                            "will not be saved"
                          : "; progress is kept in memory only and will not be saved"));
  return false;
}

void Store::LoadEntries() {
  if (!database_->hasTable) return;
  int resultCode = SQLITE_OK;
  const Statement select = database_->Prepare(kSelectAll, resultCode);
  if (resultCode == SQLITE_OK) {
    std::string key;
    int value = 0;
    while ((resultCode = sqlite3_step(select.get())) == SQLITE_ROW) {
      if (ReadEntry(select.get(), filePath_, key, value)) values_.insert_or_assign(key, value);
    }
  }
  if (resultCode != SQLITE_DONE) {
    Log::Warn(Str("store: could not read every entry of ", PathText(filePath_), " (",
      database_->ErrorText(), "); missing ones read as absent"));
  }
}

void Store::OpenInMemory() {
  Close();
  values_.clear();
}

void Store::Close() {
  database_.reset();  // closing the last connection checkpoints the log into the file
  filePath_.clear();
  if (lockFile_ >= 0) ::close(lockFile_);  // the lock goes with the descriptor
  lockFile_ = -1;
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Store::SetInt(std::string_view key, int value, Durability durability) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  if (!database_) return;
  const bool sync = durability == Durability::PowerLoss;
  if (sync) database_->SetFullSync(true);
  if (!database_->Run(database_->upsert.get(), key, value)) ReportWriteFailure();
  if (sync) database_->SetFullSync(false);
}

void Store::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (database_ && !database_->Run(database_->remove.get(), key)) ReportWriteFailure();
}

void Store::DeleteAll() {
  values_.clear();
  if (database_ && !database_->Run(database_->removeAll.get())) ReportWriteFailure();
}

void Store::ReportWriteFailure() const {
  Log::WarnOnce("store.write", Str("store: cannot write to ", PathText(filePath_), " (",
    database_->ErrorText(), "); changes are kept in memory for this session"));
}

void Store::Save() {
  if (!database_) return;
  const int resultCode = sqlite3_wal_checkpoint_v2(
    database_->connection, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (resultCode != SQLITE_OK) {
    Log::WarnOnce("store.save", Str("store: flush of ", PathText(filePath_), " did not complete (",
      database_->ErrorText(), "); every write is committed already"));
  }
}

}  // namespace hr
