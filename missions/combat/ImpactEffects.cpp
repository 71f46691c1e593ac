/*
 * Keeps two rings of pooled quads, holes and puffs, under one object that For finds or makes.
 * AddHole and AddPuff take the next slot of their ring, place its quad and mark it live.
 * OnLateUpdate then retires holes whose surface is gone or has moved, and sizes, drifts and turns
 * each puff by its age until its time is up. Holes have no time limit; puffs do.
 */
#include "missions/combat/ImpactEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace {

// For both searches and creates by this name, which is how later calls find the same object again.
constexpr const char* kObjectName = "Impact Effects";
constexpr float kMovedMetres = 0.01f;  // a surface that moved this far took its hole with it

std::shared_ptr<hr::Material> SpriteMaterial(hr::Runtime& runtime, const char* name, const char* texture,
                                             hr::BlendMode blend, bool lit, const hr::Vec4& color) {
  auto material = hr::Material::Create(name);
  material->SetTexture(hr::Material::kMainTex, runtime.GetAssets().Load<hr::Texture>(texture));
  material->SetColor(hr::Material::kColor, color);
  material->SetBlendMode(blend);
  material->SetLit(lit);
  material->SetDoubleSided(true);
  material->SetCastsShadows(false);
  return material;
}

// 0..1, repeatable per hole: the look of a hole never draws on the game's random numbers.
float Scatter(unsigned index, unsigned what) {
  // Mixes the bits of both numbers; unsigned arithmetic wraps by definition, so overflow is
  // harmless. `what` gives one hole several unrelated values, 1 for its roll and 2 for its size.
  // The low 16 bits over 65535 reach both 0 and 1.
  unsigned n = index * 374761393u + what * 668265263u;
  n = (n ^ (n >> 13)) * 1274126177u;
  return static_cast<float>((n ^ (n >> 16)) & 0xffffu) / 65535.0f;
}

// The up vector must not run along the normal, or the rotation would have no defined roll. Within
// about 26 degrees of vertical world Z is used instead of Y: a floor with normal (0, 1, 0) takes
// Z, a wall with normal (1, 0, 0) takes Y. AddHole adds the random roll on top.
hr::Quat FacingRotation(const hr::Vec3& normal) {
  // A quad lies in its x-y plane facing +Z; a roll from the normal keeps holes from all lining up.
  const hr::Vec3 up = std::abs(normal.y) > 0.9f ? hr::Vec3(0.0f, 0.0f, 1.0f) : hr::Vec3(0.0f, 1.0f, 0.0f);
  return hr::LookRotation(normal, up);
}

}  // namespace

ImpactEffects* ImpactEffects::For(hr::Scene& scene) {
  // Looked up on each call and not remembered, so every scene gets its own effects and no pointer
  // outlives its scene.
  if (hr::GameObject* object = scene.FindByName(kObjectName)) {
    if (auto* effects = object->GetComponent<ImpactEffects>()) return effects;
  }
  hr::GameObject* object = scene.CreateObject(kObjectName);
  return object ? object->AddComponent<ImpactEffects>() : nullptr;
}

hr::GameObject* ImpactEffects::MakeQuad(const char* what, int index,
                                        const std::shared_ptr<hr::Material>& material) {
  hr::GameObject* object = GetScene().CreateObject(hr::Str(what, " ", index), &GetTransform());
  object->SetActive(false);
  auto* renderer = object->AddComponent<hr::MeshRenderer>();
  renderer->mesh = "quad";
  renderer->castShadows = false;
  renderer->SetMaterial(material);
  return object;
}

void ImpactEffects::OnCreate() {
  hr::Runtime& runtime = GetRuntime();
  // All three unlit: they share the one unlit shader the levels compile anyway (each shader costs
  // the software driver about 1.5 MB); a hole is dark whatever the light.
  holeMaterial_ = SpriteMaterial(runtime, "bullet hole", "textures/world/bullet_hole.png",
                                 hr::BlendMode::Transparent, false, {0.85f, 0.85f, 0.85f, 1.0f});
  bloodMaterial_ = SpriteMaterial(runtime, "blood puff", "textures/world/blood.png",
                                  hr::BlendMode::Transparent, false, {1.0f, 1.0f, 1.0f, 1.0f});
  dustMaterial_ = SpriteMaterial(runtime, "dust puff", "textures/world/puff.png",
                                 hr::BlendMode::Transparent, false, {0.78f, 0.74f, 0.68f, 0.8f});
  for (int i = 0; i < kHoleCount; ++i) holes_[i].object = MakeQuad("Hole", i, holeMaterial_);
  // Dust is only the starting material; AddPuff sets blood or dust on every use.
  for (int i = 0; i < kPuffCount; ++i) puffs_[i].object = MakeQuad("Puff", i, dustMaterial_);
}

void ImpactEffects::OnDestroy() {
  hr::Runtime& runtime = GetRuntime();
  for (Hole& hole : holes_) {
    if (hr::GameObject* object = hole.object.Get()) runtime.Destroy(*object);
  }
  for (Puff& puff : puffs_) {
    if (hr::GameObject* object = puff.object.Get()) runtime.Destroy(*object);
  }
}

// [SECTION] Adding

void ImpactEffects::AddHole(const hr::Vec3& point, const hr::Vec3& normal,
                            const hr::Ref<hr::GameObject>& surface) {
  const hr::GameObject* struck = surface.Get();
  // The surface may have gone while the tracer was in flight, and a zero normal cannot be
  // normalized. A proper normal has length 1, so 0.5 tells the two apart. Testing before a slot is
  // taken means a refused hole does not cost an older one its place.
  if (!struck || !struck->IsActiveInHierarchy() || glm::length(normal) < 0.5f) return;
  Hole& hole = holes_[nextHole_];
  // The ring moves on regardless of slots that Retire freed early, so the 49th hole goes into the
  // first slot again.
  nextHole_ = (nextHole_ + 1) % kHoleCount;
  hr::GameObject* object = hole.object.Get();
  if (!object) return;
  const hr::Vec3 n = glm::normalize(normal);
  hr::Transform& transform = object->GetTransform();
  // Counts up before use and feeds Scatter, so the nth hole has the same roll and size in each
  // run.
  ++holesMade_;
  const float roll = 360.0f * Scatter(holesMade_, 1);
  // The roll is multiplied on the right, which turns the quad about its own Z, the surface normal,
  // and leaves it flat on the surface.
  transform.SetPositionAndRotation(point + n * kHoleLift,
                                   FacingRotation(n) * hr::QuatFromEuler({0.0f, 0.0f, roll}));
  // Between 0.8 and 1.2 times kHoleSize, so 0.088 to 0.132 m.
  const float size = kHoleSize * (0.8f + 0.4f * Scatter(holesMade_, 2));
  transform.SetLocalScale({size, size, 1.0f});
  object->SetActive(true);
  hole.surface = surface;
  hole.surfaceAt = struck->GetTransform().GetPosition();
  hole.live = true;
}

void ImpactEffects::AddPuff(const hr::Vec3& point, const hr::Vec3& normal, bool flesh) {
  Puff& puff = puffs_[nextPuff_];
  nextPuff_ = (nextPuff_ + 1) % kPuffCount;
  hr::GameObject* object = puff.object.Get();
  if (!object) return;
  // Unlike a hole, a puff needs no surface to lie on, so a missing normal falls back to straight
  // up.
  const hr::Vec3 n = glm::length(normal) > 0.5f ? glm::normalize(normal) : hr::Vec3(0.0f, 1.0f, 0.0f);
  puff.at = point + n * 0.08f;
  puff.started = GetRuntime().GetTime().time;
  puff.flesh = flesh;
  puff.live = true;
  if (auto* renderer = object->GetComponent<hr::MeshRenderer>()) {
    renderer->SetMaterial(flesh ? bloodMaterial_ : dustMaterial_);
  }
  object->GetTransform().SetPosition(puff.at);
  // Starts tiny so that the size left from the slot's last use is not seen; OnLateUpdate sets the
  // real one.
  object->GetTransform().SetLocalScale(hr::Vec3(0.01f));
  object->SetActive(true);
}

int ImpactEffects::GetHoleCount() const {
  return static_cast<int>(std::count_if(holes_.begin(), holes_.end(), [](const Hole& h) { return h.live; }));
}

int ImpactEffects::GetPuffCount() const {
  return static_cast<int>(std::count_if(puffs_.begin(), puffs_.end(), [](const Puff& p) { return p.live; }));
}

// [SECTION] The frame

void ImpactEffects::Retire(Hole& hole) {
  // The quad is only hidden and stays in its slot for the next hole; dropping the surface ends the
  // tie to what was struck.
  hole.live = false;
  hole.surface = {};
  if (hr::GameObject* object = hole.object.Get()) object->SetActive(false);
}

const hr::Camera* ImpactEffects::FacingCamera(double now) {
  const hr::Camera* camera = camera_.Get();
  // A camera that still works is returned without a search. The time is noted even when nothing is
  // found, so a miss at 10.0 s is not repeated before 11.0 s; the start value of -1e9 lets the
  // first call search at once. Until then the result may be null.
  if ((!camera || !camera->IsActiveAndEnabled()) && now - cameraLookedFor_ >= 1.0) {
    cameraLookedFor_ = now;
    hr::Camera* found = hr::Camera::GetMain(GetRuntime());
    camera_ = found;
    camera = found;
  }
  return camera;
}

void ImpactEffects::OnLateUpdate() {
  for (Hole& hole : holes_) {
    if (!hole.live) continue;
    const hr::GameObject* surface = hole.surface.Get();
    // Distance is measured from where the surface stood when struck and not from the last frame,
    // so slow drift counts as well: at 4 mm a frame the hole goes on the third.
    if (!surface || !surface->IsActiveInHierarchy() ||
        glm::length(surface->GetTransform().GetPosition() - hole.surfaceAt) > kMovedMetres) {
      Retire(hole);
    }
  }
  const double now = GetRuntime().GetTime().time;
  // With no puff showing, no camera is looked for.
  const hr::Camera* camera = GetPuffCount() > 0 ? FacingCamera(now) : nullptr;
  for (Puff& puff : puffs_) {
    if (!puff.live) continue;
    hr::GameObject* object = puff.object.Get();
    const float t = static_cast<float>(now - puff.started) / kPuffSeconds;
    if (!object || t >= 1.0f) {
      puff.live = false;
      if (object) object->SetActive(false);
      continue;
    }
    // Quick to swell, slow to thin out: the size follows the square root of time, then shrinks
    // in its last third so it is gone rather than cut.
    const float grow = std::sqrt(t) * (t > 0.66f ? (1.0f - t) / 0.34f : 1.0f);
    // At t 0.25 the root gives 0.5, so blood is 0.225 m across. The shrink factor is 1 at t 0.66,
    // so the size does not jump there, and about half at 0.83. The floor avoids a zero scale at t
    // 0.
    const float size = (puff.flesh ? 0.45f : 0.35f) * std::max(grow, 0.01f);
    hr::Transform& transform = object->GetTransform();
    // Over its life blood sinks by up to 0.15 m while dust rises by up to 0.25 m.
    const hr::Vec3 rise(0.0f, puff.flesh ? -0.15f * t : 0.25f * t, 0.0f);
    // Keeps the rotation it has when there is no camera or the camera is practically at the puff,
    // where no direction could be worked out.
    hr::Quat facing = transform.GetRotation();
    if (camera) {
      const hr::Vec3 toEye = camera->GetTransform().GetPosition() - puff.at;
      if (glm::length(toEye) > 1e-3f) facing = hr::LookRotation(glm::normalize(toEye));
    }
    transform.SetPositionAndRotation(puff.at + rise, facing);
    transform.SetLocalScale({size, size, 1.0f});
  }
}

namespace {
// Has no fields to set, since For adds the component in code.
const auto kRegistration = hr::Registration<ImpactEffects>("ImpactEffects")
                               .ExecutionOrder(hr::ExecutionPhase::kGunEffects);
}  // namespace
