/*
 * Moves a level through its states by setting State, the time scale and the shown controls, and
 * leaves panels and sounds to the dialog controller. Play starts from a paused scene; a tapped
 * pause, a death or a finished level then takes hold through a delayed step booked by name with
 * CallLater. A missing dialog controller, mission controller or health component is reported and
 * the rest of the step still runs. The level to play is GlobalScripts::CurrLevelIndex, which
 * outlives the scene, so going to another level means changing it and reloading.
 */
#include "gameflow/GameManager_QM5.h"

#include <span>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "gameflow/GameDialogs_QM5.h"
#include "gameflow/MissionController.h"
#include "gameflow/ObjectiveHandlerBase.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/PlayerCharacter.h"

using gameflow::Need;
using gameflow::SetShown;

namespace {

constexpr float kSuccessSeconds = 5.0f;
// The kit reports the player's death; the fail panel follows this much later.
constexpr float kFailSeconds = 3.0f;
// The same delay as the dialog controller's own yepause, so both halves of a pause take hold
// together.
constexpr float kPauseFreezeSeconds = 0.6f;
// The in-game rating is asked for on every second won level, and no more once it was put off
// this often.
constexpr int kRatingEveryWins = 2;
// OnLater counts the closes: after the third, "RateSeen" is 3 and OfferRating refuses from then
// on.
constexpr int kRatingOffersAtMost = 3;

constexpr const char* kLevelIntroText = "坏蛋在大楼里，找到他们，把他们全干掉。";

// The player's health on a play position. The console messages are kept word for word,
// although some name other numbers than the values set.
struct LevelHealth {
  int level;
  float health;  // current and maximum
  // When false, the component keeps its own regeneration and the 0.0f beside it is not applied.
  bool setsRegeneration;
  float regeneration;  // per second
  const char* message;
};

// When play starts; tried in this order, levels 0 and 3 keep the health component's own values.
constexpr LevelHealth kStartHealth[] = {
    {2, 1500.0f, false, 0.0f, "health = 1500"},
    {4, 3500.0f, false, 0.0f, "health = 4000"},
    {1, 3000.0f, true, 5.0f, "health = 2000"},
};
// When going on to the next level.
constexpr LevelHealth kNextHealth[] = {
    {1, 3000.0f, true, 5.0f, "health = 2000"},
    {4, 3000.0f, false, 0.0f, "health = 2500"},
};

// The first row for the level wins, and a level without a row changes nothing. Level 4 with
// kStartHealth passes the row for 2, sets 3500, leaves regeneration alone and logs its message.
void ApplyLevelHealth(hr::CharacterHealth* health, std::span<const LevelHealth> table, int level) {
  for (const LevelHealth& row : table) {
    if (row.level != level) continue;
    if (!health) return;  // reported by the caller's lookup
    health->SetHealth(row.health);
    if (row.setsRegeneration) health->SetRegeneration(row.regeneration);
    hr::Log::Game(row.message);
    return;
  }
}

}  // namespace

// [SECTION] What the kit asks

bool GameManager_QM5::IsGamePaused() {
  // State is also Paused before play starts and once a result is due, so the answer is true then
  // too, not just under the paused panel.
  const GameManager_QM5* game = instance.Get();
  return game && game->State == GameStates::Paused;
}

// Each reported death books its own OnFail; Dia_Failed is what keeps a second one in the same life
// from opening the panel again.
void GameManager_QM5::OnPlayerDied() {
  if (GameManager_QM5* game = instance.Get()) game->OnFailAfter(kFailSeconds);
}

// [SECTION] Lifecycle

void GameManager_QM5::OnCreate() {
  instance = this;
  State = GameStates::Paused;
}

// The state stays Paused behind the advert and the intro until StartPlay or StartTheGamePlay
// changes it.
void GameManager_QM5::OnStart() {
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitial();
  State = GameStates::Paused;
  gameflow::SetLabelText(*this, "GamePlayStartTxt", GamePlayStartTxt, kLevelIntroText);
}

void GameManager_QM5::OnQuit() {
  if (hr::Store* store = gameflow::GetStore(*this, "marking the quit inside a level")) {
    store->SetInt(PersistentKeys::kInventoryStoredToLoad, 1);
  }
}

// [SECTION] Play

void GameManager_QM5::StartPlay() {
  hr::Log::Game("start play");
  // Only level 0 loses the button here; on other levels it stays for the player to press, which
  // leads to StartTheGamePlay.
  if (GlobalScripts::CurrLevelIndex == 0) SetShown(*this, "PlayButton", PlayButton, false);
  State = GameStates::Start;
}

void GameManager_QM5::StartGame() { StartTheGamePlay(); }

void GameManager_QM5::StartTheGamePlay() {
  // The start button and the briefing under it go once play has begun, on every level: a second
  // press would set the player's health afresh.
  SetShown(*this, "PlayButton", PlayButton, false);
  GetRuntime().SetTimeScale(1.0f);
  if (GameDialogs_QM5* dialogs = Dialogs("showing the play controls")) dialogs->ShowUI();
  if (MissionController* missions = Missions("enabling the level's objects")) {
    missions->selectlevel();
  }
  State = GameStates::Start;
  // Levels 0 and 3 have no row in kStartHealth. Testing the level first spares them the lookup,
  // and so a warning about a health component they do not need. The lookup comes after the mission
  // controller's step because that controller is what sets `player`.
  const int level = GlobalScripts::CurrLevelIndex;
  if (level == 1 || level == 2 || level == 4) {
    ApplyLevelHealth(PlayerHealth("setting the player's health"), kStartHealth, level);
  }
}

void GameManager_QM5::TutorialPlay() { SetShown(*this, "Tutorial", Tutorial, true); }

// The touch canvas and the pause button are taken from the dialog controller's own fields, so
// without it both stay as they are while the rest still happens. A scene without that canvas is
// accepted silently. State is not changed here.
void GameManager_QM5::closeCAdds() {
  GameDialogs_QM5* dialogs = Dialogs("closing the promotional panel");
  if (dialogs) {
    gameflow::SetCanvasEnabled(*dialogs, "mobileControls", dialogs->mobileControls, true,
                               Need::Optional);
  }
  SetShown(*this, "GameControls", GameControls, true);
  SetShown(*this, "CAdd", CAdd, false);
  if (dialogs) SetShown(*dialogs, "PauseBtn", dialogs->PauseBtn, true);
  GetRuntime().SetTimeScale(1.0f);
}

// [SECTION] Pause

void GameManager_QM5::OnTapPause() {
  HideControlsForPause();
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
  // Dia_Paused has to come before the CallLater below: it books the dialog controller's freeze,
  // which is meant to run ahead of this one. Until then the game runs on with its controls hidden.
  if (GameDialogs_QM5* dialogs = Dialogs("showing the paused panel")) dialogs->Dia_Paused();
  CallLater("yepause", kPauseFreezeSeconds);
}

void GameManager_QM5::PauseAtOnce() {
  HideControlsForPause();
  // Requested now, not in 0.5 s: a delayed request would come after the player resumed.
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitial();
  if (GameDialogs_QM5* dialogs = Dialogs("showing the paused panel")) dialogs->OpenPausedPanel();
  // OpenPausedPanel books no freeze, so it is done here. The panel must already be open: with it
  // closed, both yepause steps would take the pause for resumed and skip it.
  FreezePendingPause();
}

void GameManager_QM5::FreezePendingPause() {
  // The dialog controller's step first, as its delayed call was scheduled first.
  if (GameDialogs_QM5* dialogs = Dialogs("freezing the paused game")) dialogs->yepause();
  yepause();
}

void GameManager_QM5::HideControlsForPause() {
  SetShown(*this, "GameControls", GameControls, false);
  gameflow::SetCanvasEnabled(*this, "MobileControls", MobileControls, false);
}

// The instance is read directly instead of through Dialogs, so a scene without a dialog controller
// gives no warning here and is still paused.
void GameManager_QM5::yepause() {
  // A resume within the 0.6 s closed the paused panel; this pending step must not freeze the
  // resumed game.
  if (const GameDialogs_QM5* dialogs = GameDialogs_QM5::instance.Get();
      dialogs && !dialogs->IsPauseStillWanted()) {
    hr::Log::Info("GameManager_QM5: resumed before the pause took hold; pause step skipped");
    return;
  }
  GetRuntime().SetTimeScale(0.0f);
  State = GameStates::Paused;
}

void GameManager_QM5::OnTapResume() {
  GetRuntime().SetTimeScale(1.0f);
  // Closing the panel is what cancels a pending freeze. With a pause at 0 s and a resume at 0.4 s,
  // the yepause due at 0.6 s finds the panel closed and leaves the game running.
  if (GameDialogs_QM5* dialogs = Dialogs("closing the paused panel")) dialogs->Dia_Resume();
  State = GameStates::Start;
}

// [SECTION] Results

void GameManager_QM5::OnFailAfter(float seconds) { CallLater("OnFail", seconds); }

void GameManager_QM5::OnFail() {
  gameflow::SetCanvasEnabled(*this, "MobileControls", MobileControls, false);
  if (GameDialogs_QM5* dialogs = Dialogs("showing the fail panel")) dialogs->Dia_Failed();
  // Only the state changes here; the time scale is left to the dialog controller, which freezes
  // the game shortly after a result.
  State = GameStates::Paused;
}

void GameManager_QM5::OnSuccessAfter() { OnSuccessAfter(false); }

void GameManager_QM5::OnSuccessAfter(bool NoNext) {
  successStayedOnLevel_ = NoNext;
  if (NoNext) {
    // With index 4 this gives 3, and the success dialog's step forward makes it 4 again.
    // SaturatingAdd stops at the limit of int instead of overflowing.
    GlobalScripts::CurrLevelIndex = hr::SaturatingAdd(GlobalScripts::CurrLevelIndex, -1);
    SetShown(*this, "ContinueBtn", ContinueBtn, false);
  }
  gameflow::SetCanvasEnabled(*this, "MobileControls", MobileControls, false);
  // The game runs on for the 5 s before the result, so the pause button goes now to keep a tap
  // from pausing in between.
  if (GameDialogs_QM5* dialogs = Dialogs("hiding the pause button")) {
    SetShown(*dialogs, "PauseBtn", dialogs->PauseBtn, false);
  }
  CallLater("OnSuccessDue", kSuccessSeconds);
}

void GameManager_QM5::OnSuccessDue() {
  // Stays 0 without a store, which OfferRating refuses, so the success then follows directly. Wins
  // are counted, not levels: winning the same level again adds one more.
  int won = 0;
  if (hr::Store* store = gameflow::GetStore(*this, "counting the won levels")) {
    won = hr::SaturatingAdd(store->GetInt(PersistentKeys::kLevelsWon, 0), 1);
    store->SetInt(PersistentKeys::kLevelsWon, won);
  }
  if (!OfferRating(won)) OnSuccess();
}

// Win 1 leaves a remainder of 1 and is refused, win 2 leaves 0 and goes on to the other checks.
// After true the success is held back until OnRated or OnLater carries it on; after false the
// caller must show it itself.
bool GameManager_QM5::OfferRating(int won) {
  if (won <= 0 || won % kRatingEveryWins != 0) return false;
  // Fetched without GetStore, since OnSuccessDue has already asked for the store by name of its
  // step; here a missing one just means no offer.
  const hr::Store* store = GetRuntime().GetService<hr::Store>();
  if (!store || store->GetInt(PersistentKeys::kRated, 0) != 0 ||
      store->GetInt(PersistentKeys::kRateSeen, 0) >= kRatingOffersAtMost) {
    return false;
  }
  // Only over a running game with no result shown: never once a result panel has frozen it.
  GameDialogs_QM5* dialogs = GameDialogs_QM5::instance.Get();
  // diaCalled covers a player who died during the 5 s: the fail panel is up or has been, and the
  // rating must not open over it.
  if (!(GetRuntime().GetTimeScale() > 0.0f) || !dialogs || dialogs->diaCalled) return false;
  const hr::GameObject* success = dialogs->successPanel.Get();
  if (success && success->IsActiveInHierarchy()) return false;
  if (!dialogs->RateUsPanel) {
    hr::ReportSkip(*dialogs, "RateUsPanel is not set", "offering the rating");
    return false;
  }
  State = GameStates::Paused;
  SetShown(*dialogs, "RateUsPanel", dialogs->RateUsPanel, true);
  return true;
}

void GameManager_QM5::OnSuccess() {
  State = GameStates::Paused;
  // Read before Dia_Success, which moves the play position on; read later, the text and the unlock
  // would go by the next level.
  const int level = GlobalScripts::CurrLevelIndex;
  if (MissionController* missions = Missions("wording the success panel")) {
    gameflow::SetLabelText(*this, "OnSuccesTxt", OnSuccesTxt, missions->GetMissionText(level + 1));
  }
  if (hr::Store* store = gameflow::GetStore(*this, "unlocking the next level")) {
    const int unlocked = store->GetInt(PersistentKeys::kUnlocked, 0);
    // Only a win at or beyond the stored count unlocks, and by one. Level 2 with 2 stored makes it
    // 3; replaying level 1 with 3 stored changes nothing.
    if (level >= unlocked) {
      store->SetInt(PersistentKeys::kUnlocked, hr::SaturatingAdd(unlocked, 1),
                    hr::Durability::PowerLoss);
    }
  }
  if (GameDialogs_QM5* dialogs = Dialogs("showing the success panel")) dialogs->Dia_Success();
}

// State needs no change, as OfferRating set it to Paused when it opened the panel. The stored mark
// ends all later offers.
void GameManager_QM5::OnRated() {
  GameDialogs_QM5* dialogs = Dialogs("closing the rating panel");
  if (dialogs) SetShown(*dialogs, "RateUsPanel", dialogs->RateUsPanel, false);
  if (hr::Store* store = gameflow::GetStore(*this, "recording the rating")) {
    store->SetInt(PersistentKeys::kRated, 1);
  }
  if (dialogs) dialogs->Dia_Success();
}

void GameManager_QM5::OnLater() {
  if (GameDialogs_QM5* dialogs = Dialogs("closing the rating panel")) {
    SetShown(*dialogs, "RateUsPanel", dialogs->RateUsPanel, false);
  }
  OnSuccess();
  if (hr::Store* store = gameflow::GetStore(*this, "counting the unrated closes")) {
    store->SetInt(PersistentKeys::kRateSeen,
                  hr::SaturatingAdd(store->GetInt(PersistentKeys::kRateSeen, 0), 1));
  }
}

// [SECTION] Restart, next level, main menu

void GameManager_QM5::OnTapRestart() {
  // The time scale lasts through a reload, so a restart from a frozen panel would otherwise begin
  // with time standing still.
  GetRuntime().SetTimeScale(1.0f);
  if (GameDialogs_QM5* dialogs = Dialogs("the restart sound")) dialogs->Btn_Restart();
  ReloadScene();
}

// The two respawn cases keep the scene loaded, whereas a reload replaces its objects and starts
// the level over. Without an objective handler there is no progress to go by, so the reload is
// taken.
void GameManager_QM5::RestartOnFail() {
  const ObjectiveHandlerBase* handler = ObjectiveHandlerBase::instance.Get();
  if (handler && handler->currentLevel == 0 && handler->Progress == 1) {
    hr::Log::Game("here");
    Respawn();
    return;
  }
  if (handler && handler->currentLevel == 0 && handler->Progress == 2) {
    Respawn();
    return;
  }
  if (!handler) hr::Log::Info("GameManager_QM5: no objective handler to respawn by; reloading");
  GetRuntime().SetTimeScale(1.0f);
  if (GameDialogs_QM5* dialogs = Dialogs("the restart sound")) dialogs->Btn_Restart();
  ReloadScene();
}

void GameManager_QM5::Respawn() {
  GameDialogs_QM5* dialogs = Dialogs("closing the fail panel");
  if (dialogs) dialogs->Btn_Restart();
  // Must come before Dia_Restart_Custom, which brings the controls back; the other way round, this
  // could hide them again after the respawn.
  gameflow::SetCanvasEnabled(*this, "MobileControls", MobileControls, false);
  if (dialogs) dialogs->Dia_Restart_Custom();
  if (hr::PlayerCharacter* character = hr::PlayerCharacter::Find(GetRuntime())) {
    character->Respawn();
  } else {
    hr::ReportSkip(*this, "no player character in the scene", "the respawn");
  }
  // Dia_Restart_Custom sets this too; repeated here, time also runs again when there is no dialog
  // controller.
  GetRuntime().SetTimeScale(1.0f);
  State = GameStates::Start;
}

void GameManager_QM5::OnTapRestartAfterSuccess() {
  // After the last level the index already names the level won; stepping back would replay the
  // one before it.
  if (!successStayedOnLevel_) {
    // After winning level 2 the success dialog has moved the index to 3; this returns it to 2, the
    // level to replay. It is stored only after this step, so the record names the same level as
    // the reload.
    GlobalScripts::CurrLevelIndex = hr::SaturatingAdd(GlobalScripts::CurrLevelIndex, -1);
  }
  if (hr::Store* store = gameflow::GetStore(*this, "storing the current mission")) {
    store->SetInt(PersistentKeys::kCurrentMission, GlobalScripts::CurrLevelIndex,
                  hr::Durability::PowerLoss);
  }
  GetRuntime().SetTimeScale(1.0f);
  if (GameDialogs_QM5* dialogs = Dialogs("the restart sound")) dialogs->Btn_Restart();
  ReloadScene();
}

void GameManager_QM5::OnTapMain() {
  if (GameDialogs_QM5* dialogs = Dialogs("the button sound")) dialogs->Btn_Main();
  GetRuntime().RequestLoad(hr::SceneRequest::ByIndex(0));
  // Without this the main scene would start frozen when the player leaves from a paused or
  // finished game.
  GetRuntime().SetTimeScale(1.0f);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
}

void GameManager_QM5::OnTapNext() {
  hr::Log::Game("next_0");
  // The success dialog has already moved the index on, so nothing is added here. An index past the
  // last position starts again at level 0.
  if (GlobalScripts::CurrLevelIndex > kLastPlayPosition) GlobalScripts::CurrLevelIndex = 0;
  const int level = GlobalScripts::CurrLevelIndex;
  hr::CharacterHealth* health = nullptr;
  if (level == 1 || level == 4) {
    health = PlayerHealth("setting the player's health");
    ApplyLevelHealth(health, kNextHealth, level);
  }

  GetRuntime().SetTimeScale(0.0f);
  hr::Log::Game("next_1");
  GameDialogs_QM5* dialogs = Dialogs("hiding the success panel");
  if (dialogs) SetShown(*dialogs, "successPanel", dialogs->successPanel, false);

  // Levels 1 and 4 reuse the component found above; the others look it up here. The refill comes
  // after the new health values are set, so it fills up to the new maximum.
  if (!health) health = PlayerHealth("refilling the player's health");
  if (health) health->Refill();

  if (MissionController* missions = Missions("showing the next level")) {
    missions->selectlevel();
    missions->selectlevelIntro();
    missions->selectlevelstart();
  }

  hr::Log::Game("next_2");
  // Acts on an object of the present scene, so it has to run before the reload.
  TellCameraController();
  // The reload replaces every object; what lasts is the play position and the time scale of 1
  // that the intro set.
  ReloadScene();
}

// [SECTION] Helpers

void GameManager_QM5::TellCameraController() {
  // The controller is reached by tag and by field and operation names, so renaming any of these
  // there breaks this link with a warning, not a build error.
  hr::GameObject* controller = GetRuntime().FindWithTag("camcontrol");
  if (!controller) {
    hr::ReportSkip(*this, "no object tagged camcontrol", "moving the level camera");
    return;
  }
  const int level = GlobalScripts::CurrLevelIndex;
  if (!gameflow::SetFieldOnObject(*controller, "currentLevel", hr::Value(level))) {
    hr::ReportSkip(*this, "the camcontrol object has no currentLevel field", "setting its level");
  }
  // The level is tested first, so on other levels the operation is neither called nor reported as
  // absent.
  if (level == 0 && !gameflow::InvokeOnObject(*controller, "swichposition", hr::Value())) {
    hr::ReportSkip(*this, "the camcontrol object has no swichposition operation",
                   "switching its position");
  }
}

void GameManager_QM5::ReloadScene() { hr::ReloadActiveScene(GetRuntime()); }

GameDialogs_QM5* GameManager_QM5::Dialogs(const char* step) const {
  GameDialogs_QM5* dialogs = GameDialogs_QM5::instance.Get();
  if (!dialogs) hr::ReportSkip(*this, "no dialog controller in the scene", step);
  return dialogs;
}

MissionController* GameManager_QM5::Missions(const char* step) const {
  // An unset Missionhandler and one without the component end in the same warning.
  MissionController* missions =
      Missionhandler ? Missionhandler->GetComponent<MissionController>() : nullptr;
  if (!missions) hr::ReportSkip(*this, "Missionhandler carries no MissionController", step);
  return missions;
}

hr::CharacterHealth* GameManager_QM5::PlayerHealth(const char* step) const {
  // Looked up at each use, because the mission controller can hand over another player object.
  hr::CharacterHealth* health = player ? player->GetComponent<hr::CharacterHealth>() : nullptr;
  if (!health) hr::ReportSkip(*this, "player has no CharacterHealth", step);
  return health;
}

namespace {

// CallLater finds "yepause", "OnFail" and "OnSuccessDue" by these names, so a renamed operation
// needs its callers changed too. OnSuccessAfter is registered twice, and the argument type picks
// the overload.
const auto kRegistration = hr::Registration<GameManager_QM5>("GameManager_QM5")
    .Field("State", &GameManager_QM5::State)
    .Field("PlayButton", &GameManager_QM5::PlayButton)
    .Field("CAdd", &GameManager_QM5::CAdd)
    .Field("Missionhandler", &GameManager_QM5::Missionhandler)
    .Field("GameControls", &GameManager_QM5::GameControls)
    .Field("player", &GameManager_QM5::player)
    .Field("MobileControls", &GameManager_QM5::MobileControls)
    .Field("OnSuccesTxt", &GameManager_QM5::OnSuccesTxt)
    .Field("GamePlayStartTxt", &GameManager_QM5::GamePlayStartTxt)
    .Field("Tutorial", &GameManager_QM5::Tutorial)
    .Field("ContinueBtn", &GameManager_QM5::ContinueBtn)
    .Operation("StartPlay", &GameManager_QM5::StartPlay)
    .Operation("StartGame", &GameManager_QM5::StartGame)
    .Operation("StartTheGamePlay", &GameManager_QM5::StartTheGamePlay)
    .Operation("TutorialPlay", &GameManager_QM5::TutorialPlay)
    .Operation("closeCAdds", &GameManager_QM5::closeCAdds)
    .Operation("OnTapPause", &GameManager_QM5::OnTapPause)
    .Operation("yepause", &GameManager_QM5::yepause)
    .Operation("PauseAtOnce", &GameManager_QM5::PauseAtOnce)
    .Operation("FreezePendingPause", &GameManager_QM5::FreezePendingPause)
    .Operation("OnTapResume", &GameManager_QM5::OnTapResume)
    .Operation("OnFailAfter", &GameManager_QM5::OnFailAfter)
    .Operation("OnFail", &GameManager_QM5::OnFail)
    .Operation<hr::NoArg>("OnSuccessAfter", &GameManager_QM5::OnSuccessAfter)
    .Operation<bool>("OnSuccessAfter", &GameManager_QM5::OnSuccessAfter)
    .Operation("OnSuccessDue", &GameManager_QM5::OnSuccessDue)
    .Operation("OnSuccess", &GameManager_QM5::OnSuccess)
    .Operation("OnRated", &GameManager_QM5::OnRated)
    .Operation("OnLater", &GameManager_QM5::OnLater)
    .Operation("OnTapRestart", &GameManager_QM5::OnTapRestart)
    .Operation("RestartOnFail", &GameManager_QM5::RestartOnFail)
    .Operation("OnTapRestartAfterSuccess", &GameManager_QM5::OnTapRestartAfterSuccess)
    .Operation("OnTapNext", &GameManager_QM5::OnTapNext)
    .Operation("OnTapMain", &GameManager_QM5::OnTapMain);

}  // namespace
