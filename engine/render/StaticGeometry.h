// The merged buffer of static draw items: every static item's triangles in world space in one
// mesh, so all static items of a material draw with one call. Items that stop being submitted
// keep their place (hiding costs nothing); a new or changed item rebuilds the whole buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"

namespace hr {

class StaticGeometry {
public:
  StaticGeometry();

  // Matches this frame's static items (indices into `items`, in submission order) against the
  // buffer and rebuilds it if one is missing. Afterwards GetRange(k) is the k-th one's indices.
  void Sync(std::span<const DrawItem> items, std::span<const std::uint32_t> staticItems);

  Submesh GetRange(std::size_t k) const {
    HR_ASSERT(k < ranges_.size(), "k is a static slot handed out for this frame's Sync");
    return k < ranges_.size() ? ranges_[k] : Submesh{};
  }
  const Mesh* GetMesh() const { return merged_.get(); }
  std::uint64_t GetRebuildCount() const { return rebuilds_; }

private:
  struct Slot {
    ResourceId meshId = 0;
    std::uint64_t meshRevision = 0;
    std::uint32_t submesh = 0;
    glm::mat4 world{1.0f};
    Submesh range;
  };

  void Rebuild(std::span<const DrawItem> items, std::span<const std::uint32_t> staticItems);

  std::vector<Slot> slots_;
  std::vector<Submesh> ranges_;
  std::shared_ptr<Mesh> merged_;
  std::uint64_t rebuilds_ = 0;
};

}  // namespace hr
