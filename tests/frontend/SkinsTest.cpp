// Character and skin selection: the carousel's models and textures, its arithmetic on odd stored
// values, the confirm button's video icon, the game scene's skin look and player selection, and
// the environment's looks.
#include "FrontendFixture.h"

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "frontend/EnvirementTextureSelection.h"
#include "frontend/PlayerSelection.h"
#include "frontend/SkinLooks.h"
#include "frontend/TextureSelection.h"
#include "frontend/Xuanzepf.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"

namespace frontend_test {
namespace {

namespace Keys = PersistentKeys;
using TexturePtr = std::shared_ptr<Texture>;

// The five shared materials and eleven textures of the nine skins, made in code.
struct SkinAssets {
  std::shared_ptr<Material> body0 = Material::Create("player1_skin");
  std::shared_ptr<Material> head0 = Material::Create("player1_head");
  std::shared_ptr<Material> body1 = Material::Create("player2");
  std::shared_ptr<Material> body2 = Material::Create("player3");
  std::shared_ptr<Material> body3 = Material::Create("player4");
  // The list lengths follow the skins: 4 suits with a face each for skins 0 to 3, then 3, 1 and 1
  // textures for skins 4 to 6, 7 and 8, so 4 + 3 + 1 + 1 = 9.
  std::vector<TexturePtr> suits0 = Make("suit", 4), faces0 = Make("face", 4), suits1 = Make("suit1", 3),
                          suits2 = Make("suit2", 1), suits3 = Make("suit3", 1);

  // Static, so that the environment's tests can make textures without a set of skins. Each entry
  // is an object of its own, which lets the tests tell textures apart by pointer.
  static std::vector<TexturePtr> Make(const std::string& name, int count) {
    std::vector<TexturePtr> made;
    for (int i = 0; i < count; ++i) made.push_back(Texture::CreatePlaceholder(name + std::to_string(i)));
    return made;
  }
  // The lists are copied while the materials stay shared: a test may shorten a component's list
  // without changing this set, yet sees here whatever the component writes into a material.
  void FillIn(SkinLooks& looks) const {
    looks.Player1Skin = body0;
    looks.Player1Head = head0;
    looks.Player2 = body1;
    looks.Player3 = body2;
    looks.Player4 = body3;
    looks.Player1SkinTex = suits0;
    looks.Player1HeadTex = faces0;
    looks.Player2Tex = suits1;
    looks.Player3Tex = suits2;
    looks.Player4Tex = suits3;
  }
};

// The tests set the store, load a scene whose components share the materials in assets, and then
// read those materials back. The helpers find objects by path in the scene loaded at that moment,
// so they need LoadStand first.
class SkinsTest : public TitleScreenTest {
protected:
  // The stand: the carousel with four models, on the title screen; `change` edits it first.
  void LoadStand(const std::function<void(TextureSelection&)>& change = nullptr) {
    // The lambda runs while LoadTitle builds the scene. It holds its own copy of change because
    // setup.decorate keeps it after LoadStand has returned.
    setup.decorate = [this, change](Scene& scene) {
      GameObject* stand = scene.CreateObject("Stand");
      auto* carousel = stand->AddComponent<TextureSelection>();
      assets.FillIn(*carousel);
      for (int model = 0; model < SkinLooks::kModelCount; ++model) {
        // The models are children of the stand and numbered from 0, the path under which
        // ShownModel looks for them.
        carousel->Players.emplace_back(
            scene.CreateObject("Model " + std::to_string(model), &stand->GetTransform()));
      }
      // Last, so that a test can take away references that are already filled in.
      if (change) change(*carousel);
    };
    LoadTitle();
  }
  TextureSelection& Carousel() const { return *Find("Stand")->GetComponent<TextureSelection>(); }
  // The one model shown, or -1 when none or several are.
  int ShownModel() const {
    int shown = -1;
    for (int model = 0; model < SkinLooks::kModelCount; ++model) {
      const GameObject* object = Find("Stand/Model " + std::to_string(model));
      // A missing model counts as hidden, and only the model's own flag is read, so a hidden
      // parent makes no difference.
      if (!object || !object->IsActiveSelf()) continue;
      if (shown >= 0) return -1;
      shown = model;
    }
    return shown;
  }
  // The bare pointer serves only for comparing identity; the material and assets keep the texture
  // alive.
  static const Texture* Main(const std::shared_ptr<Material>& material) {
    return material->GetTexture(Material::kMainTex).get();
  }
  static const Texture* Detail(const std::shared_ptr<Material>& material) {
    return material->GetTexture(Material::kDetailAlbedoMap).get();
  }

  // One set for the whole test: a second LoadTitle gets the same materials, with whatever the
  // scene before wrote into them.
  SkinAssets assets;
};

TEST_F(SkinsTest, TheCarouselOpensOnModelZeroInSkinZerosLookWhateverIsStored) {
  store.SetInt(Keys::kSelectedTexture, 6);
  // Tinted beforehand, so that the white expected below shows that the carousel resets the colour.
  assets.body0->SetColor(Material::kColor, glm::vec4(0.1f, 0.6f, 0.6f, 1.0f));
  LoadStand();
  EXPECT_EQ(ShownModel(), 0);
  EXPECT_EQ(Main(assets.body0), assets.suits0[0].get());
  EXPECT_EQ(Main(assets.head0), assets.faces0[0].get());
  EXPECT_EQ(assets.body0->GetColor(Material::kColor), glm::vec4(1.0f));  // the texture's colours
  // All five materials get the detail keyword at the start, not just the two that skin 0 wears.
  for (const auto& material : {assets.body0, assets.head0, assets.body1, assets.body2, assets.body3}) {
    EXPECT_TRUE(material->IsKeywordEnabled(Material::kDetailMulX2)) << material->GetName();
  }
  // Opening shows skin 0 without storing it: the player's skin 6 is still there for the next step
  // to start from.
  EXPECT_EQ(store.GetInt(Keys::kSelectedTexture), 6);
}

// Each step stores the new skin, logs it, shows its model (skins 1 and 2 leave the models as they
// are) and sets its textures; models 1 to 3 take theirs as main and detail map.
TEST_F(SkinsTest, NextAndPrevWrapAndShowTheSkinsModelAndTextures) {
  struct Case {
    int stored;
    bool next;
    int skin;
    int model;
  };
  LoadStand();
  // Model -1: the one shown before stays.
  for (const Case c : {Case{8, true, 0, 0}, Case{0, false, 8, 3}, Case{0, true, 1, -1}, Case{3, false, 2, -1},
                       Case{3, true, 4, 1}, Case{5, true, 6, 1}, Case{8, false, 7, 2}, Case{7, true, 8, 3},
                       Case{4, false, 3, 0}, Case{0, true, 1, -1}}) {
    // Written past the carousel, so each row shows that a step starts from the stored skin and not
    // from one the carousel remembers.
    store.SetInt(Keys::kSelectedTexture, c.stored);
    // Taken before the step, as it is the expected result for the rows that leave the models
    // alone.
    const int before = ShownModel();
    c.next ? Carousel().Next() : Carousel().Prev();
    const std::string what = std::to_string(c.stored) + (c.next ? " next" : " prev");
    EXPECT_EQ(store.GetInt(Keys::kSelectedTexture), c.skin) << what;
    EXPECT_EQ(Log::History().back(), std::to_string(c.skin)) << what;
    EXPECT_EQ(ShownModel(), c.model < 0 ? before : c.model) << what;
    // Skins 0 to 3 share model 0 and differ only in suit and face, so the skin number is itself
    // the index into both lists.
    if (c.skin <= 3) {
      EXPECT_EQ(Main(assets.body0), assets.suits0[c.skin].get()) << what;
      EXPECT_EQ(Main(assets.head0), assets.faces0[c.skin].get()) << what;
    } else {
      // Skins 4 to 6 share model 1 and count from 4, so skin 6 takes entry 6 - 4 = 2; skins 7 and
      // 8 have a material and a single texture each.
      const auto& material = c.skin <= 6 ? assets.body1 : c.skin == 7 ? assets.body2 : assets.body3;
      const auto& texture = c.skin <= 6 ? assets.suits1[c.skin - 4] : c.skin == 7 ? assets.suits2[0] : assets.suits3[0];
      EXPECT_EQ(Main(material), texture.get()) << what;
      EXPECT_EQ(Detail(material), texture.get()) << what;
    }
  }
}

// A stored skin outside 0 to 8 keeps the arithmetic; only applying such a skin is skipped.
TEST_F(SkinsTest, AStoredSkinOutsideTheNineKeepsTheArithmetic) {
  LoadStand();
  // Next wraps only past the upper end and Prev only below 0. A value beyond the other end is
  // therefore just stepped and stored, as 12 to 11 and -3 to -2 show.
  store.SetInt(Keys::kSelectedTexture, 12);
  Carousel().Next();  // 13 wraps to 0
  EXPECT_EQ(store.GetInt(Keys::kSelectedTexture), 0);
  EXPECT_EQ(ShownModel(), 0);

  store.SetInt(Keys::kSelectedTexture, 12);
  Carousel().Prev();  // 11: not below 0, so kept
  EXPECT_EQ(store.GetInt(Keys::kSelectedTexture), 11);
  EXPECT_EQ(Warnings("skin 11 is not one of the skins 0 to 8; applying its textures skipped"), 1);
  // Model 0 is left from the wrap above: the step to 11 stored its number but changed no model.
  EXPECT_EQ(ShownModel(), 0);

  store.SetInt(Keys::kSelectedTexture, -3);
  Carousel().Next();  // -2
  EXPECT_EQ(store.GetInt(Keys::kSelectedTexture), -2);
  EXPECT_EQ(Warnings("skin -2 is not one of the skins 0 to 8"), 1);
  Carousel().Prev();  // -3 is below 0: 8
  EXPECT_EQ(store.GetInt(Keys::kSelectedTexture), 8);
  EXPECT_EQ(ShownModel(), 3);
}

TEST_F(SkinsTest, AMissingTextureMaterialOrModelSkipsItsPartWithOneLine) {
  // Each gap is met by a different step: Player2's third texture by skin 6, the material by skin
  // 7, the fourth model by skin 8 and the second face by skin 1.
  LoadStand([](TextureSelection& carousel) {
    carousel.Player2Tex.resize(2);
    carousel.Player1HeadTex[1] = nullptr;
    carousel.Player3 = nullptr;
    carousel.Players.resize(3);
  });
  store.SetInt(Keys::kSelectedTexture, 5);
  Carousel().Next();  // skin 6: no third texture, the model still shows
  EXPECT_TRUE(Shown("Stand/Model 1"));
  EXPECT_EQ(Warnings("Player2Tex has no entry 2 (2 entries); setting Player2's texture skipped"), 1);
  Carousel().Next();  // skin 7: no material
  EXPECT_EQ(Warnings("Player3 is not set; setting Player3's texture skipped"), 1);
  Carousel().Next();  // skin 8: no model 3
  EXPECT_EQ(Warnings("Players has no entry 3 (3 entries); showing it skipped"), 1);
  // The missing model does not stop the textures: skin 8's material is set all the same.
  EXPECT_EQ(Main(assets.body3), assets.suits3[0].get());
  // The first of these two steps wraps 8 to 0 and sets suit 0 and face 0, which is why the head
  // still wears face 0 after skin 1.
  Carousel().Next();
  Carousel().Next();  // skin 1: the suit, not the missing face
  EXPECT_EQ(Main(assets.body0), assets.suits0[1].get());
  EXPECT_EQ(Main(assets.head0), assets.faces0[0].get());
  EXPECT_EQ(Warnings("Player1HeadTex entry 1 is not set"), 1);
}

// After a restart the title screen's carousel has set skin 0's look; the game scene puts the
// stored skin's back before anything is drawn.
TEST_F(SkinsTest, TheGameSceneWearsTheStoredSkinsTextures) {
  store.SetInt(Keys::kSelectedTexture, 6);
  setup.decorate = [this](Scene& scene) {
    assets.FillIn(*scene.CreateObject("Skin Look")->AddComponent<StoredSkinLook>());
  };
  LoadTitle();
  // Skin 6 is the third of model 1's skins, hence entry 2. Nothing is called on the component:
  // loading the scene is enough.
  EXPECT_EQ(Main(assets.body1), assets.suits1[2].get());
  EXPECT_EQ(Detail(assets.body1), assets.suits1[2].get());
  EXPECT_TRUE(assets.body1->IsKeywordEnabled(Material::kDetailMulX2));

  // 9 is the first number past the last skin. The second LoadTitle uses the same decorate, so only
  // the stored value differs.
  store.SetInt(Keys::kSelectedTexture, 9);
  LoadTitle();
  EXPECT_EQ(Warnings("skin 9 is not one of the skins 0 to 8; applying its textures skipped"), 1);
}

// Builds a selection panel whose confirm button has a Video and a Label child, and presses it
// through Button, the way a click arrives. LoadButton and Press both end with a frame, so that the
// component has taken up the state before a test looks at it.
class ConfirmButtonTest : public TitleScreenTest {
protected:
  void LoadButton() {
    setup.decorate = [](Scene& scene) {
      GameObject* canvas = scene.FindByName("Canvas");
      GameObject* panel = scene.CreateObject("Panel", &canvas->GetTransform());
      GameObject* confirm = scene.CreateObject("Confirm", &panel->GetTransform());
      confirm->AddComponent<Button>();
      scene.CreateObject("Video", &confirm->GetTransform());
      scene.CreateObject("Label", &confirm->GetTransform());
      confirm->AddComponent<Xuanzepf>();
      // The title scene comes without a PlayPanel; with this one set, a confirmed choice has a
      // panel to close.
      canvas->GetComponent<MainScene_PP>()->PlayPanel = panel;
    };
    LoadTitle();
    runtime.Tick(kFrame);
  }
  Xuanzepf& Confirm() const { return *Find("Canvas/Panel/Confirm")->GetComponent<Xuanzepf>(); }
  void Press() {
    // A failed ASSERT leaves only Press, not the test that called it, so the checks after the call
    // still run.
    ASSERT_TRUE(Find("Canvas/Panel/Confirm")->GetComponent<Button>()->Press());
    runtime.Tick(kFrame);
  }
};

// The icon shows only with adverts on, for a skin other than 0 not yet unlocked.
TEST_F(ConfirmButtonTest, TheVideoIconShowsWhileTheStoredSkinNeedsItsVideo) {
  struct Case {
    int adMode;
    int skin;
    bool unlocked;
    bool icon;
  };
  // The icon depends on the skin being other than 0 and on its flag, not on the range: 12 is no
  // skin of the nine and still shows it.
  for (const Case c : {Case{3, 5, false, true}, Case{3, 5, true, false}, Case{3, 0, false, false},
                       Case{0, 5, false, false}, Case{3, 12, false, true}}) {
    AdSettings::Current().mode = c.adMode;
    store.SetInt(Keys::kSelectedTexture, c.skin);
    // Written in every row, because the store outlives the load: the second row unlocks skin 5,
    // and the fourth needs it locked again.
    store.SetInt(Keys::SkinUnlockKey(c.skin), c.unlocked ? 1 : 0);
    LoadButton();
    const std::string what = std::to_string(c.adMode) + " " + std::to_string(c.skin);
    EXPECT_EQ(Confirm().number, c.skin) << what;
    EXPECT_EQ(Confirm().isgg0, c.adMode == 0) << what;
    EXPECT_EQ(Shown("Canvas/Panel/Confirm/Video"), c.icon) << what;
    // LoadButton never assigns Videoicon, so the component has found the child itself, and has not
    // taken Label for it.
    EXPECT_EQ(Confirm().Videoicon.Get(), Find("Canvas/Panel/Confirm/Video")) << what;
  }
}

TEST_F(ConfirmButtonTest, AVideoUnlocksTheSkinAndTheNextPressConfirms) {
  store.SetInt(Keys::kSelectedTexture, 0);  // skin 0 too: no icon, yet a video
  LoadButton();
  // Hidden as a marker: the menu comes back only when the choice is confirmed, which tells a press
  // that asks for the video from one that confirms.
  Find("Canvas/Menu")->SetActive(false);
  Press();
  EXPECT_EQ(Bridge().GetShowing(), AdKind::RewardedVideo);
  EXPECT_FALSE(Shown("Canvas/Menu"));
  store.SetInt(Keys::kSelectedTexture, 5);  // the reward keeps the skin it was asked for
  Advance(0.7f);
  EXPECT_EQ(store.GetInt(Keys::SkinUnlockKey(0)), 1);
  EXPECT_EQ(store.GetInt(Keys::SkinUnlockKey(5)), 0);
  // The reward only unlocks; the panel stays open until the button is pressed again.
  EXPECT_TRUE(Shown("Canvas/Panel"));

  store.SetInt(Keys::kSelectedTexture, 0);
  // A frame with skin 0 stored again, so that the button works with it and its new unlock flag
  // before the press.
  runtime.Tick(kFrame);
  Press();
  EXPECT_EQ(Bridge().GetShowing(), AdKind::None);
  EXPECT_TRUE(Shown("Canvas/Menu"));
  EXPECT_FALSE(Shown("Canvas/Panel"));
}

TEST_F(ConfirmButtonTest, WithAdvertsOffThePressConfirmsAtOnce) {
  AdSettings::Current().mode = 0;
  store.SetInt(Keys::kSelectedTexture, 7);
  LoadButton();
  Press();
  EXPECT_EQ(Bridge().GetShowing(), AdKind::None);
  EXPECT_FALSE(Shown("Canvas/Panel"));
  // Confirming with adverts off writes no unlock, so skin 7 would need its video once adverts are
  // on.
  EXPECT_EQ(store.GetInt(Keys::SkinUnlockKey(7)), 0);
}

// The game scene's second choice: skins 0 to 6 give entry 1, 7 entry 2, 8 entry 3, anything else
// entry 1; the chosen entry goes to the game controller.
TEST_F(SkinsTest, PlayerSelectionAppliesItsOwnMapping) {
  // The mapping differs from the carousel's: skin 3 is model 0 there but entry 1 here, and no row
  // leads to entry 0.
  for (const auto& [skin, entry] : {std::pair{0, 1}, {3, 1}, {6, 1}, {7, 2}, {8, 3}, {12, 1}}) {
    store.SetInt(Keys::kSelectedTexture, skin);
    // The value is static and survives a load. 0 is no row's result, so a value left by the row
    // before cannot pass for a new one.
    GlobalScripts::CurrPlayer = 0;
    setup.decorate = [](Scene& scene) {
      GameObject* object = scene.CreateObject("Selection");
      auto* selection = object->AddComponent<PlayerSelection>();
      for (int i = 0; i < 4; ++i) {
        selection->Players.emplace_back(scene.CreateObject("Entry " + std::to_string(i), &object->GetTransform()));
      }
      GameObject* ui = scene.CreateObject("UI");
      ui->AddComponent<GameManager_QM5>();
      selection->UICanvas = ui;
      // A bare object without a component that has SetTarget, which gives one warning in each of
      // the six loads.
      selection->MiniMap = scene.CreateObject("MiniMap");
    };
    LoadTitle();
    EXPECT_EQ(GlobalScripts::CurrPlayer, entry) << skin;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Shown("Selection/Entry " + std::to_string(i)), i == entry) << skin << " " << i;
    }
    EXPECT_EQ(GameManager_QM5::instance->player.Get(), Find("Selection/Entry " + std::to_string(entry))) << skin;
    EXPECT_EQ(PlayerSelection::Instance.Get(), Find("Selection")->GetComponent<PlayerSelection>());
  }
  // The log runs on over all the loads, so the six rows add up to six lines.
  EXPECT_EQ(LogCount("playerselect"), 6);
  EXPECT_EQ(Warnings("MiniMap has no component with SetTarget"), 6);
}

// Fills every list of the environment component with the same number of variants, so that a test
// can remove single entries afterwards and see which materials are skipped.
class EnvironmentTest : public TitleScreenTest {
protected:
  void LoadEnvironment(int variants) {
    setup.decorate = [this, variants](Scene& scene) {
      auto* looks = scene.CreateObject("Environment")->AddComponent<EnvirementTextureSelection>();
      // The loop goes over the addresses of the members, so the assignment fills the component
      // itself and not a copy.
      for (auto* material : {&looks->Ground, &looks->Wall, &looks->Ceiling, &looks->Door, &looks->Neutral,
                             &looks->Door1, &looks->Door2, &looks->Marble}) {
        *material = Material::Create("m");
      }
      // Each list gets textures of its own, so a normal map can't be mistaken for the colour
      // texture of the same variant.
      for (auto* list : {&looks->GroundTexture, &looks->GroundNormal, &looks->WallTexture, &looks->WallNormal,
                         &looks->CeilingTexture, &looks->CeilingNormal, &looks->DoorTexture,
                         &looks->DoorNormal, &looks->NeutralTexture, &looks->MarbleTexture}) {
        *list = SkinAssets::Make("t", variants);
      }
      for (auto* list : {&looks->GroundColor, &looks->GroundEmissionColor, &looks->WallColor,
                         &looks->WallEmissionColor, &looks->CeilingColor, &looks->CeilingEmissionColor,
                         &looks->DoorColor, &looks->DoorEmissionColor, &looks->NeutralColor,
                         &looks->MarbleColor}) {
        // The red part tells the variant: 0.1 for variant 0, 0.2 for 1 and 0.3 for 2. The test
        // reads it back as 0.1 * (a + 1).
        for (int i = 0; i < variants; ++i) list->push_back(Color{0.1f * static_cast<float>(i + 1), 0.5f, 0.5f, 1.0f});
      }
      environment = looks;
    };
    LoadTitle();
  }
  // Points into the scene, which owns the component; another load makes the pointer stale until
  // LoadEnvironment sets it again.
  EnvirementTextureSelection* environment = nullptr;
};

TEST_F(EnvironmentTest, StartAppliesTheDrawnVariantToEveryMaterial) {
  LoadEnvironment(3);
  const int a = environment->GetVariant();
  // Fatal checks, because the value is used as an index right after them.
  ASSERT_GE(a, 0);
  ASSERT_LT(a, 3);
  const auto at = static_cast<std::size_t>(a);
  // The tuples copy the shared pointers, not the materials, so these are the component's own.
  // Door2 stands for the doors: it has no lists of its own and takes the Door ones.
  for (const auto& [material, texture, normal] :
       {std::tuple{environment->Ground, environment->GroundTexture, environment->GroundNormal},
        {environment->Door2, environment->DoorTexture, environment->DoorNormal}}) {
    EXPECT_EQ(material->GetTexture(Material::kMainTex), texture[at]);
    EXPECT_EQ(material->GetTexture(Material::kBumpMap), normal[at]);
    // The emission map is the colour texture again; there is no separate list for it.
    EXPECT_EQ(material->GetTexture(Material::kEmissionMap), texture[at]);
    EXPECT_FLOAT_EQ(material->GetColor(Material::kColor).r, 0.1f * static_cast<float>(a + 1));
    EXPECT_FLOAT_EQ(material->GetColor(Material::kEmissionColor).r, 0.1f * static_cast<float>(a + 1));
  }
  EXPECT_EQ(environment->Marble->GetTexture(Material::kMainTex), environment->MarbleTexture[at]);
  // Marble has no list of normals, so its bump map must stay unset.
  EXPECT_FALSE(environment->Marble->HasTexture(Material::kBumpMap));
  EXPECT_EQ(LogCount("complete"), 1);
}

TEST_F(EnvironmentTest, NextAndPrevOnlyStepTheStoredLook) {
  LoadEnvironment(3);
  const TexturePtr shown = environment->Ground->GetTexture(Material::kMainTex);
  // 2 next wraps to 0, 0 prev wraps to 2, and the last step goes to 1 without a wrap.
  store.SetInt(Keys::kEnvSelectedTexture, 2);
  environment->Next();
  EXPECT_EQ(store.GetInt(Keys::kEnvSelectedTexture), 0);
  environment->Prev();
  EXPECT_EQ(store.GetInt(Keys::kEnvSelectedTexture), 2);
  environment->Prev();
  EXPECT_EQ(store.GetInt(Keys::kEnvSelectedTexture), 1);
  EXPECT_EQ(Log::History().back(), "1");
  // Stepping changes the stored number and the log; the material keeps the texture that Start gave
  // it.
  EXPECT_EQ(environment->Ground->GetTexture(Material::kMainTex), shown);
}

TEST_F(EnvironmentTest, AVariantWithoutItsEntriesIsSkippedPerMaterial) {
  LoadEnvironment(3);
  // One short list is enough: the other Wall lists do have entry 2, but the wall is skipped as a
  // whole.
  environment->WallNormal.resize(1);
  environment->Marble = nullptr;
  // Called with a fixed variant, so the result does not depend on the one drawn at the start.
  environment->ApplyVariant(2);
  EXPECT_EQ(Warnings("the Wall arrays have no entry 2; setting variant 2 on Wall skipped"), 1);
  EXPECT_EQ(Warnings("Marble is not set; setting variant 2 on Marble skipped"), 1);
  EXPECT_EQ(environment->Ground->GetTexture(Material::kMainTex), environment->GroundTexture[2]);
}

}  // namespace
}  // namespace frontend_test
