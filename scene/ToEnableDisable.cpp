/*
 * Switches two lists of objects on a press, using one helper for both directions.
 */
#include "scene/ToEnableDisable.h"

#include <string_view>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Str.h"

namespace {

// An empty entry is reported with its list name and index and then passed over, so the remaining
// entries are still switched.
void SetAllActive(const ToEnableDisable& owner, const std::vector<hr::Ref<hr::GameObject>>& objects,
                  std::string_view field, bool active) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (hr::GameObject* object = objects[i].Get()) {
      object->SetActive(active);
    } else {
      hr::ReportSkip(owner, hr::Str(field, " entry ", i, " is empty"), active ? "showing it" : "hiding it");
    }
  }
}

}  // namespace

void ToEnableDisable::OnPressed() {
  // The order decides for an object in both lists: it is shown first and hidden after, so it ends
  // up hidden.
  SetAllActive(*this, ToEnable, "ToEnable", true);
  SetAllActive(*this, ToDisable, "ToDisable", false);
  hr::Log::Game("Button called");
}

namespace {
// OnPressed is registered as an operation, which makes it known to the registry by name.
const auto kRegistration = hr::Registration<ToEnableDisable>("ToEnableDisable")
    .Field("ToEnable", &ToEnableDisable::ToEnable)
    .Field("ToDisable", &ToEnableDisable::ToDisable)
    .Operation("OnPressed", &ToEnableDisable::OnPressed);
}  // namespace
