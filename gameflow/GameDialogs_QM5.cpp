/*
 * Opens and closes the in-game result and pause panels and freezes game time behind them. Success,
 * failure and pause show their panel first and schedule yewinlose or yepause by name; those check
 * the panels again before they set the time scale to 0. Running out of time freezes at once. The
 * panels' active flags thus decide whether a pending freeze still counts, and diaCalled keeps the
 * fail panel to one opening per life.
 */
#include "gameflow/GameDialogs_QM5.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/LevelResult.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"
#include "gameflow/SettingsPanel.h"
#include "platform/ads/AdvertisingBridge.h"

using gameflow::Need;
using gameflow::SetShown;

namespace {
// Game seconds from a result or a pause to the freeze; the advert request at 0.5 s runs first.
constexpr float kFreezeSeconds = 0.6f;
// The music under the paused panel and the results: this share of its volume, gliding there
// over this many real seconds.
constexpr float kDuckedMusic = 0.3f;
constexpr float kDuckSeconds = 0.4f;
}  // namespace

// The component created last is the one found through `instance`.
void GameDialogs_QM5::OnCreate() { instance = this; }

void GameDialogs_QM5::OnStart() {
  diaCalled = false;
  // The duck is set on the runtime's audio service, not on this object, so one left by an earlier
  // panel is lifted here.
  DuckMusic(false);
}

void GameDialogs_QM5::ClearUI() {
  gameflow::SetCanvasEnabled(*this, "mobileControls", mobileControls, false, Need::Optional);
  SetShown(*this, "PauseBtn", PauseBtn, false);
  SetShown(*this, "GameControls", GameControls, false, Need::Optional);
}

void GameDialogs_QM5::ShowUI() {
  gameflow::SetCanvasEnabled(*this, "mobileControls", mobileControls, true, Need::Optional);
  SetShown(*this, "PauseBtn", PauseBtn, true);
  SetShown(*this, "GameControls", GameControls, true, Need::Optional);
}

void GameDialogs_QM5::Dia_Success() {
  ClearUI();
  PlayOnce(lvlComplete, "lvlComplete");
  SetShown(*this, "successPanel", successPanel, true);
  // A scene without a LevelResult still gets the plain success panel.
  if (LevelResult* result = LevelResult::instance.Get()) result->Show();
  DuckMusic(true);
  // The level advances when the panel opens, not when Btn_Next is pressed: index 3 becomes 4 here
  // and 4 is stored. Each call adds one, so this must run once per finished level. Without a store
  // the new index lives only in CurrLevelIndex.
  GlobalScripts::CurrLevelIndex = hr::SaturatingAdd(GlobalScripts::CurrLevelIndex, 1);
  if (hr::Store* store = gameflow::GetStore(*this, "storing the current mission")) {
    store->SetInt(PersistentKeys::kCurrentMission, GlobalScripts::CurrLevelIndex,
                  hr::Durability::PowerLoss);
  }
  SetShown(*this, "PauseBtn", PauseBtn, false);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
  CallLater("yewinlose", kFreezeSeconds);
}

void GameDialogs_QM5::Dia_Failed() {
  // Comes before the guard, so a repeated call still silences the camera.
  StopMainCameraSound();
  // A death reported twice would otherwise play the sound, ask for the advert and schedule the
  // freeze twice. Dia_Restart_Custom and OnStart clear the flag.
  if (diaCalled) return;
  diaCalled = true;
  PlayOnce(lvlFail, "lvlFail");
  SetShown(*this, "GameControls", GameControls, false, Need::Optional);
  ClearUI();
  SetShown(*this, "failedPanel", failedPanel, true);
  SetShown(*this, "PauseBtn", PauseBtn, false);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
  CallLater("yewinlose", kFreezeSeconds);
}

void GameDialogs_QM5::Dia_TimesUp() {
  if (hr::Store* store = gameflow::GetStore(*this, "clearing the in-level quit mark")) {
    store->SetInt(PersistentKeys::kInventoryStoredToLoad, 0);
  }
  // Unlike Dia_Failed, this neither waits nor asks for an advert, and it does not read or set
  // diaCalled.
  GetRuntime().SetTimeScale(0.0f);
  SetShown(*this, "GameControls", GameControls, false, Need::Optional);
  SetShown(*this, "PauseBtn", PauseBtn, false);
  ClearUI();
  SetShown(*this, "failedPanel", failedPanel, true);
}

void GameDialogs_QM5::Dia_Paused() {
  OpenPausedPanel();
  // The panel is up already; the freeze follows only if yepause still finds it open.
  CallLater("yepause", kFreezeSeconds);
}

// Opens the panel without scheduling a freeze; Dia_Paused adds that.
void GameDialogs_QM5::OpenPausedPanel() {
  PlayOnce(buttonSound, "buttonSound");
  SetShown(*this, "pausedPanel", pausedPanel, true);
  DuckMusic(true);
}

// Leaves the time scale alone, unlike Btn_Resume: lifting a freeze that already took hold needs
// its own SetTimeScale(1.0f).
void GameDialogs_QM5::Dia_Resume() {
  PlayOnce(buttonSound, "buttonSound");
  SetShown(*this, "PauseBtn", PauseBtn, true);
  ShowUI();
  SetShown(*this, "GameControls", GameControls, true, Need::Optional);
  SetShown(*this, "pausedPanel", pausedPanel, false);
  DuckMusic(false);
  // The settings screen opened from the paused panel goes with it (the back key resumes).
  SettingsPanel* settings = GetRuntime().FindFirst<SettingsPanel>();
  // There may be no settings screen in the scene, and a closed one is left as it is.
  if (settings && settings->IsOpen()) settings->Close();
}

void GameDialogs_QM5::Dia_Restart_Custom() {
  // A new life: its death opens the fail panel again ("at most once" holds within one life).
  diaCalled = false;
  StopMainCameraSound();
  // PlayOnce puts the fail sound on this same source.
  if (hr::AudioSource* own = OwnSource()) own->Stop();
  SetShown(*this, "failedPanel", failedPanel, false);
  SetShown(*this, "GameControls", GameControls, true, Need::Optional);
  ShowUI();
  SetShown(*this, "PauseBtn", PauseBtn, true);
  // A respawn 1 s after the failure finds the scale at 0 from yewinlose and lifts it here. After
  // 0.3 s that call is still pending; it finds failedPanel hidden and skips, unless another result
  // panel is open.
  GetRuntime().SetTimeScale(1.0f);
}

void GameDialogs_QM5::Btn_Main() { PlayOnce(buttonSound, "buttonSound"); }

// Clears the mark and restores time only; the panels stay as they are and no level is loaded here.
void GameDialogs_QM5::Btn_Restart() {
  if (hr::Store* store = gameflow::GetStore(*this, "clearing the in-level quit mark")) {
    store->SetInt(PersistentKeys::kInventoryStoredToLoad, 0);
  }
  PlayOnce(buttonSound, "buttonSound");
  GetRuntime().SetTimeScale(1.0f);
}

// The level index is not touched, because Dia_Success has already raised it.
void GameDialogs_QM5::Btn_Next() {
  PlayOnce(buttonSound, "buttonSound");
  GetRuntime().SetTimeScale(1.0f);
  SetShown(*this, "PauseBtn", PauseBtn, true);
  SetShown(*this, "successPanel", successPanel, false);
  ShowUI();
  DuckMusic(false);
}

void GameDialogs_QM5::Btn_Resume() {
  PlayOnce(buttonSound, "buttonSound");
  SetShown(*this, "PauseBtn", PauseBtn, true);
  GetRuntime().SetTimeScale(1.0f);
  ShowUI();
  // Starts again what StopMainCameraSound stops. A missing camera or source is passed over without
  // a log line.
  if (hr::GameObject* camera = GetRuntime().FindWithTag("MainCamera")) {
    if (auto* source = camera->GetComponent<hr::AudioSource>()) source->Play();
  }
  DuckMusic(false);
}

void GameDialogs_QM5::yewinlose() {
  // A respawn within the 0.6 s closed the fail panel: the game it resumed must not freeze with no
  // panel to leave it by.
  if (!IsResultStillShown()) {
    hr::Log::Info("GameDialogs_QM5: the result panel closed before the freeze; freeze skipped");
    return;
  }
  GetRuntime().SetTimeScale(0.0f);
}

void GameDialogs_QM5::yepause() {
  // Nothing cancels a delayed call, so a resume within the 0.6 s leaves this one pending: it
  // must not freeze the resumed game or hide its controls.
  if (!IsPauseStillWanted()) {
    hr::Log::Info("GameDialogs_QM5: resumed before the pause took hold; pause step skipped");
    return;
  }
  GetRuntime().SetTimeScale(0.0f);
  // The controls are hidden here and not in Dia_Paused, so opening the panel does not take them
  // away during the 0.6 s before the freeze.
  SetShown(*this, "GameControls", GameControls, false, Need::Optional);
  ClearUI();
}

// True when a panel that is set is active, or when none of the three is set, since there is then
// nothing to judge by. With only failedPanel set and hidden the answer is false; with successPanel
// hidden and RateUsPanel active it is true. RateUsPanel counts although no method here opens it,
// so a rating panel shown in place of the success panel keeps the freeze.
bool GameDialogs_QM5::IsResultStillShown() const {
  const hr::GameObject* panels[] = {successPanel.Get(), failedPanel.Get(), RateUsPanel.Get()};
  bool anyPanel = false;
  for (const hr::GameObject* panel : panels) {
    if (!panel) continue;
    if (panel->IsActiveSelf()) return true;
    anyPanel = true;
  }
  return !anyPanel;
}

// An unset panel cannot show that the player resumed, so the pause goes ahead. The test looks at
// the panel's state now, not at which pause scheduled the call.
bool GameDialogs_QM5::IsPauseStillWanted() const {
  const hr::GameObject* panel = pausedPanel.Get();
  return !panel || panel->IsActiveSelf();
}

hr::AudioSource* GameDialogs_QM5::OwnSource() const {
  return GetGameObject().GetComponent<hr::AudioSource>();
}

// `field` serves only the log lines. The source is tested first, so when source and clip are both
// missing only the source is reported.
void GameDialogs_QM5::PlayOnce(const hr::AudioClipPtr& clip, const char* field) {
  hr::AudioSource* source = OwnSource();
  if (!source) {
    hr::ReportSkip(*this, "no audio source on this object", hr::Str("playing ", field));
  } else if (!clip) {
    hr::ReportSkip(*this, hr::Str(field, " is not set"), "its sound");
  } else {
    // The results and clicks are effects, also on the source that plays the music.
    source->PlayOneShot(clip, 1.0f, hr::AudioGroup::Effects);
  }
}

// The level applies to the whole Music group and holds until it is set again, so a new panel that
// ducks needs a way out that lifts it, as Dia_Resume, Btn_Next and Btn_Resume do. Without an audio
// service nothing happens.
void GameDialogs_QM5::DuckMusic(bool ducked) {
  if (hr::AudioSystem* audio = GetRuntime().GetService<hr::AudioSystem>()) {
    audio->SetGroupDuck(hr::AudioGroup::Music, ducked ? kDuckedMusic : 1.0f, kDuckSeconds);
  }
}

// The camera is looked up by its tag on each call, so no handle can go stale when the camera is
// replaced.
void GameDialogs_QM5::StopMainCameraSound() {
  if (hr::GameObject* camera = GetRuntime().FindWithTag("MainCamera")) {
    if (auto* source = camera->GetComponent<hr::AudioSource>()) source->Stop();
  }
}

namespace {

// CallLater is given "yewinlose" and "yepause" as strings, so renaming either method means
// changing the string at its callers and the entry here together.
const auto kRegistration = hr::Registration<GameDialogs_QM5>("GameDialogs_QM5")
    .Field("successPanel", &GameDialogs_QM5::successPanel)
    .Field("failedPanel", &GameDialogs_QM5::failedPanel)
    .Field("pausedPanel", &GameDialogs_QM5::pausedPanel)
    .Field("RateUsPanel", &GameDialogs_QM5::RateUsPanel)
    .Field("GameControls", &GameDialogs_QM5::GameControls)
    .Field("PauseBtn", &GameDialogs_QM5::PauseBtn)
    .Field("mobileControls", &GameDialogs_QM5::mobileControls)
    .Field("lvlComplete", &GameDialogs_QM5::lvlComplete)
    .Field("lvlFail", &GameDialogs_QM5::lvlFail)
    .Field("buttonSound", &GameDialogs_QM5::buttonSound)
    .Field("diaCalled", &GameDialogs_QM5::diaCalled)
    .Operation("ClearUI", &GameDialogs_QM5::ClearUI)
    .Operation("ShowUI", &GameDialogs_QM5::ShowUI)
    .Operation("Dia_Success", &GameDialogs_QM5::Dia_Success)
    .Operation("Dia_Failed", &GameDialogs_QM5::Dia_Failed)
    .Operation("Dia_TimesUp", &GameDialogs_QM5::Dia_TimesUp)
    .Operation("Dia_Paused", &GameDialogs_QM5::Dia_Paused)
    .Operation("Dia_Resume", &GameDialogs_QM5::Dia_Resume)
    .Operation("Dia_Restart_Custom", &GameDialogs_QM5::Dia_Restart_Custom)
    .Operation("Btn_Main", &GameDialogs_QM5::Btn_Main)
    .Operation("Btn_Restart", &GameDialogs_QM5::Btn_Restart)
    .Operation("Btn_Next", &GameDialogs_QM5::Btn_Next)
    .Operation("Btn_Resume", &GameDialogs_QM5::Btn_Resume)
    .Operation("yewinlose", &GameDialogs_QM5::yewinlose)
    .Operation("yepause", &GameDialogs_QM5::yepause);

}  // namespace
