/*
 * Replaces one object's text and sprite with the pair set in the scene, the first time the object
 * is enabled. The swap happens only when exactly one of the shown and authored languages is
 * Chinese.
 */
#include "localisation/ItemTransalte.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "localisation/LanguageManager.h"

void ItemTransalte::OnEnable() {
  if (applied_) return;
  // Set before the language test, so a first enable that changes nothing is final too.
  applied_ = true;
  const LanguageManager* manager = LanguageManager::_instance.Get();
  // Without a manager the source counts as English and the label keeps its font.
  const bool sourceIsChinese = manager && manager->isChinese;
  const bool shownIsChinese = LanguageManager::getLanguageType() == localisation::kChineseType;
  if (shownIsChinese == sourceIsChinese) return;

  hr::GameObject& object = GetGameObject();
  if (hr::Text* label = object.GetComponent<hr::Text>()) {
    if (manager && manager->font && manager->font != label->font) label->font = manager->font;
    label->text = transstr;
  }
  if (hr::UiImage* image = object.GetComponent<hr::UiImage>(); image && trancsprite) {
    image->sprite = trancsprite;
  }
  // A raw image takes the sprite's texture, not the sprite itself.
  if (hr::RawImage* raw = object.GetComponent<hr::RawImage>(); raw && trancsprite) {
    raw->texture = trancsprite->texture;
  }
}

namespace {
const auto kRegistration = hr::Registration<ItemTransalte>("ItemTransalte")
    .Field("transstr", &ItemTransalte::transstr)
    .Field("trancsprite", &ItemTransalte::trancsprite);
}  // namespace
