// The text export: which texts become rows, that each is written once, and that it writes its
// own file in the data directory or nothing at all.
#include <fstream>
#include <sstream>

#include "LocalisationFixture.h"
#include "localisation/FileManager.h"

namespace localisation_test {
namespace {

namespace fs = std::filesystem;

TEST(IsNumericTest, MatchesSignedDecimalsAndTheEmptyText) {
  for (const char* numeric : {"", "12", "-3.5", "+.5", "7.", ".", "+", "-0", "0012"}) {
    EXPECT_TRUE(FileManager::IsNumeric(numeric)) << '"' << numeric << '"';
  }
  for (const char* text : {"PLAY", "1.2.3", "+-1", "12%", " 12", "1e5", "v0.1", "三"}) {
    EXPECT_FALSE(FileManager::IsNumeric(text)) << '"' << text << '"';
  }
}

class TextExportTest : public LocalisationTest {
protected:
  // A screen of labels: numbers and empty texts, a repeated text, one with quotes and a line
  // break, and a hidden one.
  void OpenScreen(bool exporting) {
    Load([&](Scene& scene) {
      AddManager(scene)->printTextArrr = exporting;
      canvas = Add(scene, "Canvas");
      for (const char* text : {"", "12", "-3.5", "+.5", "PLAY", "PLAY", "Say \"go\"\nnow"}) {
        AddLabel(scene, "Label", text, canvas);
      }
      GameObject* panel = Add(scene, "Panel", canvas);
      panel->SetActive(false);
      AddLabel(scene, "Title", "LOCKED", panel);
    });
  }

  fs::path ExportFile() const { return dataDir / "languageconfig.txt"; }
  std::string Exported() const {
    std::ifstream file(ExportFile());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  GameObject* canvas = nullptr;
};

TEST_F(TextExportTest, WritesEachTextOnceAsARowWithAnEmptyChineseCell) {
  OpenScreen(true);
  EXPECT_EQ(FileManager::ExportPath(), ExportFile());
  FileManager::partText(canvas);
  FileManager::partText(canvas);
  EXPECT_EQ(Exported(),
            "{\"1.0\",\"\",\"PLAY\"},\n"
            "{\"1.0\",\"\",\"Say \\\"go\\\"\\nnow\"},\n"
            "{\"1.0\",\"\",\"LOCKED\"},\n");
  EXPECT_EQ(FileManager::addht.size(), 3u);
  EXPECT_EQ(FileManager::addht.at("PLAY"), "");

  FileManager::addRootText();
  EXPECT_FALSE(fs::exists(ExportFile()));
}

TEST_F(TextExportTest, WritesNothingUnlessTheManagerAsks) {
  OpenScreen(false);
  FileManager::partText(canvas);
  FileManager::WriteFile(ExportFile(), "{\"1.0\",\"\",\"PLAY\"},");
  EXPECT_FALSE(fs::exists(ExportFile()));
  EXPECT_TRUE(FileManager::addht.contains("PLAY"));  // seen, though not written
}

TEST_F(TextExportTest, NeverWritesAnywhereButItsOwnFile) {
  OpenScreen(true);
  const fs::path elsewhere = dataDir / "store.txt";
  FileManager::WriteFile(elsewhere, "hello");
  FileManager::WriteFile(dataDir / "sub/../languageconfig.txt", "{\"1.0\",\"\",\"A\"},");
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_EQ(WarningCount("it writes only its own file"), 1);
  EXPECT_EQ(Exported(), "{\"1.0\",\"\",\"A\"},\n");
}

TEST_F(TextExportTest, AFileThatCannotBeWrittenIsSaidOnce) {
  OpenScreen(true);
  fs::create_directories(ExportFile());  // a folder where the file should be
  FileManager::partText(canvas);
  EXPECT_EQ(WarningCount("text export: cannot write"), 1);
  FileManager::addRootText();  // a folder is not deleted as the file
  EXPECT_TRUE(fs::is_directory(ExportFile()));
  EXPECT_EQ(WarningCount("is not a file; deleting it skipped"), 1);
}

TEST_F(TextExportTest, WithoutADataDirectoryNothingIsWritten) {
  store.OpenInMemory();
  OpenScreen(true);
  EXPECT_TRUE(FileManager::ExportPath().empty());
  FileManager::partText(canvas);
  FileManager::partText(nullptr);
  EXPECT_EQ(WarningCount("there is no data directory"), 1);
  EXPECT_EQ(WarningCount("no object was given; exporting its texts skipped"), 1);
  EXPECT_FALSE(fs::exists(ExportFile()));
}

}  // namespace
}  // namespace localisation_test
