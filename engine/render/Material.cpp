/*
 * Stores material properties by name and flattens them into a MaterialState with typed fields.
 * Setters change the named lists or the state, then call Refresh, which derives colours, textures,
 * numbers and shader feature bits again. Getters read the lists and fall back to defaults for
 * names that were not set.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace hr {
namespace {

// Linear search by name. The pointer leads into the vector itself, so adding an entry to that list
// can invalidate it. A const list yields a const pointer.
template <class List> auto* FindNamed(List& list, std::string_view name) {
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.name == name; });
  return found == list.end() ? nullptr : &*found;
}

// Unset emission is black and so adds no light; any other unset colour is white, which leaves what
// it multiplies unchanged.
glm::vec4 DefaultColor(std::string_view property) {
  return property == Material::kEmissionColor ? glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(1.0f);
}

}  // namespace

// Refresh fills the state with the defaults, so a material is usable before any setter runs.
Material::Material(Passkey, std::string name) : id_(NextResourceId()), name_(std::move(name)) {
  Refresh();
}

std::shared_ptr<Material> Material::Create(std::string name) {
  return std::make_shared<Material>(Passkey{}, std::move(name));
}

// The copy gets its own id and name but shares the textures. No Refresh is needed: the copied
// state matches the copied lists, and its raw texture pointers are kept alive by the copy's own
// shared pointers.
std::shared_ptr<Material> Material::Clone(std::string name) const {
  auto copy = std::make_shared<Material>(Passkey{}, std::move(name));
  copy->colors_ = colors_;
  copy->textures_ = textures_;
  copy->floats_ = floats_;
  copy->keywords_ = keywords_;
  copy->state_ = state_;
  return copy;
}

void Material::SetColor(std::string_view property, const glm::vec4& rgba) {
  if (auto* found = FindNamed(colors_, property)) {
    found->value = rgba;
  } else {
    colors_.push_back({std::string(property), rgba});
  }
  Refresh();
}

glm::vec4 Material::GetColor(std::string_view property) const {
  const auto* found = FindNamed(colors_, property);
  return found != nullptr ? found->value : DefaultColor(property);
}

bool Material::HasColor(std::string_view property) const {
  return FindNamed(colors_, property) != nullptr;
}

// The reference holds only until the next texture property is added, so callers use it at once.
Material::TextureProperty& Material::FindOrAddTexture(std::string_view property) {
  if (auto* found = FindNamed(textures_, property)) return *found;
  textures_.push_back({std::string(property), nullptr});
  return textures_.back();
}

const Material::TextureProperty* Material::FindTexture(std::string_view property) const {
  return FindNamed(textures_, property);
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  FindOrAddTexture(property).texture = std::move(texture);
  Refresh();
}

// Returns a reference, so a missing property needs an object that outlives the call: the static
// empty pointer.
const std::shared_ptr<Texture>& Material::GetTexture(std::string_view property) const {
  static const std::shared_ptr<Texture> none;
  const TextureProperty* found = FindTexture(property);
  return found != nullptr ? found->texture : none;
}

bool Material::HasTexture(std::string_view property) const {
  const TextureProperty* found = FindTexture(property);
  return found != nullptr && found->texture != nullptr;
}

// Works before a texture is set: the entry is created with a null texture, and HasTexture stays
// false for it. Scale sits in x and y, offset in z and w, so neither setter disturbs the other.
void Material::SetTextureScale(std::string_view property, const glm::vec2& scale) {
  TextureProperty& entry = FindOrAddTexture(property);
  entry.scaleOffset.x = scale.x;
  entry.scaleOffset.y = scale.y;
  Refresh();
}

void Material::SetTextureOffset(std::string_view property, const glm::vec2& offset) {
  TextureProperty& entry = FindOrAddTexture(property);
  entry.scaleOffset.z = offset.x;
  entry.scaleOffset.w = offset.y;
  Refresh();
}

glm::vec2 Material::GetTextureScale(std::string_view property) const {
  const TextureProperty* found = FindTexture(property);
  return found != nullptr ? glm::vec2(found->scaleOffset.x, found->scaleOffset.y) : glm::vec2(1.0f);
}

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
  const TextureProperty* found = FindTexture(property);
  return found != nullptr ? glm::vec2(found->scaleOffset.z, found->scaleOffset.w) : glm::vec2(0.0f);
}

void Material::SetFloat(std::string_view property, float value) {
  if (auto* found = FindNamed(floats_, property)) {
    found->value = value;
  } else {
    floats_.push_back({std::string(property), value});
  }
  Refresh();
}

float Material::GetFloat(std::string_view property) const {
  const auto* found = FindNamed(floats_, property);
  if (found != nullptr) return found->value;
  // An unset bump scale is 1, so a normal map works at its plain strength without further setup.
  return property == kBumpScale ? 1.0f : 0.0f;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Keeps each keyword in the list at most once and skips a needless Refresh.
  if (IsKeywordEnabled(keyword)) return;
  keywords_.emplace_back(keyword);
  Refresh();
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase(keywords_, keyword);
  Refresh();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetBlendMode(BlendMode blend) {
  state_.blend = blend;
  Refresh();
}

void Material::SetLit(bool lit) {
  state_.lit = lit;
  Refresh();
}

void Material::SetDoubleSided(bool doubleSided) {
  state_.doubleSided = doubleSided;
  Refresh();
}

void Material::SetUvSource(UvSource source) {
  state_.uvSource = source;
  Refresh();
}

void Material::SetCastsShadows(bool castsShadows) {
  state_.castsShadows = castsShadows;
  Refresh();
}

// Recomputes each derived field from the lists. Blend mode, lit, double-sided, UV source and
// shadow casting live only in the state and are not touched here.
void Material::Refresh() {
  MaterialState& s = state_;
  s.color = GetColor(kColor);
  s.emissionColor = GetColor(kEmissionColor);
  // The state holds raw pointers; the shared pointers in textures_ own the textures. Replacing one
  // must therefore be followed by a Refresh, or the state would keep the old address.
  s.mainTex = GetTexture(kMainTex).get();
  s.detailAlbedoMap = GetTexture(kDetailAlbedoMap).get();
  s.bumpMap = GetTexture(kBumpMap).get();
  s.emissionMap = GetTexture(kEmissionMap).get();
  const TextureProperty* main = FindTexture(kMainTex);
  s.mainTexScaleOffset = main != nullptr ? main->scaleOffset : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  const TextureProperty* detail = FindTexture(kDetailAlbedoMap);
  s.detailScaleOffset = detail != nullptr ? detail->scaleOffset : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  // Only the derived value is clamped: after setting 1.4 the state holds 1.0, while GetFloat still
  // returns 1.4.
  s.glossiness = std::clamp(GetFloat(kGlossiness), 0.0f, 1.0f);
  s.bumpScale = GetFloat(kBumpScale);

  // Built from zero each time, so a bit disappears once its cause does.
  std::uint32_t features = 0;
  if (s.lit) features |= ShaderFeature::kLit;
  if (IsKeywordEnabled(kDetailMulX2)) features |= ShaderFeature::kDetailMulX2;
  // An unlit material gets no normal map bit even with a bump map set, so changing lit can change
  // two bits at once.
  if (s.lit && s.bumpMap != nullptr) features |= ShaderFeature::kNormalMap;
  if (s.uvSource == UvSource::World) features |= ShaderFeature::kWorldUv;
  s.shaderFeatures = features;
}

}  // namespace hr
