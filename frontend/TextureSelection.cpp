/*
 * Steps a stored skin index round a ring of kSkinCount skins and puts the result on the preview
 * stand. Next and Prev read the index from the store, write the wrapped value back and pass it to
 * ApplySkin, which changes the model and then the textures with helpers from SkinLooks. No index
 * is kept in the component itself.
 */
#include "frontend/TextureSelection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "frontend/FrontendLinks.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"

void TextureSelection::OnCreate() {
  ShowModel(0);
  EnableDetailOnMaterials();
  ApplyTextures(0);
}

void TextureSelection::ShowModel(int model) {
  for (const auto& entry : Players) {
    if (hr::GameObject* object = entry.Get()) object->SetActive(false);
  }
  frontend::SetEntryShown(*this, "Players", Players, model, true);
}

void TextureSelection::ApplySkin(int n) {
  // A negative result means the skin names no model: the one on the stand stays and only the
  // textures change.
  if (const int model = ModelShownBy(n); model >= 0) ShowModel(model);
  ApplyTextures(n);
}

void TextureSelection::Next() {
  hr::Store* store = gameflow::GetStore(*this, "stepping the skin");
  if (!store) return;
  int n = hr::SaturatingAdd(store->GetInt(PersistentKeys::kSelectedTexture, 0), 1);
  // 8 gives 9 and wraps to 0; a stored 40 lands on 0 too.
  if (n >= kSkinCount) n = 0;
  store->SetInt(PersistentKeys::kSelectedTexture, n);
  hr::Log::Game(hr::Str(n));
  ApplySkin(n);
}

void TextureSelection::Prev() {
  hr::Store* store = gameflow::GetStore(*this, "stepping the skin");
  if (!store) return;
  int n = hr::SaturatingAdd(store->GetInt(PersistentKeys::kSelectedTexture, 0), -1);
  // 0 gives -1, which becomes 8; a stored -5 ends there too.
  if (n < 0) n = kSkinCount - 1;
  hr::Log::Game(hr::Str(n));
  store->SetInt(PersistentKeys::kSelectedTexture, n);
  ApplySkin(n);
}

namespace {

const auto kRegistration = hr::Registration<TextureSelection>("TextureSelection")
    .Base<SkinLooks>()
    .Field("Players", &TextureSelection::Players)
    .Operation("Next", &TextureSelection::Next)
    .Operation("Prev", &TextureSelection::Prev);

}  // namespace
