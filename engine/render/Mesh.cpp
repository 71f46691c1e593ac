/*
 * Keeps a mesh's vertices, indices, submeshes, skin and bounds consistent with each other. New
 * geometry is checked before it is stored, and rejected geometry leaves an empty mesh rather than
 * the old one. Skin weights belong to the current vertices, so SetSkin must follow SetGeometry,
 * which drops them. Changes to the stored data raise the revision.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

std::uint32_t ToByte(float value) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Why the geometry cannot be used, or empty when it can.
std::string CheckGeometry(const std::vector<Vertex>& vertices,
                          const std::vector<std::uint32_t>& indices,
                          const std::vector<Submesh>& submeshes) {
  if (indices.size() % 3 != 0) return Str(indices.size(), " indices is not a whole number of triangles");
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      return Str("index ", i, " is ", indices[i], " but there are ", vertices.size(), " vertices");
    }
  }
  for (std::size_t i = 0; i < submeshes.size(); ++i) {
    const Submesh& submesh = submeshes[i];
    // Starts and counts must both fall on whole triangles. The sum is taken in 64 bits so that a
    // huge start plus a count cannot wrap round and pass.
    if (submesh.indexCount % 3 != 0 || submesh.firstIndex % 3 != 0 ||
        static_cast<std::uint64_t>(submesh.firstIndex) + submesh.indexCount > indices.size()) {
      return Str("submesh ", i, " (from ", submesh.firstIndex, ", ", submesh.indexCount,
                 " indices) does not fit the ", indices.size(), " indices");
    }
  }
  return {};
}

}  // namespace

// Red lands in the lowest byte and alpha in the highest, each clamped to 0..1 and rounded. For
// example, (1, 0.5, 0, 1) gives bytes 255, 128, 0, 255, packed as 0xFF0080FF.
PackedColor PackColor(const glm::vec4& rgba) {
  return ToByte(rgba.r) | ToByte(rgba.g) << 8 | ToByte(rgba.b) << 16 | ToByte(rgba.a) << 24;
}

glm::vec4 UnpackColor(PackedColor packed) {
  return glm::vec4(packed & 0xff, packed >> 8 & 0xff, packed >> 16 & 0xff, packed >> 24 & 0xff) /
         255.0f;
}

// Half the box's diagonal, the radius of a sphere around its centre that reaches the corners: a 2
// x 2 x 1 box gives 3 / 2 = 1.5.
float Bounds::GetRadius() const { return glm::length(max - min) * 0.5f; }

Mesh::Mesh(Passkey, std::string name) : id_(NextResourceId()), name_(std::move(name)) {}

std::shared_ptr<Mesh> Mesh::Create(std::string name, std::vector<Vertex> vertices,
                                   std::vector<std::uint32_t> indices,
                                   std::vector<Submesh> submeshes) {
  auto mesh = std::make_shared<Mesh>(Passkey{}, std::move(name));
  mesh->SetGeometry(std::move(vertices), std::move(indices), std::move(submeshes));
  // SetGeometry has already raised the revision; a new mesh starts at 1 whether or not its
  // geometry was accepted.
  mesh->revision_ = 1;
  return mesh;
}

bool Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                       std::vector<Submesh> submeshes) {
  // Raised before the check because a rejection changes the mesh too, by emptying it.
  ++revision_;
  const std::string problem = CheckGeometry(vertices, indices, submeshes);
  if (!problem.empty()) {
    Log::Error(Str("mesh \"", name_, "\": ", problem, "; drawing nothing"));
    vertices_.clear();
    indices_.clear();
    skin_.clear();
    // One default submesh keeps the list from being empty, as the success path also does.
    submeshes_.assign(1, Submesh{});
    bounds_ = {};
    return false;
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  skin_.clear();
  submeshes_ = std::move(submeshes);
  // Without submeshes given, a single one covers all the indices.
  if (submeshes_.empty()) {
    submeshes_.push_back({0, static_cast<std::uint32_t>(indices_.size())});
  }
  bounds_ = {};
  if (!vertices_.empty()) {
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    bounds_.min = bounds_.max = vertices_.front().position;
    for (const Vertex& vertex : vertices_) {
      bounds_.min = glm::min(bounds_.min, vertex.position);
      bounds_.max = glm::max(bounds_.max, vertex.position);
    }
  }
  return true;
}

bool Mesh::SetSkin(std::vector<SkinWeights> weights, const Bounds& reach) {
  std::string problem;
  if (weights.size() != vertices_.size()) {
    problem = Str(weights.size(), " skin weights for ", vertices_.size(), " vertices");
  }
  // Stops after the first vertex with a bad joint; a wrong weight count skips the loop altogether.
  for (std::size_t i = 0; i < weights.size() && problem.empty(); ++i) {
    for (const std::uint8_t joint : weights[i].joints) {
      if (joint >= kMaxSkinJoints) problem = Str("vertex ", i, " names joint ", int(joint), " of ", kMaxSkinJoints);
    }
  }
  if (!problem.empty()) {
    Log::Error(Str("mesh \"", name_, "\": ", problem, "; drawn unskinned"));
    return false;
  }
  skin_ = std::move(weights);
  // Bounds only grow here, to cover both the unskinned vertices and `reach`. A later skin with a
  // smaller reach does not shrink them; SetGeometry does start them afresh.
  bounds_.min = glm::min(bounds_.min, reach.min);
  bounds_.max = glm::max(bounds_.max, reach.max);
  ++revision_;
  return true;
}

void Mesh::SetVertexColor(const glm::vec4& rgba) {
  const PackedColor packed = PackColor(rgba);
  for (Vertex& vertex : vertices_) vertex.color = packed;
  ++revision_;
}

}  // namespace hr
