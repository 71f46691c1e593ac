// Turns a RenderWorld into a FramePlan: rejects bad items, culls by layer mask and frustum, picks
// the lights of each camera, fits the shadow map, and batches what is left into few draw calls
// (static items merged per material, the rest instanced per material and mesh). Shared by the GL
// renderer and its headless twin. Keeps its buffers, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/FramePlan.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/StaticGeometry.h"

namespace hr {

class FramePlanner {
public:
  // Plans one frame for a drawable area of the given size in pixels. The plan is valid until
  // the next call, and only while the world's resources live.
  const FramePlan& Build(const RenderWorld& world, int drawableWidth, int drawableHeight);
  const FramePlan& GetPlan() const { return plan_; }
  // Whether views lay the depth of their opaque batches before shading them (off by default):
  // for renderers that pay for every shaded pixel, as a software rasteriser does.
  void SetDepthPrepass(bool enabled) { depthPrepass_ = enabled; }
  bool HasDepthPrepass() const { return depthPrepass_; }

private:
  struct ItemInfo {
    glm::vec3 centre{0.0f};  // world-space bounding sphere
    float radius = 0.0f;
    std::uint32_t staticSlot = kNoSlot;  // index into staticItems_, or kNoSlot
    bool valid = false;
    bool mirrored = false;
    bool transparent = false;
    bool instanceReady = false;
    InstanceData instance;
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
  };
  // Sort key of a visible item: shader features, material, mesh, submesh, winding; or a depth.
  struct Keyed {
    std::uint64_t primary;
    std::uint64_t secondary;
    float depth;
    std::uint32_t item;
  };
  struct Frustum {
    glm::vec4 planes[6];
    bool Contains(const glm::vec3& centre, float radius) const;
    static Frustum FromMatrix(const glm::mat4& viewProjection);
  };

  void PrepareItems(const RenderWorld& world);
  void PlanShadow(const RenderWorld& world, const std::vector<std::uint32_t>& cameraOrder);
  void PlanView(const RenderWorld& world, std::uint32_t cameraIndex);
  void PickLights(const RenderWorld& world, const Frustum& frustum, ViewPlan& view);
  // Appends the static batches for the keyed static items (sorted), one per material, or one in
  // all when `byMaterial` is false (the shadow pass).
  void EmitStatic(const RenderWorld& world, bool byMaterial);
  // Appends instanced batches for runs of equal keys in keyed_ (already in drawing order).
  void EmitInstanced(const RenderWorld& world, bool withMaterial);
  const InstanceData& GetInstance(const DrawItem& item, ItemInfo& info);

  FramePlan plan_;
  StaticGeometry static_;
  bool depthPrepass_ = false;
  std::vector<ItemInfo> info_;
  std::vector<std::uint32_t> staticItems_;
  std::vector<std::uint32_t> cameraOrder_;
  std::vector<Keyed> keyed_;
  std::vector<Keyed> keyedStatic_;
  std::vector<Keyed> keyedTransparent_;
  std::vector<Keyed> lightScores_;
};

// Projection of a camera for a viewport of the given aspect ratio (width / height).
glm::mat4 GetProjection(const CameraView& camera, float aspect);

}  // namespace hr
