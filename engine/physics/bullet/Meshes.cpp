// Triangle meshes of mesh colliders: registered once, shared by the bodies built from them, and
// freed when the last of those goes after DestroyMesh.
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/Str.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::Report;

// A released mesh stops resolving here even while bodies still use it, so a second DestroyMesh on
// the same id does nothing. The generation check turns away ids whose slot has since been freed or
// reused.
phys::MeshSlot* PhysicsWorld::Impl::FindMesh(MeshId id) {
  if (id.IsNull() || id.index >= meshes.size()) return nullptr;
  phys::MeshSlot& mesh = meshes[id.index];
  return mesh.alive && !mesh.released && mesh.generation == id.generation ? &mesh : nullptr;
}

// Counts one use per mesh leaf, so a body with the same mesh in two leaves adds two. ReleaseShapes
// takes them back leaf by leaf, so the leaves must not change in between.
void PhysicsWorld::Impl::HoldMeshes(const BodySlot& slot) {
  for (const ShapeDesc& leaf : slot.shapes.leaves)
    if (leaf.kind == ShapeKind::Mesh) ++meshes[leaf.mesh.index].users;
}

// The slot is emptied first, so a repeated call finds no leaves and cannot lower the counts twice.
void PhysicsWorld::Impl::ReleaseShapes(BodySlot& slot) {
  phys::BodyShapes shapes = std::move(slot.shapes);
  slot.shapes = phys::BodyShapes{};
  std::vector<ShapeDesc> leaves = std::move(shapes.leaves);
  shapes = phys::BodyShapes{};  // the scaled wrappers go before the meshes they wrap
  for (const ShapeDesc& leaf : leaves) {
    if (leaf.kind != ShapeKind::Mesh) continue;
    phys::MeshSlot& mesh = meshes[leaf.mesh.index];
    // A mesh that was not released stays registered at zero users, ready for later bodies.
    if (--mesh.users == 0 && mesh.released) FreeMesh(leaf.mesh.index);
  }
}

void PhysicsWorld::Impl::FreeMesh(std::uint32_t index) {
  // Read before the reset below wipes it. The new generation outdates old ids, and a wrap from
  // 0xFFFFFFFF gives 1, skipping 0.
  const std::uint32_t next = meshes[index].generation + 1;
  meshes[index] = phys::MeshSlot{};
  meshes[index].generation = next == 0 ? 1 : next;
  freeMeshes.push_back(index);
}

MeshId PhysicsWorld::CreateMesh(std::span<const glm::vec3> vertices,
                                std::span<const std::uint32_t> indices, std::string_view name) {
  Impl& w = *impl_;
  const std::string who = Str("mesh '", name, "'");
  for (const glm::vec3& v : vertices) {
    if (!phys::IsFinite(v)) {
      Report(who, "has non-finite vertices; ignored");
      return {};
    }
  }
  if (indices.size() % 3 != 0) Report(who, "index count is not a multiple of 3; extra indices ignored");
  phys::MeshSlot mesh;
  mesh.name = name;
  mesh.vertices.reserve(vertices.size() * 3);
  for (const glm::vec3& v : vertices) mesh.vertices.insert(mesh.vertices.end(), {v.x, v.y, v.z});
  // The bound drops an incomplete tail: 7 indices give triangles at 0 and 3, and 6 fails because 8
  // < 7 is false.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
      Report(who, Str("triangle ", i / 3, " names a vertex past the ", vertices.size(),
                      " given; ignored"));
      return {};
    }
    // Zero-area triangles can never be hit and only confuse the normals.
    const glm::vec3 cross = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The cross product is twice the area long, so this drops triangles of up to about 5e-7 in
    // area.
    if (glm::dot(cross, cross) <= 1e-12f) continue;
    mesh.indices.insert(mesh.indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  if (mesh.indices.empty()) {
    Report(who, "has no triangles; ignored");
    return {};
  }
  // Bullet keeps pointers into both vectors instead of copying them, so neither may be resized
  // from here on.
  mesh.array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices.size()), mesh.vertices.data(), static_cast<int>(3 * sizeof(float)));
  mesh.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.array.get(), true, true);
  mesh.alive = true;

  std::uint32_t index;
  if (!w.freeMeshes.empty()) {
    index = w.freeMeshes.back();
    w.freeMeshes.pop_back();
  } else {
    index = static_cast<std::uint32_t>(w.meshes.size());
    w.meshes.emplace_back();
  }
  // Carries the slot's generation over, since the move below would otherwise overwrite it and let
  // old ids match again.
  mesh.generation = w.meshes[index].generation;
  w.meshes[index] = std::move(mesh);
  return {index, w.meshes[index].generation};
}

void PhysicsWorld::DestroyMesh(MeshId id) {
  Impl& w = *impl_;
  phys::MeshSlot* mesh = w.FindMesh(id);
  if (!mesh) return;
  // With users left, this flag makes ReleaseShapes free the mesh when the last one goes.
  mesh->released = true;
  if (mesh->users == 0) w.FreeMesh(id.index);
}
}  // namespace hr
