#include "engine/ui/UiScripting.h"

#include "engine/app/AppHooks.h"
#include "engine/app/ScenarioHooks.h"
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

namespace {

// The program's UI is a service the runtime owns from the start hooks to the quit hooks; scenarios
// click and read labels through it. The quit hook removes it so that the program ends in the
// order it always has (the UI goes before the store is flushed and the devices stop); a runtime
// that goes without quitting drops it itself.
const AppHookRegistration kProgramUi({"ui", 0,
    [](Runtime& runtime) {
      runtime.EmplaceService<UiSystem>(runtime);
      ScenarioHooks& hooks = ScenarioHooks::Installed();
      hooks.click = [](Runtime& running, std::string_view path) {
        std::string whyNot;
        return ClickObject(running, path, whyNot) ? ScenarioResult::Ok()
                                                  : ScenarioResult::Fail(whyNot);
      };
      hooks.text = [](Runtime& running, std::string_view path) { return TextOf(running, path); };
    },
    [](Runtime& runtime) { runtime.RemoveService<UiSystem>(); }});

}  // namespace

}  // namespace hr
