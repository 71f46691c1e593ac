/*
 * Looks up the click sound and list entries for other components and turns a missing link into a
 * warning instead of a null dereference. EntryOf is the common path: it checks the index and the
 * handle and reports what fails, so the helpers built on it just return on null and one fault
 * gives one line. Nothing found is kept between calls.
 */
#include "frontend/FrontendLinks.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "gameflow/SceneLinks.h"

namespace frontend {

// The object is looked up by name at each click, so no handle has to be renewed when the scene
// changes. A null at one step falls through to the single test of the source.
void PlayClickSound(const hr::Component& owner) {
  hr::Scene* scene = owner.GetRuntime().GetActiveScene();
  hr::GameObject* object = scene ? scene->FindByName(kClickSoundObject) : nullptr;
  hr::AudioSource* source = object ? object->GetComponent<hr::AudioSource>() : nullptr;
  if (!source) {
    // Every button would repeat it: once per run is enough to find the scene's fault.
    hr::Log::WarnOnce("frontend.clicksound",
                      hr::Str("no active object \"", kClickSoundObject,
                              "\" with an audio source in the scene; click sounds skipped"));
    return;
  }
  source->Stop();
  source->Play();
}

hr::GameObject* EntryOf(const hr::Component& owner, std::string_view field,
                        const std::vector<hr::Ref<hr::GameObject>>& list, int index,
                        std::string_view step) {
  // Negative numbers are caught first, since the cast would make them huge. A list of 3 takes 0 to
  // 2.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    hr::ReportSkip(owner, hr::Str(field, " has no entry ", index, " (", list.size(), " entries)"),
                   step);
    return nullptr;
  }
  hr::GameObject* entry = list[static_cast<std::size_t>(index)].Get();
  if (!entry) hr::ReportSkip(owner, hr::Str(field, " entry ", index, " is not set"), step);
  return entry;
}

void SetEntryShown(const hr::Component& owner, std::string_view field,
                   const std::vector<hr::Ref<hr::GameObject>>& list, int index, bool shown) {
  if (hr::GameObject* entry =
          EntryOf(owner, field, list, index, shown ? "showing it" : "hiding it")) {
    entry->SetActive(shown);
  }
}

void SetEntryInteractable(const hr::Component& owner, std::string_view field,
                          const std::vector<hr::Ref<hr::GameObject>>& list, int index, bool on) {
  const std::string_view step = on ? "making it interactable" : "making it not interactable";
  hr::GameObject* entry = EntryOf(owner, field, list, index, step);
  if (!entry) return;
  // The control has to be on the entry itself; its children are not searched.
  if (auto* control = entry->GetComponent<hr::Selectable>()) {
    control->SetInteractable(on);
  } else {
    hr::ReportSkip(
        owner, hr::Str(field, " entry ", index, " (", entry->GetPath(), ") has no button"), step);
  }
}

void HideFirstChildOf(const hr::Component& owner, std::string_view field,
                      const std::vector<hr::Ref<hr::GameObject>>& list, int index) {
  hr::GameObject* entry = EntryOf(owner, field, list, index, "hiding its video icon");
  if (!entry) return;
  const auto& children = entry->GetTransform().GetChildren();
  if (children.empty()) {
    hr::ReportSkip(
        owner,
        hr::Str(field, " entry ", index, " (", entry->GetPath(), ") has no video icon child"),
        "hiding its video icon");
    return;
  }
  // The icon is known by its position alone: a child placed before it in the scene would be hidden
  // in its place.
  children.front()->GetGameObject().SetActive(false);
}

}  // namespace frontend
