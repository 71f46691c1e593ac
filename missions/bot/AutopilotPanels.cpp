// The bot around play: tapping buttons as a finger does, the title screen, the game scene's
// intro and play button, the adverts and panels it closes, and the success and fail panels.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/GameDialogs_QM5.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/LevelIntro.h"
#include "gameflow/MissionController.h"
#include "missions/bot/Autopilot.h"
#include "missions/bot/AutopilotInternal.h"
#include "missions/combat/ThirdPersonCamera.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"

namespace {

// A person's pace at the UI: a moment to read a panel before tapping it.
constexpr float kTapPauseSeconds = 0.6f;
// Tried again this often while a button cannot be tapped (covered, not yet shown).
constexpr float kTapRetrySeconds = 0.25f;
// Seconds an advert must be closable before the bot finds its close button.
constexpr float kAdvertCloseSeconds = 0.3f;
// A button out of reach this long is reported.
constexpr float kTapReportSeconds = 5.0f;
// Waiting this long before play with nothing to tap is reported.
constexpr float kIdleReportSeconds = 10.0f;

float Tenths(double value) { return static_cast<float>(std::round(value * 10.0) / 10.0); }

}  // namespace

// [SECTION] Taps

bool Autopilot::Tap(const hr::GameObject* button, const char* what) {
  hr::UiSystem* ui = GetRuntime().GetService<hr::UiSystem>();
  std::string whyNot;
  if (!ui) whyNot = "there is no UI";
  else if (!button) whyNot = "no such button is shown";
  else if (ui->ClickObject(button->GetPath(), whyNot)) whyNot.clear();
  else if (whyNot.empty()) whyNot = "the click was refused";

  const double now = GetRuntime().GetTime().unscaledTime;
  if (whyNot.empty()) {
    hr::Log::Game(hr::Str("autoplay: tapped ", what));
    waitLeft_ = kTapPauseSeconds;
    failingTap_ = nullptr;
    return true;
  }
  // A button that stays out of reach (covered, hidden) is said once, with the reason.
  if (failingTap_ != what) {
    failingTap_ = what;
    failingSince_ = now;
    reportedFailingTap_ = false;
  } else if (!reportedFailingTap_ && now - failingSince_ >= kTapReportSeconds) {
    reportedFailingTap_ = true;
    hr::Log::Game(hr::Str("autoplay: cannot tap ", what, " for ", kTapReportSeconds, " s: ", whyNot));
  }
  return false;
}

bool Autopilot::TapButtonCalling(const char* operation, const char* what, const hr::GameObject* under) {
  const hr::GameObject* found = nullptr;
  GetRuntime().ForEach<hr::Button>([&](hr::Button& button) {
    if (found || !button.IsInteractable()) return;
    const hr::GameObject& object = button.GetGameObject();
    if (under && !bot::IsPartOf(object, *under)) return;
    for (const hr::UiCall& call : button.onClick) {
      if (call.operation == operation) {
        found = &object;
        return;
      }
    }
  });
  return Tap(found, what);
}

void Autopilot::TapWhenDue(const char* operation, const char* what, const hr::GameObject* under) {
  if (waitLeft_ <= 0.0f && !TapButtonCalling(operation, what, under)) waitLeft_ = kTapRetrySeconds;
}

bool Autopilot::CloseAdvert() {
  hr::AdvertisingBridge* bridge = hr::AdvertisingBridge::Instance();
  if (!bridge || bridge->GetShowing() == hr::AdKind::None) return false;
  // A person waits for the close button and reads it before tapping.
  if (bridge->CanClose() && waitLeft_ <= 0.0f && bridge->GetShowingSeconds() > kAdvertCloseSeconds) {
    const hr::AdOverlay* overlay = bridge->GetOverlay();
    const hr::Button* close = overlay ? overlay->GetCloseButton() : nullptr;
    if (!close || !Tap(&close->GetGameObject(), "the advert's close button")) waitLeft_ = kTapRetrySeconds;
  }
  return true;
}

// [SECTION] Title screen

void Autopilot::RunTitle() {
  if (CloseAdvert() || waitLeft_ > 0.0f) return;
  if (Phase == AutopilotPhase::Loading) return;  // the bar fills by itself
  if (Phase != AutopilotPhase::Title) Phase = AutopilotPhase::Title;
  // The consent question of a first start: agree, then go on to the title screen.
  const hr::GameObject* agree = nullptr;
  GetRuntime().ForEach<hr::Button>([&agree](hr::Button& button) {
    for (const hr::UiCall& call : button.onClick) {
      bool yes = false;
      if (call.operation == "consent" && call.argument.ToBool(yes) && yes) agree = &button.GetGameObject();
    }
  });
  if ((agree && Tap(agree, "agree on the consent question")) ||
      TapButtonCalling("loadLevel", "Continue on the consent question")) {
    return;
  }
  if (TapButtonCalling("OnClickContinue", "Continue on the title screen")) {
    Phase = AutopilotPhase::Loading;
    return;
  }
  // The splash still covers the menu, or the title screen has not come up yet.
  waitLeft_ = kTapRetrySeconds;
}

// [SECTION] Game scene

void Autopilot::Rebind() {
  game_ = GameManager_QM5::instance;
  handler_ = ObjectiveHandler::Get();
  camera_ = GetRuntime().FindFirst<ThirdPersonCamera>();
  player_ = nullptr;
  summedObjective_ = -1;
  if (const MissionController* missions = MissionController::instance.Get()) {
    const int index = GlobalScripts::CurrPlayer;
    if (index >= 0 && index < static_cast<int>(missions->Players.size())) player_ = missions->Players[index];
    if (!player_) player_ = missions->Player;
  }
  if (!player_ && camera_) player_ = camera_->Target;
  motor_ = player_ ? player_->GetComponent<hr::CharacterMotor>() : nullptr;
  health_ = player_ ? player_->GetComponent<hr::CharacterHealth>() : nullptr;
  route_ = nullptr;
  if (!playedOnce_) level_ = GlobalScripts::CurrLevelIndex;
  idleSeconds_ = 0.0f;
  legObjective_ = -1;
  target_ = -1;
  enemies_.clear();
  sightings_.clear();
  stuck_.Reset();
  Phase = AutopilotPhase::Starting;
  SetActivity(AutopilotActivity::Idle);
}

bool Autopilot::IntroRunning() const {
  return GetRuntime().FindFirst<LevelIntro>() != nullptr ||
         GetRuntime().FindFirst<LevelIntroEdit>() != nullptr;
}

void Autopilot::RunGameScene(float seconds) {
  if (game_.Get() != GameManager_QM5::instance.Get()) Rebind();
  const GameManager_QM5& game = *game_.Get();
  const GameDialogs_QM5* dialogs = GameDialogs_QM5::instance.Get();
  if (AnswerPanel(game, dialogs)) return;

  // Play runs once the game is under way, its controls are up and the objectives are set up
  // (the intro has ended). Before that the intro is watched and the play button tapped: while
  // the intro runs, unless the game stands frozen waiting for the tap (the level camera sweep).
  const bool running = game.State == GameStates::Start && GetRuntime().GetTimeScale() > 0.0f;
  const bool controlsUp = dialogs && dialogs->PauseBtn ? bot::Shown(dialogs->PauseBtn) : running;
  const ObjectiveHandler* handler = handler_.Get();
  const bool objectivesUp = !handler || handler->IsStarted();
  if (!running || !controlsUp || !objectivesUp) {
    HandsOff();
    WaitForPlay(game, controlsUp);
    return;
  }

  if (!playedOnce_) {
    playedOnce_ = true;
    level_ = GlobalScripts::CurrLevelIndex;
    hr::Log::Game(hr::Str("autoplay: playing level ", level_));
  }
  PlaySeconds += seconds;

  const hr::CharacterMotor* motor = motor_.Get();
  if (!motor || !camera_ || !player_) {
    hr::Log::WarnOnce("autoplay: no player",
                      "autoplay: the game scene has no player with a motor and a follow camera; "
                      "nothing to play");
    HandsOff();
    return;
  }
  if (!motor->IsAlive()) {
    if (Phase != AutopilotPhase::Dead) hr::Log::Game("autoplay: the player fell");
    Phase = AutopilotPhase::Dead;
    HandsOff();
    return;
  }
  Phase = AutopilotPhase::Playing;
  SumUpObjectives(false);
  Play(seconds);
}

bool Autopilot::AnswerPanel(const GameManager_QM5& game, const GameDialogs_QM5* dialogs) {
  if (CloseAdvert()) {
    HandsOff();
    return true;
  }
  if (dialogs && bot::Shown(dialogs->successPanel)) {
    OnWon();
    return true;
  }
  if (dialogs && bot::Shown(dialogs->failedPanel)) {
    OnFailedPanel();
    return true;
  }
  if (dialogs && bot::Shown(dialogs->RateUsPanel)) {
    HandsOff();
    TapWhenDue("OnLater", "Later on the rating panel");
    return true;
  }
  if (bot::Shown(game.CAdd)) {
    HandsOff();
    TapWhenDue("closeCAdds", "the promotion's close button", game.CAdd.Get());
    return true;
  }
  if (dialogs && bot::Shown(dialogs->pausedPanel)) {
    // In a window a pause is the watcher's; headless nobody else could have paused.
    HandsOff();
    if (settings_.headless) TapWhenDue("OnTapResume", "Resume");
    return true;
  }
  return false;
}

void Autopilot::WaitForPlay(const GameManager_QM5& game, bool controlsUp) {
  if (waitLeft_ > 0.0f) return;
  waitLeft_ = kTapRetrySeconds;
  const bool frozen = !(GetRuntime().GetTimeScale() > 0.0f);
  const bool intro = IntroRunning();
  if (!controlsUp && bot::Shown(game.PlayButton) && (frozen || !intro)) {
    Tap(game.PlayButton.Get(), "play");
  } else if (intro && Activity != AutopilotActivity::Waiting) {
    hr::Log::Game("autoplay: watching the intro");
    SetActivity(AutopilotActivity::Waiting);
  } else if (!intro) {
    // Said once: a level that never lets play start is worth knowing about.
    idleSeconds_ += kTapRetrySeconds;
    if (idleSeconds_ >= kIdleReportSeconds && !reportedIdle_) {
      reportedIdle_ = true;
      hr::Log::Game(hr::Str("autoplay: waiting ", kIdleReportSeconds,
                            " s for play to start: the intro is over and there is no play button to tap"));
    }
  }
}

// [SECTION] The end of a try

void Autopilot::SumUpObjectives(bool levelWon) {
  const ObjectiveHandler* handler = handler_.Get();
  if (!handler) return;
  const int now = levelWon ? std::max(handler->Progress, summedObjective_) + 1 : handler->Progress;
  if (summedObjective_ < 0) {
    summedObjective_ = handler->Progress;
    objectiveSince_ = PlaySeconds;
    if (!levelWon) return;
  }
  const hr::CharacterHealth* health = player_ ? player_->GetComponent<hr::CharacterHealth>() : nullptr;
  for (; summedObjective_ < now; ++summedObjective_) {
    const std::string healthLeft =
        health ? hr::Str(", health ", static_cast<int>(std::ceil(std::max(health->Health, 0.0f))), " of ",
                         static_cast<int>(health->MaxHealth))
               : std::string();
    hr::Log::Game(hr::Str("autoplay: objective ", summedObjective_, " (", ObjectiveName(summedObjective_),
                          ") done in ", Tenths(PlaySeconds - objectiveSince_), " s", healthLeft));
    objectiveSince_ = PlaySeconds;
  }
}


void Autopilot::OnWon() {
  HandsOff();
  if (!Won) {
    Won = true;
    SumUpObjectives(true);
    hr::Log::Game(hr::Str("autoplay: level ", level_, " won in ", Tenths(PlaySeconds),
                          " s of game time"));
    // In a window the person watching decides what comes next.
    if (!settings_.playOn) {
      Finish(0);
      return;
    }
  }
  if (Phase == AutopilotPhase::Over || waitLeft_ > 0.0f) return;
  // Playing on: the next level by Next, as a person does; the last level's success has none.
  const GameManager_QM5* game = game_.Get();
  if (!game || !bot::Shown(game->ContinueBtn)) {
    hr::Log::Game(hr::Str("autoplay: level ", level_, " was the last; there is no Next to tap"));
    Finish(0);
    return;
  }
  if (!Tap(game->ContinueBtn.Get(), "Next on the success panel")) {
    waitLeft_ = kTapRetrySeconds;
    return;
  }
  // The next level starts afresh: its own time, retries and give-up clock.
  Won = false;
  playedOnce_ = false;
  PlaySeconds = 0.0f;
  Retries = 0;
  startedAt_ = -1.0;
}

void Autopilot::OnFailedPanel() {
  HandsOff();
  Phase = AutopilotPhase::Dead;
  if (Retries >= settings_.maxRetries) {
    hr::Log::Game(hr::Str("autoplay: level ", level_, " lost after ", Retries,
                          Retries == 1 ? " retry" : " retries"));
    Finish(1);
    return;
  }
  if (waitLeft_ > 0.0f) return;
  if (TapButtonCalling("RestartOnFail", "restart on the fail panel") ||
      TapButtonCalling("OnTapRestart", "restart on the fail panel")) {
    ++Retries;
    hr::Log::Game(hr::Str("autoplay: level ", level_, " failed; retry ", Retries, " of ",
                          settings_.maxRetries));
    // A respawn goes on in this scene; a reload comes back through Rebind.
    legObjective_ = -1;
    target_ = -1;
    Phase = AutopilotPhase::Starting;
    return;
  }
  waitLeft_ = kTapRetrySeconds;
}
