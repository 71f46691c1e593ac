// The frame as the renderer will draw it: per camera, the culled, sorted and batched draws, the
// shadow pass and the per-instance data. Both backends draw from the same plan, so the headless
// twin reports exactly the draw calls the GL renderer makes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/RenderWorld.h"

namespace hr {

inline constexpr int kMaxDirectionalLights = 2;  // per camera; the shadowed sun comes first
inline constexpr int kMaxPointLights = 8;        // per camera; the nearest are kept

// Where an instance is: the object-to-world matrix's first three rows, and the normal matrix's
// columns (unnormalised; the shader normalises).
struct InstanceData {
  glm::vec4 rows[3];
  glm::vec3 normalColumns[3];
};
static_assert(sizeof(InstanceData) == 84, "the vertex layout in the GL backend expects 84 bytes");

enum class BatchKind : std::uint8_t {
  Instanced,  // one mesh range, many instances
  Static,     // world-space triangles of the merged static buffer, indices in the frame's stream
};

// One draw call.
struct DrawBatch {
  BatchKind kind = BatchKind::Instanced;
  const Mesh* mesh = nullptr;          // for Static: the merged static mesh
  const Material* material = nullptr;  // null in the shadow pass
  std::uint32_t firstIndex = 0;        // Instanced: into the mesh's indices; Static: the stream
  std::uint32_t indexCount = 0;
  std::uint32_t firstInstance = 0;  // into FramePlan::instances (Instanced only)
  std::uint32_t instanceCount = 1;
  bool mirrored = false;  // negative-scale instances: the front face winds the other way
  std::int32_t skinPalette = -1;  // a skinned mesh's palette in the world (one instance), or -1

  std::uint32_t GetTriangleCount() const { return indexCount / 3 * instanceCount; }
};

// A viewport in drawable pixels, origin bottom-left.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ViewPlan {
  std::uint32_t cameraIndex = 0;  // into RenderWorld::GetCameras()
  PixelRect viewport;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  ClearMode clear = ClearMode::Color;
  glm::vec4 clearColor{0.0f};
  std::uint32_t firstBatch = 0;
  std::uint32_t opaqueBatchCount = 0;  // then the transparent ones
  std::uint32_t transparentBatchCount = 0;
  std::uint32_t firstDrawnItem = 0;  // into FramePlan::drawnItems
  std::uint32_t drawnItemCount = 0;
  std::array<std::uint32_t, kMaxDirectionalLights> directionalLights{};  // into the world's lights
  std::array<std::uint32_t, kMaxPointLights> pointLights{};
  int directionalLightCount = 0;
  int pointLightCount = 0;
  // The opaque batches are drawn twice: depth only first, then shaded where they are nearest,
  // so no pixel is shaded twice (see FramePlanner::SetDepthPrepass).
  bool depthPrepass = false;
};

struct ShadowPlan {
  bool enabled = false;
  std::uint32_t lightIndex = 0;
  glm::mat4 viewProjection{1.0f};  // world to the light's clip space
  float texelMetres = 0.0f;        // size of one shadow texel in the world
  int mapSize = 0;
  std::uint32_t firstBatch = 0;
  std::uint32_t batchCount = 0;
};

struct FrameStats {
  std::uint32_t drawCalls = 0;  // every draw call: shadow, depth pre-pass, cameras and 2D
  std::uint32_t shadowDrawCalls = 0;
  std::uint32_t depthPrepassDrawCalls = 0;
  std::uint32_t overlayDrawCalls = 0;
  std::uint32_t triangles = 0;  // drawn, shadow pass and depth pre-pass included
  std::uint32_t itemsSubmitted = 0;
  std::uint32_t itemsDrawn = 0;   // summed over cameras
  std::uint32_t itemsCulled = 0;  // by mask or frustum, summed over cameras
  std::uint32_t itemsRejected = 0;  // bad data (no mesh, no material, bad submesh or layer)
  std::uint32_t cameras = 0;
  std::uint32_t overlayQuads = 0;
  std::uint64_t staticRebuilds = 0;  // since the renderer started
};

struct FramePlan {
  int drawableWidth = 0;
  int drawableHeight = 0;
  std::vector<ViewPlan> views;  // in drawing order
  ShadowPlan shadow;
  std::vector<DrawBatch> batches;
  std::vector<InstanceData> instances;
  std::vector<std::uint32_t> streamIndices;  // indices of Static batches
  std::vector<std::uint32_t> drawnItems;     // item indices per view, see ViewPlan
  const Mesh* staticMesh = nullptr;
  FrameStats stats;

  // Whether the view drew the item (by its index in RenderWorld::GetItems()).
  bool IsItemDrawn(std::size_t viewIndex, std::uint32_t itemIndex) const;
  std::span<const DrawBatch> GetViewBatches(std::size_t viewIndex) const;
  std::span<const DrawBatch> GetShadowBatches() const;
};

}  // namespace hr
