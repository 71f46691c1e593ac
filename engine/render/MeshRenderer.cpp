/*
 * Turns a component's mesh, model and material fields into draw items for the renderer. Enabling
 * adds the component to the render system and disabling removes it; Submit resolves the fields to
 * one mesh and gives the world an item per draw. Resolve takes a mesh made in code first, then the
 * model's part, then the built-in name, and keeps the answer in mutable fields so that const
 * callers can refresh it. A model's part goes through SubmitModel, which has its own rule for
 * picking materials.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSystem.h"

namespace hr {

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
  if (materials.empty()) {
    materials.push_back(std::move(material));
  } else {
    materials.front() = std::move(material);
  }
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> customMesh) {
  customMesh_ = std::move(customMesh);
  // resolved_ still holds the previous mesh here. Without this reset, passing null would leave
  // Resolve with an unchanged name and model, and it would keep the old mesh.
  resolvedOnce_ = false;
}

const Mesh* MeshRenderer::GetMesh() const {
  Resolve();
  return resolved_.get();
}

void MeshRenderer::Resolve() const {
  if (customMesh_) {
    resolved_ = customMesh_;
    return;
  }
  // A failed lookup is cached too, so a bad name is reported once and not on each Submit, until
  // mesh or model changes.
  if (resolvedOnce_ && resolvedName_ == mesh && resolvedModel_ == model.get()) return;
  resolvedOnce_ = true;
  resolvedName_ = mesh;
  resolvedModel_ = model.get();
  if (model) {
    resolved_ = nullptr;
    for (const Model::Part& part : model->parts) {
      if (!part.name.ends_with(".LOD1")) {
        resolved_ = part.mesh;
        resolvedPart_ = &part;
        break;
      }
    }
    if (!resolved_) ReportSkip(*this, Str("model \"", model->GetPath(), "\" has no mesh"), "drawing");
    return;
  }
  resolvedPart_ = nullptr;
  resolved_ = GetBuiltinMesh(mesh);
  if (!resolved_) {
    ReportSkip(*this,
               Str("mesh \"", mesh,
                   "\" is not a built-in mesh (box, sphere, capsule, cylinder, plane, quad)"),
               "drawing");
  }
}

void MeshRenderer::Submit(RenderWorld& world, const RenderSystem& system) const {
  Resolve();
  if (!resolved_) return;
  DrawItem item;
  item.mesh = resolved_.get();
  item.world = GetTransform().GetLocalToWorld();
  item.layer = static_cast<std::uint8_t>(GetGameObject().GetLayer() & 31);
  item.castShadows = castShadows;
  item.isStatic = isStatic;
  if (resolvedPart_) {
    SubmitModel(world, system, item);
    return;
  }
  if (materials.empty()) {
    item.material = &system.GetDefaultMaterial();
    world.AddItem(item);
    return;
  }
  // Materials past the submeshes draw the last submesh again (an outline or overlay pass).
  const auto lastSubmesh = static_cast<std::uint32_t>(resolved_->GetSubmeshes().size() - 1);
  for (std::uint32_t i = 0; i < materials.size(); ++i) {
    // Two submeshes and three materials give submeshes 0, 1, 1. With fewer materials than
    // submeshes, the later submeshes get no item.
    item.submesh = std::min(i, lastSubmesh);
    item.material = materials[i] ? materials[i].get() : &system.GetMissingMaterial();
    world.AddItem(item);
  }
}

void MeshRenderer::SubmitModel(RenderWorld& world, const RenderSystem& system, DrawItem& item) const {
  const auto submeshes = static_cast<std::uint32_t>(resolved_->GetSubmeshes().size());
  for (std::uint32_t i = 0; i < submeshes; ++i) {
    item.submesh = i;
    // The entry set here comes first, then the model's own, then the default. The loop runs over
    // submeshes, so surplus materials add no extra pass.
    const Material* chosen = i < materials.size() ? materials[i].get() : nullptr;
    if (!chosen && i < resolvedPart_->materials.size()) chosen = resolvedPart_->materials[i].get();
    item.material = chosen ? chosen : &system.GetDefaultMaterial();
    world.AddItem(item);
  }
}

void MeshRenderer::OnEnable() {
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // With a model, a null entry falls back to the model's material, so it is no mistake.
    if (!materials[i] && !model) {
      Log::WarnOnce(Str("render:material:", GetGameObject().GetPath(), ":", i),
                    Str(GetGameObject().GetPath(), ": MeshRenderer material ", i, " is missing; drawing it magenta"));
    }
  }
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Add(*this);
}

void MeshRenderer::OnDisable() {
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Remove(*this);
}

namespace {
const auto kRegistration = Registration<MeshRenderer>("MeshRenderer")
                               .Field("mesh", &MeshRenderer::mesh)
                               .Field("model", &MeshRenderer::model)
                               .Field("materials", &MeshRenderer::materials)
                               .Field("castShadows", &MeshRenderer::castShadows)
                               .Field("isStatic", &MeshRenderer::isStatic);
}  // namespace

}  // namespace hr
