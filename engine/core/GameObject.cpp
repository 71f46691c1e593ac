/*
 * Keeps an object's active state, layer and component list consistent and routes messages to its
 * components by name. SetActive and a change of parent both end in RefreshActiveInHierarchy, which
 * recomputes the cached state, tells the runtime about each component and then descends to the
 * children. Attach takes in new components and widens the bit mask that MayHandle tests before
 * SendMessageErased looks up handlers. Hooks and handlers may change the object in the middle of a
 * walk, so the loops index the vector and check state again.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"

namespace hr {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Runtime& GameObject::GetRuntime() const { return scene_->GetRuntime(); }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warn(Str("layer ", layer, " of ", GetPath(), " is outside 0 to 31; kept ", layer_));
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  GetTransform().ListChange();  // physics filters by layer: its next query must see this one
}

std::string GameObject::GetPath() const {
  std::string path = name_;
  // Walks from the parent up to the root and prepends each name: for C under B under A the path
  // grows from "C" to "B/C" to "A/B/C".
  for (const Transform* t = transform_.GetParent(); t; t = t->GetParent()) {
    path = t->GetGameObject().GetName() + "/" + path;
  }
  return path;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_.GetParent();
  // Reads the parent's cached flag, so a parent must be up to date before its children are
  // refreshed. An object being destroyed counts as inactive whatever its own flag says.
  const bool now = activeSelf_ && !destroying_ &&
                   (!parent || parent->GetGameObject().IsActiveInHierarchy());
  // Descendants depend on this object only through this flag, so an unchanged result ends the walk
  // for the whole subtree.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Runtime& runtime = GetRuntime();
  // Components are visited by index: a hook may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (now) {
      runtime.ActivateComponent(component);
    } else {
      runtime.DeactivateComponent(component);
    }
    // A hook may have switched the object back; stop propagating a stale state.
    if (activeInHierarchy_ != now) return;
  }
  // Copy: a hook may re-parent children while we walk them.
  const std::vector<Transform*> children = transform_.GetChildren();
  for (Transform* child : children) {
    // A child that a hook moved elsewhere now takes its state from another parent, so it is passed
    // over.
    if (child->GetParent() == &transform_) child->GetGameObject().RefreshActiveInHierarchy();
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  std::unique_ptr<Component> component = type.Create();
  if (!component) {
    Log::Error("cannot add a component of type " +
               (type.GetName().empty() ? std::string("(unnamed)") : type.GetName()) + " to " +
               GetPath() + ": the type cannot be created");
    return nullptr;
  }
  return Attach(std::move(component), type);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component* raw = component.get();
  // The owner and the type must be set before OnComponentAttached, which receives a component that
  // already knows both.
  raw->owner_ = this;
  raw->type_ = &type;
  components_.push_back(std::move(component));
  messageBits_ |= type.MessageBits();
  GetRuntime().OnComponentAttached(*raw);
  return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& component : components_) {
    if (!component->IsBeingDestroyed() && component->GetType().IsA(type)) return component.get();
  }
  return nullptr;
}

bool GameObject::SendMessage(std::string_view message) {
  return SendMessageErased(message, typeid(void), nullptr);
}

bool GameObject::MayHandle(std::string_view message) const {
  // A new revision makes the cached bits stale, so they are rebuilt from the present components,
  // which also drops bits left by removed ones.
  if (messageRevision_ != TypeInfo::MessageRevision()) {
    messageBits_ = 0;
    for (const auto& component : components_) messageBits_ |= component->GetType().MessageBits();
    messageRevision_ = TypeInfo::MessageRevision();
  }
  return (messageBits_ & TypeInfo::MessageBit(message)) != 0;
}

bool GameObject::SendMessageErased(std::string_view message, const std::type_info& payloadType,
                                   const void* payload) {
  if (destroying_) return false;  // destroyed this frame: it hears nothing more
  if (!MayHandle(message)) return false;
  bool handled = false;
  // By index and by handle: a handler may add or destroy components of this object.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
    Component* component = components_[i].get();
    if (component->IsBeingDestroyed()) continue;
    const MessageInfo* handler = component->GetType().FindMessage(message);
    if (!handler) continue;
    // A handler without a payload runs for any sender, and a payload that was sent is dropped.
    if (handler->payloadType == typeid(void)) {
      handler->invoke(component, nullptr);
    } else if (handler->payloadType == std::type_index(payloadType)) {
      handler->invoke(component, payload);
    } else {
      // A payload mismatch does not count as handled, and the remaining components still get the
      // message.
      ReportSkipOnce(*component, Str("message ", message, " carries another payload than its handler takes"),
                     "delivering it");
      continue;
    }
    handled = true;
  }
  return handled;
}

}  // namespace hr
