#include "engine/ui/UiScripting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace hr {

bool ClickObject(Runtime& runtime, std::string_view path, std::string& whyNot) {
  UiSystem* ui = runtime.GetService<UiSystem>();
  if (!ui) {
    whyNot = "no UI is running";
    return false;
  }
  return ui->ClickObject(path, whyNot);
}

std::optional<std::string> TextOf(Runtime& runtime, std::string_view path) {
  const GameObject* object = runtime.FindPath(path);
  if (!object) return std::nullopt;
  const Text* label = object->GetComponentInChildren<Text>(true);
  if (!label) return std::nullopt;
  return label->text;
}

}  // namespace hr
