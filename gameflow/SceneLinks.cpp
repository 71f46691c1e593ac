/*
 * Carries out small steps on scene objects for other components, resolving each handle at the
 * moment of the call, so a target that is gone ends in a skipped step, not a null access. The two
 * by-name helpers walk an object's components in order, pass over those being destroyed and settle
 * on the first that fits. Their result is that one component's; later ones are not tried.
 */
#include "gameflow/SceneLinks.h"

#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace gameflow {

void SetShown(const hr::Component& owner, std::string_view field,
              const hr::Ref<hr::GameObject>& object, bool shown, Need need) {
  if (hr::GameObject* target = object.Get()) {
    target->SetActive(shown);
  } else if (need == Need::Required) {
    hr::ReportSkip(owner, hr::Str(field, " is not set"), shown ? "showing it" : "hiding it");
  }
}

hr::Store* GetStore(const hr::Component& owner, std::string_view step) {
  hr::Store* store = owner.GetRuntime().GetService<hr::Store>();
  // The warning is given here, so a caller only has to test for null and return.
  if (!store) hr::ReportSkip(owner, "no persistent store is installed", step);
  return store;
}

bool InvokeOnObject(hr::GameObject& object, std::string_view operation, const hr::Value& argument) {
  for (const auto& component : object.GetComponents()) {
    if (component->IsBeingDestroyed()) continue;
    const hr::TypeInfo& type = component->GetType();
    const hr::OperationInfo* found = type.FindOperation(operation, argument);
    if (!found || found->isStatic) continue;
    // Only a form that takes what is passed: nothing for nothing, an object for an object.
    if (argument.IsNone() != (found->parameter == hr::ValueKind::None)) continue;
    // An object is not left to be converted into a number or text parameter; such a component is
    // passed over and the search goes on.
    if (argument.GetKind() == hr::ValueKind::Object && found->parameter != hr::ValueKind::Object)
      continue;
    // A call that fails here returns its false at once, without trying another component.
    return hr::InvokeOperation(type, component.get(), operation, argument);
  }
  return false;
}

bool SetFieldOnObject(hr::GameObject& object, std::string_view field, const hr::Value& value) {
  for (const auto& component : object.GetComponents()) {
    if (component->IsBeingDestroyed()) continue;
    const hr::FieldInfo* info = component->GetType().FindField(field);
    // A field whose codec cannot read a plain value counts as not found, so a later component with
    // the same field name can still take it.
    if (!info || !info->codec->fromValue) continue;
    return info->codec->fromValue(value, info->address(component.get()));
  }
  return false;
}

void SetCanvasEnabled(const hr::Component& owner, std::string_view field,
                      const hr::Ref<hr::Canvas>& canvas, bool enabled, Need need) {
  if (hr::Canvas* live = canvas.Get()) {
    live->SetEnabled(enabled);
  } else if (need == Need::Required) {
    hr::ReportSkip(owner, hr::Str(field, " is not set"),
                   enabled ? "enabling the canvas" : "disabling the canvas");
  }
}

void SetLabelText(const hr::Component& owner, std::string_view field,
                  const hr::Ref<hr::Text>& label, std::string_view text) {
  if (hr::Text* live = label.Get()) {
    live->SetText(std::string(text));
  } else {
    hr::ReportSkip(owner, hr::Str(field, " is not set"), hr::Str("showing \"", text, "\""));
  }
}

}  // namespace gameflow
