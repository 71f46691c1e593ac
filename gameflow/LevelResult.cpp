/*
 * Counts what happens in a level and turns it into labels and stars. `OnUpdate` adds up play time
 * and watches the player's health, while `ResultTally` turns fire and hit messages into calls of
 * the static counters, which reach the current `LevelResult` through `instance`. `Show` freezes
 * the count by setting `shown_`, rates the numbers against the goals and fills the panel.
 */
#include "gameflow/LevelResult.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/ui/Text.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/Hit.h"
#include "platform/kit/PlayerCharacter.h"

namespace {
constexpr float kDefaultParSeconds = 240.0f;
}  // namespace

// 9 hits from 20 shots give 0.45. The clamp keeps the share at 1 when more hits than shots are
// reported.
float ResultNumbers::Accuracy() const {
  if (shots <= 0) return 1.0f;
  return std::clamp(float(hits) / float(shots), 0.0f, 1.0f);
}

// Time and accuracy are met on the exact limit, damage only below it. With the default goals and
// full health of 100, 240 s is met, an accuracy of 0.45 is missed and 50 damage is missed, since
// 50 is not less than 50: 1 + 1 = 2 stars. Meeting all three would give 4, hence the cap.
int StarsFor(const ResultNumbers& numbers, const ResultGoals& goals) {
  int met = 0;
  if (numbers.playSeconds <= goals.parSeconds) ++met;
  if (numbers.Accuracy() >= goals.accuracy) ++met;
  if (numbers.damageTaken < goals.damageFraction * numbers.maxHealth) ++met;
  return std::min(3, 1 + met);
}

std::string FormatPlayTime(float seconds) {
  // Fractions are dropped, so 125.9 s reads "2:05"; a negative time reads "0:00".
  const int whole = std::max(0, int(std::floor(seconds)));
  const int rest = whole % 60;
  return hr::Str(whole / 60, rest < 10 ? ":0" : ":", rest);
}

void LevelResult::OnCreate() { instance = this; }

void LevelResult::CountShot() {
  if (LevelResult* result = instance.Get(); result && !result->shown_) ++result->Shots;
}

void LevelResult::CountHit() {
  if (LevelResult* result = instance.Get(); result && !result->shown_) ++result->Hits;
}

void LevelResult::CountKill() {
  if (LevelResult* result = instance.Get(); result && !result->shown_) ++result->Kills;
}

void LevelResult::OnUpdate() {
  if (shown_) return;
  const GameManager_QM5* game = GameManager_QM5::instance.Get();
  // Only the time depends on the state. Health is watched in the other states too, so the figure
  // for the next comparison stays current.
  if (game && game->State == GameStates::Start) PlaySeconds += GetRuntime().GetTime().deltaTime;
  WatchPlayerHealth();
}

// Damage is what the health loses from one frame to the next; refills (a respawn, a pick-up)
// are not negative damage.
void LevelResult::WatchPlayerHealth() {
  const MissionController* missions = MissionController::instance.Get();
  const hr::GameObject* player = missions ? missions->Player.Get() : nullptr;
  const auto* health = player ? player->GetComponent<hr::CharacterHealth>() : nullptr;
  if (!health) return;
  // Health below zero counts as zero: a blow that takes it from 20 to -30 adds 20 damage, not 50.
  const float now = std::max(0.0f, health->Health);
  // Health going 100, 70, 100, 60 over four frames adds 30 and then 40, 70 in all; the refill only
  // moves the starting point. The -1 before the first look keeps that look from counting as a
  // loss.
  if (lastHealth_ >= 0.0f && now < lastHealth_) DamageTaken += lastHealth_ - now;
  lastHealth_ = now;
  // A maximum of zero or less is ignored, so the damage goal keeps the last usable value.
  if (health->MaxHealth > 0.0f) maxHealth_ = health->MaxHealth;
}

ResultNumbers LevelResult::GetNumbers() const {
  ResultNumbers numbers;
  numbers.playSeconds = PlaySeconds;
  numbers.kills = Kills;
  numbers.shots = Shots;
  numbers.hits = Hits;
  numbers.damageTaken = DamageTaken;
  numbers.maxHealth = maxHealth_;
  return numbers;
}

ResultGoals LevelResult::GetGoals() const {
  ResultGoals goals;
  const int level = GlobalScripts::CurrLevelIndex;
  // With three entries in the list, play position 4 falls back to the default of 240 s.
  goals.parSeconds = level >= 0 && level < int(ParSeconds.size()) ? ParSeconds[std::size_t(level)]
                                                                  : kDefaultParSeconds;
  goals.accuracy = AccuracyGoal;
  goals.damageFraction = DamageGoal;
  return goals;
}

void LevelResult::Show() {
  if (!shown_) {
    // Takes in damage since the last update, and must run before the stars are worked out. A
    // second `Show` skips this block and writes the frozen numbers again.
    WatchPlayerHealth();
    shown_ = true;
    StarCount = StarsFor(GetNumbers(), GetGoals());
  }
  const ResultNumbers numbers = GetNumbers();
  const auto setText = [](const hr::Ref<hr::Text>& label, const std::string& text) {
    if (hr::Text* target = label.Get()) target->SetText(text);
  };
  setText(TimeText, FormatPlayTime(numbers.playSeconds));
  setText(KillsText, hr::Str(numbers.kills));
  // Rounded for display only; the stars use the exact share. 199 hits from 400 shots show "50%"
  // yet miss a goal of 0.5.
  setText(AccuracyText, hr::Str(std::lround(numbers.Accuracy() * 100.0f), "%"));
  setText(DamageText, hr::Str(std::lround(numbers.damageTaken)));
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    // With two stars, entries 0 and 1 are switched on and entry 2 is switched off, whatever the
    // scene had set.
    if (hr::GameObject* star = Stars[i].Get()) star->SetActive(int(i) < StarCount);
  }
}

// [SECTION] ResultTally

void ResultTally::OnFire(const float&) {
  // The search goes up from the weapon to its holder, so a weapon with no player character above
  // it adds no shot. The message's delay is not used.
  if (GetGameObject().GetComponentInParent<hr::PlayerCharacter>()) LevelResult::CountShot();
}

void ResultTally::OnHit(const hr::Hit& hit) {
  // The attacker may be null, and then no hit counts. Unlike in `OnFire`, the player character
  // must sit on the attacker object itself.
  const hr::GameObject* attacker = hit.Attacker.Get();
  if (attacker && attacker->GetComponent<hr::PlayerCharacter>()) LevelResult::CountHit();
}

namespace {
// The payload types given here match the handlers' parameters; change the two together.
const auto kTallyRegistration = hr::Registration<ResultTally>("ResultTally")
                                    .Message<float>("OnFire", &ResultTally::OnFire)
                                    .Message<hr::Hit>("OnHit", &ResultTally::OnHit);
const auto kRegistration = hr::Registration<LevelResult>("LevelResult")
                               .Field("ParSeconds", &LevelResult::ParSeconds)
                               .Field("AccuracyGoal", &LevelResult::AccuracyGoal)
                               .Field("DamageGoal", &LevelResult::DamageGoal)
                               .Field("TimeText", &LevelResult::TimeText)
                               .Field("KillsText", &LevelResult::KillsText)
                               .Field("AccuracyText", &LevelResult::AccuracyText)
                               .Field("DamageText", &LevelResult::DamageText)
                               .Field("Stars", &LevelResult::Stars)
                               .Field("PlaySeconds", &LevelResult::PlaySeconds)
                               .Field("Kills", &LevelResult::Kills)
                               .Field("Shots", &LevelResult::Shots)
                               .Field("Hits", &LevelResult::Hits)
                               .Field("DamageTaken", &LevelResult::DamageTaken)
                               .Field("StarCount", &LevelResult::StarCount)
                               .Operation("Show", &LevelResult::Show)
                               .StaticOperation("CountShot", &LevelResult::CountShot)
                               .StaticOperation("CountHit", &LevelResult::CountHit)
                               .StaticOperation("CountKill", &LevelResult::CountKill);
}  // namespace
