// A material: named colour, texture and number properties plus shader keywords, shared by every
// renderer that uses it, so a change here shows on all of them from the next frame on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/render/ResourceId.h"
#include "engine/render/Texture.h"

namespace hr {

enum class BlendMode : std::uint8_t {
  Opaque,       // depth-written, drawn front to back by batch
  Transparent,  // alpha-blended over the scene, sorted back to front
  Additive,     // added to the scene (glows, beams, muzzle flashes), sorted back to front
};

// How the built-in shader takes texture coordinates.
enum class UvSource : std::uint8_t {
  Mesh,   // the mesh's own UVs
  World,  // from world position along the face's main axis: tiles per metre, for level geometry
};

// Bits of the built-in shader's variants; the renderer compiles each combination on first use.
namespace ShaderFeature {
inline constexpr std::uint32_t kLit = 1u << 0;
inline constexpr std::uint32_t kDetailMulX2 = 1u << 1;
inline constexpr std::uint32_t kNormalMap = 1u << 2;
inline constexpr std::uint32_t kWorldUv = 1u << 3;
inline constexpr std::uint32_t kCount = 4;
}  // namespace ShaderFeature

// What the built-in shader reads, kept current by every change of the material.
struct MaterialState {
  glm::vec4 color{1.0f};                           // "_Color"
  glm::vec4 emissionColor{0.0f, 0.0f, 0.0f, 1.0f};  // "_EmissionColor"
  const Texture* mainTex = nullptr;                // "_MainTex"; null draws white
  const Texture* detailAlbedoMap = nullptr;        // "_DetailAlbedoMap", read with "_DETAIL_MULX2"
  const Texture* bumpMap = nullptr;                // "_BumpMap", tangent-space normals
  const Texture* emissionMap = nullptr;            // "_EmissionMap", times "_EmissionColor"
  glm::vec4 mainTexScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};  // also used by bump and emission maps
  glm::vec4 detailScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
  float glossiness = 0.0f;  // "_Glossiness", 0 matte .. 1 polished
  float bumpScale = 1.0f;   // "_BumpScale"
  BlendMode blend = BlendMode::Opaque;
  UvSource uvSource = UvSource::Mesh;
  bool lit = true;
  bool doubleSided = false;
  bool castsShadows = true;      // opaque materials only
  std::uint32_t shaderFeatures = ShaderFeature::kLit;
};

class Material final : public Asset {
  struct Passkey {};

public:
  // The property names and keyword the built-in shader understands. Other names are kept and can
  // be read back, but draw nothing.
  static constexpr std::string_view kMainTex = "_MainTex";
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";
  static constexpr std::string_view kBumpMap = "_BumpMap";
  static constexpr std::string_view kEmissionMap = "_EmissionMap";
  static constexpr std::string_view kDetailAlbedoMap = "_DetailAlbedoMap";
  static constexpr std::string_view kGlossiness = "_Glossiness";
  static constexpr std::string_view kBumpScale = "_BumpScale";
  static constexpr std::string_view kDetailMulX2 = "_DETAIL_MULX2";

  static std::shared_ptr<Material> Create(std::string name);
  // A copy with its own id (a per-object variant); textures stay shared.
  std::shared_ptr<Material> Clone(std::string name) const;

  explicit Material(Passkey, std::string name);

  ResourceId GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  const MaterialState& GetState() const { return state_; }

  // [Colours] Unset colours read as white, except "_EmissionColor", black.
  void SetColor(std::string_view property, const glm::vec4& rgba);
  glm::vec4 GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;

  // [Textures] Null clears the property. Unset textures read as null.
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& GetTexture(std::string_view property) const;
  bool HasTexture(std::string_view property) const;
  // Tiling (repeats across the UV range, or per metre with world UVs) and offset of a texture.
  void SetTextureScale(std::string_view property, const glm::vec2& scale);
  void SetTextureOffset(std::string_view property, const glm::vec2& offset);
  glm::vec2 GetTextureScale(std::string_view property) const;
  glm::vec2 GetTextureOffset(std::string_view property) const;

  // [Numbers] Unset numbers read as 0, except "_BumpScale", 1.
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;

  // [Keywords]
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

  // [Render state]
  void SetBlendMode(BlendMode blend);
  void SetLit(bool lit);  // unlit: albedo plus emission, no lights, shadows or ambient
  void SetDoubleSided(bool doubleSided);
  void SetUvSource(UvSource source);
  void SetCastsShadows(bool castsShadows);

private:
  template <class T> struct Property {
    std::string name;
    T value;
  };
  struct TextureProperty {
    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec4 scaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
  };

  TextureProperty& FindOrAddTexture(std::string_view property);
  const TextureProperty* FindTexture(std::string_view property) const;
  // Recomputes state_ from the properties; every setter ends here.
  void Refresh();

  ResourceId id_;
  std::string name_;
  std::vector<Property<glm::vec4>> colors_;
  std::vector<TextureProperty> textures_;
  std::vector<Property<float>> floats_;
  std::vector<std::string> keywords_;
  MaterialState state_;
};

}  // namespace hr
