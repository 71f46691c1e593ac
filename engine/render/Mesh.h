// A triangle mesh in memory, shared by every renderer that draws it. The renderer uploads it on
// first use and again after each change (tracked by revision).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/render/ResourceId.h"

namespace hr {

// RGBA8 packed with red in the lowest byte, the layout the GPU reads as four normalised bytes.
using PackedColor = std::uint32_t;
inline constexpr PackedColor kWhitePacked = 0xffffffffu;
PackedColor PackColor(const glm::vec4& rgba);  // components 0..1, clamped
glm::vec4 UnpackColor(PackedColor packed);

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  PackedColor color = kWhitePacked;  // vertex colour, multiplied into the material's albedo
};

// Up to four joints moving a vertex of a skinned mesh, and their shares (out of 255, summing
// to 255). Joints index the palette the skinned renderer gives each frame.
struct SkinWeights {
  std::uint8_t joints[4] = {0, 0, 0, 0};
  std::uint8_t weights[4] = {255, 0, 0, 0};
};

// Joints one skinned draw can take (the shader's palette).
inline constexpr std::uint32_t kMaxSkinJoints = 64;

// A range of the index list drawn with one material (a mesh renderer's material i draws submesh i).
struct Submesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// Axis-aligned box in the mesh's own space.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 GetCenter() const { return (min + max) * 0.5f; }
  // Radius of the sphere around GetCenter() that holds the box.
  float GetRadius() const;
};

class Mesh final : public Asset, public std::enable_shared_from_this<Mesh> {
  struct Passkey {};

public:
  // A mesh of triangles (three indices each, counter-clockwise seen from the front). Without
  // submeshes, one submesh covers every index. Bad data (an index past the vertices, a count that
  // is not a multiple of three, a submesh out of range) is logged once and leaves an empty mesh.
  static std::shared_ptr<Mesh> Create(std::string name, std::vector<Vertex> vertices,
                                      std::vector<std::uint32_t> indices,
                                      std::vector<Submesh> submeshes = {});

  Mesh(Passkey, std::string name);

  ResourceId GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  std::span<const Vertex> GetVertices() const { return vertices_; }
  std::span<const std::uint32_t> GetIndices() const { return indices_; }
  std::span<const Submesh> GetSubmeshes() const { return submeshes_; }
  const Bounds& GetBounds() const { return bounds_; }
  std::uint32_t GetTriangleCount() const { return static_cast<std::uint32_t>(indices_.size() / 3); }
  // Grows by one with every change of geometry; starts at 1.
  std::uint64_t GetRevision() const { return revision_; }

  // Replaces the geometry, with the same checks as Create. False when the data was rejected.
  bool SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                   std::vector<Submesh> submeshes = {});
  // Paints every vertex one colour (flat-coloured props).
  void SetVertexColor(const glm::vec4& rgba);

  // [SECTION] Skinning
  // Makes the mesh skinned: one entry per vertex, joints below kMaxSkinJoints. `reach` is the
  // box that holds every pose (a body lying down reaches past its standing box); culling uses
  // it. False (and one line, the mesh stays unskinned) on a count or joint out of range.
  bool SetSkin(std::vector<SkinWeights> weights, const Bounds& reach);
  std::span<const SkinWeights> GetSkin() const { return skin_; }
  bool IsSkinned() const { return !skin_.empty(); }

private:
  ResourceId id_;
  std::string name_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Submesh> submeshes_;
  std::vector<SkinWeights> skin_;
  Bounds bounds_;
  std::uint64_t revision_ = 1;
};

}  // namespace hr
