/*
 * Drives the title screen: button handlers swap panels and play the click sound, and several also
 * ask for an advert. The game scene is reached either by a direct request or through the loading
 * bar, which OnUpdate fills while loadcheck is set and which requests the scene once it is full.
 * The mission to play lives in GlobalScripts::CurrLevelIndex, read from the store at creation, so
 * handlers that change the stored mission must change that copy too.
 */
#include "frontend/MainScene_PP.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendLinks.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"
#include "platform/ads/AdvertisingBridge.h"

using gameflow::Need;
using gameflow::SetShown;

namespace {
constexpr int kGameScene = 1;
// Bar units per second of game time: a full bar takes 10 s.
constexpr float kFillPerSecond = 0.1f;
}  // namespace

// [SECTION] Lifecycle

void MainScene_PP::OnCreate() {
  instance = this;
  // Without a store the index still gets a definite value, mission 0, rather than one left by an
  // earlier scene.
  if (hr::Store* store = gameflow::GetStore(*this, "reading the current mission")) {
    GlobalScripts::CurrLevelIndex = store->GetInt(PersistentKeys::kCurrentMission, 0);
  } else {
    GlobalScripts::CurrLevelIndex = 0;
  }
}

// The flag and the slider are polled every frame. A handler only has to call ShowLoading(), and
// the fill, the percentage and the final load all follow from here.
void MainScene_PP::OnUpdate() {
  hr::Slider* slider = loadingslider.Get();
  if (!slider) {
    if (loadcheck) {
      // Nothing would ever fill: go on to the game rather than wait forever.
      hr::ReportSkip(*this, "loadingslider is not set", "the loading bar");
      // Cleared before the request, so the next frames neither report nor ask again.
      loadcheck = false;
      LoadGameScene();
    }
    return;
  }
  if (loadcheck) {
    // Scaled by the frame time, so the speed does not depend on the frame rate: a frame of 0.02 s
    // adds 0.002, and an empty bar needs about 500 such frames.
    slider->SetValue(slider->GetValue() + kFillPerSecond * GetRuntime().DeltaTime());
    ShowPercent(slider->GetValue());
  }
  // Tested whether or not loadcheck is set, so a slider that is full for another reason also leads
  // to the game scene. The flag set below is never cleared again in this component.
  if (slider->GetValue() >= 1.0f && !fullBarLoading_) {
    loadcheck = false;
    // Asked once: a game scene that cannot be loaded is reported once, not every frame.
    fullBarLoading_ = true;
    LoadGameScene();
  }
}

// Rounds to the nearest whole percent, so 0.374 gives 37 and 0.376 gives 38. At 0.1 per second the
// number changes about once every 0.1 s, and the frames between return early. The starting value
// of -1 lets even 0 percent be written the first time.
void MainScene_PP::ShowPercent(float value) {
  const int percent = static_cast<int>(std::lround(value * 100.0f));
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  if (hr::Text* text = loadingtext.Get()) {
    text->SetText(hr::Str(percent, "%"));
  } else {
    hr::ReportSkipOnce(*this, "loadingtext is not set", "showing the loading percentage");
  }
}

// Does not reset the slider: the bar goes on from whatever value it holds.
void MainScene_PP::ShowLoading() {
  SetShown(*this, "loading", loading, true, Need::Optional);
  loadcheck = true;
}

void MainScene_PP::LoadGameScene() {
  GetRuntime().RequestLoad(hr::SceneRequest::ByIndex(kGameScene));
}

// [SECTION] Panels

void MainScene_PP::OnPlayButtonClicked() {
  // The menu and the level panel are swapped as a pair, here and in OnBackToMain(); the two
  // handlers must stay mirror images or both panels could end up shown or hidden together.
  SetShown(*this, "MainMenuPanel", MainMenuPanel, false);
  SetShown(*this, "LevelSelection", LevelSelection, true);
  frontend::PlayClickSound(*this);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
}

void MainScene_PP::OnBackToMain() {
  SetShown(*this, "MainMenuPanel", MainMenuPanel, true);
  SetShown(*this, "LevelSelection", LevelSelection, false);
  frontend::PlayClickSound(*this);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
}

void MainScene_PP::ChangePlayer() {
  SetShown(*this, "MainMenuPanel", MainMenuPanel, false);
  SetShown(*this, "PlayPanel", PlayPanel, true);
  frontend::PlayClickSound(*this);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
}

void MainScene_PP::OnOkay() {
  SetShown(*this, "MainMenuPanel", MainMenuPanel, true);
  SetShown(*this, "PlayPanel", PlayPanel, false);
  frontend::PlayClickSound(*this);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
}

void MainScene_PP::OnRateButtonClicked() {
  frontend::PlayClickSound(*this);
  SetShown(*this, "RateUsPanal", RateUsPanal, true);
}

void MainScene_PP::OnMoreButtonClicked() { frontend::PlayClickSound(*this); }

void MainScene_PP::OnClickPrivacy() {
  frontend::PlayClickSound(*this);
  // The panel replaces five menu buttons. OnClickCross() brings back the same five, so a button
  // added to one list belongs in the other as well.
  SetShown(*this, "PrivacySubPanel", PrivacySubPanel, true);
  SetShown(*this, "RateBtn", RateBtn, false);
  SetShown(*this, "Morebtn", Morebtn, false);
  SetShown(*this, "PrivacyBtn", PrivacyBtn, false);
  SetShown(*this, "ExitBtn", ExitBtn, false);
  SetShown(*this, "Playbtn", Playbtn, false);
}

void MainScene_PP::OnClickCross() {
  frontend::PlayClickSound(*this);
  SetShown(*this, "PrivacySubPanel", PrivacySubPanel, false);
  SetShown(*this, "RateBtn", RateBtn, true);
  SetShown(*this, "Morebtn", Morebtn, true);
  SetShown(*this, "PrivacyBtn", PrivacyBtn, true);
  SetShown(*this, "ExitBtn", ExitBtn, true);
  SetShown(*this, "Playbtn", Playbtn, true);
}

void MainScene_PP::YinsiOnClick() { hr::AdvertisingBridge::Ensure(GetRuntime()).OpenPrivacyPolicy(); }

// [SECTION] Leaving the title screen

void MainScene_PP::OnOK() {
  // Starts the bar as well, but the load requested at the end of this handler does not wait for
  // it. The current level index is not touched, so the caller must have set it before.
  ShowLoading();
  SetShown(*this, "MainMenuPanel", MainMenuPanel, false);
  SetShown(*this, "LevelSelection", LevelSelection, false);
  frontend::PlayClickSound(*this);
  LoadGameScene();
}

void MainScene_PP::OnClickNewGame() {
  ShowLoading();
  // The store keeps the reset for later runs, while the assignment below serves this one:
  // CurrLevelIndex is read from the store only in OnCreate(). Without a store the new game still
  // starts at mission 0, but the reset is not saved.
  if (hr::Store* store = gameflow::GetStore(*this, "storing the new game's mission")) {
    store->SetInt(PersistentKeys::kCurrentMission, 0, hr::Durability::PowerLoss);
  }
  GlobalScripts::CurrLevelIndex = 0;
  frontend::PlayClickSound(*this);
  LoadGameScene();
}

// Requests no scene itself. OnUpdate() does that once the bar is full, about 10 s from an empty
// bar, and the mission is the one already in CurrLevelIndex.
void MainScene_PP::OnClickContinue() {
  ShowLoading();
  frontend::PlayClickSound(*this);
}

void MainScene_PP::OnReset() {
  // The same two writes as for a new game, stored and in memory, but with no loading panel and no
  // scene request.
  if (hr::Store* store = gameflow::GetStore(*this, "resetting the current mission")) {
    store->SetInt(PersistentKeys::kCurrentMission, 0, hr::Durability::PowerLoss);
  }
  GlobalScripts::CurrLevelIndex = 0;
  frontend::PlayClickSound(*this);
}

// Unlike OnClickYes(), this does not quit the runtime itself; the bridge decides when the program
// ends.
void MainScene_PP::OnExit() { hr::AdvertisingBridge::Ensure(GetRuntime()).ExitThroughChannel(); }

void MainScene_PP::OnClickYes() {
  frontend::PlayClickSound(*this);
  GetRuntime().Quit(0);
}

void MainScene_PP::OnClickNo() {
  frontend::PlayClickSound(*this);
  SetShown(*this, "ExitPanel", ExitPanel, false);
}

void MainScene_PP::startScene() { LoadGameScene(); }

void MainScene_PP::LoadTheScene() { LoadGameScene(); }

namespace {

// The strings are the names the fields and operations are registered under. Renaming a member in
// C++ alone leaves them as they are, while changing a string changes what a scene has to refer to.
const auto kRegistration = hr::Registration<MainScene_PP>("MainScene_PP")
    .Field("loading", &MainScene_PP::loading)
    .Field("PlayPanel", &MainScene_PP::PlayPanel)
    .Field("ExitPanel", &MainScene_PP::ExitPanel)
    .Field("MainMenuPanel", &MainScene_PP::MainMenuPanel)
    .Field("LevelSelection", &MainScene_PP::LevelSelection)
    .Field("RateUsPanal", &MainScene_PP::RateUsPanal)
    .Field("PrivacySubPanel", &MainScene_PP::PrivacySubPanel)
    .Field("Playbtn", &MainScene_PP::Playbtn)
    .Field("RateBtn", &MainScene_PP::RateBtn)
    .Field("Morebtn", &MainScene_PP::Morebtn)
    .Field("ExitBtn", &MainScene_PP::ExitBtn)
    .Field("PrivacyBtn", &MainScene_PP::PrivacyBtn)
    .Field("loadingslider", &MainScene_PP::loadingslider)
    .Field("loadingtext", &MainScene_PP::loadingtext)
    .Operation("OnPlayButtonClicked", &MainScene_PP::OnPlayButtonClicked)
    .Operation("OnBackToMain", &MainScene_PP::OnBackToMain)
    .Operation("ChangePlayer", &MainScene_PP::ChangePlayer)
    .Operation("OnOkay", &MainScene_PP::OnOkay)
    .Operation("OnOK", &MainScene_PP::OnOK)
    .Operation("OnClickNewGame", &MainScene_PP::OnClickNewGame)
    .Operation("OnClickContinue", &MainScene_PP::OnClickContinue)
    .Operation("OnReset", &MainScene_PP::OnReset)
    .Operation("OnRateButtonClicked", &MainScene_PP::OnRateButtonClicked)
    .Operation("OnMoreButtonClicked", &MainScene_PP::OnMoreButtonClicked)
    .Operation("OnClickPrivacy", &MainScene_PP::OnClickPrivacy)
    .Operation("OnClickCross", &MainScene_PP::OnClickCross)
    .Operation("YinsiOnClick", &MainScene_PP::YinsiOnClick)
    .Operation("OnExit", &MainScene_PP::OnExit)
    .Operation("OnClickYes", &MainScene_PP::OnClickYes)
    .Operation("OnClickNo", &MainScene_PP::OnClickNo)
    .Operation("startScene", &MainScene_PP::startScene)
    .Operation("LoadTheScene", &MainScene_PP::LoadTheScene);

}  // namespace
