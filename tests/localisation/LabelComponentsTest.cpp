// The label components: language twins (Chinese_show), the once-per-run advisory (guoneishow),
// per-label replacements (ItemTransalte) and relabelling from the scene (TranslateObject).
#include "LocalisationFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Font.h"
#include "localisation/Chinese_show.h"
#include "localisation/ItemTransalte.h"
#include "localisation/TranslateObject.h"
#include "localisation/guoneishow.h"

namespace localisation_test {
namespace {

// One case of the rule: the host's language code, the language the object is marked for, and
// whether it should end up active.
struct Twin {
  int hostCode;
  showType belongs;
  bool shown;
};

class ChineseShowTest : public LocalisationTest, public ::testing::WithParamInterface<Twin> {};

// The rule is checked twice, after the first frame of the scene and after a later enable. With {1,
// english_show, false} the load must leave the object inactive. SetActive(true) then turns it on,
// and by the end of the next frame the component must have turned it off again.
TEST_P(ChineseShowTest, ShowsTheObjectExactlyInItsLanguageAndAgainWhenEnabled) {
  const Twin& twin = GetParam();
  SetHostCode(twin.hostCode);
  GameObject* object = nullptr;
  Load([&](Scene& scene) {
    AddManager(scene);
    object = Add(scene, "Twin");
    // The field is set after AddComponent but still inside the builder. This works because
    // components here start in a batch once the scene is built, not while it is being filled.
    object->AddComponent<Chinese_show>()->chinaShow = twin.belongs;
  });
  EXPECT_EQ(object->IsActiveSelf(), twin.shown);
  // The game shows it (or it was hidden): enabling it again applies the rule again.
  object->SetActive(true);
  runtime.Tick(1.0f / 60.0f);
  EXPECT_EQ(object->IsActiveSelf(), twin.shown);
}

// Code 5 stands beside 0 to show that the test is "Chinese or not": both hide the Chinese twin and
// show the English one.
INSTANTIATE_TEST_SUITE_P(Cases, ChineseShowTest, ::testing::Values(
    Twin{1, showType::chinese_show, true}, Twin{1, showType::english_show, false},
    Twin{0, showType::chinese_show, false}, Twin{0, showType::english_show, true},
    Twin{5, showType::chinese_show, false}, Twin{5, showType::english_show, true}));

// The cast gives a value that matches neither language. The host runs in Chinese, so a rule that
// treated unknown values as English would hide the object and fail here.
TEST_F(LocalisationTest, ChineseShowWithAnotherValueLeavesTheObjectAlone) {
  SetHostCode(1);
  GameObject* object = nullptr;
  Load([&](Scene& scene) {
    AddManager(scene);
    object = Add(scene, "Twin");
    object->AddComponent<Chinese_show>()->chinaShow = static_cast<showType>(7);
  });
  EXPECT_TRUE(object->IsActiveSelf());
}

// The advisory of the title screen: the title opened twice in one run.
class AdvisoryTest : public LocalisationTest {
protected:
  // The loading object starts inactive, so finding it active after the load proves that guoneishow
  // turned it on. A second call builds a new scene and points both fields at its objects.
  void OpenTitle() {
    Load([&](Scene& scene) {
      AddManager(scene);
      loading = Add(scene, "Advisory");
      loading->SetActive(false);
      footer = Add(scene, "Footer");
      footer->AddComponent<guoneishow>()->loading = loading;
    });
  }

  GameObject* loading = nullptr;
  GameObject* footer = nullptr;
};

// The flag hasshow is static and outlives the scene. The first opening finds it false, shows the
// loading object and sets it. The second opening finds it true and leaves the new loading object
// inactive, while the footer still shows.
TEST_F(AdvisoryTest, GuoneishowShowsItsLoadingOnceARunAndOnlyInChinese) {
  SetHostCode(1);
  OpenTitle();
  EXPECT_TRUE(footer->IsActiveSelf());
  EXPECT_TRUE(loading->IsActiveSelf());
  EXPECT_TRUE(guoneishow::hasshow);
  OpenTitle();
  EXPECT_TRUE(footer->IsActiveSelf());
  EXPECT_FALSE(loading->IsActiveSelf());
}

// No host code is set here, so the 0 from SetUp applies. The flag must stay false: an opening in
// another language does not use up the one showing of the run.
TEST_F(AdvisoryTest, GuoneishowHidesBothOutsideChinese) {
  OpenTitle();
  EXPECT_FALSE(footer->IsActiveSelf());
  EXPECT_FALSE(loading->IsActiveSelf());
  EXPECT_FALSE(guoneishow::hasshow);
}

// With loading left null the component must not touch it. The flag stays false because nothing was
// shown.
TEST_F(AdvisoryTest, GuoneishowWithoutALoadingObjectOnlyShowsItself) {
  SetHostCode(1);
  Load([&](Scene& scene) {
    AddManager(scene);
    footer = Add(scene, "Footer");
    footer->AddComponent<guoneishow>();
  });
  EXPECT_TRUE(footer->IsActiveSelf());
  EXPECT_FALSE(guoneishow::hasshow);
}

// [SECTION] ItemTransalte

struct Replacement {
  // Becomes isChinese on the manager, that is, the language the scene's own texts are written in.
  bool scenesInChinese;
  int hostCode;
  // True when source and shown language differ: English scenes on code 1, or Chinese scenes on a
  // code other than 1.
  bool applied;
};

class ItemTransalteTest : public LocalisationTest, public ::testing::WithParamInterface<Replacement> {};

// One scene holds the three kinds of target: a Text, a UiImage and a RawImage, each with its own
// ItemTransalte. The two sprites are loaded beforehand so that the checks can compare pointers,
// which tells them apart although both files are named logo.
TEST_P(ItemTransalteTest, ReplacesTextAndSpritesWhenTheShownLanguageIsNotTheSource) {
  const Replacement& c = GetParam();
  SetHostCode(c.hostCode);
  const std::shared_ptr<Sprite> english = LoadSprite("ui/logo.png");
  const std::shared_ptr<Sprite> chinese = LoadSprite("chinese/UI 2.0/2.0/logo.png");
  Text* label = nullptr;
  UiImage* image = nullptr;
  RawImage* raw = nullptr;
  const FontPtr font = Font::Boxes();
  Load([&](Scene& scene) {
    // The manager gets its font while the scene is being built, before the labels start and take
    // it from there.
    AddManager(scene, c.scenesInChinese)->font = font;
    label = AddLabel(scene, "Play", "PLAY");
    label->GetGameObject().AddComponent<ItemTransalte>()->transstr = "开始游戏";
    GameObject* logo = Add(scene, "Logo");
    image = logo->AddComponent<UiImage>();
    image->sprite = english;
    logo->AddComponent<ItemTransalte>()->trancsprite = chinese;
    GameObject* backdrop = Add(scene, "Backdrop");
    raw = backdrop->AddComponent<RawImage>();
    backdrop->AddComponent<ItemTransalte>()->trancsprite = chinese;
  });
  EXPECT_EQ(label->text, c.applied ? "开始游戏" : "PLAY");
  // The label is created without a font, so a null font afterwards shows that the component left
  // the label alone, and the manager's font shows that it replaced both text and font.
  EXPECT_EQ(label->font, c.applied ? font : nullptr);
  EXPECT_EQ(image->sprite, c.applied ? chinese : english);
  // A RawImage has no sprite to swap: it takes the texture of the replacement sprite. It started
  // with none, so null means untouched.
  EXPECT_EQ(raw->texture, c.applied ? chinese->texture : nullptr);
}

// Codes 0 and 9 give the same result in both halves. Chinese scenes are replaced for 9 as well,
// since every code in the list but 1 counts as not Chinese.
INSTANTIATE_TEST_SUITE_P(Cases, ItemTransalteTest, ::testing::Values(
    Replacement{false, 1, true}, Replacement{false, 0, false}, Replacement{false, 9, false},
    Replacement{true, 0, true}, Replacement{true, 9, true}, Replacement{true, 1, false}));

TEST_F(LocalisationTest, ItemTransalteWithoutASpriteKeepsTheImage) {
  SetHostCode(1);
  UiImage* image = nullptr;
  Load([&](Scene& scene) {
    AddManager(scene);
    GameObject* logo = Add(scene, "Logo");
    image = logo->AddComponent<UiImage>();
    image->sprite = LoadSprite("ui/logo.png");
    logo->AddComponent<ItemTransalte>();
  });
  // The Chinese logo has the same name, so the name alone proves little. The width settles it:
  // ui/logo.png is 4 wide, the Chinese one 8.
  EXPECT_EQ(image->sprite->name, "logo");
  EXPECT_EQ(image->sprite->rect.width, 4.0f);
}

// A component under an inactive parent does not start with the scene. It starts when the panel
// first opens, and the replacement has to be done inside that SetActive call, as no Tick runs
// before the check.
TEST_F(LocalisationTest, ItemTransalteOfAHiddenPanelAppliesWhenThePanelOpensAndOnlyOnce) {
  SetHostCode(1);
  GameObject* panel = nullptr;
  Text* label = nullptr;
  Load([&](Scene& scene) {
    AddManager(scene);
    panel = Add(scene, "Success Panel");
    panel->SetActive(false);
    label = AddLabel(scene, "Next", "NEXT MISSION", panel);
    label->GetGameObject().AddComponent<ItemTransalte>()->transstr = "下一关";
  });
  EXPECT_EQ(label->text, "NEXT MISSION");
  panel->SetActive(true);  // shown by the game during a frame: no frame in English
  EXPECT_EQ(label->text, "下一关");
  // A different text is put in by hand so that a second replacement would show. Closing and
  // reopening the panel must leave "NEXT" as it is.
  label->text = "NEXT";
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(label->text, "NEXT");
}

// [SECTION] TranslateObject

TEST_F(LocalisationTest, TranslateObjectRelabelsItsSubtreeWhenItStarts) {
  SetHostCode(1);
  Text* title = nullptr;
  Load([&](Scene& scene) {
    AddManager(scene);
    GameObject* panel = Add(scene, "Pause Panel");
    panel->AddComponent<TranslateObject>();
    // The label is added after the component, yet it is translated: relabelling waits until the
    // scene is built and so sees the whole subtree.
    title = AddLabel(scene, "Title", "PAUSE", panel);
  });
  EXPECT_EQ(title->text, "暂停");
}

TEST_F(LocalisationTest, TranslateObjectEnableLogsItsTextAndRelabelsEachTime) {
  SetHostCode(1);
  GameObject* panel = nullptr;
  Text* weapon = nullptr;
  Load([&](Scene& scene) {
    AddManager(scene);
    panel = Add(scene, "Panel");
    // An inactive child label with another text, placed before the panel's own Text. The component
    // must log "KILLED" from its own object and not this one.
    AddLabel(scene, "Heading", "War", panel)->GetGameObject().SetActive(false);
    panel->AddComponent<Text>()->text = "KILLED";
    panel->AddComponent<TranslateObject_enable>();
    weapon = AddLabel(scene, "Weapon", "Rifle", panel);
  });
  // The text is logged before relabelling. That is why the first enable logs the English "KILLED"
  // and the second logs the translation.
  EXPECT_EQ(LogCount("KILLED"), 1);
  EXPECT_EQ(weapon->text, "步枪");
  panel->SetActive(false);
  // A fresh English text shows that the second enable relabels again, unlike ItemTransalte, which
  // applies once.
  weapon->text = "Shotgun";
  panel->SetActive(true);
  EXPECT_EQ(LogCount("击败"), 1);  // its own label was translated the first time
  EXPECT_EQ(weapon->text, "霰弹枪");
}

// The missing Text costs only the log line: the warning names the object, and the child label is
// translated all the same.
TEST_F(LocalisationTest, TranslateObjectEnableWithoutALabelIsSaidAndStillRelabels) {
  SetHostCode(1);
  Text* weapon = nullptr;
  Load([&](Scene& scene) {
    AddManager(scene);
    GameObject* panel = Add(scene, "Panel");
    panel->AddComponent<TranslateObject_enable>();
    weapon = AddLabel(scene, "Weapon", "Sniper", panel);
  });
  EXPECT_EQ(WarningCount("TranslateObject_enable on Panel: its object has no Text; logging its text skipped"), 1);
  EXPECT_EQ(weapon->text, "狙击枪");
}

// The host is Chinese, so a manager would have translated "PAUSE". Without one the component must
// warn once and leave the text.
TEST_F(LocalisationTest, WithoutAManagerRelabellingIsSaidAndTextsStay) {
  SetHostCode(1);
  Text* title = nullptr;
  Load([&](Scene& scene) {
    GameObject* panel = Add(scene, "Panel");
    panel->AddComponent<TranslateObject>();
    title = AddLabel(scene, "Title", "PAUSE", panel);
  });
  EXPECT_EQ(WarningCount("no LanguageManager is running; relabelling skipped"), 1);
  EXPECT_EQ(title->text, "PAUSE");
}

}  // namespace
}  // namespace localisation_test
