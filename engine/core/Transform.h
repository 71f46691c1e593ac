// The position, rotation and scale of a game object, and its place in the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace hr {

class GameObject;

// Every GameObject has exactly one Transform, owned by value. Local values are the truth; world
// values are derived and cached, and recomputed lazily after a change of this or any ancestor.
class Transform {
public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return owner_; }

  // [SECTION] Local pose, relative to the parent
  const Vec3& GetLocalPosition() const { return localPosition_; }
  const Quat& GetLocalRotation() const { return localRotation_; }
  const Vec3& GetLocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& position);
  void SetLocalRotation(const Quat& rotation);
  void SetLocalScale(const Vec3& scale);
  Vec3 GetLocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  // [SECTION] World pose
  Vec3 GetPosition() const;
  Quat GetRotation() const;
  // The world scale, ignoring any shear that rotated parents with uneven scale produce.
  Vec3 GetLossyScale() const;
  void SetPosition(const Vec3& position);
  void SetRotation(const Quat& rotation);
  Vec3 GetEulerAngles() const { return EulerFromQuat(GetRotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);

  const Mat4& GetLocalToWorld() const;
  Mat4 GetWorldToLocal() const;
  Vec3 Forward() const;  // world +Z of this object
  Vec3 Right() const;    // world +X
  Vec3 Up() const;       // world +Y
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;

  // Turns +Z towards a world point, keeping +Y as close to `up` as possible.
  void LookAt(const Vec3& worldPoint, const Vec3& up = {0, 1, 0});
  // Rotates by Euler degrees about the object's own axes (or the world's when `world`).
  void Rotate(const Vec3& degrees, bool world = false);
  // Moves by an offset in the object's own axes (or the world's when `world`).
  void Translate(const Vec3& offset, bool world = false);

  // [SECTION] Hierarchy
  Transform* GetParent() const { return parent_; }
  // Re-parents under `parent` (nullptr: root). With `keepWorldPose` the world pose stays as it
  // was; otherwise the local values stay. Refuses (and logs) a parent inside its own subtree.
  bool SetParent(Transform* parent, bool keepWorldPose = true);
  std::size_t GetChildCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  const std::vector<Transform*>& GetChildren() const { return children_; }
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  // A descendant by a path of child names separated by '/' ("Panel/Play"), or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Grows whenever the world pose of this transform changes, also through an ancestor; systems
  // that mirror transforms (physics, rendering) compare it to skip unchanged objects.
  std::uint32_t GetChangeCount() const { return changeCount_; }

  // [SECTION] Change feed
  // The one system of a scene that mirrors transforms (physics) tags the ones it follows; from
  // then on the first change of a tagged transform's world pose, also through an ancestor, puts
  // its tag on the scene's change list (Scene::ChangedTransformTags) until the system takes it
  // back with AcknowledgeChange. Untagged transforms pay one compare per change.
  static constexpr std::uint32_t kNoChangeTag = ~std::uint32_t{0};
  void SetChangeTag(std::uint32_t tag) {
    changeTag_ = tag;
    changeQueued_ = false;
  }
  std::uint32_t GetChangeTag() const { return changeTag_; }
  // The system has seen the change: the next one is listed again.
  void AcknowledgeChange() { changeQueued_ = false; }
  // Lists this transform's tag for a change the system mirrors besides the pose (the object's
  // layer), without touching the pose.
  void ListChange();

private:
  friend class Scene;    // links new objects into the root list
  friend class Runtime;  // unlinks destroyed ones
  void MarkWorldDirty();
  void UpdateWorld() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;   // in sibling order
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 localToWorld_{1.0f};    // cached
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool worldDirty_ = false;
  std::uint32_t changeCount_ = 0;
  std::uint32_t changeTag_ = kNoChangeTag;
  bool changeQueued_ = false;  // its tag is on the scene's change list
};

}  // namespace hr
