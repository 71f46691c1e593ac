#include "missions/hud/Hud.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"
#include "missions/combat/Gun.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "platform/host/Host.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kLowHealthPulseHertz = 1.1f;

// Compares the object's own flag, not its state in the hierarchy; a child under a hidden panel
// would otherwise look wrong and be switched again each frame.
void SetShown(hr::GameObject* object, bool shown) {
  if (object && object->IsActiveSelf() != shown) object->SetActive(shown);
}

// Switches the whole object the part sits on, along with whatever else is attached to it.
void SetShown(hr::Component* part, bool shown) {
  if (part) SetShown(&part->GetGameObject(), shown);
}

void SetText(hr::Text* text, std::string_view value) {
  if (text) AssignIfChanged(text->text, value);
}

void SetColor(hr::Graphic* graphic, const hr::Color& color) {
  if (graphic && !(graphic->color == color)) graphic->color = color;
}

// Touches the opacity alone, so the tint set in the scene survives.
void SetAlpha(hr::Graphic* graphic, float alpha) {
  if (graphic && graphic->color.a != alpha) graphic->color.a = alpha;
}

void SetFill(hr::UiImage* image, float amount) {
  if (image && image->fillAmount != amount) image->SetFillAmount(amount);
}

// Blends the alpha as well. t is not clamped here; the caller keeps it within 0 to 1.
hr::Color Mix(const hr::Color& a, const hr::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

float Finite(float value, float otherwise) { return std::isfinite(value) ? value : otherwise; }

// Hit points as shown: rounded up, so a character with a sliver left never reads 0.
int ShownPoints(float health) {
  // 0.2 shows as 1, while NaN and negative health show as 0. The upper bound keeps the value
  // within int, as converting a larger float would be undefined.
  const float points = std::ceil(std::clamp(Finite(health, 0.0f), 0.0f, 1e9f));
  return static_cast<int>(points);
}

// Degrees about the vertical axis of a world direction (0 along +Z, 90 along +X).
float YawOf(const hr::Vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

}  // namespace

// [SECTION] The rules

hr::Vec4 Hud::EdgeWeights(const hr::Vec3& towardsSource, float viewYawDegrees) {
  // The result is ordered left, top, right, bottom, the order in which ShowDamage hands it to the
  // edges. Zero weights mean that no side is known.
  if (!hr::IsFinite(towardsSource) || !std::isfinite(viewYawDegrees)) return hr::Vec4(0.0f);
  // A source straight above or below has no heading, so it favours no edge.
  if (std::abs(towardsSource.x) + std::abs(towardsSource.z) < 1e-4f) return hr::Vec4(0.0f);
  // Facing 0 degrees with the source along +X gives 90 degrees, and the right edge alone gets 1.
  // At 45 degrees top and right get about 0.71 each. The negative parts are cut off, so opposite
  // edges are not lit together.
  const float relative = glm::radians(hr::DeltaAngle(viewYawDegrees, YawOf(towardsSource)));
  const float side = std::sin(relative);  // + to the right
  const float ahead = std::cos(relative);
  return {std::max(-side, 0.0f), std::max(ahead, 0.0f), std::max(side, 0.0f),
          std::max(-ahead, 0.0f)};
}

// [SECTION] Life cycle

void Hud::OnCreate() {
  // Room for the longest composed label, so composing never allocates.
  scratch_.reserve(128);
}

// A zero timer makes the first Bind search at once, for the camera too, and reading the language
// again picks up a change made while the HUD was off.
void Hud::OnEnable() {
  RefreshLanguage();
  rebindLeft_ = 0.0f;
  viewSearchPending_ = true;
}

// The background colour has to be saved before ShowObjective first tints it, since later
// highlights fade back to this value.
void Hud::OnStart() {
  if (const hr::UiImage* background = ObjectiveBackground.Get()) backgroundColor_ = background->color;
  ReportMissingParts();
  for (hr::UiImage* edge : {DamageLeft.Get(), DamageTop.Get(), DamageRight.Get(), DamageBottom.Get()}) {
    SetAlpha(edge, 0.0f);
  }
}

// The language is cached, but the labels are chosen anew in each late update, so a change shows
// without further work.
void Hud::RefreshLanguage() { language_ = HudLanguageFor(hr::Host::GetLanguageCode()); }

void Hud::ReportMissingParts() {
  std::string missing;
  const auto note = [&missing](bool set, const char* field) {
    if (set) return;
    if (!missing.empty()) missing += ", ";
    missing += field;
  };
  note(static_cast<bool>(HealthText), "HealthText");
  note(static_cast<bool>(HealthFill), "HealthFill");
  note(static_cast<bool>(AmmoText), "AmmoText");
  note(static_cast<bool>(ObjectiveText), "ObjectiveText");
  if (missing.empty()) return;
  hr::ReportSkip(*this, hr::Str(missing, " not set"), "filling those parts");
}

void Hud::OnLateUpdate() {
  // Animations run on real time, at most a short step per frame: a hitch must not swallow the
  // flash of the hit that came with it.
  const float dt = std::clamp(GetRuntime().GetTime().unscaledDeltaTime, 0.0f, kMaxStepSeconds);
  // The old flash fades before this frame's hits add theirs, so a hit shows at full strength.
  flash_ = std::max(flash_ - dt / std::max(DamageFlashSeconds, 0.05f), 0.0f);
  Bind(dt);
  ShowHealth(dt);
  ShowWeapon();
  ShowObjective(dt);
  ShowDamage(dt);
}

// [SECTION] Binding

hr::GameObject* Hud::FindPlayer() const {
  // The controller's explicit Player wins over the model list. If neither gives an object the
  // result is null, and Bind falls back to the tag search.
  if (const MissionController* missions = MissionController::instance.Get()) {
    if (hr::GameObject* chosen = missions->Player.Get()) return chosen;
    const int index = GlobalScripts::CurrPlayer;
    if (index >= 0 && index < static_cast<int>(missions->Players.size())) {
      if (hr::GameObject* model = missions->Players[index].Get()) return model;
    }
  }
  return nullptr;
}

void Hud::Bind(float dt) {
  rebindLeft_ -= dt;
  const bool searchDue = rebindLeft_ <= 0.0f;
  if (searchDue) rebindLeft_ = kRebindSeconds;

  hr::GameObject* found = FindPlayer();
  // Null alone is ambiguous: it can mean that there is no player or that no search was made this
  // frame. While this stays false the binding is left alone.
  bool known = found != nullptr;  // whether this frame says who the player is
  if (!found) {
    // Scenes without a mission controller: the active object tagged "Player", searched for at
    // once when the one shown goes, else only now and then while there is none.
    hr::GameObject* current = player_.Get();
    // A bound object that is still active and tagged is kept without a search.
    if (current && current->IsActiveInHierarchy() && current->CompareTag("Player")) {
      found = current;
      known = true;
    } else if (searchDue || playerBound_) {
      // playerBound_ stays true until BindPlayer is told of the loss, so a player that vanishes is
      // replaced in the same frame instead of at the next timed search.
      found = GetScene().FindWithTag("Player");
      known = true;
    }
  }
  // A handle whose object is gone reads as null and would equal a failed search. playerBound_
  // tells that case apart, so the cached parts are still cleared. playerReported_ lets a scene
  // that starts without a player through once, for the warning.
  if (known && (found != player_.Get() || (!found && (playerBound_ || !playerReported_)))) {
    BindPlayer(found);
  }
  // The camera is looked for when the HUD is shown, on a new player and when it goes; a scene
  // without one is not searched every frame (a search allocates).
  if (viewBound_ && !view_) {
    viewBound_ = false;
    viewSearchPending_ = true;
  }
  // A request made between two timed searches waits for the next one. If no camera is found the
  // request is still dropped, and it is raised again when the HUD is enabled or a player is bound.
  if (viewSearchPending_ && searchDue) {
    viewSearchPending_ = false;
    view_ = GetScene().FindWithTag("MainCamera");
    viewBound_ = static_cast<bool>(view_);
  }
}

void Hud::BindPlayer(hr::GameObject* player) {
  player_ = player;
  playerBound_ = player != nullptr;
  health_ = player ? player->GetComponent<hr::CharacterHealth>() : nullptr;
  motor_ = player ? player->GetComponent<hr::CharacterMotor>() : nullptr;
  flash_ = 0.0f;
  viewSearchPending_ = true;
  if (!player) {
    if (!playerReported_) {
      hr::ReportSkip(*this,
                     "no player (no mission controller's player, no active object tagged "
                     "\"Player\")",
                     "showing health and weapon");
    }
    playerReported_ = true;
    return;
  }
  playerReported_ = false;
  if (const hr::CharacterHealth* health = health_.Get()) {
    lastHealth_ = health->Health;
    lastMaxHealth_ = health->MaxHealth;
    trail_ = std::clamp(Finite(health->GetFraction(), 0.0f), 0.0f, 1.0f);
    healthReported_ = false;
  } else if (!healthReported_) {
    hr::ReportSkip(*this, hr::Str("the player ", player->GetPath(), " has no CharacterHealth"),
                   "showing the health panel");
    healthReported_ = true;
  }
  if (motor_) {
    motorReported_ = false;
  } else if (!motorReported_) {
    hr::ReportSkip(*this, hr::Str("the player ", player->GetPath(), " has no CharacterMotor"),
                   "showing the weapon panel");
    motorReported_ = true;
  }
}

// [SECTION] Health and hits

void Hud::ShowHealth(float dt) {
  const hr::CharacterHealth* health = health_.Get();
  SetShown(HealthPanel.Get(), health != nullptr);
  if (!health) return;

  const float current = health->Health;
  const float maximum = health->MaxHealth;
  const float fraction = std::clamp(Finite(health->GetFraction(), 0.0f), 0.0f, 1.0f);
  // A hit lowers the health at an unchanged maximum; the game setting a level's health changes
  // both and is no hit.
  if (maximum == lastMaxHealth_ && current < lastHealth_) {
    // From 100 of 100 to 80 of 100 is a hit of 20; from 150 of 150 to 100 of 100 is none.
    NoteHit(lastHealth_ - current, maximum);
  } else if (maximum != lastMaxHealth_) {
    // The old trail was a share of another maximum and cannot be compared, so it jumps to the new
    // fraction.
    trail_ = fraction;
  }
  lastHealth_ = current;
  lastMaxHealth_ = maximum;

  // The trail is never left below the bar: healing past it lifts it at once. After a drop it waits
  // out the hold, then drains. At 0.5 per second, a fall from 1.0 to 0.6 takes 0.8 s to catch up.
  if (fraction >= trail_) {
    trail_ = fraction;
    trailHold_ = 0.0f;
  } else if (trailHold_ > 0.0f) {
    trailHold_ -= dt;
  } else {
    // A negative drain rate counts as zero, which leaves the trail standing instead of growing,
    // and the outer max stops it exactly at the bar.
    trail_ = std::max(fraction, trail_ - std::max(TrailDrainPerSecond, 0.0f) * dt);
  }
  SetFill(HealthFill.Get(), fraction);
  SetFill(HealthTrail.Get(), trail_);
  SetColor(HealthFill.Get(), fraction <= LowHealthFraction ? LowHealthColor : HealthColor);

  scratch_.clear();
  AppendNumber(scratch_, ShownPoints(current));
  SetText(HealthText.Get(), scratch_);
}

void Hud::NoteHit(float damage, float maxHealth) {
  // Losing 5 of 100 gives a share of 0.05 and a flash of 0.85; 10 of 100 reaches 1. Without a
  // usable maximum the share is taken as 1, a full flash.
  const float share = maxHealth > 0.0f ? Finite(damage / maxHealth, 1.0f) : 1.0f;
  // Even a graze reads; a hit of a tenth of the health or more flashes fully.
  flash_ = std::max(flash_, std::clamp(0.7f + 3.0f * share, 0.7f, 1.0f));
  trailHold_ = std::max(TrailHoldSeconds, 0.0f);
  // Reset first, so a hit without a known direction does not light the side of the one before.
  flashHasSide_ = false;
  const hr::CharacterMotor* motor = motor_.Get();
  // Health can also fall without a shot. The time limit ties the flinch to this loss; an older one
  // would point to the wrong side.
  if (motor && motor->GetSecondsSinceHit() <= kHitDirectionSeconds) {
    // The motor's flinch goes along the shot; the shooter is the other way.
    const hr::Vec3 source = -motor->GetFlinchDirection();
    if (hr::IsFinite(source) && std::abs(source.x) + std::abs(source.z) > 1e-3f) {
      flashSource_ = source;
      flashHasSide_ = true;
    }
  }
}

// Falls back from the camera to the player's own heading when the camera is missing or inactive,
// and to the +Z heading without either.
float Hud::ViewYaw() const {
  const hr::GameObject* view = view_.Get();
  if (!view || !view->IsActiveInHierarchy()) view = player_.Get();
  if (!view) return 0.0f;
  return YawOf(view->GetTransform().Forward());
}

void Hud::ShowDamage(float dt) {
  hr::Vec4 edges(0.0f);
  if (flash_ > 0.0f) {
    // Eased out: the flash stays strong for a moment, then fades quickly. Every edge shows that
    // a hit landed; the side it came from burns brightest.
    const float strength = flash_ * (2.0f - flash_);
    // A flash of 0.5 has strength 0.75. With the source directly to the right, that edge gets 0.75
    // and the others 0.225; without a known side all four get 0.525.
    edges = flashHasSide_ ? strength * (hr::Vec4(0.3f) + 0.7f * EdgeWeights(flashSource_, ViewYaw()))
                          : hr::Vec4(strength * 0.7f);
  }
  const hr::CharacterHealth* health = health_.Get();
  const hr::CharacterMotor* motor = motor_.Get();
  // The low-health pulse needs a health component with something left and, where there is a motor,
  // one that is alive, so it stops at death.
  const bool alive = health && !health->IsDepleted() && (!motor || motor->IsAlive());
  const float fraction = health ? std::clamp(Finite(health->GetFraction(), 0.0f), 0.0f, 1.0f) : 1.0f;
  // The test for a positive threshold also guards the division by it below.
  if (alive && LowHealthFraction > 0.0f && fraction <= LowHealthFraction) {
    pulseTime_ += dt;
    const float depth = 1.0f - fraction / LowHealthFraction;  // 0 at the threshold, 1 near death
    const float beat = 0.5f + 0.5f * std::sin(static_cast<float>(pulseTime_) * kTwoPi * kLowHealthPulseHertz);
    // At the threshold the pulse swings between about 0.07 and 0.12, near death between 0.22 and
    // 0.40. The larger value wins per edge, so the pulse does not add to a hit flash but shows
    // once the flash has sunk below it.
    edges = glm::max(edges, hr::Vec4((0.12f + 0.28f * depth) * (0.55f + 0.45f * beat)));
  } else {
    // The next pulse then begins at the middle of its beat, not wherever the last one stopped.
    pulseTime_ = 0.0;
  }
  edges_ = edges;
  SetAlpha(DamageLeft.Get(), edges.x);
  SetAlpha(DamageTop.Get(), edges.y);
  SetAlpha(DamageRight.Get(), edges.z);
  SetAlpha(DamageBottom.Get(), edges.w);
}

// [SECTION] Weapon

void Hud::ShowWeapon() {
  const hr::CharacterMotor* motor = motor_.Get();
  hr::Weapon* weapon = motor ? motor->GetWeapon() : nullptr;
  SetShown(WeaponPanel.Get(), weapon != nullptr);
  if (!weapon) return;

  const std::string& objectName = weapon->GetGameObject().GetName();
  const HudWeaponName* authored = FindWeaponName(WeaponNames, objectName);
  const std::string_view name = authored ? Pick(language_, authored->English, authored->Chinese)
                                         : std::string_view(objectName);
  SetText(WeaponText.Get(), name.empty() ? std::string_view(objectName) : name);

  if (const Gun* gun = dynamic_cast<const Gun*>(weapon)) {
    const int clip = std::max(gun->Clip, 0);
    const int size = std::max(gun->ClipSize, 0);
    scratch_.clear();
    AppendNumber(scratch_, clip);
    SetText(AmmoText.Get(), scratch_);
    scratch_.clear();  // not assign("/"): GCC 12 at -O3 takes that for an overlapping copy
    scratch_.push_back('/');
    AppendNumber(scratch_, size);
    SetText(ClipSizeText.Get(), scratch_);
    const hr::Color& color = clip == 0 ? EmptyAmmoColor
                             : static_cast<float>(clip) <= static_cast<float>(size) * LowAmmoFraction
                                 ? LowAmmoColor
                                 : AmmoColor;
    SetColor(AmmoText.Get(), color);
  } else {
    // A weapon the HUD cannot count (no clip of its own).
    SetText(AmmoText.Get(), "-");
    SetText(ClipSizeText.Get(), "");
    SetColor(AmmoText.Get(), AmmoColor);
  }

  const bool reloading = motor->IsReloading();
  SetShown(ReloadText.Get(), reloading);
  SetShown(ReloadFill.Get(), reloading);
  if (reloading) {
    SetText(ReloadText.Get(), LabelText(HudLabel::Reloading, language_));
    SetFill(ReloadFill.Get(), std::clamp(Finite(motor->GetReloadProgress(), 1.0f), 0.0f, 1.0f));
  }
}

// [SECTION] Objective

void Hud::ShowObjective(float dt) {
  hr::GameObject* panel = ObjectivePanel.Get();
  ObjectiveHandler* handler = ObjectiveHandler::Get();
  if (!handler) {
    SetShown(panel, false);
    if (!handlerReported_) {
      hr::ReportSkip(*this, "no objective handler in the scene", "showing the objective panel");
      handlerReported_ = true;
    }
    return;
  }
  handlerReported_ = false;

  // Before the intro ends, and on a play position without a level (the handler reports that),
  // there is nothing to do yet.
  const int position = handler->currentLevel;
  const int levels = static_cast<int>(handler->AllObjectives.size());
  const bool running = handler->IsStarted() && position >= 0 && position < levels &&
                       !handler->AllObjectives[position].All.empty();
  SetShown(panel, running);
  if (!running) {
    shownLevel_ = shownProgress_ = -1;
    return;
  }
  const std::vector<Objective>& objectives = handler->AllObjectives[position].All;
  const int count = static_cast<int>(objectives.size());
  const int progress = std::clamp(handler->Progress, 0, count);

  if (position != shownLevel_ || progress != shownProgress_) {
    shownLevel_ = position;
    shownProgress_ = progress;
    highlightLeft_ = std::max(HighlightSeconds, 0.0f);
  }
  highlightLeft_ = std::max(highlightLeft_ - dt, 0.0f);
  const float glow = HighlightSeconds > 0.0f ? highlightLeft_ / HighlightSeconds : 0.0f;
  SetColor(ObjectiveBackground.Get(), Mix(backgroundColor_, HighlightColor, glow * glow));

  scratch_.assign(LabelText(HudLabel::Objective, language_));
  scratch_.push_back(' ');
  AppendFraction(scratch_, std::min(progress + 1, count), count);
  SetText(ObjectiveTitle.Get(), scratch_);

  if (progress >= count) {
    SetText(ObjectiveText.Get(), LabelText(HudLabel::MissionComplete, language_));
    SetText(ObjectiveCount.Get(), "");
    return;
  }
  const Objective& objective = objectives[progress];
  // Lines are authored per level as written in the scene, before play order moved it.
  const int order = position < static_cast<int>(handler->LevelsOrder.size())
                        ? handler->LevelsOrder[position]
                        : -1;
  const int authoredLevel = order >= 0 && order < levels ? order : position;
  const HudObjectiveLine* line = FindObjectiveLine(ObjectiveLines, authoredLevel, progress);
  const std::string_view text = line ? Pick(language_, line->English, line->Chinese) : std::string_view();
  SetText(ObjectiveText.Get(), text.empty() ? DefaultObjectiveLine(objective.type, language_) : text);

  const int total = static_cast<int>(objective.AsociatedObjects.size());
  if (objective.type == ObjectiveTypes::Kill && total > 0) {
    scratch_.clear();
    AppendFraction(scratch_, std::clamp(handler->Enemies, 0, total), total);
    SetText(ObjectiveCount.Get(), scratch_);
  } else {
    SetText(ObjectiveCount.Get(), "");
  }
}

namespace {
const auto kRegistration = hr::Registration<Hud>("Hud")
    // After the characters, guns and cameras of the frame, so it shows this frame's values.
    .ExecutionOrder(hr::ExecutionPhase::kFrameReaders)
    .Field("HealthPanel", &Hud::HealthPanel)
    .Field("HealthFill", &Hud::HealthFill)
    .Field("HealthTrail", &Hud::HealthTrail)
    .Field("HealthText", &Hud::HealthText)
    .Field("WeaponPanel", &Hud::WeaponPanel)
    .Field("WeaponText", &Hud::WeaponText)
    .Field("AmmoText", &Hud::AmmoText)
    .Field("ClipSizeText", &Hud::ClipSizeText)
    .Field("ReloadText", &Hud::ReloadText)
    .Field("ReloadFill", &Hud::ReloadFill)
    .Field("ObjectivePanel", &Hud::ObjectivePanel)
    .Field("ObjectiveBackground", &Hud::ObjectiveBackground)
    .Field("ObjectiveTitle", &Hud::ObjectiveTitle)
    .Field("ObjectiveText", &Hud::ObjectiveText)
    .Field("ObjectiveCount", &Hud::ObjectiveCount)
    .Field("DamageLeft", &Hud::DamageLeft)
    .Field("DamageTop", &Hud::DamageTop)
    .Field("DamageRight", &Hud::DamageRight)
    .Field("DamageBottom", &Hud::DamageBottom)
    .Field("HealthColor", &Hud::HealthColor)
    .Field("LowHealthColor", &Hud::LowHealthColor)
    .Field("AmmoColor", &Hud::AmmoColor)
    .Field("LowAmmoColor", &Hud::LowAmmoColor)
    .Field("EmptyAmmoColor", &Hud::EmptyAmmoColor)
    .Field("HighlightColor", &Hud::HighlightColor)
    .Field("LowHealthFraction", &Hud::LowHealthFraction)
    .Field("LowAmmoFraction", &Hud::LowAmmoFraction)
    .Field("DamageFlashSeconds", &Hud::DamageFlashSeconds)
    .Field("TrailHoldSeconds", &Hud::TrailHoldSeconds)
    .Field("TrailDrainPerSecond", &Hud::TrailDrainPerSecond)
    .Field("HighlightSeconds", &Hud::HighlightSeconds)
    .Field("ObjectiveLines", &Hud::ObjectiveLines)
    .Field("WeaponNames", &Hud::WeaponNames)
    .Operation("RefreshLanguage", &Hud::RefreshLanguage);
}  // namespace
