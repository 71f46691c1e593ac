// Bullet shapes sized in world units, and the set of shapes one body owns. Private to
// engine/physics.
//
// Bullet's own scaling rules do not match the ones we promise (spheres follow the largest
// component, a capsule's radius the larger cross component), so every shape here keeps a local
// scaling of 1 and is resized in place instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsTypes.h"

namespace hr::phys {

// The margin Bullet's convex algorithms like; smaller boxes get a proportionally smaller one.
inline constexpr btScalar kConvexMargin = btScalar(0.04);

class BoxShape final : public btBoxShape {
public:
  explicit BoxShape(const btVector3& halfExtents);
  ~BoxShape() override;  // out of line: the vtable lives in Shapes.cpp only
  void SetHalfExtents(const btVector3& halfExtents);
};

class SphereShape final : public btSphereShape {
public:
  explicit SphereShape(btScalar radius) : btSphereShape(radius) {}
  void SetRadius(btScalar radius) { setUnscaledRadius(radius); }
};

// A capsule along local X, Y or Z; `height` is the total length, caps included.
class CapsuleShape final : public btCapsuleShape {
public:
  CapsuleShape(ShapeAxis axis, btScalar radius, btScalar height);
  void SetSize(btScalar radius, btScalar height);
};

// A registered triangle mesh; bodies wrap its BVH in a scaled shape of their own.
struct MeshSlot {
  std::uint32_t generation = 1;
  bool alive = false;
  bool released = false;  // DestroyMesh was called; freed when the last user goes
  int users = 0;
  std::string name;
  std::vector<float> vertices;  // x, y, z
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Why a shape description cannot be built, or null when it can.
const char* ShapeProblem(const ShapeDesc& shape);

// The size a shape has at `scale` (absolute, each component at least kMinScale).
glm::vec3 SafeScale(glm::vec3 scale);
inline constexpr float kMinScale = 1e-4f;

// The shapes of one body: one Bullet shape per valid leaf, and a compound over them when there
// are several (one leaf is used directly, its offset folded into the body's frame).
struct BodyShapes {
  std::vector<ShapeDesc> leaves;  // as given, unscaled
  std::vector<std::unique_ptr<btCollisionShape>> built;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;  // a dynamic body without shapes
  btCollisionShape* root = nullptr;

  // Builds every leaf at `scale`; `meshes` resolves mesh leaves (checked by ShapeProblem).
  void Build(glm::vec3 scale, std::vector<MeshSlot>& meshes);
  // Resizes the built shapes for a new scale.
  void Rescale(glm::vec3 scale);
  bool IsEmpty() const { return leaves.empty(); }
  bool HasMesh() const;
  // The leaf a Bullet child or part index names (compounds), else leaf 0.
  std::uint64_t UserDataOf(int childIndex) const;
};

}  // namespace hr::phys
