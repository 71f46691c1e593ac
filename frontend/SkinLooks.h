// The nine skins' looks: a skin is one of four player models plus textures set on that model's
// shared materials (skins 0 to 3 share model 0 and differ by its suit and face textures). The
// textures go on the materials themselves, so every body that uses them, in this scene or a
// later one, shows the skin for the rest of the run. A texture carries its colours: setting one
// also sets the material's "_Color" to white (the kit's templates have a plain teal there).
//
//   skin   model               textures set
//   0, 3   shown: 0            Player1Skin, Player1Head "_MainTex" := entry n of their lists
//   1, 2   left as they are    the same
//   4-6    shown: 1            Player2 "_MainTex" and "_DetailAlbedoMap" := Player2Tex entry n-4
//   7      shown: 2            Player3 (the same) := Player3Tex entry 0
//   8      shown: 3            Player4 (the same) := Player4Tex entry 0
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace hr {
class Material;
class Texture;
}

// What the carousel (TextureSelection) and the game scene's StoredSkinLook share: the materials,
// the textures and the table above. Not put in scenes by itself.
class SkinLooks : public hr::Component {
public:
  static constexpr int kSkinCount = 9;
  static constexpr int kModelCount = 4;

  // [SECTION] Set in the scene
  std::shared_ptr<hr::Material> Player1Skin;  // model 0's suit
  std::shared_ptr<hr::Material> Player1Head;  // model 0's face
  std::shared_ptr<hr::Material> Player2;      // model 1's suit
  std::shared_ptr<hr::Material> Player3;      // model 2's suit
  std::shared_ptr<hr::Material> Player4;      // model 3's suit
  std::vector<std::shared_ptr<hr::Texture>> Player1SkinTex;  // suits of skins 0 to 3
  std::vector<std::shared_ptr<hr::Texture>> Player1HeadTex;  // faces of skins 0 to 3
  std::vector<std::shared_ptr<hr::Texture>> Player2Tex;      // skins 4 to 6
  std::vector<std::shared_ptr<hr::Texture>> Player3Tex;      // skin 7
  std::vector<std::shared_ptr<hr::Texture>> Player4Tex;      // skin 8

  // The model skin `skin` shows; -1 for skins 1 and 2 (the models are left as they are) and for
  // any skin outside 0 to 8.
  static int ModelShownBy(int skin);

  // Sets the textures of skin `skin` on the materials. A skin outside 0 to 8, a material or a
  // texture entry that is missing skips its part with one line; the rest is set.
  void ApplyTextures(int skin) const;
  // Enables the "_DETAIL_MULX2" keyword on the five materials (models 1 to 3 read their texture
  // twice, as main and detail map).
  void EnableDetailOnMaterials() const;

private:
  void SetTexture(const std::shared_ptr<hr::Material>& material, const char* materialField,
                  const std::vector<std::shared_ptr<hr::Texture>>& list, const char* listField,
                  int entry, bool alsoDetail) const;
};

// The game scene's look of the stored skin: when the scene is made, sets the stored skin's
// textures, so that after a restart of the program the chosen model wears its own skin and not
// whatever the title screen's carousel last set (it opens on skin 0). The model itself is the
// mission controller's choice.
class StoredSkinLook : public SkinLooks {
public:
  void OnCreate() override;
};
