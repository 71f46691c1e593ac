/*
 * Turns the world's items, cameras and lights into draw calls that a backend can play back in
 * order. A build first checks and measures the items, then plans the shadow pass, then the cameras
 * by increasing depth; the order matters because the passes reuse the per-item results and light
 * picking reads the shadow plan. Within a pass, visible items get keys, sorting arranges them, and
 * each run of equal neighbours becomes one batch. Views and the shadow pass refer to shared arrays
 * by start and count.
 */
#include "engine/render/FramePlanner.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace hr {
namespace {

// Shadow casters up to this far behind the fitted sphere (towards the sun) still cast into it.
constexpr float kCasterReachMetres = 60.0f;

bool IsSorted(BlendMode blend) { return blend != BlendMode::Opaque; }

// Sorting by this key groups materials by shader features first and by id within them. Features 3
// with id 5 gives 0x0003000000000005; only the low 16 feature bits survive the shift.
std::uint64_t MaterialKey(const Material& material) {
  return static_cast<std::uint64_t>(material.GetState().shaderFeatures) << 48 |
         (material.GetId() & 0xffffffffffffull);
}

std::uint64_t MeshKey(const DrawItem& item, bool mirrored) {
  // A skinned item has a palette of its own: it never shares a batch.
  if (item.skinPalette >= 0) {
    return 1ull << 63 | (static_cast<std::uint64_t>(item.skinPalette) & 0xffffff) << 32 |
           (item.mesh->GetId() & 0xff) << 24 | static_cast<std::uint64_t>(item.submesh & 0x7fffff) << 1 |
           (mirrored ? 1u : 0u);
  }
  // Mesh id from bit 24, submesh from bit 1, mirroring in bit 0: mesh 2, submesh 3, mirrored gives
  // 0x2000007. Mirrored copies need their own key because a batch has a single winding flag.
  return (item.mesh->GetId() & 0xffffffffffull) << 24 |
         static_cast<std::uint64_t>(item.submesh & 0x7fffff) << 1 | (mirrored ? 1u : 0u);
}

glm::vec4 Normalised(const glm::vec4& plane) {
  // Dividing w along with the normal makes the plane test yield a true distance, comparable with a
  // sphere's radius. A plane without a normal is returned unchanged to avoid dividing by zero.
  const float length = glm::length(glm::vec3(plane));
  return length > 0.0f ? plane / length : plane;
}

}  // namespace

glm::mat4 GetProjection(const CameraView& camera, float aspect) {
  // The clamps hold near above zero, far beyond near and the field of view between 1 and 179
  // degrees, since equal clip distances or a flat angle would make the matrix degenerate.
  const float nearClip = std::max(camera.nearClip, 0.001f);
  const float farClip = std::max(camera.farClip, nearClip + 0.001f);
  if (camera.orthographic) {
    const float h = camera.orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  const float fov = std::clamp(camera.fieldOfViewDegrees, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
}

// A point is inside when x, y and z lie between -w and w in clip space, so each plane is the w row
// plus or minus another row, with its normal pointing inwards. glm stores columns first, hence
// m[column][row].
FramePlanner::Frustum FramePlanner::Frustum::FromMatrix(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  Frustum frustum;
  frustum.planes[0] = Normalised(row3 + row0);
  frustum.planes[1] = Normalised(row3 - row0);
  frustum.planes[2] = Normalised(row3 + row1);
  frustum.planes[3] = Normalised(row3 - row1);
  frustum.planes[4] = Normalised(row3 + row2);
  frustum.planes[5] = Normalised(row3 - row2);
  return frustum;
}

bool FramePlanner::Frustum::Contains(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& plane : planes) {
    // A sphere is dropped once it lies wholly behind one plane: at distance -3 a radius of 2 is
    // out, at -1 it stays. Near the frustum's corners a sphere can pass while outside, which costs
    // a draw but loses nothing visible.
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

bool FramePlan::IsItemDrawn(std::size_t viewIndex, std::uint32_t itemIndex) const {
  // viewIndex counts planned views. A camera without visible pixels gets no view, so this can
  // differ from the camera's index.
  if (viewIndex >= views.size()) return false;
  const ViewPlan& view = views[viewIndex];
  const auto first = drawnItems.begin() + view.firstDrawnItem;
  return std::find(first, first + view.drawnItemCount, itemIndex) != first + view.drawnItemCount;
}

std::span<const DrawBatch> FramePlan::GetViewBatches(std::size_t viewIndex) const {
  if (viewIndex >= views.size()) return {};
  const ViewPlan& view = views[viewIndex];
  return std::span(batches).subspan(view.firstBatch, view.opaqueBatchCount + view.transparentBatchCount);
}

std::span<const DrawBatch> FramePlan::GetShadowBatches() const {
  return std::span(batches).subspan(shadow.firstBatch, shadow.batchCount);
}

// The returned plan belongs to the planner and is overwritten by the next call. Clearing the
// vectors keeps their capacity, so frames of similar size need not allocate again.
const FramePlan& FramePlanner::Build(const RenderWorld& world, int drawableWidth, int drawableHeight) {
  plan_.drawableWidth = std::max(drawableWidth, 1);
  plan_.drawableHeight = std::max(drawableHeight, 1);
  plan_.views.clear();
  plan_.shadow = {};
  plan_.batches.clear();
  plan_.instances.clear();
  plan_.streamIndices.clear();
  plan_.drawnItems.clear();
  plan_.stats = {};
  plan_.stats.itemsSubmitted = static_cast<std::uint32_t>(world.GetItems().size());

  PrepareItems(world);
  plan_.staticMesh = static_.GetMesh();

  const auto cameras = world.GetCameras();
  cameraOrder_.clear();
  for (std::uint32_t i = 0; i < cameras.size(); ++i) cameraOrder_.push_back(i);
  // std::sort with the index as tie-break: stable_sort would take a heap buffer every frame.
  std::sort(cameraOrder_.begin(), cameraOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return cameras[a].depth != cameras[b].depth ? cameras[a].depth < cameras[b].depth : a < b;
  });

  PlanShadow(world, cameraOrder_);
  for (std::uint32_t cameraIndex : cameraOrder_) PlanView(world, cameraIndex);

  FrameStats& stats = plan_.stats;
  stats.cameras = static_cast<std::uint32_t>(plan_.views.size());
  stats.shadowDrawCalls = plan_.shadow.batchCount;
  stats.overlayDrawCalls = static_cast<std::uint32_t>(world.GetOverlay().GetSegments().size());
  stats.overlayQuads = world.GetOverlay().GetQuadCount();
  for (ViewPlan& view : plan_.views) {
    view.depthPrepass = depthPrepass_ && view.opaqueBatchCount > 0;
    if (!view.depthPrepass) continue;
    stats.depthPrepassDrawCalls += view.opaqueBatchCount;
    for (std::uint32_t i = 0; i < view.opaqueBatchCount; ++i) {
      stats.triangles += plan_.batches[view.firstBatch + i].GetTriangleCount();
    }
  }
  // Opaque batches are stored once but drawn twice with a pre-pass. Two shadow, five opaque and
  // one transparent batch plus three overlay segments make 8 + 5 + 3 = 16 calls.
  stats.drawCalls = static_cast<std::uint32_t>(plan_.batches.size()) + stats.depthPrepassDrawCalls +
                    stats.overlayDrawCalls;
  for (const DrawBatch& batch : plan_.batches) stats.triangles += batch.GetTriangleCount();
  stats.triangles += stats.overlayQuads * 2;
  stats.staticRebuilds = static_.GetRebuildCount();
  return plan_;
}

void FramePlanner::PrepareItems(const RenderWorld& world) {
  const auto items = world.GetItems();
  info_.resize(items.size());
  staticItems_.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    ItemInfo& info = info_[i];
    // Entries run parallel to the items. The reset discards last frame's cached instance and
    // validity, so an item that leaves the loop early is ignored by the later passes.
    info = ItemInfo{};
    if (item.mesh == nullptr || item.material == nullptr) {
      Log::WarnOnce("render:item-incomplete", "draw item without a mesh or material; skipped");
      ++plan_.stats.itemsRejected;
      continue;
    }
    if (item.submesh >= item.mesh->GetSubmeshes().size() || item.layer >= kLayerCount) {
      Log::WarnOnce(Str("render:item-range:", item.mesh->GetName()),
                    Str("draw item of mesh \"", item.mesh->GetName(), "\" has submesh ", item.submesh,
                        " of ", item.mesh->GetSubmeshes().size(), " and layer ",
                        static_cast<int>(item.layer), "; skipped"));
      ++plan_.stats.itemsRejected;
      continue;
    }
    if (item.mesh->GetSubmeshes()[item.submesh].indexCount == 0) continue;  // nothing to draw
    const Bounds& bounds = item.mesh->GetBounds();
    const glm::mat3 linear(item.world);
    // The longest axis scales the radius: scale (1, 3, 2) triples it, so the sphere still covers
    // the stretched mesh. The bounds are those of the whole mesh, even when the item draws one
    // submesh.
    const float scale = std::sqrt(std::max({glm::dot(linear[0], linear[0]),
                                            glm::dot(linear[1], linear[1]),
                                            glm::dot(linear[2], linear[2])}));
    info.centre = glm::vec3(item.world * glm::vec4(bounds.GetCenter(), 1.0f));
    info.radius = bounds.GetRadius() * scale;
    // An odd number of negative axes flips the triangles: scale (-1, 1, 1) has a negative
    // determinant, (-1, -1, 1) does not.
    info.mirrored = glm::determinant(linear) < 0.0f;
    info.transparent = IsSorted(item.material->GetState().blend);
    info.valid = true;
    // Transparent items stay out because each view sorts them by depth, and skinned ones because a
    // palette moves their vertices while the merged mesh holds world-space triangles. The slot is
    // the position in staticItems_ and later selects the item's index range.
    if (item.isStatic && !info.transparent && item.skinPalette < 0) {
      info.staticSlot = static_cast<std::uint32_t>(staticItems_.size());
      staticItems_.push_back(i);
    }
  }
  static_.Sync(items, staticItems_);
}

const InstanceData& FramePlanner::GetInstance(const DrawItem& item, ItemInfo& info) {
  // Filled on first use and kept for the rest of the frame, so an item seen by the shadow pass and
  // several cameras is computed once, and a culled one not at all.
  if (!info.instanceReady) {
    const glm::mat4& m = item.world;
    for (int r = 0; r < 3; ++r) info.instance.rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    // Columns of the cofactor matrix: the inverse transpose up to a positive factor once the
    // sign of the determinant is put back, and free of the division that breaks on zero scale.
    const glm::vec3 a(m[0]);
    const glm::vec3 b(m[1]);
    const glm::vec3 c(m[2]);
    const float sign = info.mirrored ? -1.0f : 1.0f;
    // For scale (2, 1, 1) the columns are (1, 0, 0), (0, 2, 0) and (0, 0, 2): the inverse
    // transpose times the determinant 2.
    info.instance.normalColumns[0] = glm::cross(b, c) * sign;
    info.instance.normalColumns[1] = glm::cross(c, a) * sign;
    info.instance.normalColumns[2] = glm::cross(a, b) * sign;
    info.instanceReady = true;
  }
  return info.instance;
}

void FramePlanner::PlanShadow(const RenderWorld& world, const std::vector<std::uint32_t>& cameraOrder) {
  const auto lights = world.GetLights();
  const auto cameras = world.GetCameras();
  const Environment& environment = world.GetEnvironment();
  ShadowPlan& shadow = plan_.shadow;
  shadow.firstBatch = static_cast<std::uint32_t>(plan_.batches.size());
  // Returning early leaves the shadow disabled with no batches, so GetShadowBatches yields an
  // empty span.
  if (cameraOrder.empty() || environment.shadowMapSize <= 0 || environment.shadowStrength <= 0.0f) return;

  std::uint32_t lightIndex = 0;
  while (lightIndex < lights.size() &&
         !(lights[lightIndex].type == LightType::Directional && lights[lightIndex].castsShadows &&
           lights[lightIndex].intensity > 0.0f)) {
    ++lightIndex;
  }
  if (lightIndex == lights.size()) return;
  const glm::vec3 direction = glm::length(lights[lightIndex].direction) > 0.0f
                                  ? glm::normalize(lights[lightIndex].direction)
                                  : glm::vec3(0.0f, -1.0f, 0.0f);

  std::uint32_t mainCamera = cameraOrder.front();
  for (std::uint32_t index : cameraOrder) {
    if (cameras[index].isMain) {
      mainCamera = index;
      break;
    }
  }
  const CameraView& camera = cameras[mainCamera];

  // A sphere round the camera's frustum up to the shadow distance: its size does not change as
  // the camera turns, so with texel snapping the shadow edges stand still.
  CameraView slice = camera;
  // With near 0.3, far 1000 and a shadow distance of 50 the slice ends at 50. The extra metre
  // keeps it from collapsing when the shadow distance is tiny.
  slice.farClip = std::min(camera.farClip, std::max(environment.shadowDistanceMetres, camera.nearClip + 1.0f));
  const ViewportRect& vp = camera.viewport;
  const float aspect = std::max(vp.width * plan_.drawableWidth, 1.0f) /
                       std::max(vp.height * plan_.drawableHeight, 1.0f);
  const glm::mat4 inverse = glm::inverse(GetProjection(slice, aspect) * camera.view);
  glm::vec3 corners[8];
  glm::vec3 centre(0.0f);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs of x, y and z, which visits the eight corners of the clip cube:
    // i = 5 is (1, -1, 1).
    const glm::vec4 ndc(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
    const glm::vec4 world4 = inverse * ndc;
    corners[i] = glm::vec3(world4) / world4.w;
    centre += corners[i] / 8.0f;
  }
  float radius = 0.0f;
  for (const glm::vec3& corner : corners) radius = std::max(radius, glm::length(corner - centre));
  // Rounding up to whole metres absorbs small floating-point differences between frames, which
  // would otherwise change the texel size and make shadow edges crawl.
  radius = std::ceil(radius);

  // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical sun
  // uses Z.
  const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Rotation alone gives a texel grid fixed in the world; a view placed at the centre would carry
  // the grid along with the camera and defeat the snapping.
  const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), direction, up);
  const float texel = 2.0f * radius / static_cast<float>(environment.shadowMapSize);
  glm::vec3 lightSpace = glm::vec3(rotation * glm::vec4(centre, 1.0f));
  // With radius 64 and a 2048 map a texel is 0.0625 m, so 10.1 snaps to 10.0625. Depth needs no
  // snapping, as it does not shift texels.
  lightSpace.x = std::floor(lightSpace.x / texel) * texel;
  lightSpace.y = std::floor(lightSpace.y / texel) * texel;
  centre = glm::vec3(glm::inverse(rotation) * glm::vec4(lightSpace, 1.0f));

  // With radius 40 the eye sits 100 m back, so the sphere spans depths 60 to 140, and 140 is the
  // far plane. The first 60 m catch casters outside the sphere.
  const glm::vec3 eye = centre - direction * (radius + kCasterReachMetres);
  const glm::mat4 lightView = glm::lookAt(eye, centre, up);
  const glm::mat4 lightProjection =
      glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kCasterReachMetres);
  shadow.enabled = true;
  shadow.lightIndex = lightIndex;
  shadow.viewProjection = lightProjection * lightView;
  shadow.texelMetres = texel;
  shadow.mapSize = environment.shadowMapSize;

  const Frustum frustum = Frustum::FromMatrix(shadow.viewProjection);
  const auto items = world.GetItems();
  HR_ASSERT(info_.size() == items.size(), "PrepareItems ran on this frame's items");
  keyed_.clear();
  keyedStatic_.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const ItemInfo& info = info_[i];
    const DrawItem& item = items[i];
    // Casters are tested against the light's box rather than the camera's frustum, because objects
    // out of sight can still throw shadows into view. The fitted camera's mask applies to them as
    // well.
    if (!info.valid || info.transparent || !item.castShadows ||
        !item.material->GetState().castsShadows || !camera.cullingMask.Contains(item.layer) ||
        !frustum.Contains(info.centre, info.radius)) {
      continue;
    }
    if (info.staticSlot != ItemInfo::kNoSlot) {
      // Depth-only drawing needs no material, so a shared primary key of 0 puts the static casters
      // into one batch.
      keyedStatic_.push_back({0, info.staticSlot, 0.0f, i});
    } else {
      // Mirroring is left out of the key, so mirrored and plain copies can share a shadow batch.
      keyed_.push_back({MeshKey(item, false), 0, 0.0f, i});
    }
  }
  EmitStatic(world, false);
  std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& a, const Keyed& b) {
    return a.primary != b.primary ? a.primary < b.primary : a.item < b.item;
  });
  EmitInstanced(world, false);
  shadow.batchCount = static_cast<std::uint32_t>(plan_.batches.size()) - shadow.firstBatch;
}

void FramePlanner::PlanView(const RenderWorld& world, std::uint32_t cameraIndex) {
  const CameraView& camera = world.GetCameras()[cameraIndex];
  ViewPlan view;
  view.cameraIndex = cameraIndex;
  const ViewportRect& vp = camera.viewport;
  const float x0 = std::clamp(vp.x, 0.0f, 1.0f);
  const float y0 = std::clamp(vp.y, 0.0f, 1.0f);
  const float x1 = std::clamp(vp.x + vp.width, 0.0f, 1.0f);
  const float y1 = std::clamp(vp.y + vp.height, 0.0f, 1.0f);
  // Rounding edges instead of sizes lets adjoining viewports meet without a gap or overlap: on
  // 1281 pixels, two halves share the edge 641 and get widths 641 and 640.
  view.viewport.x = static_cast<int>(std::lround(x0 * plan_.drawableWidth));
  view.viewport.y = static_cast<int>(std::lround(y0 * plan_.drawableHeight));
  view.viewport.width = static_cast<int>(std::lround(x1 * plan_.drawableWidth)) - view.viewport.x;
  view.viewport.height = static_cast<int>(std::lround(y1 * plan_.drawableHeight)) - view.viewport.y;
  if (view.viewport.width <= 0 || view.viewport.height <= 0) return;  // nothing of it on screen

  const float aspect = static_cast<float>(view.viewport.width) / static_cast<float>(view.viewport.height);
  view.view = camera.view;
  view.projection = GetProjection(camera, aspect);
  view.viewProjection = view.projection * view.view;
  view.position = glm::vec3(glm::inverse(camera.view)[3]);
  view.clear = camera.clear;
  view.clearColor = camera.clearColor;
  view.firstBatch = static_cast<std::uint32_t>(plan_.batches.size());
  view.firstDrawnItem = static_cast<std::uint32_t>(plan_.drawnItems.size());

  const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
  PickLights(world, frustum, view);

  const auto items = world.GetItems();
  HR_ASSERT(info_.size() == items.size(), "PrepareItems ran on this frame's items");
  // The third row of the view matrix points backwards, since view space looks down -Z; negated, it
  // is the direction along which transparent depth is measured.
  const glm::vec3 forward = -glm::vec3(camera.view[0][2], camera.view[1][2], camera.view[2][2]);
  keyed_.clear();
  keyedStatic_.clear();
  std::uint32_t transparentStart = 0;
  std::vector<Keyed>& transparent = keyedTransparent_;
  transparent.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    ItemInfo& info = info_[i];
    if (!info.valid) continue;
    const DrawItem& item = items[i];
    if (!camera.cullingMask.Contains(item.layer) || !frustum.Contains(info.centre, info.radius)) {
      ++plan_.stats.itemsCulled;
      continue;
    }
    plan_.drawnItems.push_back(i);
    ++plan_.stats.itemsDrawn;
    const std::uint64_t materialKey = MaterialKey(*item.material);
    if (info.transparent) {
      transparent.push_back({materialKey, MeshKey(item, info.mirrored),
                             glm::dot(info.centre - view.position, forward), i});
    } else if (info.staticSlot != ItemInfo::kNoSlot) {
      keyedStatic_.push_back({materialKey, info.staticSlot, 0.0f, i});
    } else {
      keyed_.push_back({materialKey, MeshKey(item, info.mirrored), 0.0f, i});
    }
  }
  view.drawnItemCount = static_cast<std::uint32_t>(plan_.drawnItems.size()) - view.firstDrawnItem;

  EmitStatic(world, true);
  // Material comes before mesh, so batches sharing a material follow one another. The item index
  // breaks ties because std::sort is not stable.
  std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& a, const Keyed& b) {
    if (a.primary != b.primary) return a.primary < b.primary;
    return a.secondary != b.secondary ? a.secondary < b.secondary : a.item < b.item;
  });
  EmitInstanced(world, true);
  transparentStart = static_cast<std::uint32_t>(plan_.batches.size());
  view.opaqueBatchCount = transparentStart - view.firstBatch;

  // Far to near; ties keep submission order so overlapping sprites do not flicker.
  std::sort(transparent.begin(), transparent.end(), [](const Keyed& a, const Keyed& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.item < b.item;
  });
  // EmitInstanced reads keyed_, so the sorted transparent list is swapped in and out again without
  // copying. Only neighbours merge: the depth order A, A, B, A gives three batches, since joining
  // the last A to the first two would break far-to-near blending.
  keyed_.swap(transparent);
  EmitInstanced(world, true);
  keyed_.swap(transparent);
  view.transparentBatchCount = static_cast<std::uint32_t>(plan_.batches.size()) - transparentStart;
  plan_.views.push_back(view);
}

void FramePlanner::PickLights(const RenderWorld& world, const Frustum& frustum, ViewPlan& view) {
  const auto lights = world.GetLights();
  // The shadowed sun takes the first directional slot, so the shader knows where its shadow is.
  if (plan_.shadow.enabled) view.directionalLights[view.directionalLightCount++] = plan_.shadow.lightIndex;
  lightScores_.clear();
  for (std::uint32_t i = 0; i < lights.size(); ++i) {
    const LightData& light = lights[i];
    if (light.intensity <= 0.0f) continue;
    if (light.type == LightType::Directional) {
      // The sun already holds the first slot; adding it again would count its light twice.
      if (plan_.shadow.enabled && i == plan_.shadow.lightIndex) continue;
      if (view.directionalLightCount < kMaxDirectionalLights) {
        view.directionalLights[view.directionalLightCount++] = i;
      } else {
        Log::WarnOnce("render:directional-lights",
                      Str("more than ", kMaxDirectionalLights, " directional lights; the rest are off"));
      }
    } else if (light.rangeMetres > 0.0f && frustum.Contains(light.position, light.rangeMetres)) {
      // Distance to the edge of the light's range, negative inside it. A light 12 m away with
      // range 11 scores 1 and beats one 10 m away with range 8, which scores 2.
      const float score = glm::length(light.position - view.position) - light.rangeMetres;
      lightScores_.push_back({0, 0, score, i});
    }
  }
  const auto count = std::min<std::size_t>(lightScores_.size(), kMaxPointLights);
  std::partial_sort(lightScores_.begin(), lightScores_.begin() + static_cast<std::ptrdiff_t>(count),
                    lightScores_.end(), [](const Keyed& a, const Keyed& b) {
                      return a.depth != b.depth ? a.depth < b.depth : a.item < b.item;
                    });
  for (std::size_t i = 0; i < count; ++i) view.pointLights[view.pointLightCount++] = lightScores_[i].item;
}

// Makes one batch per primary key by copying each item's indices from the merged mesh into the
// frame's stream. The triangles are already in world space, so different meshes can share a call
// and no instance data is written.
void FramePlanner::EmitStatic(const RenderWorld& world, bool byMaterial) {
  if (keyedStatic_.empty()) return;
  const auto items = world.GetItems();
  std::sort(keyedStatic_.begin(), keyedStatic_.end(), [](const Keyed& a, const Keyed& b) {
    return a.primary != b.primary ? a.primary < b.primary : a.secondary < b.secondary;
  });
  const auto mergedIndices = static_.GetMesh()->GetIndices();
  std::size_t start = 0;
  while (start < keyedStatic_.size()) {
    std::size_t end = start + 1;
    while (end < keyedStatic_.size() && keyedStatic_[end].primary == keyedStatic_[start].primary) ++end;
    DrawBatch batch;
    batch.kind = BatchKind::Static;
    batch.mesh = static_.GetMesh();
    batch.material = byMaterial ? items[keyedStatic_[start].item].material : nullptr;
    batch.firstIndex = static_cast<std::uint32_t>(plan_.streamIndices.size());
    for (std::size_t k = start; k < end; ++k) {
      const Submesh range = static_.GetRange(keyedStatic_[k].secondary);
      HR_ASSERT(std::size_t(range.firstIndex) + range.indexCount <= mergedIndices.size(),
                "every static range lies in the merged mesh");
      // A range past the end adds no indices, which is why the batch's count is taken from what
      // was appended.
      if (std::size_t(range.firstIndex) + range.indexCount > mergedIndices.size()) continue;
      const auto from = mergedIndices.begin() + range.firstIndex;
      plan_.streamIndices.insert(plan_.streamIndices.end(), from, from + range.indexCount);
    }
    batch.indexCount = static_cast<std::uint32_t>(plan_.streamIndices.size()) - batch.firstIndex;
    plan_.batches.push_back(batch);
    start = end;
  }
}

// Batches each run of neighbours with equal keys, in the order keyed_ already has. Callers sort
// first: by key for opaque items and shadow casters, by depth for transparent ones.
void FramePlanner::EmitInstanced(const RenderWorld& world, bool withMaterial) {
  const auto items = world.GetItems();
  std::size_t start = 0;
  while (start < keyed_.size()) {
    std::size_t end = start + 1;
    while (end < keyed_.size() && keyed_[end].primary == keyed_[start].primary &&
           keyed_[end].secondary == keyed_[start].secondary) {
      ++end;
    }
    const DrawItem& first = items[keyed_[start].item];
    const Submesh range = first.mesh->GetSubmeshes()[first.submesh];
    DrawBatch batch;
    batch.kind = BatchKind::Instanced;
    batch.mesh = first.mesh;
    batch.material = withMaterial ? first.material : nullptr;
    batch.firstIndex = range.firstIndex;
    batch.indexCount = range.indexCount;
    batch.firstInstance = static_cast<std::uint32_t>(plan_.instances.size());
    batch.instanceCount = static_cast<std::uint32_t>(end - start);
    // Shadow batches can mix both windings, so the flag is set for camera passes only.
    batch.mirrored = withMaterial && info_[keyed_[start].item].mirrored;
    // A mesh without skinning, or a palette index outside the world's palettes, falls back to -1,
    // the mark of an unskinned draw.
    batch.skinPalette = first.mesh->IsSkinned() && first.skinPalette >= 0 &&
                                static_cast<std::uint32_t>(first.skinPalette) < world.GetSkinPaletteCount()
                            ? first.skinPalette
                            : -1;
    for (std::size_t k = start; k < end; ++k) {
      const std::uint32_t index = keyed_[k].item;
      // Appended without gaps and in sorted order, so the batch owns instanceCount entries from
      // firstInstance on, and transparent instances stay far to near within it.
      plan_.instances.push_back(GetInstance(items[index], info_[index]));
    }
    plan_.batches.push_back(batch);
    start = end;
  }
}

}  // namespace hr
