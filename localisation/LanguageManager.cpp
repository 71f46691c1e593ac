/*
 * Start-up settles the search column, the host's language code and two sprite stores, which the
 * later lookups read. Relabelling collects a subtree and treats each object as a label, else an
 * image, else a button. Texts go through the table row by row; images are matched by name in the
 * last folder's list, and button states by a name-and-size key in the map over all folders. A miss
 * in any of these leaves the object's text or sprite as it was.
 */
#include "localisation/LanguageManager.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "localisation/LanguageConfig.h"
#include "platform/host/Host.h"

namespace localisation {

int LanguageTypeOf(int hostCode) {
  switch (hostCode) {
    case 1: return 1;
    case 0: return 2;
    case 2: return 3;
    case 10: return 4;
    case 9: return 5;
    case 3: return 6;
    case 13: return 7;
    case 8: return 8;
    default: return 2;
  }
}

// The map is filled under plain sprite names, so a hit needs a Chinese sprite whose own name
// already ends in the size.
std::string SpriteStateKey(const hr::Sprite& sprite) {
  return hr::Str(sprite.name, "_", sprite.rect.width, "_", sprite.rect.height);
}

}  // namespace localisation

namespace {

// Lists a parent before its children. The walk is finished before any object is changed.
void CollectSubtree(hr::GameObject& root, std::vector<hr::GameObject*>& out) {
  out.push_back(&root);
  for (hr::Transform* child : root.GetTransform().GetChildren()) CollectSubtree(child->GetGameObject(), out);
}

}  // namespace

// [SECTION] Start-up

void LanguageManager::OnCreate() {
  // A duplicate returns before it touches `changeType` or loads sprites, so its own `isChinese`
  // has no effect on the run.
  if (_instance && _instance.Get() != this) {
    // One manager for the run: the copy a reloaded scene brings goes at once.
    duplicate_ = true;
    GetRuntime().Destroy(GetGameObject());
    return;
  }
  _instance = this;
  hr::GameObject& object = GetGameObject();
  if (object.GetTransform().GetParent()) {
    hr::ReportSkip(*this, "its object is not a root object", "keeping it across scene loads");
  } else {
    GetRuntime().KeepAcrossLoads(object);
  }
  hr::Log::Game("LanguageManager start");
  if (isChinese) changeType = LanguageConfig::kChineseColumn;
  ht.clear();
  // Overwrites whatever value the scene gave this registered field.
  languagType = hr::Host::GetLanguageCode();
  LoadChineseSprites();
}

void LanguageManager::OnDestroy() {
  // Only the live manager empties the handle; a duplicate on its way out must leave it pointing at
  // the first one.
  if (!duplicate_ && _instance.Get() == this) _instance.Reset();
}

void LanguageManager::LoadChineseSprites() {
  hr::Assets& assets = GetRuntime().GetAssets();
  for (const std::string_view folder : localisation::kChineseSpriteFolders) {
    if (assets.Resolve(folder).empty()) {
      hr::ReportSkip(*this, hr::Str("the sprite folder \"", folder, "\" is missing"),
                     "loading its Chinese sprites");
    }
    // Each pass replaces `spriteArr` but adds to `ht`, so the folder order matters twice: the last
    // folder alone serves plain images, while the earliest folder wins a name in the map.
    spriteArr = hr::Sprite::LoadFolder(assets, folder);
    for (const std::shared_ptr<hr::Sprite>& sprite : spriteArr) {
      if (sprite) ht.try_emplace(sprite->name, sprite);
    }
  }
}

// [SECTION] Lookups

int LanguageManager::getLanguageType() {
  const LanguageManager* manager = _instance.Get();
  return localisation::LanguageTypeOf(manager ? manager->languagType : hr::Host::GetLanguageCode());
}

// The match is exact and the first matching row wins, which matters because the table repeats
// texts. With `changeType` 2 and host code 1, `str` is sought in column 2 and the answer comes
// from column 1 of the same row.
std::string LanguageManager::getLanguageText(const std::string& str) {
  const int type = getLanguageType();
  const std::size_t column = changeType == static_cast<int>(LanguageConfig::kChineseColumn)
                                 ? LanguageConfig::kChineseColumn
                                 : LanguageConfig::kEnglishColumn;
  for (const LanguageConfig::Row& row : LanguageConfig::languageArray) {
    if (row[column] != str) continue;
    if (type == localisation::kChineseType) return std::string(row[LanguageConfig::kChineseColumn]);
    // Languages without a column of their own read English, from either search column.
    return std::string(row[LanguageConfig::kEnglishColumn]);
  }
  return str;
}

// [SECTION] Relabelling

void LanguageManager::changeTextPart(hr::GameObject* gopart) {
  if (!gopart) {
    hr::ReportSkip(*this, "no object was given", "relabelling");
    return;
  }
  // Turns the search column into a language type, so that it can be compared with the shown one:
  // column 2 gives type 2, English, and column 1 gives type 1, Chinese.
  const int source = changeType == static_cast<int>(LanguageConfig::kEnglishColumn) ? 2 : 1;
  const int type = getLanguageType();
  hr::Log::Game(hr::Str(type, "+", source));
  if (type == source) return;

  std::vector<hr::GameObject*> subtree;
  CollectSubtree(*gopart, subtree);
  int translated = 0;
  int kept = 0;
  for (hr::GameObject* object : subtree) {
    // One branch per object, in this order: on an object with both an image and a button, the
    // image is handled and the button's states are not looked at.
    if (hr::Text* label = object->GetComponent<hr::Text>()) {
      label->font = font;
      // A text that is already translated stays as it is on a second pass, unless the table also
      // holds it in the search column; it then counts as kept.
      std::string shown = getLanguageText(label->text);
      (shown == label->text ? kept : translated) += 1;
      label->text = std::move(shown);
    } else if (hr::UiImage* image = object->GetComponent<hr::UiImage>()) {
      changeEnglishImage(image);
    } else if (hr::Button* button = object->GetComponent<hr::Button>()) {
      if (button->transition == hr::Transition::SpriteSwap) SwapButtonSprites(*button);
    }
  }
  if (kept > 0) {
    hr::Log::Info(hr::Str("LanguageManager: relabelled ", gopart->GetPath(), ": ", translated,
                          " texts translated, ", kept, " without a table row kept as they are"));
  }
}

void LanguageManager::changeText() {
  hr::Scene* scene = GetRuntime().GetActiveScene();
  hr::GameObject* canvas = scene ? scene->FindByName("Canvas") : nullptr;
  if (!canvas) {
    hr::ReportSkip(*this, "the scene has no object named \"Canvas\"", "relabelling");
    return;
  }
  changeTextPart(canvas);
}

void LanguageManager::changeEnglishImage(hr::UiImage* img) {
  if (!img || !img->sprite) return;
  // The replacement has the same name as the sprite it replaces, so a repeated call settles on the
  // same one.
  for (const std::shared_ptr<hr::Sprite>& sprite : spriteArr) {
    if (sprite && sprite->name == img->sprite->name) {
      img->sprite = sprite;
      return;
    }
  }
}

void LanguageManager::SwapButtonSprites(hr::Button& button) const {
  // Works on a copy and writes all states back together; unset states and those without a twin
  // pass through unchanged. A state named start at 256 by 128 is sought as start_256_128.
  hr::SpriteState states = button.spriteState;
  for (std::shared_ptr<hr::Sprite>* state :
       {&states.highlightedSprite, &states.pressedSprite, &states.disabledSprite}) {
    if (!*state) continue;
    if (const auto twin = ht.find(localisation::SpriteStateKey(**state)); twin != ht.end()) {
      *state = twin->second;
    }
  }
  button.spriteState = std::move(states);
}

namespace {

const auto kRegistration = hr::Registration<LanguageManager>("LanguageManager")
    .ExecutionOrder(-500)
    .Field("isChinese", &LanguageManager::isChinese)
    .Field("font", &LanguageManager::font)
    .Field("printTextArrr", &LanguageManager::printTextArrr)
    .Field("languagType", &LanguageManager::languagType)
    .StaticField("changeType", &LanguageManager::changeType)
    .StaticOperation("getLanguageType", &LanguageManager::getLanguageType)
    .StaticOperation("getLanguageText", &LanguageManager::getLanguageText)
    .Operation("changeTextPart", &LanguageManager::changeTextPart)
    .Operation("changeText", &LanguageManager::changeText)
    .Operation("changeEnglishImage", &LanguageManager::changeEnglishImage);

}  // namespace
