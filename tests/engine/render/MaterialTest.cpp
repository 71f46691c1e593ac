/*
 * Checks how properties set by name on a material turn into the compact state used for drawing.
 * Setters and keywords go in on one side, and GetState() is read on the other for colours, texture
 * pointers and feature flags. Defaults, removal and independent clones are covered too, without a
 * renderer.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"

namespace hr {
namespace {

TEST(MaterialTest, UnsetPropertiesReadAsTheirDefaults) {
  const auto material = Material::Create("plain");
  EXPECT_EQ(material->GetColor(Material::kColor), glm::vec4(1.0f));
  EXPECT_EQ(material->GetColor(Material::kEmissionColor), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(material->GetTexture(Material::kMainTex), nullptr);
  EXPECT_FLOAT_EQ(material->GetFloat(Material::kBumpScale), 1.0f);
  EXPECT_FALSE(material->IsKeywordEnabled(Material::kDetailMulX2));
  // A new material is lit, with no other feature switched on.
  EXPECT_EQ(material->GetState().shaderFeatures, ShaderFeature::kLit);
}

TEST(MaterialTest, NamedPropertiesFeedTheShaderState) {
  const auto material = Material::Create("skin");
  const auto body = Texture::Create("body", Image::Filled(1, 1, {1, 2, 3, 255}));
  const auto normals = Texture::Create("normals", Image::Filled(1, 1, {128, 128, 255, 255}));
  material->SetTexture(Material::kMainTex, body);
  material->SetTexture(Material::kDetailAlbedoMap, body);
  material->SetTexture(Material::kBumpMap, normals);
  material->SetColor(Material::kEmissionColor, {0.5f, 0.25f, 0, 1});
  material->SetTextureScale(Material::kMainTex, {4, 2});
  material->EnableKeyword(Material::kDetailMulX2);
  // Enabling a keyword twice must leave it set once: the single disable below is enough to clear
  // it.
  material->EnableKeyword(Material::kDetailMulX2);
  material->SetTexture("_SomethingElse", body);  // kept, not used by the shader
  const MaterialState& s = material->GetState();
  EXPECT_EQ(s.mainTex, body.get());
  EXPECT_EQ(s.detailAlbedoMap, body.get());
  EXPECT_EQ(s.emissionColor, glm::vec4(0.5f, 0.25f, 0, 1));
  // Scale sits in the first two components and offset in the last two, here left at zero.
  EXPECT_EQ(s.mainTexScaleOffset, glm::vec4(4, 2, 0, 0));
  // The normal map flag comes from setting the texture, while the detail flag comes from its
  // keyword.
  EXPECT_EQ(s.shaderFeatures, ShaderFeature::kLit | ShaderFeature::kDetailMulX2 | ShaderFeature::kNormalMap);
  EXPECT_EQ(material->GetTexture("_SomethingElse"), body);

  material->DisableKeyword(Material::kDetailMulX2);
  // Setting null removes the texture, and the feature flag goes with it.
  material->SetTexture(Material::kBumpMap, nullptr);
  EXPECT_EQ(material->GetState().shaderFeatures, ShaderFeature::kLit);
  EXPECT_FALSE(material->HasTexture(Material::kBumpMap));
}

TEST(MaterialTest, AClonedMaterialChangesOnItsOwn) {
  const auto original = Material::Create("wall");
  original->SetColor(Material::kColor, {1, 0, 0, 1});
  const auto copy = original->Clone("wall (copy)");
  copy->SetColor(Material::kColor, {0, 1, 0, 1});
  EXPECT_EQ(original->GetColor(Material::kColor), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(copy->GetState().color, glm::vec4(0, 1, 0, 1));
  // The clone gets an id of its own, so the two can be told apart.
  EXPECT_NE(copy->GetId(), original->GetId());
}

}  // namespace
}  // namespace hr
