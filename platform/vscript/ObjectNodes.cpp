/*
 * The operations on scene objects resolve their references on each run, since an object may have
 * gone since the last one, and then fill output fields or change the objects directly. Missing
 * input is treated differently from node to node: GetParent stops the chain, Teleport silently
 * does nothing, while CompareObjects, AddForce and GetChildrenByName warn and return normally. The
 * key filter reaches the input service through its owner's runtime.
 */
#include "platform/vscript/ObjectNodes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/input/InputState.h"
#include "engine/physics/Rigidbody.h"

namespace hr::vscript {

void CompareObjects::In() {
  const GameObject* first = a.Get();
  const GameObject* second = b.Get();
  // Both are tested before returning, so two missing objects give two warnings.
  if (!first) Warn("A is missing");
  if (!second) Warn("B is missing");
  if (!first || !second) {
    same = false;
    return;
  }
  if (!compareByTag && !compareByName) {
    same = first == second;
    return;
  }
  // With both flags set the two tests are combined: equal tags but different names give false. Two
  // distinct objects can count as the same here.
  same = true;
  if (compareByTag) same = first->GetTag() == second->GetTag();
  if (compareByName) same = same && first->GetName() == second->GetName();
}

void ObjectHasTag::In() {
  const GameObject* subject = object.Get();
  // An empty tag list therefore gives true for a present object and false for a missing one.
  hasAllTags = subject != nullptr;
  if (!subject) return;
  for (const std::string& tag : tags) {
    if (!subject->CompareTag(tag)) {
      hasAllTags = false;
      return;
    }
  }
}

bool GetParent::In() {
  const GameObject* subject = target.Get();
  if (!subject) return StopChain("the target is missing");
  const Transform* above = subject->GetTransform().GetParent();
  // Cleared at the root, so a parent found by an earlier run does not linger; the chain still goes
  // on.
  parent = above ? &above->GetGameObject() : nullptr;
  if (!above) Warn(Str(subject->GetPath(), " has no parent"));
  out = true;
  return true;
}

// Adds to childCount and firstChild across the whole recursion, so In() has to reset both before
// the first call. The starting object itself is not tested, just what lies below it.
void GetChildrenByName::Visit(GameObject& parent) {
  for (const Transform* child : parent.GetTransform().GetChildren()) {
    GameObject& object = child->GetGameObject();
    // With Contains, an empty name matches every child, because find() of an empty text returns 0.
    const bool match = matchMode == NameMatch::Exact
                           ? object.GetName() == name
                           : object.GetName().find(name) != std::string::npos;
    // The count rises on a match alone, and the value before the increment is 0 just for the first
    // one, which sets firstChild.
    if (match && childCount++ == 0) firstChild = &object;
    if (recursive) Visit(object);
  }
}

void GetChildrenByName::In() {
  firstChild = nullptr;
  childCount = 0;
  if (GameObject* subject = target.Get()) {
    Visit(*subject);
  } else {
    Warn("the target is missing");
  }
  found = childCount > 0;
}

void Teleport::In() {
  const GameObject* to = destination.Get();
  if (!to) return;
  const Transform& there = to->GetTransform();
  for (const Ref<GameObject>& target : targets) {
    GameObject* object = target.Get();
    if (!object) continue;
    if (updateRotation) {
      object->GetTransform().SetPositionAndRotation(there.GetPosition(), there.GetRotation());
    } else {
      object->GetTransform().SetPosition(there.GetPosition());
    }
  }
}

void AddForce::In() {
  const GameObject* subject = target.Get();
  if (!subject) {
    Warn("the target is missing");
    return;
  }
  Rigidbody* body = subject->GetComponent<Rigidbody>();
  if (!body) {
    Warn(Str(subject->GetPath(), " has no rigid body"));
    return;
  }
  // A scale of 0 means unscaled, not no force: (0, 10, 0) with scale 0.5 applies (0, 5, 0), with
  // scale 0 it applies (0, 10, 0).
  body->AddForce(scale != 0.0f ? force * scale : force, useForceMode ? forceMode : ForceMode::Force);
}

void InputEventsFilter::In() {
  const Runtime* runtime = GetRuntime();
  const InputState* input = runtime ? runtime->GetService<InputState>() : nullptr;
  keyDown = input && input->GetKeyDown(keyCode);
  keyHeld = input && input->GetKey(keyCode);
  keyUp = input && input->GetKeyUp(keyCode);
}

}  // namespace hr::vscript
