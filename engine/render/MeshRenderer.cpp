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
  if (resolvedOnce_ && resolvedName_ == mesh) return;
  resolvedOnce_ = true;
  resolvedName_ = mesh;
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
  if (materials.empty()) {
    item.material = &system.GetDefaultMaterial();
    world.AddItem(item);
    return;
  }
  // Materials past the submeshes draw the last submesh again (an outline or overlay pass).
  const auto lastSubmesh = static_cast<std::uint32_t>(resolved_->GetSubmeshes().size() - 1);
  for (std::uint32_t i = 0; i < materials.size(); ++i) {
    item.submesh = std::min(i, lastSubmesh);
    item.material = materials[i] ? materials[i].get() : &system.GetMissingMaterial();
    world.AddItem(item);
  }
}

void MeshRenderer::OnEnable() {
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (!materials[i]) {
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
                               .Field("materials", &MeshRenderer::materials)
                               .Field("castShadows", &MeshRenderer::castShadows)
                               .Field("isStatic", &MeshRenderer::isStatic);
}  // namespace

}  // namespace hr
