/*
 * Gives the environment's materials one matching look, and separately steps a stored look number.
 * OnStart draws an index and ApplyVariant uses it for each surface, so the parts of the room come
 * from the same position in their arrays. The two Apply helpers check what they need before
 * touching a material, so a gap in the scene's data costs one surface and not the rest. Next and
 * Prev work on the store alone and leave variant_ and the materials as they are.
 */
#include "frontend/EnvirementTextureSelection.h"

#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"

namespace {

// The sign is tested before the cast, because a negative index would turn into a huge unsigned
// number. With three entries, 0 to 2 pass and 3 or -1 fail; an empty list fails for every index.
template <class T>
bool HasEntry(const std::vector<T>& list, int a) {
  return a >= 0 && static_cast<std::size_t>(a) < list.size();
}

glm::vec4 Rgba(const hr::Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

void EnvirementTextureSelection::OnStart() {
  variant_ = GetRuntime().GetRandom().Range(0, kVariants);
  ApplyVariant(variant_);
  hr::Log::Game("complete");
}

void EnvirementTextureSelection::ApplyVariant(int a) {
  ApplySurface(Ground, "Ground", GroundTexture, GroundNormal, GroundColor, GroundEmissionColor, a,
               "the Ground arrays");
  ApplySurface(Wall, "Wall", WallTexture, WallNormal, WallColor, WallEmissionColor, a,
               "the Wall arrays");
  ApplySurface(Ceiling, "Ceiling", CeilingTexture, CeilingNormal, CeilingColor,
               CeilingEmissionColor, a, "the Ceiling arrays");
  // The three door materials read the same Door arrays, so they match; the field name differs so
  // that a warning can tell which one is unset. The pairs hold addresses, so the loop does not
  // copy the shared pointers.
  for (const auto& [door, field] : {std::pair{&Door, "Door"}, {&Door1, "Door1"}, {&Door2, "Door2"}}) {
    ApplySurface(*door, field, DoorTexture, DoorNormal, DoorColor, DoorEmissionColor, a,
                 "the Door arrays");
  }
  ApplyPlain(Neutral, "Neutral", NeutralTexture, NeutralColor, a, "the Neutral arrays");
  ApplyPlain(Marble, "Marble", MarbleTexture, MarbleColor, a, "the Marble arrays");
}

void EnvirementTextureSelection::ApplySurface(const std::shared_ptr<hr::Material>& material,
                                              const char* field, const Textures& texture,
                                              const Textures& normal, const Colors& color,
                                              const Colors& emission, int a, const char* arrays) {
  const std::string step = hr::Str("setting variant ", a, " on ", field);
  if (!material) {
    hr::ReportSkip(*this, hr::Str(field, " is not set"), step);
    return;
  }
  // The four arrays are checked together before the first write: if GroundNormal had two entries
  // and a were 2, the ground would keep its whole old look rather than a mix of two variants.
  if (!HasEntry(texture, a) || !HasEntry(normal, a) || !HasEntry(color, a) || !HasEntry(emission, a)) {
    hr::ReportSkip(*this, hr::Str(arrays, " have no entry ", a), step);
    return;
  }
  const auto index = static_cast<std::size_t>(a);
  material->SetTexture(hr::Material::kMainTex, texture[index]);
  material->SetTexture(hr::Material::kBumpMap, normal[index]);
  // The main texture doubles as the emission map, so the scene needs no separate array for it.
  material->SetTexture(hr::Material::kEmissionMap, texture[index]);
  material->SetColor(hr::Material::kColor, Rgba(color[index]));
  material->SetColor(hr::Material::kEmissionColor, Rgba(emission[index]));
}

void EnvirementTextureSelection::ApplyPlain(const std::shared_ptr<hr::Material>& material,
                                            const char* field, const Textures& texture,
                                            const Colors& color, int a, const char* arrays) {
  const std::string step = hr::Str("setting variant ", a, " on ", field);
  if (!material) {
    hr::ReportSkip(*this, hr::Str(field, " is not set"), step);
    return;
  }
  if (!HasEntry(texture, a) || !HasEntry(color, a)) {
    hr::ReportSkip(*this, hr::Str(arrays, " have no entry ", a), step);
    return;
  }
  const auto index = static_cast<std::size_t>(a);
  material->SetTexture(hr::Material::kMainTex, texture[index]);
  material->SetColor(hr::Material::kColor, Rgba(color[index]));
}

void EnvirementTextureSelection::Next() {
  hr::Store* store = gameflow::GetStore(*this, "stepping the environment look");
  if (!store) return;
  // A stored value at the top of int's range stays there instead of overflowing, and the wrap
  // below then brings it to 0. With three GroundTexture entries, 1 becomes 2, while 2 becomes 3
  // and wraps to 0.
  int look = hr::SaturatingAdd(store->GetInt(PersistentKeys::kEnvSelectedTexture, 0), 1);
  if (look >= static_cast<int>(GroundTexture.size())) look = 0;
  store->SetInt(PersistentKeys::kEnvSelectedTexture, look);
  hr::Log::Game(hr::Str(look));
}

void EnvirementTextureSelection::Prev() {
  hr::Store* store = gameflow::GetStore(*this, "stepping the environment look");
  if (!store) return;
  int look = hr::SaturatingAdd(store->GetInt(PersistentKeys::kEnvSelectedTexture, 0), -1);
  // With three entries, 0 becomes -1 and wraps to 2.
  if (look < 0) look = static_cast<int>(GroundTexture.size()) - 1;
  hr::Log::Game(hr::Str(look));
  store->SetInt(PersistentKeys::kEnvSelectedTexture, look);
}

namespace {

using E = EnvirementTextureSelection;
const auto kRegistration = hr::Registration<E>("EnvirementTextureSelection")
    .Field("Ground", &E::Ground).Field("Wall", &E::Wall).Field("Ceiling", &E::Ceiling)
    .Field("Door", &E::Door).Field("Neutral", &E::Neutral).Field("Door1", &E::Door1)
    .Field("Door2", &E::Door2).Field("Marble", &E::Marble)
    .Field("GroundTexture", &E::GroundTexture).Field("GroundNormal", &E::GroundNormal)
    .Field("WallTexture", &E::WallTexture).Field("WallNormal", &E::WallNormal)
    .Field("CeilingTexture", &E::CeilingTexture).Field("CeilingNormal", &E::CeilingNormal)
    .Field("DoorTexture", &E::DoorTexture).Field("DoorNormal", &E::DoorNormal)
    .Field("NeutralTexture", &E::NeutralTexture).Field("MarbleTexture", &E::MarbleTexture)
    .Field("GroundColor", &E::GroundColor).Field("GroundEmissionColor", &E::GroundEmissionColor)
    .Field("WallColor", &E::WallColor).Field("WallEmissionColor", &E::WallEmissionColor)
    .Field("CeilingColor", &E::CeilingColor).Field("CeilingEmissionColor", &E::CeilingEmissionColor)
    .Field("DoorColor", &E::DoorColor).Field("DoorEmissionColor", &E::DoorEmissionColor)
    .Field("NeutralColor", &E::NeutralColor).Field("MarbleColor", &E::MarbleColor)
    .Operation("Next", &E::Next)
    .Operation("Prev", &E::Prev);

}  // namespace
