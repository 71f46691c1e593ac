// A collider made of a mesh's triangles: level geometry. It never moves with a dynamic rigid
// body (a rigid body on its object is reported and ignored); code may still move it.
#pragma once

#include <memory>
#include <string>

#include "engine/physics/Collider.h"

namespace hr {

class Mesh;

class MeshCollider final : public Collider {
public:
  // [Fields]
  // A built-in mesh by name ("box", "plane", ...); empty: the mesh the object's MeshRenderer draws.
  std::string mesh;

  // Uses a mesh made in code instead of `mesh`; null goes back to the field.
  void SetMesh(std::shared_ptr<Mesh> customMesh);
  // The mesh it collides with now, or null (shared, not owned by the caller).
  const Mesh* GetMesh() const;

  bool MakeShape(PhysicsScene& scene, ShapeDesc& shape) const override;

private:
  std::shared_ptr<Mesh> customMesh_;
};

}  // namespace hr
