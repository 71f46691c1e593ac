#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace hr {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // The runtime destroys the objects (with their hooks) before it lets a scene go; whatever is
  // left here goes without hooks, then the systems the objects used.
  objects_.clear();
  systems_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  Adopt(std::move(object));
  raw->transform_.parent_ = nullptr;
  CompactRoots();
  if (rootSlotsValid_) rootSlots_[&raw->transform_] = roots_.size();
  roots_.push_back(&raw->transform_);
  raw->activeInHierarchy_ = true;
  if (parent) raw->transform_.SetParent(parent, false);
  return raw;
}

// Leaves the root list alone, so the caller lists the transform itself.
void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  objectIndex_[object.get()] = objects_.size();
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  const auto it = objectIndex_.find(&object);
  if (it == objectIndex_.end()) return nullptr;
  const std::size_t index = it->second;
  objectIndex_.erase(it);
  std::unique_ptr<GameObject> owned = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objectIndex_[objects_[index].get()] = index;
  }
  objects_.pop_back();
  // A child is not among the roots (a subtree is released with its parents still set).
  if (object.transform_.GetParent() == nullptr) RemoveRoot(object.transform_);
  return owned;
}

void Scene::RemoveRoot(const Transform& root) {
  const auto slotOf = [&]() -> std::size_t {
    const auto it = rootSlots_.find(&root);
    if (it == rootSlots_.end() || it->second >= roots_.size() || roots_[it->second] != &root) {
      return roots_.size();
    }
    return it->second;
  };
  std::size_t slot = rootSlotsValid_ ? slotOf() : roots_.size();
  // With every root in the table, a miss means this is no root (a child just unlinked, say).
  if (slot == roots_.size() && rootSlotsValid_ && rootSlots_.size() == roots_.size() - rootHoles_) {
    return;
  }
  if (slot == roots_.size()) {
    // The slots are missing or out of date (Transform edited the list, or Runtime appended to
    // it): made again, once, and kept for the releases that follow.
    rootSlots_.clear();
    rootSlots_.reserve(roots_.size());
    for (std::size_t i = 0; i < roots_.size(); ++i) {
      if (roots_[i]) rootSlots_[roots_[i]] = i;
    }
    rootSlotsValid_ = true;
    slot = slotOf();
    if (slot == roots_.size()) return;  // not a root of this scene
  }
  rootSlots_.erase(&root);
  roots_[slot] = nullptr;
  ++rootHoles_;
}

void Scene::CompactRoots() const {
  if (rootHoles_ == 0) return;
  std::size_t kept = 0;
  for (Transform* root : roots_) {
    if (!root) continue;
    if (rootSlotsValid_) rootSlots_[root] = kept;
    roots_[kept++] = root;
  }
  roots_.resize(kept);
  rootHoles_ = 0;
}

GameObject* Scene::FindPath(std::string_view path) const {
  CompactRoots();
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (Transform* root : roots_) {
    if (root->GetGameObject().GetName() != rootName) continue;
    if (Transform* found = root->Find(rest)) return &found->GetGameObject();
  }
  return nullptr;
}

namespace {

template <class Fn> GameObject* FindActive(const std::vector<Transform*>& roots, const Fn& match) {
  // Depth first, in sibling order; inactive subtrees are skipped whole.
  std::vector<Transform*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& object = t->GetGameObject();
    if (!object.IsActiveInHierarchy()) continue;
    if (match(object)) return &object;
    const auto& children = t->GetChildren();
    // Pushed in reverse so that the first child is popped next: roots A and B, with C under A, are
    // visited A, C, B.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return nullptr;
}

}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
  CompactRoots();
  return FindActive(roots_, [&](const GameObject& o) { return o.CompareTag(tag); });
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  CompactRoots();
  FindActive(roots_, [&](GameObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return false;
  });
}

GameObject* Scene::FindByName(std::string_view name) const {
  CompactRoots();
  return FindActive(roots_, [&](const GameObject& o) { return o.GetName() == name; });
}

}  // namespace hr
