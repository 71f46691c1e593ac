/*
 * Turns a skin number into textures on shared materials. ApplyTextures() picks the material and
 * the list entry for the skin, and SetTexture() checks both before it writes anything.
 * ModelShownBy() answers separately which model goes with the skin and changes nothing.
 * StoredSkinLook ties this to scene creation: it enables the detail keyword, reads the stored skin
 * and applies it.
 */
#include "frontend/SkinLooks.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/Registration.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"

namespace {
constexpr int kModel0Skins = 4;  // skins 0 to 3 wear model 0
constexpr int kFirstModel1Skin = 4;
constexpr int kModel1Skins = 3;  // skins 4 to 6
constexpr int kModel2Skin = 7;
constexpr int kModel3Skin = 8;
}  // namespace

// Skin 5, for example, lies in the range from 4 up to but not including 7 and gives model 1.
int SkinLooks::ModelShownBy(int skin) {
  if (skin == 0 || skin == 3) return 0;
  if (skin >= kFirstModel1Skin && skin < kFirstModel1Skin + kModel1Skins) return 1;
  if (skin == kModel2Skin) return 2;
  if (skin == kModel3Skin) return 3;
  return -1;
}

void SkinLooks::ApplyTextures(int skin) const {
  // The branches below test only upper bounds and rely on this check: it keeps negative skins out
  // of the first branch and leaves skin 8 as the only one to reach the last. Raising kSkinCount
  // alone would send the new skins to Player4.
  if (skin < 0 || skin >= kSkinCount) {
    hr::ReportSkip(*this, hr::Str("skin ", skin, " is not one of the skins 0 to 8"),
                   "applying its textures");
    return;
  }
  if (skin < kModel0Skins) {
    SetTexture(Player1Skin, "Player1Skin", Player1SkinTex, "Player1SkinTex", skin, false);
    SetTexture(Player1Head, "Player1Head", Player1HeadTex, "Player1HeadTex", skin, false);
  } else if (skin < kFirstModel1Skin + kModel1Skins) {
    // The list starts at skin 4, so skin 6 takes entry 6 - 4 = 2.
    SetTexture(Player2, "Player2", Player2Tex, "Player2Tex", skin - kFirstModel1Skin, true);
  } else if (skin == kModel2Skin) {
    SetTexture(Player3, "Player3", Player3Tex, "Player3Tex", 0, true);
  } else {
    SetTexture(Player4, "Player4", Player4Tex, "Player4Tex", 0, true);
  }
}

// All checks come before the first write, so a missing material or texture leaves the material's
// texture and colour as they were. The two name parameters serve only the reports.
void SkinLooks::SetTexture(const std::shared_ptr<hr::Material>& material, const char* materialField,
                           const std::vector<std::shared_ptr<hr::Texture>>& list,
                           const char* listField, int entry, bool alsoDetail) const {
  const std::string step = hr::Str("setting ", materialField, "'s texture");
  if (!material) {
    hr::ReportSkip(*this, hr::Str(materialField, " is not set"), step);
    return;
  }
  // The negative test comes first because the cast would turn -1 into a huge unsigned number.
  if (entry < 0 || static_cast<std::size_t>(entry) >= list.size()) {
    hr::ReportSkip(*this, hr::Str(listField, " has no entry ", entry, " (", list.size(), " entries)"),
                   step);
    return;
  }
  const std::shared_ptr<hr::Texture>& texture = list[static_cast<std::size_t>(entry)];
  if (!texture) {
    hr::ReportSkip(*this, hr::Str(listField, " entry ", entry, " is not set"), step);
    return;
  }
  material->SetTexture(hr::Material::kMainTex, texture);
  // Model 0's materials come here with false, so their detail map is left untouched.
  if (alsoDetail) material->SetTexture(hr::Material::kDetailAlbedoMap, texture);
  // The texture is the suit's colour: the material's own (the kit's plain teal) would tint it.
  material->SetColor(hr::Material::kColor, glm::vec4(1.0f));
}

void SkinLooks::EnableDetailOnMaterials() const {
  // The list holds pointers to the members, which avoids copying the shared pointers. A material
  // that is not set is skipped without a report here; SetTexture() reports it when a skin needs
  // it.
  for (const auto* material : {&Player1Skin, &Player1Head, &Player2, &Player3, &Player4}) {
    if (*material) (*material)->EnableKeyword(hr::Material::kDetailMulX2);
  }
}

void StoredSkinLook::OnCreate() {
  EnableDetailOnMaterials();
  const hr::Store* store = gameflow::GetStore(*this, "applying the stored skin");
  // Without a store, skin 0 is applied rather than nothing, so textures set earlier in the run do
  // not linger on model 0's materials.
  ApplyTextures(store ? store->GetInt(PersistentKeys::kSelectedTexture, 0) : 0);
}

namespace {

const auto kSkinLooks = hr::Registration<SkinLooks>("SkinLooks")
    .Field("Player1Skin", &SkinLooks::Player1Skin)
    .Field("Player1Head", &SkinLooks::Player1Head)
    .Field("Player2", &SkinLooks::Player2)
    .Field("Player3", &SkinLooks::Player3)
    .Field("Player4", &SkinLooks::Player4)
    .Field("Player1SkinTex", &SkinLooks::Player1SkinTex)
    .Field("Player1HeadTex", &SkinLooks::Player1HeadTex)
    .Field("Player2Tex", &SkinLooks::Player2Tex)
    .Field("Player3Tex", &SkinLooks::Player3Tex)
    .Field("Player4Tex", &SkinLooks::Player4Tex);

// Adds no fields of its own; naming SkinLooks as the base ties it to the materials and texture
// lists registered above.
const auto kStoredSkinLook =
    hr::Registration<StoredSkinLook>("StoredSkinLook").Base<SkinLooks>();

}  // namespace
