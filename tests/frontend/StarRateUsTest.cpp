// The rating panel: the stars and texts, the reset each time it is shown, the close 2 s later,
// and what reaches the game controller when the panel belongs to the game scene.
#include "FrontendFixture.h"

#include "engine/ui/Text.h"
#include "frontend/StarRateUs.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"

namespace frontend_test {
namespace {

namespace Keys = PersistentKeys;

class StarRateUsTest : public TitleScreenTest {
protected:
  // A rating panel under the canvas with `starCount` lit-star entries; in the game scene's form
  // (`onTitle` false) a game controller stands beside it.
  void LoadWithPanel(bool onTitle, int starCount = 5) {
    setup.decorate = [onTitle, starCount](Scene& scene) {
      GameObject* canvas = scene.FindByName("Canvas");
      GameObject* panel = scene.CreateObject("Rate", &canvas->GetTransform());
      panel->SetActive(false);
      auto* rating = panel->AddComponent<StarRateUs>();
      rating->RateUsPanal = panel;
      rating->IsMainManu = onTitle;
      for (int i = 0; i < starCount; ++i) {
        GameObject* star = scene.CreateObject("Star " + std::to_string(i + 1), &panel->GetTransform());
        rating->Stars.emplace_back(scene.CreateObject("Lit", &star->GetTransform()));
      }
      rating->text = scene.CreateObject("Thanks", &panel->GetTransform())->AddComponent<Text>();
      rating->Laterbtn = scene.CreateObject("Later", &panel->GetTransform());
      if (!onTitle) scene.CreateObject("UI")->AddComponent<GameManager_QM5>();
    };
    LoadTitle();
  }
  StarRateUs& Rating() const { return *Find("Canvas/Rate")->GetComponent<StarRateUs>(); }
  void Open() {
    Find("Canvas/Rate")->SetActive(true);
    runtime.Tick(kFrame);
  }
  int LitStars() const {
    int lit = 0;
    for (const auto& star : Rating().Stars) lit += star->IsActiveSelf() ? 1 : 0;
    return lit;
  }
  std::string Thanks() const { return Find("Canvas/Rate/Thanks")->GetComponent<Text>()->GetText(); }
};

TEST_F(StarRateUsTest, StarsLightTheirImagesAndChooseTheThanksAndTheWayOut) {
  struct Case {
    int stars;
    const char* thanks;
  };
  LoadWithPanel(true);
  for (const Case c : {Case{1, " Thank You "}, Case{3, " Thank You "},
                       Case{4, " Thank You for Feed Back  "}, Case{5, " Thank You for Feed Back  "}}) {
    Open();
    EXPECT_EQ(LitStars(), 0) << c.stars;
    EXPECT_FALSE(Shown("Canvas/Rate/Thanks")) << c.stars;
    EXPECT_TRUE(Shown("Canvas/Rate/Later")) << c.stars;

    Rating().GivenStar(c.stars);
    EXPECT_EQ(LitStars(), c.stars);
    EXPECT_TRUE(Shown("Canvas/Rate/Thanks")) << c.stars;
    EXPECT_EQ(Thanks(), c.thanks);  // as written, without the language table
    EXPECT_FALSE(Shown("Canvas/Rate/Later")) << c.stars;
    Advance(1.9f);
    EXPECT_TRUE(Shown("Canvas/Rate")) << c.stars;
    Advance(0.2f);
    EXPECT_FALSE(Shown("Canvas/Rate")) << c.stars;
  }
}

TEST_F(StarRateUsTest, TheResetHidesExactlyFiveStarsWhateverTheListHolds) {
  LoadWithPanel(true, 7);
  Open();
  Rating().GivenStar(7);
  EXPECT_EQ(LitStars(), 7);
  Rating().Stars[5]->SetActive(true);
  Advance(2.1f);
  Open();
  EXPECT_FALSE(Rating().Stars[4]->IsActiveSelf());
  EXPECT_TRUE(Rating().Stars[5]->IsActiveSelf());
  EXPECT_TRUE(Rating().Stars[6]->IsActiveSelf());

  // Three entries: the two missing ones are skipped with a line each, the panel still opens.
  LoadWithPanel(true, 3);
  Open();
  EXPECT_EQ(Warnings("Stars has no entry 3"), 1);
  EXPECT_EQ(Warnings("Stars has no entry 4"), 1);
  Rating().GivenStar(5);
  EXPECT_EQ(LitStars(), 3);
  EXPECT_EQ(Warnings("Stars has 3 entries for a rating of 5"), 1);
  EXPECT_EQ(Thanks(), " Thank You for Feed Back  ");
}

// In the game scene the close hands over to the game controller: "Later" counts an unrated
// close and goes on to the success (which unlocks), a top rating is recorded without an unlock.
TEST_F(StarRateUsTest, InTheGameSceneTheCloseReachesTheGameController) {
  for (const int stars : {3, 4}) {
    store.SetInt(Keys::kUnlocked, 0);
    store.SetInt(Keys::kRateSeen, 0);
    store.SetInt(Keys::kRated, 0);
    GlobalScripts::CurrLevelIndex = 0;
    LoadWithPanel(false);
    Open();
    Rating().GivenStar(stars);
    Advance(1.9f);
    EXPECT_EQ(store.GetInt(Keys::kRateSeen) + store.GetInt(Keys::kRated), 0) << stars;
    Advance(0.2f);
    EXPECT_FALSE(Shown("Canvas/Rate")) << stars;
    EXPECT_EQ(store.GetInt(Keys::kRateSeen), stars == 3 ? 1 : 0) << stars;
    EXPECT_EQ(store.GetInt(Keys::kRated), stars == 3 ? 0 : 1) << stars;
    EXPECT_EQ(store.GetInt(Keys::kUnlocked), stars == 3 ? 1 : 0) << stars;
  }
}

TEST_F(StarRateUsTest, TwoQuickRatingsCloseOnce) {
  LoadWithPanel(false);
  Open();
  Rating().GivenStar(3);
  Advance(1.0f);
  Rating().GivenStar(4);  // the thanks change, and a second close is scheduled
  EXPECT_EQ(Thanks(), " Thank You for Feed Back  ");
  EXPECT_EQ(Rating().GetPendingCloses(), 2);
  Advance(1.1f);
  EXPECT_FALSE(Shown("Canvas/Rate"));
  EXPECT_EQ(store.GetInt(Keys::kRateSeen), 1);
  Advance(1.0f);
  EXPECT_EQ(Rating().GetPendingCloses(), 0);
  EXPECT_EQ(store.GetInt(Keys::kRateSeen), 1);
  EXPECT_EQ(store.GetInt(Keys::kRated), 0);  // the second close did not reach the controller
  EXPECT_EQ(store.GetInt(Keys::kUnlocked), 1);  // one success, not two
  EXPECT_EQ(LogCount("[info] StarRateUs on Canvas/Rate: ClosePanalRated after the panel closed "
                     "for the stars given first; nothing done"),
            1);
}

// On the title screen a close still due from the last showing leaves a reopened panel alone.
TEST_F(StarRateUsTest, ACloseFromTheShowingBeforeLeavesTheReopenedPanelOpen) {
  LoadWithPanel(true);
  Open();
  Rating().GivenStar(2);
  Advance(1.0f);
  Rating().GivenStar(5);
  Advance(1.1f);
  EXPECT_FALSE(Shown("Canvas/Rate"));
  Open();
  EXPECT_EQ(Rating().GetStaleCloses(), 1);
  Advance(1.5f);
  EXPECT_TRUE(Shown("Canvas/Rate"));
  EXPECT_EQ(LitStars(), 0);
  EXPECT_TRUE(Shown("Canvas/Rate/Later"));
  Rating().GivenStar(1);
  Advance(2.1f);
  EXPECT_FALSE(Shown("Canvas/Rate"));
}

}  // namespace
}  // namespace frontend_test
