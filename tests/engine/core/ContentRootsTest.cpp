// Where the program's own content is found: beside the program, under its install prefix, else
// the build's content (the development fallbacks), with one line when an installed program has
// none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty scratch folder and an empty log history. The program folder and the log
// belong to the whole process, so what a test sets there has to be undone in TearDown.
class ContentRootsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The tests count the lines in the history, so lines left by earlier tests must go.
    Log::ClearHistory();
    fs::remove_all(scratch_);
  }
  void TearDown() override {
    Assets::SetProgramFolder({});  // the other tests of this program use the build's content
    fs::remove_all(scratch_);
    Log::SetEcho(true);
  }
  // Makes the folder (and its parents) under the scratch folder; returns its path.
  fs::path Folder(const fs::path& relative) const {
    fs::create_directories(scratch_ / relative);
    return scratch_ / relative;
  }

  // The process id keeps test programs running at the same time out of each other's folders.
  const fs::path scratch_ = fs::temp_directory_path() / ("hr-content-roots-" + std::to_string(getpid()));
};

TEST_F(ContentRootsTest, TheProgramsFolderTellsWhereItsContentIs) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made under the scratch folder
    std::vector<const char*> expected;
  };
  const Case cases[] = {
      {"an install prefix", {"bin", "share/highrise/content"}, {"share/highrise/content"}},
      {"an unpacked archive", {"bin/content"}, {"bin/content"}},
      {"both: beside first", {"bin/content", "share/highrise/content"},
       {"bin/content", "share/highrise/content"}},
      {"none: the fallbacks that exist", {"bin", "build/content"}, {"build/content"}},
      {"none and no fallback", {"bin"}, {}},
  };
  for (const Case& c : cases) {
    // Folders left from the case before would be found as well: bin/content from the third case
    // would spoil the two that expect none.
    fs::remove_all(scratch_);
    for (const char* folder : c.folders) Folder(folder);
    std::vector<fs::path> expected;
    for (const char* root : c.expected) expected.push_back(scratch_ / root);
    // The second fallback is never created, so it must be missing from every result. The order
    // counts too, since whole vectors are compared.
    EXPECT_EQ(Assets::FindProgramRoots(scratch_ / "bin/", {scratch_ / "build/content", scratch_ / "gone"}),
              expected)
        << c.name;
  }
  // With no program folder only the fallbacks are looked at, and here none exists.
  EXPECT_EQ(Assets::FindProgramRoots({}, {scratch_ / "gone"}), std::vector<fs::path>{});
}

TEST_F(ContentRootsTest, AnInstalledProgramUsesItsPrefixsContentOnly) {
  const fs::path content = Folder("usr/share/highrise/content/scenes");
  std::ofstream(content / "build.json") << "{}";
  Assets::SetProgramFolder(Folder("usr/bin"));

  EXPECT_EQ(Assets::ProgramRoots(), std::vector<fs::path>{scratch_ / "usr/share/highrise/content"});
  EXPECT_EQ(Assets::ResolveProgramFile("scenes/build.json"), content / "build.json");
  // The path climbs out of the content root and comes back to a file that does exist, yet it must
  // be refused.
  EXPECT_TRUE(Assets::ResolveProgramFile("../highrise/content/scenes/build.json").empty());
  EXPECT_TRUE(Assets::ResolveProgramFile("templates/enemy.json").empty()) << "not the build's";
  Runtime runtime;
  EXPECT_TRUE(runtime.GetAssets().AddProgramRoots());
  EXPECT_EQ(runtime.GetAssets().Resolve("scenes/build.json"), content / "build.json");
  // Content was found in the install prefix, so there is nothing to warn about.
  EXPECT_TRUE(Log::History().empty());
}

TEST_F(ContentRootsTest, AnInstallWithoutContentSaysSoAndFallsBackToTheBuilds) {
  // Only bin is made, so neither of the two places named in the warning below exists.
  Assets::SetProgramFolder(Folder("opt/bin"));
  const std::vector<fs::path> roots = Assets::ProgramRoots();
  ASSERT_EQ(roots, Assets::FindProgramRoots({}, Assets::DevelopmentRoots()));
  // Asserted because roots.front() is used further down.
  ASSERT_FALSE(roots.empty()) << "this build's content/ is missing";
  EXPECT_FALSE(Assets::ResolveProgramFile("scenes/build.json").empty());
  // One more lookup after the earlier ones: the warning must still have been logged just once.
  Assets::ProgramRoots();
  ASSERT_EQ(Log::History().size(), 1u);
  const std::string line = Log::History()[0];
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the line and lets more text follow.
  EXPECT_EQ(line.rfind("[warning] content: no content is installed with the program (looked in " +
                           (scratch_ / "opt/bin/content").string() + " and " +
                           (scratch_ / "opt/share/highrise/content").string() +
                           "); using the build's content in " + roots.front().string(),
                       0),
            0u)
      << line;

  // The build tree's own programs use it without a word.
  Log::ClearHistory();
  Assets::SetProgramFolder(fs::path(HR_GENERATED_CONTENT_DIR).parent_path() / "apps/highrise/");
  EXPECT_EQ(Assets::ProgramRoots(), roots);
  EXPECT_TRUE(Log::History().empty());
}

}  // namespace
}  // namespace hr
