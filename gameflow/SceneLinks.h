// Steps on scene references shared by the game-flow components. A reference the step needs and
// does not have skips the step with one warning that names the component, the field and the step
// (hr::ReportSkip, engine/core/Diagnostics.h).
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Value.h"

namespace hr {
class Canvas;
class Store;
class Text;
}

namespace gameflow {

// Whether a missing reference is worth a warning: optional ones ("if present") are skipped quietly.
enum class Need { Required, Optional };

// Shows or hides the object behind `object`.
void SetShown(const hr::Component& owner, std::string_view field,
              const hr::Ref<hr::GameObject>& object, bool shown, Need need = Need::Required);

// The persistent store the app installs, or null (with a warning naming `step`).
hr::Store* GetStore(const hr::Component& owner, std::string_view step);

// [SECTION] Components reached by name: those of game folders built on this one (the level
// camera sweep) and the minimap (whatever component of the scene's MiniMap takes a target) are
// found through the registry.

// Calls `operation` on the first component of `object` that has it and accepts `argument`.
// False (and nothing called) when no component of the object has such an operation.
bool InvokeOnObject(hr::GameObject& object, std::string_view operation, const hr::Value& argument);
// Sets the plain-value field `field` on the first component of `object` that has it.
bool SetFieldOnObject(hr::GameObject& object, std::string_view field, const hr::Value& value);

// Switches the enabled flag of a canvas (the touch controls).
void SetCanvasEnabled(const hr::Component& owner, std::string_view field,
                      const hr::Ref<hr::Canvas>& canvas, bool enabled, Need need = Need::Required);
// Shows `text` on a label.
void SetLabelText(const hr::Component& owner, std::string_view field,
                  const hr::Ref<hr::Text>& label, std::string_view text);

}  // namespace gameflow
