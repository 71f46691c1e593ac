// GameObject: a named thing in a scene, with a tag, a layer, an active flag, a transform and
// the components that give it behaviour.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace hr {

class Runtime;
class Scene;
class TypeInfo;

class GameObject final : public Object {
public:
  ~GameObject() override;

  // [SECTION] Identity
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int GetLayer() const { return layer_; }
  // Layers are 0 to 31; anything else is refused with one log line.
  void SetLayer(int layer);
  // "Parent/Child/Name" from the scene root.
  std::string GetPath() const;

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }
  Runtime& GetRuntime() const;

  // [SECTION] Activity
  bool IsActiveSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object and its subtree; runs OnCreate/OnEnable or OnDisable as needed.
  void SetActive(bool active);
  // True from Destroy() until the end of the frame, when the object goes.
  bool IsBeingDestroyed() const { return destroying_; }

  // [SECTION] Components
  template <class T> T* AddComponent();
  // A component of a registered type; null (and one log line) for a type that has no factory.
  Component* AddComponent(const TypeInfo& type);
  // The first component that is a T (T or derived from it), or null.
  template <class T> T* GetComponent() const;
  template <class T> void GetComponents(std::vector<T*>& out) const;
  // The first T on this object or a descendant, depth first.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  // The first T on this object or an ancestor.
  template <class T> T* GetComponentInParent() const;
  Component* GetComponent(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components_; }

  // [SECTION] Messages
  // Delivers a message by name to every component of this object that handles it; a component
  // without a handler is no error. Returns whether any handler ran.
  bool SendMessage(std::string_view message);
  template <class P> bool SendMessage(std::string_view message, const P& payload) {
    return SendMessageErased(message, typeid(P), &payload);
  }
  bool SendMessageErased(std::string_view message, const std::type_info& payloadType,
                         const void* payload);
  // False when no component of this object handles `message` (true: one may). A sender with a
  // payload to build can ask first.
  bool MayHandle(std::string_view message) const;

private:
  friend class Scene;
  friend class Runtime;
  friend class Transform;

  GameObject(Scene& scene, std::string name);
  Component* Attach(std::unique_ptr<Component> component, const TypeInfo& type);
  void RefreshActiveInHierarchy();
  void OnParentChanged() { RefreshActiveInHierarchy(); }
  template <class T> T* FindInChildren(bool includeInactive) const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;   // set when linked into the scene
  bool destroying_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  // What its components' types may handle (TypeInfo::MessageBits), as of a message revision;
  // components going away leave their bits: they only make a message look further.
  mutable std::uint64_t messageBits_ = 0;
  mutable std::uint64_t messageRevision_ = 0;
};

}  // namespace hr

#include "engine/core/TypeRegistry.h"

namespace hr {

template <class T> T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  TypeInfo& type = TypeRegistry::Get().Of<T>();
  return static_cast<T*>(Attach(std::make_unique<T>(), type));
}

template <class T> T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsBeingDestroyed())
      return typed;
  }
  return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& component : components_) {
    if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsBeingDestroyed())
      out.push_back(typed);
  }
}

template <class T> T* GameObject::FindInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const Transform* child : transform_.GetChildren()) {
    if (T* found = child->GetGameObject().FindInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  return FindInChildren<T>(includeInactive);
}

template <class T> T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->GetParent()) {
    if (T* found = t->GetGameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace hr
