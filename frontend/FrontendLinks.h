// Steps shared by the front-end components: the click sound, and the level and mission lists
// whose entries may be missing. A step that lacks what it needs is skipped with one warning
// naming the component, the field and the step (gameflow/SceneLinks.h does the rest).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace frontend {

// The name of the main scene's object whose audio source is the click sound.
inline constexpr std::string_view kClickSoundObject = "ButtonClickSound";

// Starts the click sound from the beginning.
void PlayClickSound(const hr::Component& owner);

// Entry `index` of the list `field`, or null with a warning that `step` was skipped: the list is
// too short or the entry is not set.
hr::GameObject* EntryOf(const hr::Component& owner, std::string_view field,
                        const std::vector<hr::Ref<hr::GameObject>>& list, int index,
                        std::string_view step);

// Shows or hides entry `index` of the list `field`.
void SetEntryShown(const hr::Component& owner, std::string_view field,
                   const std::vector<hr::Ref<hr::GameObject>>& list, int index, bool shown);

// Switches the interactable flag of the control (button, slider, toggle) on entry `index`.
void SetEntryInteractable(const hr::Component& owner, std::string_view field,
                          const std::vector<hr::Ref<hr::GameObject>>& list, int index, bool on);

// Hides the first child of entry `index` (the video icon of a lock overlay).
void HideFirstChildOf(const hr::Component& owner, std::string_view field,
                      const std::vector<hr::Ref<hr::GameObject>>& list, int index);

}  // namespace frontend
