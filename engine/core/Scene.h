// Scene: owns the game objects of one loaded scene file (or of the objects kept across loads).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace hr {

class Runtime;

// Per-scene state of an engine system (the physics world of this scene, say). Made on first
// use, destroyed with the scene after all its objects.
class SceneSystem {
public:
  virtual ~SceneSystem() = default;
};

class Scene {
public:
  Scene(Runtime& runtime, std::string name, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& GetName() const { return name_; }
  // Position in the build list, or -1 for scenes loaded by file or made in code.
  int GetBuildIndex() const { return buildIndex_; }
  // The loader names the scene it builds (a load by index learns the name, and the reverse).
  void SetIdentity(std::string name, int buildIndex) {
    name_ = std::move(name);
    buildIndex_ = buildIndex;
  }
  Runtime& GetRuntime() const { return runtime_; }

  // A new active object at the root or under `parent` (which must be of this scene).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);

  // The root objects' transforms in hierarchy order (never null).
  const std::vector<Transform*>& GetRootTransforms() const {
    CompactRoots();
    return roots_;
  }
  // The same list for Transform to edit (reparenting, sibling order).
  std::vector<Transform*>& MutableRootTransforms() {
    CompactRoots();
    rootSlotsValid_ = false;
    return roots_;
  }
  std::size_t GetObjectCount() const { return objects_.size(); }

  // The object at "Root/Child/Name", active or not; or null.
  GameObject* FindPath(std::string_view path) const;
  // The first active object with this tag, in hierarchy order; or null.
  GameObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  // The first active object with this name, in hierarchy order; or null.
  GameObject* FindByName(std::string_view name) const;

  // The tags of tagged transforms that changed since the tagging system last looked (see
  // Transform::SetChangeTag); that system drains it. May hold tags it no longer uses.
  std::vector<std::uint32_t>& ChangedTransformTags() { return changedTransformTags_; }

  template <class T> T& GetSystem() {
    auto& slot = systems_[typeid(T)];
    if (!slot) slot = std::make_unique<T>(*this);
    return static_cast<T&>(*slot);
  }
  template <class T> T* FindSystem() const {
    const auto it = systems_.find(typeid(T));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

private:
  friend class Runtime;
  friend class GameObject;

  void Adopt(std::unique_ptr<GameObject> object);
  // Takes the object out of the scene (and out of the roots, if it is one) in constant time on
  // average: a root leaves a hole that the next look at the roots closes up, so unloading N
  // roots is linear and the remaining roots keep their order.
  std::unique_ptr<GameObject> Release(GameObject& object);
  void RemoveRoot(const Transform& root);
  // Closes the holes Release left, keeping the order (and the slots, when they are kept).
  void CompactRoots() const;

  Runtime& runtime_;
  std::string name_;
  int buildIndex_;
  // Before the objects: whatever their teardown moves may still be listed.
  std::vector<std::uint32_t> changedTransformTags_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // owning, in no particular order
  std::unordered_map<const GameObject*, std::size_t> objectIndex_;
  // In hierarchy order; released roots are null until CompactRoots, which every reader of the
  // list calls first (Runtime appends to it directly, as a friend: that only adds at the end).
  mutable std::vector<Transform*> roots_;
  mutable std::size_t rootHoles_ = 0;
  // Where each root sits in roots_, made on the first release of a root and kept while only
  // this class edits the list; MutableRootTransforms drops it.
  mutable std::unordered_map<const Transform*, std::size_t> rootSlots_;
  mutable bool rootSlotsValid_ = false;
  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
};

}  // namespace hr
