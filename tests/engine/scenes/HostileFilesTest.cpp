// Content files that are not what they claim: a FIFO or a device where a scene or template
// should be, a file over the size limit (sparse, so it costs no disk), a NUL byte in the text.
// Each is refused at once with one clear line, and the running scene stays.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MappedFile.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/JsonDocument.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/scenes/Template.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// True when one line of the log history holds the text anywhere in it. The history keeps growing,
// so a loop over cases must clear it first, or a line from an earlier case could match.
bool Logged(std::string_view part) {
  for (const std::string& line : Log::History()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

class HostileFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folder.
    root = fs::temp_directory_path() /
           ("highrise-hostile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would make mkfifo fail, since it does
    // not replace an existing file.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    runtime.GetAssets().AddRoot(root);
  }
  void TearDown() override { fs::remove_all(root); }

  void MakeFifo(const std::string& contentPath) const {
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_EQ(::mkfifo((root / contentPath).c_str(), 0600), 0);
  }
  // A file of `size` bytes that takes no room on the disk.
  void MakeSparse(const std::string& contentPath, std::uintmax_t size) const {
    // The temporary stream closes at the end of the statement, so the "{" is in the file before
    // resize_file stretches it. The added bytes read as zeros.
    std::ofstream(root / contentPath) << "{";
    fs::resize_file(root / contentPath, size);
  }
  void Write(const std::string& contentPath, std::string_view text) const {
    std::ofstream(root / contentPath, std::ios::binary) << text;
  }

  fs::path root;
  Runtime runtime;
};

TEST_F(HostileFilesTest, ScenesThatAreNotRegularFilesOrTooLargeAreRefusedAtOnce) {
  MakeFifo("scenes/pipe.json");
  // One byte past the limit, 67108864 + 1 = 67108865, is the smallest size that must be refused.
  MakeSparse("scenes/huge.json", JsonDocument::kFileLimitBytes + 1);
  fs::create_symlink("/dev/zero", root / "scenes/zero.json");
  Write("scenes/nul.json", std::string_view("{ \"objects\": [] }\n\n  \0 trailing", 30));
  Scene& running = runtime.CreateActiveScene("running");
  running.CreateObject("Still here");

  const auto unread = [&](const std::string& path, const std::string& reason) {
    return path + ": cannot read " + (root / path).string() + ": " + reason;
  };
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {"scenes/pipe.json", unread("scenes/pipe.json", "not a regular file (a FIFO)")},
      {"scenes/zero.json", unread("scenes/zero.json", "not a regular file (a character device)")},
      {"scenes/huge.json",
       unread("scenes/huge.json", "larger than the limit of 64 MB (67108865 bytes)")},
      {"scenes/nul.json", "scenes/nul.json:3:3: bad JSON: a NUL byte; the file must be text"},
  };
  for (const Case& c : cases) {
    Log::ClearHistory();
    // Each case gets its own empty scene, so the object count below speaks of this load alone.
    Scene into(runtime, "into", -1);
    EXPECT_FALSE(LoadSceneFile(runtime, c.path, into)) << c.path;
    EXPECT_TRUE(Logged(c.message)) << c.path << ": "
                                   << (Log::History().empty() ? "" : Log::History()[0]);
    EXPECT_TRUE(Logged("scene " + c.path + " not loaded")) << c.path;
    EXPECT_EQ(into.GetObjectCount(), 0u) << c.path;
  }
  EXPECT_NE(runtime.FindPath("Still here"), nullptr);
}

TEST_F(HostileFilesTest, TemplatesThatAreFifosOrTooLargeAreMissingWithOneLine) {
  MakeFifo("templates/Pipe.json");
  MakeSparse("templates/Huge.json", std::uintmax_t{1} << 30);
  EXPECT_EQ(runtime.GetAssets().Load<Template>("Pipe"), nullptr);
  EXPECT_EQ(runtime.GetAssets().Load<Template>("Huge"), nullptr);
  EXPECT_TRUE(Logged("Pipe: cannot read " + (root / "templates/Pipe.json").string() +
                     ": not a regular file (a FIFO)"));
  EXPECT_TRUE(Logged("Huge: cannot read " + (root / "templates/Huge.json").string() +
                     ": larger than the limit of 64 MB (1024 MB)"));
}

TEST_F(HostileFilesTest, ReadingStopsAtTheLimitAndKeepsWhatFits) {
  Write("scenes/small.json", "{}");
  std::string text;
  std::string error;
  // The limit is inclusive: two bytes fit a limit of 2, and the same file fails with a limit of 1.
  EXPECT_TRUE(ReadRegularFile((root / "scenes/small.json").string(), 2, text, error)) << error;
  EXPECT_EQ(text, "{}");
  EXPECT_FALSE(ReadRegularFile((root / "scenes/small.json").string(), 1, text, error));
  EXPECT_EQ(error, "larger than the limit of 1 byte (2 bytes)");
  // The text still held "{}" from the call before, so this shows that a refused read empties it.
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(ReadRegularFile(root.string(), 100, text, error));
  EXPECT_EQ(error, "not a regular file (a folder)");
  EXPECT_FALSE(ReadRegularFile((root / "absent.json").string(), 100, text, error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace hr
