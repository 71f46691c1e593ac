/*
 * Resets the per-frame lists and packs joint matrices into one row array shared by all skinned
 * meshes, which keeps its size between frames.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/render/Mesh.h"

namespace hr {

static_assert(kMaxSkinJoints == kSkinPaletteJoints, "a mesh's joints fit one palette");

void RenderWorld::BeginFrame() {
  items_.clear();
  cameras_.clear();
  lights_.clear();
  overlay_.Clear();
  skinPaletteCount_ = 0;
}

std::int32_t RenderWorld::AddSkinPalette(std::span<const glm::mat4> joints) {
  const std::size_t first = static_cast<std::size_t>(skinPaletteCount_) * kSkinPaletteRows;
  // Grows only when more skinned meshes are drawn than ever before.
  if (skinRows_.size() < first + kSkinPaletteRows) skinRows_.resize(first + kSkinPaletteRows);
  const std::size_t count = std::min<std::size_t>(joints.size(), kSkinPaletteJoints);
  for (std::size_t j = 0; j < count; ++j) {
    const glm::mat4& m = joints[j];
    // glm indexes by column first, so row r takes one element from each column. In palette 1,
    // joint 2's row 1 lands at 192 + 6 + 1 = 199.
    for (int r = 0; r < 3; ++r) skinRows_[first + j * 3 + static_cast<std::size_t>(r)] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
  }
  return static_cast<std::int32_t>(skinPaletteCount_++);
}

}  // namespace hr
