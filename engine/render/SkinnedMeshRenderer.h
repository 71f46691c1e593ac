// Draws a model's skinned mesh in the pose of the SkeletonAnimator on the same object (the bind
// pose without one), with one material per submesh: the model's own, or the ones set here (the
// game's shared skin materials). Beyond `lodDistance` from the main camera it draws the model's
// lower-detail part ("<part>.LOD1") where the model has one. A model without a skin draws in its
// rest shape, instanced like any mesh: the props that need a far detail use it.
//
//   { "type": "SkinnedMeshRenderer", "model": "models/player0.glb",
//     "materials": ["templates/characters/materials/player1_skin.json", null, null] },
//   { "type": "SkeletonAnimator" }
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Model.h"

namespace hr {

class Material;
class RenderSystem;
class RenderWorld;
class SkeletonAnimator;

class SkinnedMeshRenderer final : public Component {
public:
  // [SECTION] Set in the scene
  std::shared_ptr<Model> model;                      // a .glb file
  std::vector<std::shared_ptr<Material>> materials;  // by submesh; empty entries take the model's
  float lodDistance = 10.0f;                         // metres; 0 keeps the full detail
  bool castShadows = true;

  // [SECTION] Reading the pose
  // The world matrix of a joint or socket of the model's skeleton ("Grip.R"), as last posed.
  // False when the model has no such joint.
  bool GetJointWorldMatrix(std::string_view joint, Mat4& out) const;
  // The part drawn last frame: 0 full detail, 1 the lower one.
  int GetDrawnLod() const { return drawnLod_; }
  // Triangles of the part drawn at `lod` (0 when the model has none).
  std::uint32_t GetTriangleCount(int lod) const;

  // Adds this renderer's draw items (and its palette) to the frame; `eye` picks the detail.
  void Submit(RenderWorld& world, const RenderSystem& system, const Vec3& eye);

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

private:
  // The parts to draw and the animator's binding, once per model.
  void Resolve();
  std::span<const Mat4> GetModelMatrices() const;

  const Model* resolvedFor_ = nullptr;
  const Model::Part* parts_[2] = {nullptr, nullptr};
  std::vector<Mat4> restMatrices_;
  std::vector<Mat4> palette_;
  Ref<SkeletonAnimator> animator_;  // on the same object
  int drawnLod_ = 0;
  bool reported_ = false;
};

}  // namespace hr
