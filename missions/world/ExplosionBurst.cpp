/*
 * Spawns and animates an explosion in two stages. On start the burst schedules its own removal and
 * scatters the debris and smoke as separate objects; after that its update only grows the fireball
 * and dims the light. Each scattered object carries a piece component that moves, scales and
 * removes itself, so smoke can outlast the burst. The burst sets a piece's fields once, at
 * creation, and never touches the piece again. All variation comes from a hash of the burst's
 * position.
 */
#include "missions/world/ExplosionBurst.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr float kGravity = 9.81f;

// 0..1 from a seed and a channel: the spray's look never draws on the game's random numbers.
float Hash01(unsigned seed, unsigned channel) {
  // Unsigned arithmetic wraps on overflow, so the large products are well defined. Only the low 16
  // bits are kept, and dividing by 65535 makes both 0 and 1 reachable.
  unsigned n = seed * 374761393u + channel * 668265263u;
  n = (n ^ (n >> 13)) * 1274126177u;
  return static_cast<float>((n ^ (n >> 16)) & 0xffffu) / 65535.0f;
}

std::shared_ptr<hr::Material> DebrisMaterial() {
  auto material = hr::Material::Create("explosion debris");
  material->SetColor(hr::Material::kColor, {0.13f, 0.12f, 0.11f, 1.0f});
  material->SetColor(hr::Material::kEmissionColor, {0.35f, 0.10f, 0.02f, 1.0f});  // still glowing
  material->SetCastsShadows(false);
  return material;
}

std::shared_ptr<hr::Material> SmokeMaterial(hr::Runtime& runtime) {
  auto material = hr::Material::Create("explosion smoke");
  material->SetTexture(hr::Material::kMainTex, runtime.GetAssets().Load<hr::Texture>("textures/world/puff.png"));
  material->SetColor(hr::Material::kColor, {0.22f, 0.21f, 0.20f, 0.85f});
  // Needed for the 0.85 alpha above to let the scene show through a puff.
  material->SetBlendMode(hr::BlendMode::Transparent);
  material->SetLit(false);
  material->SetDoubleSided(true);
  material->SetCastsShadows(false);
  return material;
}

}  // namespace

// [SECTION] The burst

void ExplosionBurst::OnStart() {
  if (const hr::Light* light = GetGameObject().GetComponentInChildren<hr::Light>()) {
    // Kept because OnUpdate overwrites the light's intensity; fading from the live value would
    // compound the dimming every frame.
    startIntensity_ = light->intensity;
  }
  GetTransform().SetLocalScale(hr::Vec3(startScale));
  GetRuntime().Destroy(GetGameObject(), lifeSeconds);
  Scatter();
}

void ExplosionBurst::Scatter() {
  hr::Scene& scene = GetScene();
  const hr::Vec3 centre = GetTransform().GetPosition();
  // The same spot gives the same spray: a centre of (1, 0, 2) gives 97 + 114 = 211. A negative sum
  // wraps to a large unsigned value, which serves as a seed just as well.
  const unsigned seed = static_cast<unsigned>(std::lround(centre.x * 97.0f + centre.z * 57.0f + centre.y * 13.0f));
  // One material is shared by all the pieces of a kind, and none is made for a count of zero or
  // less, when the matching loop does not run either.
  const std::shared_ptr<hr::Material> debris = debrisCount > 0 ? DebrisMaterial() : nullptr;
  const std::shared_ptr<hr::Material> smoke = smokeCount > 0 ? SmokeMaterial(GetRuntime()) : nullptr;
  // Returns the piece with its default fields. The loops below fill them in, which has to happen
  // before ExplosionPiece::OnStart reads the size, life and smoke flag.
  auto make = [&](const char* what, int i, const char* mesh, const std::shared_ptr<hr::Material>& material) {
    hr::GameObject* object = scene.CreateObject(hr::Str(GetGameObject().GetName(), " ", what, " ", i));
    object->GetTransform().SetPosition(centre);
    auto* renderer = object->AddComponent<hr::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->castShadows = false;
    renderer->SetMaterial(material);
    return object->AddComponent<ExplosionPiece>();
  };
  for (int i = 0; i < debrisCount; ++i) {
    ExplosionPiece* piece = make("Debris", i, "box", debris);
    // Gives each piece its own equal slice of the circle and a random place within it, so the
    // spray has no large gaps. With 10 pieces, piece 3 and a hash of 0.5 head for 0.35 of a turn,
    // or 126 degrees.
    const float heading = 6.2831853f * (i + Hash01(seed, i * 7 + 1)) / std::max(debrisCount, 1);
    const float out = 3.0f + 5.0f * Hash01(seed, i * 7 + 2);
    piece->velocity = {std::cos(heading) * out, 4.0f + 6.0f * Hash01(seed, i * 7 + 3), std::sin(heading) * out};
    piece->spin = hr::Vec3(Hash01(seed, i * 7 + 4), Hash01(seed, i * 7 + 5), Hash01(seed, i * 7 + 6)) * 720.0f;
    piece->lifeSeconds = 1.4f + 0.8f * Hash01(seed, i * 7 + 7);
    piece->startSize = piece->endSize = 0.12f + 0.22f * Hash01(seed, i * 7 + 8);
    piece->floorY = centre.y - 0.8f;
  }
  for (int i = 0; i < smokeCount; ++i) {
    ExplosionPiece* piece = make("Smoke", i, "quad", smoke);
    piece->smoke = true;
    // The upward speed grows with the index, which draws the puffs out into a column: puff 0 rises
    // at 1.2 and puff 4 at 3.2 metres per second.
    piece->velocity = {(Hash01(seed, 100 + i) - 0.5f) * 0.8f, 1.2f + 0.5f * i, (Hash01(seed, 200 + i) - 0.5f) * 0.8f};
    piece->lifeSeconds = smokeSeconds * (0.7f + 0.3f * Hash01(seed, 300 + i));
    piece->startSize = 1.0f + 0.3f * i;
    piece->endSize = 3.2f + 0.6f * i;
  }
}

void ExplosionBurst::OnUpdate() {
  ageSeconds_ += GetRuntime().DeltaTime();
  // A life of zero or less counts as finished, which avoids the division. With the defaults, an
  // age of 0.4 s gives t = 0.5 and a scale of 2.25.
  const float t = lifeSeconds > 0.0f ? std::min(ageSeconds_ / lifeSeconds, 1.0f) : 1.0f;
  GetTransform().SetLocalScale(hr::Vec3(startScale + (endScale - startScale) * t));
  if (hr::Light* light = GetGameObject().GetComponentInChildren<hr::Light>()) {
    light->intensity = startIntensity_ * (1.0f - t);
  }
}

// [SECTION] Its pieces

void ExplosionPiece::OnStart() {
  GetTransform().SetLocalScale(hr::Vec3(startSize));
  GetRuntime().Destroy(GetGameObject(), lifeSeconds);
  if (smoke) camera_ = hr::Camera::GetMain(GetRuntime());
}

void ExplosionPiece::OnUpdate() {
  const float dt = GetRuntime().DeltaTime();
  ageSeconds_ += dt;
  const float t = lifeSeconds > 0.0f ? std::min(ageSeconds_ / lifeSeconds, 1.0f) : 1.0f;
  hr::Transform& transform = GetTransform();
  hr::Vec3 position = transform.GetPosition();
  if (smoke) {
    // The clamp stops a step longer than 1.25 s from turning the velocity around.
    velocity *= std::max(1.0f - 0.8f * dt, 0.0f);  // the column slows as it cools
    position += velocity * dt;
    hr::Quat facing = transform.GetRotation();
    if (const hr::Camera* camera = camera_.Get()) {
      const hr::Vec3 toEye = camera->GetTransform().GetPosition() - position;
      // A puff almost at the eye has no usable direction, and normalising a zero vector would give
      // NaN; it keeps its last rotation, as it does without a camera.
      if (glm::length(toEye) > 1e-3f) facing = hr::LookRotation(glm::normalize(toEye));
    }
    transform.SetPositionAndRotation(position, facing);
    // Swells, then thins out to nothing in its last quarter.
    const float size = startSize + (endSize - startSize) * std::sqrt(t);
    transform.SetLocalScale(hr::Vec3(size * (t > 0.75f ? (1.0f - t) / 0.25f : 1.0f)));
    return;
  }
  // Debris clamped to floorY fails this test on the next update, so it stops falling and tumbling
  // and lies still until it is removed.
  if (position.y > floorY) {
    velocity.y -= kGravity * dt;
    position += velocity * dt;
    position.y = std::max(position.y, floorY);
    transform.SetPositionAndRotation(position, transform.GetRotation() * hr::QuatFromEuler(spin * dt));
  }
  // Shrinks over the last fifth of its life: t = 0.9 gives half the size.
  transform.SetLocalScale(hr::Vec3(startSize * (t > 0.8f ? (1.0f - t) / 0.2f : 1.0f)));
}

namespace {
const auto kRegistration = hr::Registration<ExplosionBurst>("ExplosionBurst")
    .Field("lifeSeconds", &ExplosionBurst::lifeSeconds)
    .Field("startScale", &ExplosionBurst::startScale)
    .Field("endScale", &ExplosionBurst::endScale)
    .Field("debrisCount", &ExplosionBurst::debrisCount)
    .Field("smokeCount", &ExplosionBurst::smokeCount)
    .Field("smokeSeconds", &ExplosionBurst::smokeSeconds);
// No fields are registered, since Scatter sets them in code.
const auto kPieceRegistration = hr::Registration<ExplosionPiece>("ExplosionPiece");
}  // namespace
