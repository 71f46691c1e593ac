/*
 * Stores each transform's pose relative to its parent and derives the world matrix and rotation on
 * demand. A change to the local pose marks the whole subtree dirty, and the next world read
 * recomputes through the parents up to the first clean one. World setters convert their argument
 * into the parent's space and go through the local setters, so the same input checks apply.
 * SetParent also moves the transform between sibling lists, with the scene's root list serving
 * transforms that have no parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hr {

// While changeQueued_ is set, further changes add nothing, so ten moves in that time leave one
// entry in the scene's list.
void Transform::ListChange() {
  if (changeTag_ == kNoChangeTag || changeQueued_) return;
  changeQueued_ = true;
  owner_.GetScene().ChangedTransformTags().push_back(changeTag_);
}

void Transform::MarkWorldDirty() {
  // Children are visited even when already dirty: their change counts must move as well.
  ++changeCount_;
  worldDirty_ = true;
  ListChange();
  for (Transform* child : children_) child->MarkWorldDirty();
}

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position
// (5,0,0), local point (1,0,0) lands at (7,0,0). Rotation is carried separately because the matrix
// mixes it with scale, and it is renormalized so rounding errors do not build up down the
// hierarchy.
void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
  local = glm::scale(local, localScale_);
  if (parent_) {
    localToWorld_ = parent_->GetLocalToWorld() * local;
    worldRotation_ = glm::normalize(parent_->GetRotation() * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& position) {
  // A NaN or infinity stored here would spread into the world matrices of the whole subtree.
  if (!IsFinite(position)) {
    Log::WarnOnce("transform-nan:" + owner_.GetPath(),
                  "ignored a position that is not finite on " + owner_.GetPath());
    return;
  }
  localPosition_ = position;
  MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quat& rotation) {
  const float length = glm::length(rotation);
  // The negated comparison also catches NaN, which fails every ordering test. A rejected rotation
  // leaves the old one in place.
  if (!(length > 1e-8f) || !std::isfinite(length)) return;
  localRotation_ = rotation / length;
  MarkWorldDirty();
}

void Transform::SetLocalScale(const Vec3& scale) {
  if (!IsFinite(scale)) return;
  localScale_ = scale;
  MarkWorldDirty();
}

const Mat4& Transform::GetLocalToWorld() const {
  UpdateWorld();
  return localToWorld_;
}

Mat4 Transform::GetWorldToLocal() const { return glm::inverse(GetLocalToWorld()); }

Vec3 Transform::GetPosition() const { return Vec3(GetLocalToWorld()[3]); }

Quat Transform::GetRotation() const {
  UpdateWorld();
  return worldRotation_;
}

// Multiplies scales axis by axis up the chain and ignores rotation between levels: 3 under a
// parent of 2 gives 6.
Vec3 Transform::GetLossyScale() const {
  const Vec3 parentScale = parent_ ? parent_->GetLossyScale() : Vec3(1.0f);
  return parentScale * localScale_;
}

void Transform::SetPosition(const Vec3& position) {
  if (!parent_) {
    SetLocalPosition(position);
    return;
  }
  // Under an unrotated, unscaled parent at (10,0,0), world (12,0,0) is stored as local (2,0,0).
  SetLocalPosition(parent_->InverseTransformPoint(position));
}

void Transform::SetRotation(const Quat& rotation) {
  if (!parent_) {
    SetLocalRotation(rotation);
    return;
  }
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(glm::inverse(parent_->GetRotation()) * rotation);
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetRotation(rotation);
  SetPosition(position);
}

Vec3 Transform::Forward() const { return GetRotation() * Vec3(0, 0, 1); }
Vec3 Transform::Right() const { return GetRotation() * Vec3(1, 0, 0); }
Vec3 Transform::Up() const { return GetRotation() * Vec3(0, 1, 0); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(GetLocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(GetWorldToLocal() * Vec4(world, 1.0f));
}

// Directions use rotation only, so unlike points they ignore position and scale and keep their
// length.
Vec3 Transform::TransformDirection(const Vec3& local) const { return GetRotation() * local; }

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
  return glm::inverse(GetRotation()) * world;
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 direction = worldPoint - GetPosition();
  // A target at the transform's own position gives no direction, so the rotation stays as it is.
  if (glm::length(direction) < 1e-6f) return;
  SetRotation(LookRotation(direction, up));
}

void Transform::Rotate(const Vec3& degrees, bool world) {
  const Quat delta = QuatFromEuler(degrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (world) {
    SetRotation(delta * GetRotation());
  } else {
    SetLocalRotation(localRotation_ * delta);
  }
}

// A local offset is rotated but not scaled: on an object of scale 2, an offset of length 1 still
// moves it one world unit.
void Transform::Translate(const Vec3& offset, bool world) {
  SetPosition(GetPosition() + (world ? offset : TransformDirection(offset)));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return true;
  // IsChildOf counts the transform itself, so this refuses self-parenting as well as longer
  // cycles, which would make the recursive walks endless.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("cannot parent " + owner_.GetPath() + " under its own descendant " +
               parent->owner_.GetPath());
    return false;
  }
  if (parent && &parent->owner_.GetScene() != &owner_.GetScene()) {
    Log::Error("cannot parent " + owner_.GetPath() + " under an object of another scene");
    return false;
  }
  // The world pose must be read before parent_ changes, since these getters compute through the
  // current parent.
  const Vec3 worldPosition = GetPosition();
  const Quat worldRotation = GetRotation();
  const Vec3 worldScale = GetLossyScale();
  auto& oldSiblings = parent_ ? parent_->children_ : owner_.GetScene().MutableRootTransforms();
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  parent_ = parent;
  auto& newSiblings = parent_ ? parent_->children_ : owner_.GetScene().MutableRootTransforms();
  newSiblings.push_back(this);
  // Otherwise the local values stay as they are and the object takes its place relative to the new
  // parent.
  if (keepWorldPose) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPosition);
      localRotation_ = glm::normalize(glm::inverse(parent_->GetRotation()) * worldRotation);
      const Vec3 parentScale = parent_->GetLossyScale();
      // World scale 6 under a parent scale of 2 becomes local 3; an axis where the parent's scale
      // is zero gets 0 instead of a division by zero.
      localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                         parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                         parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    } else {
      localPosition_ = worldPosition;
      localRotation_ = worldRotation;
      localScale_ = worldScale;
    }
  }
  // Comes before OnParentChanged so that world values read from there already follow the new
  // parent.
  MarkWorldDirty();
  owner_.OnParentChanged();
  return true;
}

std::size_t Transform::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : owner_.GetScene().GetRootTransforms();
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<std::size_t>(it - siblings.begin());
}

// The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. Larger indices
// put it last.
void Transform::SetSiblingIndex(std::size_t index) {
  auto& siblings = parent_ ? parent_->children_ : owner_.GetScene().MutableRootTransforms();
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  siblings.erase(it);
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())),
                  this);
}

// An empty path gives this transform, and empty segments are skipped, so "A//B" equals "A/B". The
// first child with a matching name is taken without trying later namesakes.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->owner_.GetName() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

}  // namespace hr
