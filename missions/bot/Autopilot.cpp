#include "missions/bot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/GameDialogs_QM5.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/LevelIntro.h"
#include "gameflow/MissionController.h"
#include "missions/bot/BotRoute.h"
#include "missions/bot/BotSteering.h"
#include "missions/combat/ThirdPersonCamera.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "missions/world/CheckPoint.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Weapon.h"
#include "platform/touch/TouchControls.h"

namespace {

using Controls = hr::TouchControls;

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

constexpr float kEyeHeight = 1.55f;    // the follow camera's pivot above the feet
constexpr float kChestHeight = 1.25f;  // where the bot aims on a standing soldier
constexpr float kLeadSeconds = 0.08f;  // the controls' frame of delay and the shot's
constexpr float kWalkPitch = 8.0f;     // degrees down while walking: the way ahead in view
constexpr float kAimDegreesPerSecond = 320.0f;
constexpr float kWalkDegreesPerSecond = 220.0f;
constexpr float kCloseInMetres = 24.0f;   // farther targets are walked towards while fought
constexpr float kCloseEnemyMetres = 15.0f;  // no reload in a lull with an enemy this close
constexpr float kOnTargetDegrees = 1.5f;    // the aim counts as on its point within this
constexpr float kBlockedSeconds = 0.4f;     // aimed without a red crosshair this long: blocked
// The weapon slot buttons; slot i is shown to the player as i + 1.
constexpr const char* kSlotButtons[] = {"0", "1", "2", "3"};

const char* TypeName(ObjectiveTypes type) {
  switch (type) {
    case ObjectiveTypes::Secure: return "Secure";
    case ObjectiveTypes::Kill: return "Kill";
    case ObjectiveTypes::Rescue: return "Rescue";
  }
  return "?";
}

hr::Vec3 Planar(const hr::Vec3& v) { return {v.x, 0.0f, v.z}; }

float PlanarDistance(const hr::Vec3& a, const hr::Vec3& b) { return glm::length(Planar(b - a)); }

float Tenths(double value) { return static_cast<float>(std::round(value * 10.0) / 10.0); }

bool Shown(const hr::Ref<hr::GameObject>& object) {
  const hr::GameObject* shown = object.Get();
  return shown && shown->IsActiveInHierarchy();
}

bool IsPartOf(const hr::GameObject& part, const hr::GameObject& whole) {
  return &part == &whole || part.GetTransform().IsChildOf(whole.GetTransform());
}

}  // namespace

// [SECTION] Set-up

Autopilot& Autopilot::Install(hr::Runtime& runtime, const AutopilotSettings& settings) {
  hr::GameObject* object = runtime.GetPersistentScene().CreateObject("Autopilot");
  Autopilot* autopilot = object->AddComponent<Autopilot>();
  autopilot->SetSettings(settings);
  autopilot->found_.reserve(kMaxEnemies * 2);
  autopilot->enemies_.reserve(kMaxEnemies);
  autopilot->sightings_.reserve(kMaxEnemies);
  return *autopilot;
}

void Autopilot::OnQuit() { HandsOff(); }

// [SECTION] The frame

void Autopilot::OnLateUpdate() {
  const hr::TimeState& time = GetRuntime().GetTime();
  if (startedAt_ < 0.0) startedAt_ = time.unscaledTime;
  if (Phase == AutopilotPhase::Over) return;

  if (time.unscaledTime - startedAt_ > settings_.giveUpSeconds) {
    HandsOff();
    hr::Log::Game(hr::Str("autoplay: gave up: level ", level_, " not won within ",
                          settings_.giveUpSeconds, " s of game time"));
    Finish(1);
    return;
  }

  waitLeft_ -= time.unscaledDeltaTime;
  if (GameManager_QM5::instance.Get()) {
    RunGameScene(time.deltaTime);
  } else {
    RunTitle();
  }
}

void Autopilot::Finish(int exitCode) {
  Phase = AutopilotPhase::Over;
  HandsOff();
  if (settings_.headless) GetRuntime().Quit(exitCode);
}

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
    if (under && !IsPartOf(object, *under)) return;
    for (const hr::UiCall& call : button.onClick) {
      if (call.operation == operation) {
        found = &object;
        return;
      }
    }
  });
  return Tap(found, what);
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
  GameManager_QM5* game = game_.Get();
  const GameDialogs_QM5* dialogs = GameDialogs_QM5::instance.Get();

  if (CloseAdvert()) {
    HandsOff();
    return;
  }
  if (dialogs && Shown(dialogs->successPanel)) {
    OnWon();
    return;
  }
  if (dialogs && Shown(dialogs->failedPanel)) {
    OnFailedPanel();
    return;
  }
  if (dialogs && Shown(dialogs->RateUsPanel)) {
    HandsOff();
    if (waitLeft_ <= 0.0f && !TapButtonCalling("OnLater", "Later on the rating panel")) {
      waitLeft_ = kTapRetrySeconds;
    }
    return;
  }
  if (Shown(game->CAdd)) {
    HandsOff();
    if (waitLeft_ <= 0.0f &&
        !TapButtonCalling("closeCAdds", "the promotion's close button", game->CAdd.Get())) {
      waitLeft_ = kTapRetrySeconds;
    }
    return;
  }
  if (dialogs && Shown(dialogs->pausedPanel)) {
    // In a window a pause is the watcher's; headless nobody else could have paused.
    HandsOff();
    if (settings_.headless && waitLeft_ <= 0.0f && !TapButtonCalling("OnTapResume", "Resume")) {
      waitLeft_ = kTapRetrySeconds;
    }
    return;
  }

  // Play runs once the game is under way, its controls are up and the objectives are set up
  // (the intro has ended). Before that the intro is watched and the play button tapped: while
  // the intro runs, unless the game stands frozen waiting for the tap (the level camera sweep).
  const bool running = game->State == GameStates::Start && GetRuntime().GetTimeScale() > 0.0f;
  const bool controlsUp = dialogs && dialogs->PauseBtn ? Shown(dialogs->PauseBtn) : running;
  const ObjectiveHandler* handler = handler_.Get();
  const bool objectivesUp = !handler || handler->IsStarted();
  if (!running || !controlsUp || !objectivesUp) {
    HandsOff();
    if (waitLeft_ > 0.0f) return;
    waitLeft_ = kTapRetrySeconds;
    const bool frozen = !(GetRuntime().GetTimeScale() > 0.0f);
    const bool intro = IntroRunning();
    if (!controlsUp && Shown(game->PlayButton) && (frozen || !intro)) {
      Tap(game->PlayButton.Get(), "play");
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
  Play(seconds);
}

void Autopilot::OnWon() {
  HandsOff();
  if (Won) return;
  Won = true;
  hr::Log::Game(hr::Str("autoplay: level ", level_, " won in ", Tenths(PlaySeconds),
                        " s of game time"));
  // In a window the person watching decides what comes next.
  Finish(0);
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

// [SECTION] Play

void Autopilot::Play(float seconds) {
  Arm();
  scanLeft_ -= seconds;
  if (scanLeft_ <= 0.0f) {
    scanLeft_ = kScanSeconds;
    Scan();
  } else {
    // Between two looks the dead are known at once: no walking to a body.
    for (std::size_t i = 0; i < sightings_.size(); ++i) {
      const hr::CharacterMotor* enemy = enemies_[i].Get();
      if (!enemy || !enemy->IsAlive()) sightings_[i].alive = false;
    }
  }

  // The enemy fought goes on being fought for a moment out of sight (it stepped behind a
  // pillar); the choice is made again at every look.
  if (target_ >= 0 && target_ < static_cast<int>(sightings_.size())) {
    const hr::CharacterMotor* enemy = enemies_[static_cast<std::size_t>(target_)].Get();
    if (!enemy || !enemy->IsAlive()) {
      if (enemy) TellDown(*enemy);
      target_ = -1;
    } else if (targetUnseen_ > kMemorySeconds) {
      target_ = -1;
    }
  } else {
    target_ = -1;
  }
  // Empty hands (carrying, or no weapon at all) fight nobody: the way on is the way out.
  const hr::CharacterMotor* motor = motor_.Get();
  const bool armed = motor->GetWeapon() && !motor->IsCarrying();
  if (target_ >= 0 && armed) {
    Fight(target_);
    return;
  }
  Hold("F", false);
  Navigate(seconds);
}

void Autopilot::Arm() {
  hr::CharacterMotor* motor = motor_.Get();
  if (motor->GetWeapon() || motor->IsChangingWeapon() || motor->IsCarrying() || !motor->IsGrounded()) {
    return;
  }
  // Empty hands and not carrying anything: the best weapon carried, the last slot first.
  const int slots = std::min(static_cast<int>(motor->Weapons.size()), hr::CharacterMotor::kSlotCount);
  for (int slot = slots - 1; slot >= 1; --slot) {
    const hr::GameObject* held = motor->Weapons[static_cast<std::size_t>(slot)].Get();
    if (!held || !held->GetComponent<hr::Weapon>()) continue;
    if (slot != preferredSlot_) {
      hr::Log::Game(hr::Str("autoplay: taking weapon ", slot + 1));
      preferredSlot_ = slot;
    }
    Controls::TapButton(kSlotButtons[slot]);
    return;
  }
}

void Autopilot::TellDown(const hr::CharacterMotor& enemy) const {
  // Without the objective: the last kill of a Kill has already moved the objectives on.
  hr::Log::Game(hr::Str("autoplay: ", enemy.GetGameObject().GetName(), " is down"));
}

void Autopilot::Scan() {
  const hr::GameObject* player = player_.Get();
  if (!player) return;
  const hr::Vec3 eye = player->GetTransform().GetPosition() + hr::Vec3(0.0f, kEyeHeight, 0.0f);

  const hr::CharacterMotor* fought =
      target_ >= 0 && target_ < static_cast<int>(enemies_.size()) ? enemies_[static_cast<std::size_t>(target_)].Get() : nullptr;
  if (fought && !fought->IsAlive()) {
    TellDown(*fought);
    fought = nullptr;
  }

  found_.clear();
  GetRuntime().FindAll(hr::TypeRegistry::Get().Of<hr::CharacterMotor>(), found_);
  enemies_.clear();
  sightings_.clear();
  int current = -1;
  for (hr::Component* component : found_) {
    if (enemies_.size() >= static_cast<std::size_t>(kMaxEnemies)) break;
    auto* motor = static_cast<hr::CharacterMotor*>(component);
    hr::GameObject& object = motor->GetGameObject();
    if (!object.CompareTag("Enemy") || !motor->IsAlive()) continue;
    const hr::Vec3 position = object.GetTransform().GetPosition();
    bot::Sighting sighting;
    sighting.alive = true;
    sighting.distanceMetres = glm::distance(eye, position + hr::Vec3(0.0f, kChestHeight, 0.0f));
    sighting.visible = sighting.distanceMetres <= bot::TargetRules{}.rangeMetres &&
                       InSight(eye, object, position + hr::Vec3(0.0f, kChestHeight, 0.0f));
    if (motor == fought) current = static_cast<int>(enemies_.size());
    enemies_.emplace_back(motor);
    sightings_.push_back(sighting);
  }

  // The nearest check point that is shown; the same one until it goes.
  if (!Shown(checkPoint_)) {
    checkPoint_ = nullptr;
    found_.clear();
    GetRuntime().FindAll(hr::TypeRegistry::Get().Of<CheckPoint>(), found_);
    float best = 0.0f;
    for (const hr::Component* checkPoint : found_) {
      const float distance = PlanarDistance(eye, checkPoint->GetTransform().GetPosition());
      if (!checkPoint_ || distance < best) {
        checkPoint_ = &checkPoint->GetGameObject();
        best = distance;
      }
    }
  }

  const int chosen = bot::ChooseTarget(sightings_, current);
  if (chosen >= 0) {
    if (chosen != current) blockedSeconds_ = 0.0f;
    target_ = chosen;
    targetUnseen_ = 0.0f;
  } else if (current >= 0) {
    // Out of sight at this look: remembered for a moment.
    target_ = current;
    targetUnseen_ += kScanSeconds;
  } else {
    target_ = -1;
  }
}

bool Autopilot::InSight(const hr::Vec3& eye, const hr::GameObject& enemy, const hr::Vec3& chest) {
  const hr::GameObject* player = player_.Get();
  const ThirdPersonCamera* camera = camera_.Get();
  const hr::Vec3 toChest = chest - eye;
  const float length = glm::length(toChest);
  if (!player || !(length > 0.01f)) return true;
  const hr::LayerMask layers = camera ? camera->HitLayer : hr::LayerMask::All();
  // The rays go through the player's scene: the bot's own object lives in the kept one.
  const std::size_t count = hr::Physics::RaycastAll(player->GetScene(), eye, toChest / length, hits_,
                                                    length + 0.5f, layers,
                                                    hr::QueryTriggerInteraction::Ignore);
  for (std::size_t i = 0; i < count; ++i) {
    const hr::GameObject* struck = hits_[i].GetGameObject();
    if (!struck || IsPartOf(*struck, *player)) continue;
    return IsPartOf(*struck, enemy);
  }
  return false;
}

void Autopilot::Fight(int target) {
  hr::CharacterMotor* enemy = enemies_[static_cast<std::size_t>(target)].Get();
  hr::CharacterMotor* motor = motor_.Get();
  ThirdPersonCamera* camera = camera_.Get();
  if (!enemy || !motor || !camera) return;
  const hr::GameObject& enemyObject = enemy->GetGameObject();
  const hr::Vec3 position = enemyObject.GetTransform().GetPosition();
  const hr::Vec3 playerPosition = player_->GetTransform().GetPosition();
  const float distance = PlanarDistance(playerPosition, position);

  hr::Weapon* weapon = motor->GetWeapon();
  const bool empty = weapon && weapon->IsClipEmpty();
  if (empty && !motor->IsReloading() && !motor->IsChangingWeapon()) {
    // Another loaded weapon is quicker than a reload with an enemy in sight.
    bool switched = false;
    for (int slot = 1; slot < static_cast<int>(motor->Weapons.size()) && slot < hr::CharacterMotor::kSlotCount; ++slot) {
      if (slot == motor->GetCurrentWeapon()) continue;
      const hr::GameObject* held = motor->Weapons[static_cast<std::size_t>(slot)].Get();
      const hr::Weapon* other = held ? held->GetComponent<hr::Weapon>() : nullptr;
      if (!other || other->IsClipEmpty()) continue;
      Controls::TapButton(kSlotButtons[slot]);
      hr::Log::Game(hr::Str("autoplay: clip empty; switching to weapon ", slot + 1));
      switched = true;
      break;
    }
    if (!switched) Controls::TapButton("R");
  }

  const hr::Vec3 aim = bot::LeadPoint(position + hr::Vec3(0.0f, kChestHeight, 0.0f),
                                      enemy->GetVelocity(), kLeadSeconds);
  const bool onTarget = Look(aim, kAimDegreesPerSecond);
  Hold("F", camera->GotEnemy && !empty);
  // Aimed, yet the crosshair meets something else: the camera over the shoulder looks into a
  // corner the eyes see past. A step towards the enemy clears the line.
  if (onTarget && !camera->GotEnemy) blockedSeconds_ += GetRuntime().DeltaTime();
  else if (camera->GotEnemy) blockedSeconds_ = 0.0f;

  const hr::CharacterHealth* health = health_.Get();
  const float heading = motor->GetHorizontalLookAngle();
  hr::Vec2 stick(0.0f);
  if (health && health->GetFraction() < kLowHealth) {
    stick = bot::MoveStickAlong(playerPosition - position, heading);
    SetActivity(AutopilotActivity::BackingOff, &enemyObject);
  } else if (distance > kCloseInMetres || blockedSeconds_ > kBlockedSeconds) {
    stick = bot::MoveStickToward(playerPosition, position, heading);
    SetActivity(AutopilotActivity::Fighting, &enemyObject);
  } else {
    SetActivity(AutopilotActivity::Fighting, &enemyObject);
  }
  Controls::SetAxisOverride("H", stick.x);
  Controls::SetAxisOverride("V", stick.y);
}

const char* Autopilot::ObjectiveName() const {
  const ObjectiveHandler* handler = handler_.Get();
  if (!handler) return "?";
  const int level = handler->currentLevel;
  if (level < 0 || level >= static_cast<int>(handler->AllObjectives.size())) return "?";
  const std::vector<Objective>& all = handler->AllObjectives[static_cast<std::size_t>(level)].All;
  if (handler->Progress < 0 || handler->Progress >= static_cast<int>(all.size())) return "?";
  return TypeName(all[static_cast<std::size_t>(handler->Progress)].type);
}

bool Autopilot::NextGoal(hr::Vec3& goal) {
  ObjectiveHandler* handler = handler_.Get();
  const hr::Vec3 from = player_->GetTransform().GetPosition();
  const int objective = handler ? handler->Progress : 0;

  if (legObjective_ != objective) {
    legObjective_ = objective;
    point_ = 0;
    stuck_.Reset();
    checkPoint_ = nullptr;
    const int level = handler ? handler->currentLevel : GlobalScripts::CurrLevelIndex;
    if (!route_ || route_->Level != level) {
      route_ = BotRoute::ForLevel(GetRuntime(), level);
      if (!route_ && !reportedNoRoute_) {
        reportedNoRoute_ = true;
        hr::Log::Game(hr::Str("autoplay: level ", level,
                              " has no route; going straight for enemies and check points"));
      }
    }
  }

  // The route's points, in order; a point that is gone is skipped with one line.
  const BotLeg* leg = route_ ? route_->Leg(objective) : nullptr;
  while (leg && point_ < static_cast<int>(leg->Points.size())) {
    const hr::GameObject* point = leg->Points[static_cast<std::size_t>(point_)].Get();
    if (!point) {
      hr::Log::Game(hr::Str("autoplay: objective ", objective, " (", ObjectiveName(), "): route point ",
                            point_ + 1, " is missing; skipping it"));
      ++point_;
      continue;
    }
    goal = point->GetTransform().GetPosition();
    if (PlanarDistance(from, goal) > kArriveMetres) {
      SetActivity(AutopilotActivity::WalkingRoute);
      return true;
    }
    ++point_;
    stuck_.Reset();
  }

  // The leg is walked: what the objective still needs.
  const char* type = ObjectiveName();
  const bool kill = handler && std::string_view(type) == "Kill";
  if (!kill) {
    if (const hr::GameObject* checkPoint = checkPoint_.Get(); checkPoint && checkPoint->IsActiveInHierarchy()) {
      goal = checkPoint->GetTransform().GetPosition();
      SetActivity(AutopilotActivity::SeekingCheckPoint, checkPoint);
      return true;
    }
  }
  const int nearest = bot::NearestAlive(sightings_);
  if (nearest >= 0) {
    if (const hr::CharacterMotor* enemy = enemies_[static_cast<std::size_t>(nearest)].Get()) {
      goal = enemy->GetTransform().GetPosition();
      SetActivity(AutopilotActivity::SeekingEnemy, &enemy->GetGameObject());
      return true;
    }
  }
  return false;
}

void Autopilot::Navigate(float seconds) {
  hr::CharacterMotor* motor = motor_.Get();
  const ObjectiveHandler* handler = handler_.Get();
  if (handler && handler->IsFading()) {
    // The screen is covered while the objectives swap: wait for the next one.
    Controls::SetAxisOverride("H", 0.0f);
    Controls::SetAxisOverride("V", 0.0f);
    Controls::SetAxisOverride("MX", 0.0f);
    Controls::SetAxisOverride("MY", 0.0f);
    return;
  }

  // A lull: back to the weapon of choice after a switch on an empty clip, and the clip topped
  // up before the next fight.
  const int nearest = bot::NearestAlive(sightings_);
  const bool close = nearest >= 0 &&
                     sightings_[static_cast<std::size_t>(nearest)].distanceMetres < kCloseEnemyMetres;
  if (!close && !motor->IsReloading() && !motor->IsChangingWeapon() && !motor->IsCarrying() &&
      motor->IsGrounded()) {
    hr::Weapon* weapon = motor->GetWeapon();
    if (weapon && preferredSlot_ > 0 && motor->GetCurrentWeapon() != preferredSlot_) {
      Controls::TapButton(kSlotButtons[preferredSlot_]);
      hr::Log::Game(hr::Str("autoplay: back to weapon ", preferredSlot_ + 1));
    } else if (weapon && !weapon->IsClipFull()) {
      // Said once per reload: the motor is reloading by the next look.
      Controls::TapButton("R");
      hr::Log::Game("autoplay: reloading in a lull");
    }
  }

  hr::Vec3 goal;
  if (!NextGoal(goal)) {
    SetActivity(AutopilotActivity::Waiting);
    Controls::SetAxisOverride("H", 0.0f);
    Controls::SetAxisOverride("V", 0.0f);
    Controls::SetAxisOverride("MX", 0.0f);
    Controls::SetAxisOverride("MY", 0.0f);
    return;
  }
  Steer(goal, seconds, kWalkPitch);
}

void Autopilot::Steer(const hr::Vec3& goal, float seconds, float lookPitch) {
  hr::CharacterMotor* motor = motor_.Get();
  const hr::Vec3 from = player_->GetTransform().GetPosition();
  if (PlanarDistance(stuckGoal_, goal) > 0.5f) {
    stuckGoal_ = goal;
    stuck_.Reset();
  }

  // The camera looks along the way, a little down; the player moves relative to it.
  ThirdPersonCamera* camera = camera_.Get();
  const float yawError = hr::DeltaAngle(camera->Horizontal, bot::HeadingDegrees(from, goal));
  bot::TurnStyle style;
  style.degreesPerSecond = kWalkDegreesPerSecond;
  style.sharpness = 8.0f;
  const bot::CameraStick look =
      bot::TurnToward(yawError, lookPitch - camera->Vertical, GetRuntime().GetTime().unscaledDeltaTime,
                      GetRuntime().GetTimeScale(), camera->HorizontalRotateSpeed,
                      camera->VerticalRotateSpeed, style);
  Controls::SetAxisOverride("MX", look.mx);
  Controls::SetAxisOverride("MY", look.my);

  const float heading = motor->GetHorizontalLookAngle();
  hr::Vec2 stick = bot::MoveStickToward(from, goal, heading);
  const bot::Unstick move = stuck_.Update(seconds, PlanarDistance(from, goal));
  if (move == bot::Unstick::SkipPoint) {
    hr::Log::Game(hr::Str("autoplay: objective ", legObjective_, " (", ObjectiveName(),
                          "): cannot get closer; ", bot::Describe(move)));
    const BotLeg* leg = route_ ? route_->Leg(legObjective_) : nullptr;
    if (leg && point_ < static_cast<int>(leg->Points.size())) ++point_;
    stuck_.Reset();
  } else if (move != bot::Unstick::None) {
    if (stuck_.HasJustStarted()) {
      hr::Log::Game(hr::Str("autoplay: objective ", legObjective_, " (", ObjectiveName(),
                            "): no closer for ", bot::StuckWatch::kStuckSeconds, " s; ",
                            bot::Describe(move)));
    }
    // The manoeuvre is given relative to the way to the goal.
    const hr::Vec3 forward = glm::normalize(Planar(goal - from) + hr::Vec3(0.0f, 0.0f, 1e-6f));
    const hr::Vec3 right(forward.z, 0.0f, -forward.x);
    const hr::Vec2 relative = stuck_.GetStick();
    stick = bot::MoveStickAlong(right * relative.x + forward * relative.y, heading);
  }
  Controls::SetAxisOverride("H", stick.x);
  Controls::SetAxisOverride("V", stick.y);
}

bool Autopilot::Look(const hr::Vec3& point, float degreesPerSecond) {
  ThirdPersonCamera* camera = camera_.Get();
  const hr::Vec3 from = camera->GetTransform().GetPosition();
  const float yawError = hr::DeltaAngle(camera->Horizontal, bot::HeadingDegrees(from, point));
  const float pitchError = bot::PitchDegrees(from, point) - camera->Vertical;
  bot::TurnStyle style;
  style.degreesPerSecond = degreesPerSecond;
  const bot::CameraStick stick =
      bot::TurnToward(yawError, pitchError, GetRuntime().GetTime().unscaledDeltaTime,
                      GetRuntime().GetTimeScale(), camera->HorizontalRotateSpeed,
                      camera->VerticalRotateSpeed, style);
  Controls::SetAxisOverride("MX", stick.mx);
  Controls::SetAxisOverride("MY", stick.my);
  return std::abs(yawError) < kOnTargetDegrees && std::abs(pitchError) < kOnTargetDegrees;
}

// [SECTION] Telling and holding

void Autopilot::SetActivity(AutopilotActivity activity, const hr::GameObject* subject) {
  const ObjectiveHandler* handler = handler_.Get();
  const int objective = handler ? handler->Progress : 0;
  const bool same = activity == told_ && objective == toldObjective_ &&
                    (activity != AutopilotActivity::WalkingRoute || point_ == toldPoint_) &&
                    toldSubject_.Get() == subject;
  Activity = activity;
  if (same) return;
  told_ = activity;
  toldObjective_ = objective;
  toldPoint_ = point_;
  toldSubject_ = const_cast<hr::GameObject*>(subject);

  const hr::Vec3 from = player_ ? player_->GetTransform().GetPosition() : hr::Vec3(0.0f);
  const float metres = subject ? std::round(PlanarDistance(from, subject->GetTransform().GetPosition())) : 0.0f;
  const std::string prefix = hr::Str("autoplay: objective ", objective, " (", ObjectiveName(), "): ");
  switch (activity) {
    case AutopilotActivity::WalkingRoute: {
      const BotLeg* leg = route_ ? route_->Leg(objective) : nullptr;
      hr::Log::Game(hr::Str(prefix, "walking to point ", point_ + 1, "/",
                            leg ? static_cast<int>(leg->Points.size()) : 0));
      break;
    }
    case AutopilotActivity::SeekingEnemy:
      hr::Log::Game(hr::Str(prefix, "going for ", subject->GetName(), " (", metres, " m)"));
      break;
    case AutopilotActivity::SeekingCheckPoint:
      hr::Log::Game(hr::Str(prefix, "going for the check point ", subject->GetName(), " (", metres, " m)"));
      break;
    case AutopilotActivity::Fighting:
      hr::Log::Game(hr::Str(prefix, "fighting ", subject->GetName(), " (", metres, " m)"));
      break;
    case AutopilotActivity::BackingOff:
      hr::Log::Game(hr::Str(prefix, "health low; backing off from ", subject->GetName()));
      break;
    case AutopilotActivity::Waiting:
      if (Phase == AutopilotPhase::Playing) hr::Log::Game(hr::Str(prefix, "nothing to go for; waiting"));
      break;
    case AutopilotActivity::Idle:
      break;
  }
}

void Autopilot::Hold(const char* button, bool held) {
  if (std::string_view(button) == "F") {
    if (held == fireHeld_) return;
    fireHeld_ = held;
  }
  if (held) Controls::PressButton(button);
  else Controls::ReleaseButton(button);
}

void Autopilot::HandsOff() {
  if (!Controls::GetInstalled()) return;
  Controls::SetAxisOverride("H", 0.0f);
  Controls::SetAxisOverride("V", 0.0f);
  Controls::SetAxisOverride("MX", 0.0f);
  Controls::SetAxisOverride("MY", 0.0f);
  if (fireHeld_) Hold("F", false);
}

namespace {

const hr::EnumRegistration<AutopilotPhase> kPhases("AutopilotPhase", {
    {"Title", AutopilotPhase::Title},
    {"Loading", AutopilotPhase::Loading},
    {"Starting", AutopilotPhase::Starting},
    {"Playing", AutopilotPhase::Playing},
    {"Dead", AutopilotPhase::Dead},
    {"Over", AutopilotPhase::Over},
});

const hr::EnumRegistration<AutopilotActivity> kActivities("AutopilotActivity", {
    {"Idle", AutopilotActivity::Idle},
    {"WalkingRoute", AutopilotActivity::WalkingRoute},
    {"SeekingEnemy", AutopilotActivity::SeekingEnemy},
    {"SeekingCheckPoint", AutopilotActivity::SeekingCheckPoint},
    {"Fighting", AutopilotActivity::Fighting},
    {"BackingOff", AutopilotActivity::BackingOff},
    {"Waiting", AutopilotActivity::Waiting},
});

// After the follow camera (115) and the guns (120, 130): the frame's aim and crosshair.
const auto kRegistration = hr::Registration<Autopilot>("Autopilot")
    .ExecutionOrder(hr::ExecutionPhase::kFrameReaders)
    .Field("Phase", &Autopilot::Phase)
    .Field("Activity", &Autopilot::Activity)
    .Field("Retries", &Autopilot::Retries)
    .Field("Won", &Autopilot::Won)
    .Field("PlaySeconds", &Autopilot::PlaySeconds);

}  // namespace
