/*
 * Picks the triangle mesh a collider uses and turns it into a shape for the physics world.
 * PhysicsScene calls MakeShape when building a body and again on field syncs, so a changed mesh
 * source is found by comparison.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Str.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace hr {

// Rebuilds nothing itself; the next field sync sees a different mesh id and recreates the body.
void MeshCollider::SetMesh(std::shared_ptr<Mesh> customMesh) { customMesh_ = std::move(customMesh); }

const Mesh* MeshCollider::GetMesh() const {
  if (customMesh_) return customMesh_.get();
  // A name that matches no built-in mesh gives null here and does not fall back to the renderer's
  // mesh.
  if (!mesh.empty()) return GetBuiltinMesh(mesh).get();  // the built-in meshes live on in their cache
  const MeshRenderer* renderer = GetGameObject().GetComponent<MeshRenderer>();
  return renderer ? renderer->GetMesh() : nullptr;
}

bool MeshCollider::MakeShape(PhysicsScene& scene, ShapeDesc& shape) const {
  const Mesh* source = GetMesh();
  if (!source) {
    const std::string path = GetGameObject().GetPath();
    // MakeShape runs again on each sync, hence one warning per path and mesh name.
    Log::WarnOnce(Str("physics:", path, ":mesh:", mesh),
                  mesh.empty() ? Str("physics: ", path, ": mesh collider has no mesh (and no MeshRenderer to take one from)")
                               : Str("physics: ", path, ": mesh collider mesh \"", mesh, "\" is not a built-in mesh"));
    return false;
  }
  const MeshId id = scene.MeshFor(*source);
  if (id.IsNull()) return false;  // reported by the world: no triangles
  shape = ShapeDesc::Mesh(id);
  shape.center = center;
  return true;
}

namespace {
const auto kRegistration =
    Registration<MeshCollider>("MeshCollider").Base<Collider>().Field("mesh", &MeshCollider::mesh);
}  // namespace

}  // namespace hr
