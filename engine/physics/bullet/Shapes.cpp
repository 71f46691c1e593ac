// Instantiating the box's vtable here compiles Bullet's inline btBoxShape::getPlane, whose
// plane equation g++ cannot prove initialised at -O3. The code is Bullet's and sound.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "engine/physics/bullet/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/bullet/Convert.h"

namespace hr::phys {

BoxShape::~BoxShape() = default;

// Goes through SetHalfExtents so that a new box and a resized one get their margin from the same
// rule.
BoxShape::BoxShape(const btVector3& halfExtents) : btBoxShape(halfExtents) {
  SetHalfExtents(halfExtents);
}

void BoxShape::SetHalfExtents(const btVector3& halfExtents) {
  // Bullet's box keeps its margin inside the half extents, so a box thinner than the margin
  // would turn inside out: shrink the margin with the box, as Bullet's constructor does.
  const btScalar margin = std::min(kConvexMargin, btScalar(0.1) * halfExtents[halfExtents.minAxis()]);
  // Half extents (0.1, 1, 1) give a margin of min(0.04, 0.01) = 0.01 and a stored core of (0.09,
  // 0.99, 0.99); core plus margin is the full size again.
  m_collisionMargin = margin;
  m_implicitShapeDimensions = halfExtents - btVector3(margin, margin, margin);
}

CapsuleShape::CapsuleShape(ShapeAxis axis, btScalar radius, btScalar height)
    : btCapsuleShape(radius, std::max(btScalar(0), height - 2 * radius)) {
  // Must be set before SetSize, which writes the core length to this axis. The base constructor
  // sets up a capsule along Y.
  m_upAxis = static_cast<int>(axis);
  SetSize(radius, height);
}

void CapsuleShape::SetSize(btScalar radius, btScalar height) {
  btVector3 dimensions(radius, radius, radius);
  // Half the core segment: radius 0.3 and height 1.8 give 0.6. A height below twice the radius,
  // such as 0.4, would give -0.1 and is held at 0, which leaves a sphere.
  dimensions[m_upAxis] = std::max(btScalar(0), height * btScalar(0.5) - radius);
  m_implicitShapeDimensions = dimensions;
  m_collisionMargin = radius;  // a capsule is all margin around its core segment
}

const char* ShapeProblem(const ShapeDesc& shape) {
  // A rotation of almost no length cannot be normalised, as ChildTransform does. Any other length
  // is accepted, so callers need not pass a unit quaternion.
  if (!IsFinite(shape.center) || !IsFinite(shape.rotation) || glm::length(shape.rotation) < 1e-6f)
    return "has a non-finite centre or rotation";
  switch (shape.kind) {
    case ShapeKind::Box:
      if (!IsFinite(shape.halfExtents) || !(shape.halfExtents.x > 0.0f) ||
          !(shape.halfExtents.y > 0.0f) || !(shape.halfExtents.z > 0.0f))
        return "box collider has a zero or negative size";
      return nullptr;
    case ShapeKind::Sphere:
      if (!IsFinite(shape.radius) || !(shape.radius > 0.0f))
        return "sphere collider has a zero or negative radius";
      return nullptr;
    case ShapeKind::Capsule:
      if (!IsFinite(shape.radius) || !IsFinite(shape.height) || !(shape.radius > 0.0f) ||
          !(shape.height > 0.0f))
        return "capsule collider has a zero or negative radius or height";
      // The axis indexes three-component vectors in SetSize and Component, so a larger value would
      // reach outside them.
      if (static_cast<int>(shape.axis) > 2) return "capsule collider has an unknown direction";
      return nullptr;
    case ShapeKind::Mesh:
      if (shape.mesh.IsNull()) return "mesh collider has no mesh";
      return nullptr;
  }
  return "has an unknown shape kind";
}

// Drops mirroring and keeps flat scales from collapsing a shape: (-2, 0, 1) becomes (2, 0.0001,
// 1).
glm::vec3 SafeScale(glm::vec3 scale) {
  const glm::vec3 magnitude = glm::abs(scale);
  return glm::max(magnitude, glm::vec3(kMinScale));
}

namespace {

// The larger of the two scales across the axis, so the capsule stays round. Along Y with scale (2,
// 3, 1) the radius grows by 2 and the height by 3.
btScalar CapsuleCrossScale(ShapeAxis axis, glm::vec3 scale) {
  switch (axis) {
    case ShapeAxis::X: return std::max(scale.y, scale.z);
    case ShapeAxis::Y: return std::max(scale.x, scale.z);
    case ShapeAxis::Z: return std::max(scale.x, scale.y);
  }
  return 1;
}

btScalar Component(glm::vec3 v, ShapeAxis axis) { return v[static_cast<int>(axis)]; }

btScalar MaxComponent(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

// Only the centre is scaled, per component in the body's frame: centre (1, 0, 0) at scale (2, 1,
// 1) moves to (2, 0, 0). The leaf's size is scaled separately.
btTransform ChildTransform(const ShapeDesc& leaf, glm::vec3 scale) {
  return btTransform(ToBt(glm::normalize(leaf.rotation)), ToBt(leaf.center * scale));
}

}  // namespace

// Keeps built[i] matched to leaves[i], which Rescale relies on. The earlier shapes are destroyed
// and root changes, so a Bullet body still holding the old root must be given the new one.
void BodyShapes::Build(glm::vec3 scale, std::vector<MeshSlot>& meshes) {
  built.clear();
  compound.reset();
  empty.reset();
  built.reserve(leaves.size());
  for (const ShapeDesc& leaf : leaves) {
    switch (leaf.kind) {
      case ShapeKind::Box:
        built.push_back(std::make_unique<BoxShape>(ToBt(leaf.halfExtents * scale)));
        break;
      case ShapeKind::Sphere:
        built.push_back(std::make_unique<SphereShape>(leaf.radius * MaxComponent(scale)));
        break;
      case ShapeKind::Capsule:
        built.push_back(std::make_unique<CapsuleShape>(
            leaf.axis, leaf.radius * CapsuleCrossScale(leaf.axis, scale),
            leaf.height * Component(scale, leaf.axis)));
        break;
      case ShapeKind::Mesh:
        // The wrapper carries this body's scale and shares the mesh's BVH through a raw pointer,
        // so the registered mesh must outlive it.
        built.push_back(std::make_unique<btScaledBvhTriangleMeshShape>(
            meshes[leaf.mesh.index].shape.get(), ToBt(scale)));
        break;
    }
  }
  if (leaves.empty()) {
    empty = std::make_unique<btEmptyShape>();
    root = empty.get();
  } else if (leaves.size() == 1) {
    // The leaf's centre and rotation are not applied here; they belong in the slot's offset, which
    // BodyTransformFor uses.
    root = built.front().get();
  } else {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(leaves.size()));
    for (std::size_t i = 0; i < leaves.size(); ++i)
      compound->addChildShape(ChildTransform(leaves[i], scale), built[i].get());
    root = compound.get();
  }
}

// Resizes in place, so root and the compound's child pointers stay valid. Needs an earlier Build
// with the same leaves: the casts below trust that each built shape was chosen by its leaf's kind.
void BodyShapes::Rescale(glm::vec3 scale) {
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const ShapeDesc& leaf = leaves[i];
    btCollisionShape* shape = built[i].get();
    switch (leaf.kind) {
      case ShapeKind::Box:
        static_cast<BoxShape*>(shape)->SetHalfExtents(ToBt(leaf.halfExtents * scale));
        break;
      case ShapeKind::Sphere:
        static_cast<SphereShape*>(shape)->SetRadius(leaf.radius * MaxComponent(scale));
        break;
      case ShapeKind::Capsule:
        static_cast<CapsuleShape*>(shape)->SetSize(leaf.radius * CapsuleCrossScale(leaf.axis, scale),
                                                   leaf.height * Component(scale, leaf.axis));
        break;
      case ShapeKind::Mesh:
        static_cast<btScaledBvhTriangleMeshShape*>(shape)->setLocalScaling(ToBt(scale));
        break;
    }
    // The false puts off the compound's overall bounds, which are recalculated once after the loop
    // instead of once per child.
    if (compound) compound->updateChildTransform(static_cast<int>(i), ChildTransform(leaf, scale), false);
  }
  if (compound) compound->recalculateLocalAabb();
}

bool BodyShapes::HasMesh() const {
  return std::any_of(leaves.begin(), leaves.end(),
                     [](const ShapeDesc& leaf) { return leaf.kind == ShapeKind::Mesh; });
}

std::uint64_t BodyShapes::UserDataOf(int childIndex) const {
  if (leaves.empty()) return 0;
  // Without a compound the index may name a part of a single mesh and not a leaf, so it is ignored
  // and the first leaf answers. The same goes for -1 or an index past the end.
  if (compound && childIndex >= 0 && static_cast<std::size_t>(childIndex) < leaves.size())
    return leaves[static_cast<std::size_t>(childIndex)].userData;
  return leaves.front().userData;
}

}  // namespace hr::phys

namespace hr {

// This and the factories below set only the fields their kind needs and check nothing;
// ShapeProblem judges the result.
ShapeDesc ShapeDesc::Box(glm::vec3 halfExtents, glm::vec3 center) {
  ShapeDesc shape;
  shape.kind = ShapeKind::Box;
  shape.halfExtents = halfExtents;
  shape.center = center;
  return shape;
}

ShapeDesc ShapeDesc::Sphere(float radius, glm::vec3 center) {
  ShapeDesc shape;
  shape.kind = ShapeKind::Sphere;
  shape.radius = radius;
  shape.center = center;
  return shape;
}

ShapeDesc ShapeDesc::Capsule(float radius, float height, ShapeAxis axis, glm::vec3 center) {
  ShapeDesc shape;
  shape.kind = ShapeKind::Capsule;
  shape.radius = radius;
  shape.height = height;
  shape.axis = axis;
  shape.center = center;
  return shape;
}

ShapeDesc ShapeDesc::Mesh(MeshId mesh) {
  ShapeDesc shape;
  shape.kind = ShapeKind::Mesh;
  shape.mesh = mesh;
  return shape;
}

}  // namespace hr
