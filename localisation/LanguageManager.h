// LanguageManager: the one language manager of the run. It learns the host's language at
// start-up, loads the Chinese sprites, and relabels scene objects whose language differs from
// the shown one: texts through the table of LanguageConfig, images and button sprites through
// their Chinese twins.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class Button;
class Font;
class GameObject;
class Sprite;
class UiImage;
}  // namespace hr

namespace localisation {

// Language types, as getLanguageType gives them. Only Chinese and English have a table column.
inline constexpr int kChineseType = 1;
inline constexpr int kEnglishType = 2;

// The language type of a host language code (hr::HostLanguageCode): 1 -> 1, 0 -> 2, 2 -> 3,
// 10 -> 4, 9 -> 5, 3 -> 6, 13 -> 7, 8 -> 8, any other code -> 2.
int LanguageTypeOf(int hostCode);

// The resource folders of the Chinese sprites, in load order.
inline constexpr std::string_view kChineseSpriteFolders[] = {
    "chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0", "chinese/UI 2.0/2.0"};

// The key under which a button state's Chinese twin is found: "start_256_128" for a sprite named
// start whose rectangle is 256 by 128 pixels.
std::string SpriteStateKey(const hr::Sprite& sprite);

}  // namespace localisation

// Made with the first scene that holds one (main.json and game.json both do) and kept across
// loads; a second one made by a later load destroys its own object. Label components and the
// text export reach it through `_instance`. Execution order -500: it starts before the labels
// of its scene are enabled.
class LanguageManager : public hr::Component {
public:
  // The live manager; empty before the first one starts.
  static inline hr::Ref<LanguageManager> _instance;
  // The search column: the table column label texts are looked up in (1 Chinese, 2 English).
  // 2 at program start, 1 once a manager marked `isChinese` starts; fixed after that.
  static inline int changeType = 2;

  // [SECTION] Set in the scene
  bool isChinese = false;       // the scenes' texts are authored in Chinese (else in English)
  // The font every relabelled text gets; unset is the game's default CJK font.
  std::shared_ptr<hr::Font> font;
  bool printTextArrr = false;   // the text export (FileManager) writes its file

  // [SECTION] Learned at start-up
  int languagType = 1;          // the host's language code
  // The sprites of the last Chinese folder ("chinese/UI 2.0/2.0"): images take these by name.
  std::vector<std::shared_ptr<hr::Sprite>> spriteArr;
  // Every Chinese sprite by name, the first of a name kept: button states take these by
  // SpriteStateKey.
  std::unordered_map<std::string, std::shared_ptr<hr::Sprite>> ht;

  // The language type of the host's code (see localisation::LanguageTypeOf); without a manager,
  // of the host's code now.
  static int getLanguageType();
  // The translation of `str` into the shown language, or `str` itself when no row of the table
  // has it in the search column.
  static std::string getLanguageText(const std::string& str);

  // Relabels the subtree of `gopart`, inactive objects included, when the shown language is not
  // the source language: texts (with `font`), images and sprite-swap buttons.
  void changeTextPart(hr::GameObject* gopart);
  // changeTextPart on the active scene's object named "Canvas".
  void changeText();
  // Gives `img` the sprite of spriteArr named like its own, if there is one.
  void changeEnglishImage(hr::UiImage* img);

  void OnCreate() override;
  void OnDestroy() override;

private:
  void LoadChineseSprites();
  void SwapButtonSprites(hr::Button& button) const;

  bool duplicate_ = false;  // a copy made by a later load; it is going
};
