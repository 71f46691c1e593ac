/*
 * Turns one model and an animator's pose into the draw items of a frame. Enabling hands the
 * component to the RenderSystem service and disabling takes it out again. Submit is the per-frame
 * path: it lets Resolve settle the parts, rest pose and animator of the current model, picks a
 * part by distance, fills the skin palette and adds one item per submesh. GetModelMatrices
 * supplies the joint matrices for drawing and for GetJointWorldMatrix alike, so both read the same
 * pose.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/animation/SkeletonAnimator.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWorld.h"

namespace hr {

void SkinnedMeshRenderer::OnEnable() {
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Add(*this);
}

void SkinnedMeshRenderer::OnDisable() {
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Remove(*this);
}

void SkinnedMeshRenderer::OnStart() { Resolve(); }

// Runs at start and again on each Submit, so a model swapped in code takes effect at the next
// draw. A model with a skeleton but no animator goes through it every time, which finds an
// animator added later.
void SkinnedMeshRenderer::Resolve() {
  // A static model (no skeleton) needs no animator: resolved once, not looked for every frame.
  if (resolvedFor_ == model.get() && (animator_.Get() != nullptr || !model || !model->skeleton)) return;
  resolvedFor_ = model.get();
  // These point into the parts of the previous model, so they are cleared before the new one is
  // searched.
  parts_[0] = parts_[1] = nullptr;
  restMatrices_.clear();
  if (!model) {
    if (!reported_) ReportSkip(*this, "no model (a .glb file) is set or it did not load", "drawing");
    reported_ = true;
    return;
  }
  // Takes the first part without the suffix: with "Body.LOD1" and "Body", the loop skips the
  // first, keeps "Body" and looks up its lower version by name.
  for (const Model::Part& part : model->parts) {
    if (part.name.ends_with(".LOD1")) continue;
    parts_[0] = &part;
    parts_[1] = model->FindPart(part.name + ".LOD1");
    break;
  }
  if (model->skeleton) {
    restMatrices_.resize(model->skeleton->GetJointCount());
    ComputeModelMatrices(*model->skeleton, model->skeleton->rest, restMatrices_);
    palette_.resize(model->paletteJoints.size());
  }
  SkeletonAnimator* animator = GetGameObject().GetComponent<SkeletonAnimator>();
  animator_ = animator;
  // An animator already on this skeleton is left alone, so repeated calls do not bind it again.
  if (animator && model->skeleton && animator->GetSkeleton() != model->skeleton.get()) {
    animator->Bind(model->skeleton, model->clips);
  }
}

std::span<const Mat4> SkinnedMeshRenderer::GetModelMatrices() const {
  const SkeletonAnimator* animator = animator_.Get();
  // Joint indices only mean something within one skeleton, so an animator on another one is
  // ignored in favour of the rest pose.
  if (animator && model && animator->GetSkeleton() == model->skeleton.get()) return animator->GetModelMatrices();
  return restMatrices_;
}

bool SkinnedMeshRenderer::GetJointWorldMatrix(std::string_view joint, Mat4& out) const {
  if (!model || !model->skeleton) return false;
  const int index = model->skeleton->FindJoint(joint);
  const auto matrices = GetModelMatrices();
  // The upper bound covers matrices not filled yet, as before the first Resolve. `out` stays
  // untouched on failure.
  if (index < 0 || static_cast<std::size_t>(index) >= matrices.size()) return false;
  out = GetTransform().GetLocalToWorld() * matrices[static_cast<std::size_t>(index)];
  return true;
}

std::uint32_t SkinnedMeshRenderer::GetTriangleCount(int lod) const {
  const Model::Part* part = lod >= 0 && lod < 2 ? parts_[lod] : nullptr;
  return part && part->mesh ? part->mesh->GetTriangleCount() : 0;
}

void SkinnedMeshRenderer::Submit(RenderWorld& world, const RenderSystem& system, const Vec3& eye) {
  Resolve();
  if (!parts_[0] || !parts_[0]->mesh) return;
  DrawItem item;
  item.world = GetTransform().GetLocalToWorld();
  // Column 3 of the matrix is the translation, so distance counts from the object's origin, not
  // its bounds.
  const float distance = glm::length(Vec3(item.world[3]) - eye);
  drawnLod_ = parts_[1] && lodDistance > 0.0f && distance > lodDistance ? 1 : 0;
  const Model::Part& part = *parts_[drawnLod_];
  item.mesh = part.mesh.get();
  item.layer = static_cast<std::uint8_t>(GetGameObject().GetLayer() & 31);
  item.castShadows = castShadows;
  if (part.mesh->IsSkinned() && !palette_.empty()) {
    const auto matrices = GetModelMatrices();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const auto joint = static_cast<std::size_t>(model->paletteJoints[i]);
      // The inverse bind matrix acts first, taking a vertex into the joint's space, then the
      // joint's matrix poses it. A joint without a matrix counts as identity.
      palette_[i] = (joint < matrices.size() ? matrices[joint] : Mat4(1.0f)) * model->inverseBind[i];
    }
    item.skinPalette = world.AddSkinPalette(palette_);
  }
  const auto submeshes = static_cast<std::uint32_t>(part.mesh->GetSubmeshes().size());
  for (std::uint32_t i = 0; i < submeshes; ++i) {
    item.submesh = i;
    // The component's material wins, then the part's, then the system's default, so the item's
    // material is never null.
    const Material* chosen = i < materials.size() && materials[i] ? materials[i].get() : nullptr;
    if (!chosen && i < part.materials.size()) chosen = part.materials[i].get();
    item.material = chosen ? chosen : &system.GetDefaultMaterial();
    world.AddItem(item);
  }
}

namespace {
const auto kRegistration = Registration<SkinnedMeshRenderer>("SkinnedMeshRenderer")
                               .Field("model", &SkinnedMeshRenderer::model)
                               .Field("materials", &SkinnedMeshRenderer::materials)
                               .Field("lodDistance", &SkinnedMeshRenderer::lodDistance)
                               .Field("castShadows", &SkinnedMeshRenderer::castShadows);
}  // namespace

}  // namespace hr
