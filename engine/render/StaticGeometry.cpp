/*
 * Bakes static draw items into one world-space mesh and records where each item's indices lie in
 * it. Sync compares the frame's items with the slots of the last rebuild and reuses their ranges
 * if all are found in order; otherwise Rebuild bakes everything again. Slots describe the buffer,
 * while ranges follow the staticItems of the latest Sync.
 */
#include "engine/render/StaticGeometry.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace hr {
namespace {

// The matrix comparison is exact, so the smallest move counts as a change. The material is left
// out because the buffer holds only geometry.
bool Matches(const DrawItem& item, ResourceId meshId, std::uint64_t revision, std::uint32_t submesh,
             const glm::mat4& world) {
  return item.mesh->GetId() == meshId && item.mesh->GetRevision() == revision &&
         item.submesh == submesh && item.world == world;
}

}  // namespace

StaticGeometry::StaticGeometry() : merged_(Mesh::Create("static geometry", {}, {})) {}

void StaticGeometry::Sync(std::span<const DrawItem> items, std::span<const std::uint32_t> staticItems) {
  ranges_.resize(staticItems.size());
  // Hidden items leave holes; once they outnumber the live ones, compact by rebuilding.
  bool rebuild = slots_.size() > staticItems.size() * 2 + 64;
  // The cursor only moves forward, which keeps matching linear. With slots A B C, items A C skip B
  // and reuse the buffer, but items C A run off the end and rebuild.
  std::size_t cursor = 0;
  for (std::size_t k = 0; k < staticItems.size() && !rebuild; ++k) {
    const DrawItem& item = items[staticItems[k]];
    while (cursor < slots_.size() && !Matches(item, slots_[cursor].meshId, slots_[cursor].meshRevision,
                                              slots_[cursor].submesh, slots_[cursor].world)) {
      ++cursor;
    }
    if (cursor == slots_.size()) {
      rebuild = true;
    } else {
      ranges_[k] = slots_[cursor++].range;
    }
  }
  if (rebuild) Rebuild(items, staticItems);
}

void StaticGeometry::Rebuild(std::span<const DrawItem> items,
                             std::span<const std::uint32_t> staticItems) {
  ++rebuilds_;
  slots_.clear();
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  for (std::size_t k = 0; k < staticItems.size(); ++k) {
    const DrawItem& item = items[staticItems[k]];
    const Mesh& mesh = *item.mesh;
    const Submesh source = mesh.GetSubmeshes()[item.submesh];
    const glm::mat3 linear(item.world);
    const float determinant = glm::determinant(linear);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Copies all the mesh's vertices even for one submesh, so its indices need only `base` added.
    for (const Vertex& v : mesh.GetVertices()) {
      Vertex out = v;
      out.position = glm::vec3(item.world * glm::vec4(v.position, 1.0f));
      const glm::vec3 n = normalMatrix * v.normal;
      const float length = glm::length(n);
      // A zero-length result keeps the original normal instead of dividing by zero.
      out.normal = length > 0.0f ? n / length : v.normal;
      vertices.push_back(out);
    }
    const Submesh range{static_cast<std::uint32_t>(indices.size()), source.indexCount};
    const auto meshIndices = mesh.GetIndices().subspan(source.firstIndex, source.indexCount);
    for (std::size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
      // A mirroring matrix turns the winding inside out; put it back so culling stays right.
      if (determinant < 0.0f) {
        indices.insert(indices.end(), {base + meshIndices[i], base + meshIndices[i + 2],
                                       base + meshIndices[i + 1]});
      } else {
        indices.insert(indices.end(), {base + meshIndices[i], base + meshIndices[i + 1],
                                       base + meshIndices[i + 2]});
      }
    }
    slots_.push_back({mesh.GetId(), mesh.GetRevision(), item.submesh, item.world, range});
    ranges_[k] = range;
  }
  merged_->SetGeometry(std::move(vertices), std::move(indices));
}

}  // namespace hr
