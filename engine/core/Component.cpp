/*
 * Forwards a component's questions to its owner and its scheduling requests to the runtime. Owner
 * and type start out null and are followed without a check, so these methods must wait until the
 * component is attached; a constructor is too early.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace hr {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

Scene& Component::GetScene() const { return owner_->GetScene(); }

Runtime& Component::GetRuntime() const { return owner_->GetRuntime(); }

const std::string& Component::GetTypeName() const { return type_->GetName(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroying_ && owner_->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored even when the object is inactive or the component is going, but then no
  // activation call is made; IsActiveAndEnabled takes the flag into account later.
  if (!owner_->IsActiveInHierarchy() || destroying_) return;
  Runtime& runtime = GetRuntime();
  if (enabled) {
    runtime.ActivateComponent(*this);
  } else {
    runtime.DeactivateComponent(*this);
  }
}

void Component::CallLater(std::string_view operation, float seconds) {
  GetRuntime().ScheduleCall(*this, operation, seconds, Value());
}

void Component::CallLater(std::string_view operation, float seconds, Value argument) {
  GetRuntime().ScheduleCall(*this, operation, seconds, std::move(argument));
}

void Component::StartRoutine(Routine routine) { GetRuntime().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutines() { GetRuntime().StopRoutines(*this); }

}  // namespace hr
