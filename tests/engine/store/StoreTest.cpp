/*
 * Runs a key-to-integer store against real files: each fixture case gets its own temporary
 * directory, opens a store on a data directory beneath it, then checks the values read back, the
 * files left on disk and the warning lines in the log. Together the cases go through reopening,
 * sudden process death, damaged and hand-edited databases, unusable directories and two stores on
 * one directory. The log history is static state that outlives a store, so the fixture clears it
 * before each case. Steps that need a crash, another process or another user identity run in a
 * forked child, which reports through its exit code.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// Runs SQL on a database file directly, as a hand edit or another program would.
void ExecuteSql(const fs::path& file, const char* sql) {
  // ASSERT_EQ returns from this function alone, so the function has to stay void, and a caller
  // carries on after a failed open.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
// empty string, not as an error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh data directory per test, removed afterwards.
class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hr-store-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // and names the directory only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Neither data nor highrise exists yet, so a test that opens a store here also checks that
    // Open creates the missing parents.
    dataDir_ = root_ / "data" / "highrise";
    // The variable only has to be set to turn the echo on; its value is not looked at.
    Log::SetEcho(getenv("HR_TEST_ECHO") != nullptr);
    Log::ClearHistory();
  }
  void TearDown() override {
    std::error_code ec;
    // Tests may have taken permissions away, which would stop the removal. The root comes first
    // because the data directory is reached through it. Errors go to ec, since some tests never
    // create the data directory.
    for (const fs::path& dir : {root_, dataDir_}) {
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
    Log::SetEcho(true);
  }

  fs::path DatabasePath() const { return dataDir_ / Store::kFileName; }

  // Lines logged by the store since the test began.
  static std::vector<std::string> WarningLines() {
    std::vector<std::string> lines;
    for (const std::string& line : Log::History()) {
      // rfind with position 0 can match only at the start of the line, which makes it a prefix
      // test.
      if (line.rfind("[warning] store:", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  // The one file moved aside next to the database, if there is one.
  std::optional<fs::path> MovedAsideFile() const {
    // The data directory must exist by now, because this form of directory_iterator throws when it
    // cannot open it.
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dataDir_)) {
      const std::string name = entry.path().filename().string();
      // A write-ahead log or shared-memory file moved along with the database carries the same
      // prefix, so both are left out of the count.
      if (name.rfind("store.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        EXPECT_FALSE(found) << "more than one file moved aside";
        found = entry.path();
      }
    }
    return found;
  }

  fs::path root_;
  // Passed to Open; it stays absent until a store or the test itself creates it.
  fs::path dataDir_;
};

TEST_F(StoreTest, ReadsDefaultsAndKeepsWritesAcrossReopen) {
  Store store;
  ASSERT_TRUE(store.Open(dataDir_));
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(fs::exists(DatabasePath()));
  EXPECT_EQ(store.GetInt("Unlocked"), 0);
  EXPECT_EQ(store.GetInt("Unlocked", 7), 7);
  // Asking with a default of 7 must not have stored the key.
  EXPECT_FALSE(store.HasKey("Unlocked"));

  // Keys are bound, never spliced into SQL, and compared byte for byte.
  const std::string hostileKey = "x'); DROP TABLE store; --";
  // The explicit length of 3 keeps the NUL and the b; built from the literal alone, the key would
  // end at the NUL and be just "a".
  const std::string keyWithNul("a\0b", 3);
  store.SetInt("Unlocked", 3);
  store.SetInt("unlocked", 9);
  store.SetInt(hostileKey, INT_MIN);
  store.SetInt(keyWithNul, INT_MAX);
  store.SetInt("", 5);
  store.SetInt("SelectedTexture", 4);
  store.SetInt("SelectedTexture", 2);
  store.SetInt("Rated", 1);
  store.DeleteKey("Rated");
  store.DeleteKey("NeverWritten");
  EXPECT_EQ(store.GetInt("Unlocked", 7), 3);
  EXPECT_TRUE(store.HasKey("Unlocked"));
  store.Close();

  Store reopened;
  ASSERT_TRUE(reopened.Open(dataDir_));
  // Seven different keys were written and Rated was deleted, which leaves six. The second write to
  // SelectedTexture replaced the first, and deleting NeverWritten changed nothing.
  EXPECT_EQ(reopened.Size(), 6u);
  EXPECT_EQ(reopened.GetInt("Unlocked"), 3);
  EXPECT_EQ(reopened.GetInt("unlocked"), 9);
  EXPECT_EQ(reopened.GetInt("UNLOCKED", -1), -1);
  EXPECT_EQ(reopened.GetInt(hostileKey), INT_MIN);
  EXPECT_EQ(reopened.GetInt(keyWithNul), INT_MAX);
  // The key with the NUL must not be found under the part before it.
  EXPECT_EQ(reopened.GetInt(std::string_view("a")), 0);
  EXPECT_EQ(reopened.GetInt(""), 5);
  EXPECT_EQ(reopened.GetInt("SelectedTexture"), 2);
  EXPECT_FALSE(reopened.HasKey("Rated"));

  reopened.DeleteAll();
  EXPECT_EQ(reopened.GetInt("Unlocked"), 0);
  reopened.Close();
  // Another store on the same directory shows that DeleteAll reached the file and not just the
  // values held by the store that ran it.
  Store emptied;
  ASSERT_TRUE(emptied.Open(dataDir_));
  EXPECT_EQ(emptied.Size(), 0u);
  EXPECT_TRUE(WarningLines().empty());
}

TEST_F(StoreTest, InMemoryStoreTouchesNoFile) {
  Store store;
  store.SetInt("firstTime", 1);  // usable before any Open
  // Opening in memory starts from nothing, so the value set one line earlier is gone and reads as
  // 0.
  store.OpenInMemory();
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("firstTime"), 0);
  store.SetInt("firstTime", 1);
  // Save has no file to write to here; it must neither lose the value nor create the directory.
  store.Save();
  EXPECT_EQ(store.GetInt("firstTime"), 1);
  EXPECT_FALSE(fs::exists(dataDir_));
}

TEST_F(StoreTest, WritesSurviveAProcessThatDiesWithoutClosing) {
  {
    // This store is closed by the end of the block, before the fork, because an SQLite connection
    // must not be carried into a child process.
    Store store;
    ASSERT_TRUE(store.Open(dataDir_));
    store.SetInt("CurrentMission", 1);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Store store;
    // A failed expectation in the child would not reach the parent's test result, so the outcome
    // travels in the exit code.
    const bool opened = store.Open(dataDir_);
    store.SetInt("CurrentMission", 2);
    store.SetInt("InventoryStoredToLoad", 1);
    _exit(opened ? 0 : 1);  // as a crash would: no close, no destructors, no checkpoint
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child exited by itself, so this check comes before
  // WEXITSTATUS.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // SQLite removes the log when the last connection closes cleanly, so a log still present shows
  // that no such close took place.
  EXPECT_TRUE(fs::exists(dataDir_ / "store.db-wal")) << "the child should have died mid-log";

  Store store;
  ASSERT_TRUE(store.Open(dataDir_));
  // The 2 was written only by the child, over the 1 that the parent had stored, so it must come
  // from the log left behind.
  EXPECT_EQ(store.GetInt("CurrentMission"), 2);
  EXPECT_EQ(store.GetInt("InventoryStoredToLoad"), 1);
}

TEST_F(StoreTest, SaveLeavesEverythingInTheDatabaseFileItself) {
  Store store;
  ASSERT_TRUE(store.Open(dataDir_));
  store.SetInt("result_gdpr", 1);
  store.SetInt("firstTime", 1);
  // The store stays open while the file is copied, so it is Save, not a checkpoint on closing,
  // that must have moved the values into the main file.
  store.Save();

  // A copy of the main file alone, without its write-ahead log, must hold the answers.
  const fs::path copyDir = root_ / "copy";
  fs::create_directories(copyDir);
  fs::copy_file(DatabasePath(), copyDir / Store::kFileName);
  Store copy;
  ASSERT_TRUE(copy.Open(copyDir));
  EXPECT_EQ(copy.GetInt("result_gdpr"), 1);
  EXPECT_EQ(copy.GetInt("firstTime"), 1);
}

void WriteGarbage(const fs::path& file) {
  std::ofstream(file, std::ios::binary) << "this is not a database at all, just some words\n"
                                        << std::string(5000, '\x7f');
}

// SQLite itself takes a zero-length file for a new database, so this case depends on the store
// treating such a file as damaged.
void WriteEmptyFile(const fs::path& file) { std::ofstream(file, std::ios::binary).flush(); }

// A sound SQLite file with neither the store's application id nor its table.
void WriteForeignDatabase(const fs::path& file) {
  ExecuteSql(file, "CREATE TABLE settings(name TEXT, data BLOB);");
}

// 1213363060 is the store's application id, "HRst".
void WriteWrongTable(const fs::path& file) {
  // The id matches but the columns are name and amount, not key and value, so checking the id
  // alone would let this file through.
  ExecuteSql(file, "PRAGMA application_id=1213363060; CREATE TABLE store(name TEXT, amount INT);");
}

// A valid store that lost its tail, as a full disk or a bad copy would leave it.
void WriteTruncatedDatabase(const fs::path& file) {
  ExecuteSql(file,
    "PRAGMA application_id=1213363060;"
    "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE padding(x); INSERT INTO padding VALUES(zeroblob(20000));");
  // The 20000-byte blob makes the file far longer than the 4196 bytes kept here, so the start of
  // the database survives while later pages are missing.
  fs::resize_file(file, 4096 + 100);
}

struct DamagedCase {
  // Becomes part of the test's name, where gtest accepts only letters, digits and underscores.
  const char* name;
  // Puts a bad file where the database belongs.
  void (*make)(const fs::path& file);
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of DamagedCase;
// without it a failure would print the struct as raw bytes.
void PrintTo(const DamagedCase& damagedCase, std::ostream* out) { *out << damagedCase.name; }

// The first base brings the directory and log helpers, the second brings GetParam.
class DamagedStoreTest : public StoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndReplacedByAFreshStore) {
  fs::create_directories(dataDir_);
  GetParam().make(DatabasePath());
  // Taken before Open, which moves the file away and puts a new one in its place.
  const std::string originalBytes = ReadBytes(DatabasePath());

  Store store;
  ASSERT_TRUE(store.Open(dataDir_));
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_EQ(store.GetInt("Unlocked"), 0);

  const std::optional<fs::path> moved = MovedAsideFile();
  ASSERT_TRUE(moved);
  EXPECT_TRUE(ReadBytes(*moved) == originalBytes) << "the moved file differs from the damaged one";
  const std::vector<std::string> warnings = WarningLines();
  // Must be fatal, because the next lines index the first warning. That one line has to name both
  // the original path and the path the file was moved to.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(DatabasePath().string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(moved->string()), std::string::npos) << warnings[0];

  // The fresh store works and keeps what it is given.
  store.SetInt("Unlocked", 2);
  store.Close();
  Store reopened;
  ASSERT_TRUE(reopened.Open(dataDir_));
  EXPECT_EQ(reopened.GetInt("Unlocked"), 2);
  // Still the single warning from the first Open: the replacement database opens without
  // complaint.
  EXPECT_EQ(WarningLines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Store, DamagedStoreTest,
  ::testing::Values(DamagedCase{"GarbageBytes", WriteGarbage},
    DamagedCase{"EmptyFile", WriteEmptyFile},
    DamagedCase{"ForeignDatabase", WriteForeignDatabase},
    DamagedCase{"OurIdWithWrongTable", WriteWrongTable},
    DamagedCase{"TruncatedDatabase", WriteTruncatedDatabase}),
  [](const ::testing::TestParamInfo<DamagedCase>& testInfo) {
    return std::string(testInfo.param.name);
  });

TEST_F(StoreTest, HandEditedValuesOutsideTheRangeReadClampedOrAbsent) {
  {
    // The block closes the store before the file is edited from outside.
    Store store;
    ASSERT_TRUE(store.Open(dataDir_));
    store.SetInt("Kept", 4);
  }
  // SQLite column types are only preferences: an INTEGER column still keeps 'seven' as text and
  // 2.5 as a real number. The first two values are integers that do not fit in 32 bits.
  ExecuteSql(DatabasePath(),
    "INSERT INTO store VALUES"
    "('Huge', 5000000000), ('Tiny', -5000000000), ('Word', 'seven'), ('Half', 2.5);");

  Store store;
  ASSERT_TRUE(store.Open(dataDir_));
  EXPECT_EQ(store.GetInt("Kept"), 4);
  EXPECT_EQ(store.GetInt("Huge"), INT_MAX);
  EXPECT_EQ(store.GetInt("Tiny"), INT_MIN);
  // Text and fractions count as absent, so the caller's default comes back; 2.5 is not rounded to
  // 2 or 3.
  EXPECT_EQ(store.GetInt("Word", -1), -1);
  EXPECT_EQ(store.GetInt("Half", -1), -1);
  // One warning for each of the four edited rows and none for Kept. Odd rows alone do not get the
  // file moved aside.
  EXPECT_EQ(WarningLines().size(), 4u);
  EXPECT_FALSE(MovedAsideFile());
}

TEST_F(StoreTest, UnusableDirectoryFallsBackToMemory) {
  // A regular file where a directory should be: no permission bits involved, so it holds for root.
  fs::create_directories(root_ / "data");
  std::ofstream(root_ / "data" / "highrise") << "a file";
  Store store;
  // False means that nothing will be kept on disk; the store is still usable, as the write and
  // read below show.
  EXPECT_FALSE(store.Open(dataDir_ / "deeper"));
  EXPECT_FALSE(store.IsPersistent());
  store.SetInt("Unlocked", 1);
  EXPECT_EQ(store.GetInt("Unlocked"), 1);
  // Saving without a file must not add a second warning to the one from Open.
  store.Save();
  const std::vector<std::string> warnings = WarningLines();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find((dataDir_ / "deeper").string()), std::string::npos) << warnings[0];
}

TEST_F(StoreTest, ReadOnlyDatabaseIsReadAndLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  {
    Store store;
    ASSERT_TRUE(store.Open(dataDir_));
    store.SetInt("Unlocked", 3);
  }
  fs::permissions(DatabasePath(), fs::perms::owner_read);
  // Without write permission here no log or lock file can be created beside the database. The
  // execute bit stays so that the file can still be reached.
  fs::permissions(dataDir_, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string before = ReadBytes(DatabasePath());

  Store store;
  EXPECT_FALSE(store.Open(dataDir_));
  EXPECT_FALSE(store.IsPersistent());
  // Open returned false, yet the saved value is there: a read-only database is loaded and later
  // writes stay in memory.
  EXPECT_EQ(store.GetInt("Unlocked"), 3);
  store.SetInt("Unlocked", 4);
  EXPECT_EQ(store.GetInt("Unlocked"), 4);
  EXPECT_TRUE(ReadBytes(DatabasePath()) == before) << "the read-only file was changed";
  EXPECT_EQ(WarningLines().size(), 1u);
}

// Runs `body` in a child process and gives its exit code; an abort (an escaped exception) or a
// sanitizer report reads as -1.
int ExitCodeOfChild(const std::function<int()>& body) {
  const pid_t child = fork();
  // _exit ends the child here, so it neither runs the remaining tests nor flushes output buffers
  // copied from the parent.
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  // A child killed by a signal gives -1, which cannot be mistaken for an exit code because those
  // run from 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens the store in memory with one line, and keeps writes for the session.
int OpensInMemoryWithOneLine(const fs::path& dataDir) {
  // A forked child starts with a copy of the parent's log history, which would upset the count
  // below.
  Log::ClearHistory();
  Store store;
  // Each failure has its own code, so the parent's message tells them apart: 10 for a store that
  // opened on disk, 11 for a lost write, 12 for a wrong number of warnings.
  if (store.Open(dataDir) || store.IsPersistent()) return 10;
  store.SetInt("Unlocked", 2);
  if (store.GetInt("Unlocked") != 2) return 11;
  int lines = 0;
  for (const std::string& line : Log::History()) lines += line.rfind("[warning] store:", 0) == 0;
  return lines == 1 ? 0 : 12;
}

TEST_F(StoreTest, PathsThatCannotBeExaminedFallBackToMemory) {
  struct Case {
    const char* name;
    // Sets the directory up, in the child process that opens the store; false to skip.
    bool (*prepare)(const fs::path& root, const fs::path& dataDir);
  };
  const Case cases[] = {
    {"store.db is a symlink loop", [](const fs::path&, const fs::path& dataDir) {
       fs::create_directories(dataDir);
       // The link's target is its own relative name, so following it never reaches a file and the
       // system reports an error instead of "not found".
       fs::create_symlink(Store::kFileName, dataDir / Store::kFileName);
       return true;
     }},
    {"the data directory cannot be searched", [](const fs::path& root, const fs::path& dataDir) {
       fs::create_directories(dataDir);
       // Read and write without execute: the directory can be listed, but nothing inside it can be
       // looked up.
       fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_write);
       // The loop below runs from data up to and including root, since it stops at root's parent.
       // mkdtemp gives root to its owner alone, so the new user needs the execute bit to get that
       // far.
       if (geteuid() != 0) return true;
       // Root searches anything: become a player who may reach the directory but not enter it.
       for (fs::path dir = dataDir.parent_path(); dir != root.parent_path(); dir = dir.parent_path())
         fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
       // The group has to change first, because a process that has given up root may no longer
       // change it.
       return setgid(65534) == 0 && setuid(65534) == 0;
     }},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    // The previous case may have left a directory that cannot be searched, so rights are restored
    // before removing it. On the first pass nothing exists yet and ec takes the error.
    fs::permissions(dataDir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_ / "data", ec);
    // A child process is needed because giving up root cannot be undone.
    EXPECT_EQ(ExitCodeOfChild([&] {
      return c.prepare(root_, dataDir_) ? OpensInMemoryWithOneLine(dataDir_) : 77;
    }), 0) << c.name;
  }
}

TEST_F(StoreTest, OneStoreWritesADataDirectoryAtATime) {
  Store first;
  ASSERT_TRUE(first.Open(dataDir_));
  first.SetInt("Unlocked", 1);

  // A second instance, here and in another process, reads the saved progress and writes nothing.
  Store second;
  EXPECT_FALSE(second.Open(dataDir_));
  EXPECT_FALSE(second.IsPersistent());
  EXPECT_EQ(second.GetInt("Unlocked"), 1) << "the saved progress is read";
  second.SetInt("Unlocked", 3);
  ASSERT_EQ(WarningLines().size(), 1u);
  EXPECT_NE(WarningLines()[0].find("another instance of the game is using"), std::string::npos)
    << WarningLines()[0];
  EXPECT_EQ(ExitCodeOfChild([&] {
    Store other;
    const bool opened = other.Open(dataDir_);
    other.SetInt("Unlocked", 4);
    // CurrentMission is not written until later, so 0 is right at this point. Exit code 1 means
    // the child got the directory for itself, 2 that it read a wrong value.
    return opened ? 1 : other.GetInt("CurrentMission") == 0 ? 0 : 2;
  }), 0);

  // The first store must still be able to write after the others have come and gone.
  first.SetInt("CurrentMission", 2, Durability::PowerLoss);
  first.Close();
  Store third;  // the lock went with the first store
  ASSERT_TRUE(third.Open(dataDir_));
  // The 3 and the 4 set by the other two stores lived only in their memory.
  EXPECT_EQ(third.GetInt("Unlocked"), 1) << "a second instance wrote over the first";
  EXPECT_EQ(third.GetInt("CurrentMission"), 2);
}

TEST(StoreCounters, SaturatingAddHoldsAtTheLimits) {
  struct Case {
    int value, delta, sum;
  };
  // Sums past a limit stop there, so INT_MAX + 1 stays INT_MAX. Steps away from a limit are exact,
  // and so is INT_MAX + INT_MIN = -1, where opposite signs cannot overflow.
  const Case cases[] = {
    {INT_MAX, 1, INT_MAX}, {INT_MAX - 1, 1, INT_MAX}, {INT_MIN, -1, INT_MIN},
    {INT_MIN + 1, -1, INT_MIN}, {INT_MIN, 1, INT_MIN + 1}, {INT_MAX, -1, INT_MAX - 1},
    {0, -1, -1}, {INT_MAX, INT_MIN, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.value, c.delta), c.sum) << c.value << " + " << c.delta;
  }
}

TEST(StoreDataDirectory, FollowsTheBaseDirectoryRules) {
  // Each case runs in its own process under CTest, so the environment is the test's to change.
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(Store::DefaultDataDirectory(), fs::path("/data/xdg/highrise"));
  // A relative path is ignored, so the result is built from HOME, just as when the variable is
  // unset.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(Store::DefaultDataDirectory(), fs::path("/home/player/.local/share/highrise"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Store::DefaultDataDirectory(), fs::path("/home/player/.local/share/highrise"));
}

}  // namespace
}  // namespace hr
