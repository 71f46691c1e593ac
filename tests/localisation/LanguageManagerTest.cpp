// The language manager: the host's code and the language type, one manager for the run, the
// Chinese sprite tables, and relabelling a subtree.
#include <vector>

#include "LocalisationFixture.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Font.h"

namespace localisation_test {
namespace {

// Two values are compared: languagType keeps the host's raw code, and getLanguageType maps it to a
// type. Code 5, for example, stays 5 in the field but gives type 2, the same as English code 0 and
// the unknown -1.
TEST_F(LocalisationTest, TheHostCodeGivesTheLanguageType) {
  const std::vector<std::pair<int, int>> cases = {
      {1, 1}, {0, 2}, {5, 2}, {-1, 2}, {2, 3}, {10, 4}, {9, 5}, {3, 6}, {13, 7}, {8, 8}};
  for (const auto& [code, type] : cases) {
    SetHostCode(code);
    Runtime own;  // a manager of its own each time: the code is read when it starts
    own.GetAssets().AddRoot(contentRoot);
    // No frame is run here. The manager must have read the host code by the time AddComponent
    // returns.
    auto* manager = own.CreateActiveScene("s").CreateObject("m")->AddComponent<LanguageManager>();
    EXPECT_EQ(manager->languagType, code);
    EXPECT_EQ(LanguageManager::getLanguageType(), type) << "host code " << code;
  }
  // Each manager went with its own Runtime at the end of the loop body, so the static reference
  // must read as null and not point at a destroyed object.
  EXPECT_EQ(LanguageManager::_instance.Get(), nullptr);
}

// The first manager moves to the persistent scene when it starts, which is how it survives the
// second load. The copy in the second scene must remove itself without taking over _instance,
// logging a second start or changing the search column.
TEST_F(LocalisationTest, OneManagerLivesAcrossLoadsAndASecondOneGoes) {
  LanguageManager* first = nullptr;
  Load([&](Scene& scene) { first = AddManager(scene); });
  ASSERT_EQ(LanguageManager::_instance.Get(), first);
  EXPECT_EQ(&first->GetScene(), &runtime.GetPersistentScene());

  Load([&](Scene& scene) { AddManager(scene, true); });
  std::vector<Component*> managers;
  runtime.FindAll(TypeRegistry::Get().Of<LanguageManager>(), managers, true);
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0], first);
  EXPECT_EQ(LanguageManager::_instance.Get(), first);
  EXPECT_EQ(LogCount("LanguageManager start"), 1);
  EXPECT_EQ(LanguageManager::changeType, 2);  // the copy's isChinese changed nothing
}

// The flag isChinese turns the search column from 2 to 1. The host code is 0, so a text found in
// the Chinese column comes back in English.
TEST_F(LocalisationTest, ScenesAuthoredInChineseSearchTheChineseColumn) {
  Load([&](Scene& scene) { AddManager(scene, true); });
  EXPECT_EQ(LanguageManager::changeType, 1);
  EXPECT_EQ(LanguageManager::getLanguageText("手枪"), "Pistol");
}

TEST_F(LocalisationTest, ChineseSpritesAreTabledByNameTheFirstOfANameKept) {
  // Now two files are named logo, one 2 x 2 and one 8 x 8, so the width tells which of them a
  // table holds.
  WriteSprite("chinese/Textures/logo.png", 2, 2);  // before the 8 x 8 one of "UI 2.0/2.0"
  Load([&](Scene& scene) { AddManager(scene); });
  const LanguageManager& manager = *LanguageManager::_instance;
  ASSERT_EQ(manager.spriteArr.size(), 1u);  // the last folder's only
  EXPECT_EQ(manager.spriteArr[0]->name, "logo");
  EXPECT_EQ(manager.spriteArr[0]->rect.width, 8.0f);
  // Five files but four names: controls, locked, start_pressed_32_16 and logo, which occurs twice
  // and keeps the first one read.
  EXPECT_EQ(manager.ht.size(), 4u);
  ASSERT_TRUE(manager.ht.contains("logo"));
  // The width of 2 shows that the later 8 x 8 logo did not overwrite the entry, although spriteArr
  // does hold that one.
  EXPECT_EQ(manager.ht.at("logo")->rect.width, 2.0f);
  EXPECT_TRUE(manager.ht.contains("start_pressed_32_16"));
  EXPECT_TRUE(manager.ht.contains("controls"));
  EXPECT_TRUE(manager.ht.contains("locked"));
  EXPECT_EQ(WarningCount("sprite folder"), 0);
}

TEST_F(LocalisationTest, AMissingSpriteFolderIsSaidAndTheOthersStillLoad) {
  // This must happen before Load, because the manager reads the folders when it starts.
  std::filesystem::remove_all(contentRoot / "chinese/Textures/LevelIcon");
  Load([&](Scene& scene) { AddManager(scene); });
  EXPECT_EQ(WarningCount("the sprite folder \"chinese/Textures/LevelIcon\" is missing"), 1);
  // The shorter text matches a warning about any sprite folder, so a count of 1 shows that the
  // other three raised none.
  EXPECT_EQ(WarningCount("sprite folder"), 1);
  // Of the four names only locked is lost, as it was the one sprite in the removed folder.
  EXPECT_EQ(LanguageManager::_instance->ht.size(), 3u);
}

// The key joins name, width and height. Whole numbers are written without decimals, 256 and not
// 256.0, while 12.5 keeps its fraction. Chinese state sprites are found by this text, so their
// file names must follow the same form.
TEST_F(LocalisationTest, TheSpriteStateKeyIsNameWidthHeight) {
  Sprite sprite;
  sprite.name = "start";
  sprite.rect = {0, 0, 256, 128};
  EXPECT_EQ(localisation::SpriteStateKey(sprite), "start_256_128");
  sprite.rect = {0, 0, 12.5f, 3};
  EXPECT_EQ(localisation::SpriteStateKey(sprite), "start_12.5_3");
}

// [SECTION] Relabelling

// An English-authored subtree: a label with a row, one without, a hidden label with a row, an
// image with a Chinese twin, one without, and a sprite-swap button without an image of its own.
struct Screen {
  Text* pistol = nullptr;
  Text* play = nullptr;
  Text* hidden = nullptr;
  UiImage* logo = nullptr;
  UiImage* panel = nullptr;
  Button* start = nullptr;
  GameObject* root = nullptr;
};

class RelabelTest : public LocalisationTest {
protected:
  // The host code is set before the load because the manager reads it when it starts. Nothing here
  // relabels: the tests call the manager themselves and compare with the texts and sprites set
  // below.
  void LoadScreen(int hostCode) {
    SetHostCode(hostCode);
    Load([&](Scene& scene) {
      AddManager(scene)->font = Font::Boxes();
      s.root = Add(scene, "Canvas");
      s.pistol = AddLabel(scene, "Weapon", "Pistol", s.root);
      s.play = AddLabel(scene, "Play", "PLAY", s.root);
      GameObject* panel = Add(scene, "Panel", s.root);
      panel->SetActive(false);
      s.hidden = AddLabel(scene, "Title", "PAUSE", panel);
      s.logo = Add(scene, "Logo", s.root)->AddComponent<UiImage>();
      s.logo->sprite = LoadSprite("ui/logo.png");
      s.panel = Add(scene, "Back", s.root)->AddComponent<UiImage>();
      s.panel->sprite = LoadSprite("builtin:panel");
      s.start = Add(scene, "Start", s.root)->AddComponent<Button>();
      s.start->transition = Transition::SpriteSwap;
      // This file is 32 x 16, so its key is start_pressed_32_16, the name of a file in the Chinese
      // folders. The disabled sprite has the same size but no file under its key.
      s.start->spriteState.pressedSprite = LoadSprite("ui/start_pressed.png");
      s.start->spriteState.disabledSprite = LoadSprite("ui/start_disabled.png");
    });
    manager = LanguageManager::_instance.Get();
    ASSERT_NE(manager, nullptr);
  }

  LanguageManager* manager = nullptr;
  Screen s;
};

// English, or a code outside the table (5), on English scenes: the type is 2 and nothing changes.
class EnglishRelabelTest : public RelabelTest, public ::testing::WithParamInterface<int> {};

// The logged line is the language type, a plus sign and the search column. "2+2" means English
// wanted and English searched, so the call ends before it touches a text, a font or a sprite.
TEST_P(EnglishRelabelTest, StopsAtOnce) {
  LoadScreen(GetParam());
  manager->changeTextPart(s.root);
  EXPECT_EQ(LogCount("2+2"), 1);
  EXPECT_EQ(s.pistol->text, "Pistol");
  EXPECT_EQ(s.pistol->font, nullptr);
  EXPECT_EQ(s.logo->sprite->rect.width, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Codes, EnglishRelabelTest, ::testing::Values(0, 5));

// Here the log reads "1+2": Chinese wanted, English searched. One call has to handle labels,
// images and button states, and leave alone whatever has no match.
TEST_F(RelabelTest, ChineseOnEnglishScenesTranslatesSwapsAndKeepsTheRest) {
  LoadScreen(1);
  // Kept from before the call, so that the later check can tell the same sprite object from a
  // reloaded one.
  const std::shared_ptr<Sprite> disabled = s.start->spriteState.disabledSprite;
  manager->changeTextPart(s.root);
  EXPECT_EQ(LogCount("1+2"), 1);
  EXPECT_EQ(s.pistol->text, "手枪");
  EXPECT_EQ(s.hidden->text, "暂停");  // inactive objects too
  EXPECT_EQ(s.play->text, "PLAY");
  // The font is set on the label without a table row too, so "PLAY" keeps its text but changes its
  // font.
  for (const Text* label : {s.pistol, s.play, s.hidden}) EXPECT_EQ(label->font, manager->font);
  EXPECT_EQ(s.logo->sprite, manager->spriteArr.at(0));
  EXPECT_EQ(s.panel->sprite->name, "panel");
  EXPECT_EQ(s.start->spriteState.pressedSprite, manager->ht.at("start_pressed_32_16"));
  EXPECT_EQ(s.start->spriteState.disabledSprite, disabled);  // no twin
  EXPECT_EQ(s.start->spriteState.highlightedSprite, nullptr);
  // The two translated are "Pistol" and the hidden "PAUSE"; the one kept is "PLAY".
  EXPECT_EQ(LogCount("[info] LanguageManager: relabelled Canvas: 2 texts translated, "
                     "1 without a table row kept as they are"), 1);

  // Again: what is translated is not found in the search column any more.
  manager->changeTextPart(s.root);
  EXPECT_EQ(s.pistol->text, "手枪");
  EXPECT_EQ(s.hidden->text, "暂停");
}

// changeText looks up an object named "Canvas" in the scene and relabels it. Renaming the root
// therefore makes the next call warn and stop, just as a null object does for changeTextPart.
TEST_F(RelabelTest, ChangeTextTakesTheCanvasAndMissingObjectsAreSaid) {
  LoadScreen(1);
  manager->changeText();
  EXPECT_EQ(s.pistol->text, "手枪");
  manager->changeTextPart(nullptr);
  EXPECT_EQ(WarningCount("no object was given; relabelling skipped"), 1);
  s.root->SetName("Screen");
  manager->changeText();
  EXPECT_EQ(WarningCount("the scene has no object named \"Canvas\"; relabelling skipped"), 1);
}

// Both calls must return quietly: the first image has no sprite to take a name from, and the
// second is null.
TEST_F(RelabelTest, ChangeEnglishImageSkipsImagesWithoutASprite) {
  LoadScreen(1);
  s.logo->sprite = nullptr;
  manager->changeEnglishImage(s.logo);
  manager->changeEnglishImage(nullptr);
  EXPECT_EQ(s.logo->sprite, nullptr);
}

}  // namespace
}  // namespace localisation_test
