// The title screen's controller: start-up, the loading bar, the ways into the game scene, and
// what it does when its scene lacks a reference; and the overlay made from "AdLoading".
#include "FrontendFixture.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/AdLoadWarning.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"

namespace frontend_test {
namespace {

using PersistentKeys::kCurrentMission;

// What the scene lacks or starts with is chosen through setup and the store before LoadTitle;
// references cleared afterwards show what the handlers do at the time of the click. Bar and
// Percent look their objects up by path on each call and use the result unchecked, so they suit
// only a scene that has the loading bar.
class MainSceneTest : public TitleScreenTest {
protected:
  Slider& Bar() const { return *Find("Canvas/Loading/Bar")->GetComponent<Slider>(); }
  std::string Percent() const { return Find("Canvas/Loading/Percent")->GetComponent<Text>()->GetText(); }
};

TEST_F(MainSceneTest, StartUpTakesTheStoredMission) {
  store.SetInt(kCurrentMission, 3);
  LoadTitle();
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
  EXPECT_EQ(&Main(), Find("Canvas")->GetComponent<MainScene_PP>());
}

TEST_F(MainSceneTest, ContinueFillsTheBarAndLoadsTheGameWhenItIsFull) {
  LoadTitle();
  Main().OnClickContinue();
  EXPECT_TRUE(Shown("Canvas/Loading"));
  EXPECT_TRUE(Main().IsLoadChecking());
  // The bar fills by a tenth each second: 3.7 s gives 0.37 and the text 37%, and the load is due
  // after 10 s.
  Advance(3.7f);
  EXPECT_NEAR(Bar().GetValue(), 0.37f, 0.01f);
  EXPECT_EQ(Percent(), "37%");
  EXPECT_TRUE(loads.empty());
  // 3.7 + 6.2 = 9.9 s, just short of full; the 0.2 s that follow carry it past 10 s.
  Advance(6.2f);
  EXPECT_TRUE(loads.empty());
  Advance(0.2f);
  EXPECT_EQ(loads, std::vector<std::string>{"scene 1"});
}

TEST_F(MainSceneTest, ABarAlreadyFullLoadsTheGameOnTheFirstFrame) {
  // No handler is called in this test: the full bar alone starts the load, and LoadTitle already
  // includes the frame that notices it.
  setup.sliderValue = 1.0f;
  LoadTitle();
  EXPECT_EQ(loads, std::vector<std::string>{"scene 1"});
}

TEST_F(MainSceneTest, NewGameStartsOverAndLeavesAtOnceWhileResetStays) {
  store.SetInt(kCurrentMission, 3);
  LoadTitle();
  Main().OnReset();
  // The frame gives a load that was only requested the chance to show up in loads.
  runtime.Tick(kFrame);
  EXPECT_EQ(store.GetInt(kCurrentMission), 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_TRUE(loads.empty());

  // The reset left both values at 0, so they are raised again; otherwise the zeros expected after
  // New Game would prove nothing.
  store.SetInt(kCurrentMission, 2);
  GlobalScripts::CurrLevelIndex = 2;
  Main().OnClickNewGame();
  runtime.Tick(kFrame);
  EXPECT_EQ(store.GetInt(kCurrentMission), 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_EQ(loads, std::vector<std::string>{"scene 1"});
}

TEST_F(MainSceneTest, ContinueWithoutALoadingBarGoesStraightToTheGame) {
  setup.withSlider = false;
  LoadTitle();
  Main().OnClickContinue();
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene 1"});
  EXPECT_EQ(Warnings("loadingslider is not set; the loading bar skipped"), 1);
}

TEST_F(MainSceneTest, MissingPanelsAndClickSoundAreSkippedWithOneLineEach) {
  setup.withClickSound = false;
  LoadTitle();
  // LevelSelection is reported at each use, twice over the three calls below, while the missing
  // click sound is reported once for all of them.
  Main().LevelSelection = nullptr;
  Main().ChangePlayer();  // PlayPanel is not set in this scene
  Main().OnPlayButtonClicked();
  Main().OnBackToMain();
  EXPECT_EQ(Warnings("PlayPanel is not set; showing it skipped"), 1);
  EXPECT_EQ(Warnings("LevelSelection is not set"), 2);
  // Every handler plays the click: a scene without its object is told once.
  EXPECT_EQ(Warnings("no active object \"ButtonClickSound\""), 1);
  // A missing loading panel is no fault at all.
  Main().loading = nullptr;
  Main().OnClickContinue();
  // The word also occurs in the line about a missing loadingslider, so that one must be absent
  // too.
  EXPECT_EQ(Warnings("loading"), 0);
}

TEST_F(MainSceneTest, TheAdvertOverlayIsMadeOnceFromItsTemplate) {
  // The template is found under this content root; the next test leaves the root out and gets
  // null.
  runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/content");
  LoadTitle();
  AdLoadWarning* first = AdLoadWarning::Instance(runtime);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AdLoadWarning::Instance(runtime), first);
  // Two calls to Instance but one line: the second returned the existing overlay without going
  // through the creation again.
  EXPECT_EQ(LogCount("Null"), 1);
  EXPECT_TRUE(first->GetGameObject().IsActiveInHierarchy());
  first->LoadIT();
  EXPECT_FALSE(first->GetGameObject().IsActiveSelf());
}

TEST_F(MainSceneTest, WithoutItsTemplateTheAdvertOverlayIsNull) {
  LoadTitle();
  EXPECT_EQ(AdLoadWarning::Instance(runtime), nullptr);
  EXPECT_EQ(Warnings("AdLoadWarning: the template \"AdLoading\" could not be had; showing the "
                     "overlay skipped"),
            1);
}

}  // namespace
}  // namespace frontend_test
